/*
 * Loads template objects by name through a loader, refusing absolute names and those with dot or
 * empty parts, and keeps each object found in a cache.
 */
#include "engine/scene/resources.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"

namespace engine {

bool Resources::isSafeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) return false;
    size_t start = 0;
    // The test is <= so that a trailing slash counts: "a/" has size 2, start reaches 2, and the
    // empty last part is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

GameObject* Resources::load(const std::string& name) {
    if (!isSafeName(name)) {
        log::error("resource name refused: '{}'", name);
        return nullptr;
    }
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    std::shared_ptr<GameObject> found = loader_ ? loader_(name) : nullptr;
    if (!found) {
        log::error("resource not found: '{}'", name);
        return nullptr;
    }
    // Only successes are cached, so a name that failed asks the loader again next time.
    cache_[name] = found;
    return found.get();
}

}  // namespace engine
