#pragma once
// Resources loaded by name, such as the level scenery "Level/Level 1". The
// content loader provides the lookup; names that would leave the content
// folder are refused here.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class World;

class Resources {
public:
    using Loader = std::function<std::shared_ptr<GameObject>(const std::string& name)>;

    // True for a name that stays inside the content folder: no "..", no
    // absolute path, no NUL, no backslash.
    static bool isSafeName(const std::string& name);

    void setLoader(Loader l) { loader_ = std::move(l); cache_.clear(); }
    // The template stored under `name`, loaded once; nullptr (with an error
    // line) when it is missing or the name is refused.
    GameObject* load(const std::string& name);
    void clearCache() { cache_.clear(); }

private:
    Loader loader_;
    std::map<std::string, std::shared_ptr<GameObject>> cache_;
};

}  // namespace engine
