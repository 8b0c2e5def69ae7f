/*
 * Translates between scene objects and slash-separated paths in which "[k]" picks the k-th of
 * several siblings with one name, counting from zero. uniquePathOf writes such a path and
 * findObjectAt reads it, and both number siblings through siblingsUnder, so they agree on the
 * order. An index holds only while the siblings before it stay in place.
 */
#include "apps/headless/object_paths.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

using namespace engine;

namespace {

// The live objects under `parent` (the roots for null), in order.
std::vector<GameObject*> siblingsUnder(const Scene& scene, const Transform* parent) {
    if (!parent) return scene.roots();
    std::vector<GameObject*> out;
    for (Transform* t : parent->children())
        if (!t->gameObject().isDestroyed()) out.push_back(&t->gameObject());
    return out;
}

// "Name[k]" into "Name" and k; false when the name carries no index.
bool splitIndex(std::string_view segment, std::string_view& name, size_t& index) {
    // The shortest form with an index is four characters, as in "A[0]".
    if (segment.size() < 4 || segment.back() != ']') return false;
    size_t open = segment.rfind('[');
    if (open == std::string_view::npos || open == 0) return false;
    std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    // At most six digits are accepted, which keeps the conversion below from overflowing.
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit((unsigned char)c); }))
        return false;
    name = segment.substr(0, open);
    index = std::stoul(std::string(digits));
    return true;
}

GameObject* pick(const std::vector<GameObject*>& siblings, std::string_view segment) {
    // A name that itself ends in "[k]" is taken literally first.
    for (GameObject* o : siblings)
        if (o->name() == segment) return o;
    std::string_view name;
    size_t index = 0;
    if (!splitIndex(segment, name, index)) return nullptr;
    // The index drops only on a matching name: for "Crate[1]" the first Crate takes it from 1 to 0
    // and the second is returned.
    for (GameObject* o : siblings)
        if (o->name() == name && index-- == 0) return o;
    return nullptr;
}

bool hasIndex(std::string_view path) {
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view name;
        size_t index;
        if (splitIndex(path.substr(start, end - start), name, index)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

GameObject* findObjectAt(const Scene& scene, std::string_view path) {
    // Paths without an index use the scene's own lookup; only the others are walked segment by
    // segment.
    if (!hasIndex(path)) return scene.findIncludingInactive(path);
    const Transform* parent = nullptr;
    GameObject* at = nullptr;
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        at = pick(siblingsUnder(scene, parent), path.substr(start, end - start));
        if (!at) return nullptr;
        parent = &at->transform();
        start = end + 1;
    }
    return at;
}

std::string uniquePathOf(const Scene& scene, const GameObject& o) {
    const Transform* parent = o.transform().parent();
    std::string segment = o.name();
    size_t same = 0, mine = 0;
    for (GameObject* s : siblingsUnder(scene, parent)) {
        if (s->name() != o.name()) continue;
        if (s == &o) mine = same;
        ++same;
    }
    // The second of three "Crate" objects under "Yard" becomes "Yard/Crate[1]"; a name without
    // namesakes stays bare.
    if (same > 1) segment += "[" + std::to_string(mine) + "]";
    return parent ? uniquePathOf(scene, parent->gameObject()) + "/" + segment : segment;
}
