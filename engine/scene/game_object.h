#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// Live objects take part in the frame; template objects (stored scene objects
// and loaded resources) never do until a copy of them is spawned.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/hooks.h"
#include "engine/scene/transform.h"

namespace engine {

class Component;
class Scene;
struct TypeInfo;
namespace detail {
GameObject* copyOrSelf(GameObject* o);
}

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name, bool live);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l);
    // Bumped whenever any object's layer changes; lets physics keep layers beside its shapes.
    static uint64_t layerChanges() { return layerChanges_; }

    bool activeSelf() const { return active_; }
    // Itself and every parent active. Kept up to date as active flags and
    // parents change (every pass of the frame asks it of every object).
    bool activeInTree() const { return activeInTree_; }
    void setActive(bool on);

    bool isLive() const { return live_; }
    bool isDestroyed() const { return destroyed_; }
    // Kept when the next scene loads.
    void markSurvivesLoad();
    bool survivesLoad() const { return survives_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    // Adds a component; on a live active object its creation and enable run now.
    template <class T>
    T& addComponent() {
        auto c = std::make_shared<T>();
        c->setHooks(hooksOf<T>());
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(const TypeInfo& type);
    void attach(std::shared_ptr<Component> c);

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Searches this object and then its descendants depth-first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree()) return nullptr;
        if (auto p = getComponent<T>()) return p;
        for (Transform* ch : transform_.children())
            if (auto p = ch->gameObject().getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto p = t->gameObject().getComponent<T>()) return p;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;

    // Names from the root joined by "/".
    std::string path() const;

private:
    friend class Scene;
    friend class Transform;
    // Brings activeInTree up to date here and below, after a change of this
    // object's active flag or parent.
    void refreshActiveInTree();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInTree()) return;
        for (auto p : getComponents<T>()) out.push_back(p);
        for (Transform* ch : transform_.children()) ch->gameObject().collectInChildren<T>(out, includeInactive);
    }

    // First: the flags and the transform, what every frame reads and writes of
    // most objects (a reference to a transform asks whether its object is gone).
    bool live_;
    bool destroyed_ = false;
    bool active_ = true;
    bool activeInTree_ = true;
    Transform transform_;
    Scene& scene_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // Its place in the scene order once live (Scene numbers objects as they join).
    uint64_t sceneOrder_ = 0;
    static inline uint64_t layerChanges_ = 0;
    bool survives_ = false;
    std::vector<std::shared_ptr<Component>> components_;
    // Its copy while spawning copies the subtree it is in, else null.
    friend GameObject* detail::copyOrSelf(GameObject* o);
    mutable GameObject* spawnCopy_ = nullptr;
};

}  // namespace engine
