#pragma once
// The objects of the loaded scene, in scene order, and the stored templates.
// Removal is deferred to the end of the frame.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/hooks.h"
#include "engine/scene/layers.h"

namespace engine {

class World;
class Component;

class Scene {
public:
    explicit Scene(World& world) : world_(world) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    World& world() const { return world_; }
    // The layer and tag names; they outlive scene loads.
    Layers& layers() { return layers_; }
    const Layers& layers() const { return layers_; }

    // A new live object, active, at the origin (under parent when given).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A new template object: never ticked until a copy is spawned.
    GameObject& createTemplate(std::string name, GameObject* parent = nullptr);
    // Makes a built template subtree live in place: it joins the scene order and
    // its active objects run creation and enable. Used by scene loading.
    void goLive(GameObject& root);
    // Makes several subtrees live together: all join the scene order before any
    // creation step runs, so a creation step can find objects of a later root.
    void goLive(const std::vector<GameObject*>& roots);

    // Copies a template's (or live object's) subtree with every component and
    // field value; references inside the subtree are remapped to the copy.
    GameObject& spawn(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject& spawn(const GameObject& original, GameObject* parent = nullptr);

    // Marks the object and its subtree for removal at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Carries out the removals marked this frame.
    void flushDestroyed();
    // Destroys every object not marked to survive, at once (scene unload).
    void clear();

    // First active live object with this name, or with this path of names ("a/b/c").
    GameObject* find(std::string_view nameOrPath) const;
    // Also finds inactive objects.
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findWithTag(std::string_view tag) const;

    // Live objects in scene order (including inactive ones).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<std::shared_ptr<GameObject>>& templates() const { return templates_; }
    std::vector<GameObject*> roots() const;

    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->isDestroyed() || (!includeInactive && !o->activeInTree())) continue;
            for (auto p : o->getComponents<T>()) out.push_back(p);
        }
        return out;
    }
    template <class T>
    T* findObjectOfType() const {
        for (auto& o : objects_) {
            if (o->isDestroyed() || !o->activeInTree()) continue;
            if (auto p = o->getComponent<T>()) return p;
        }
        return nullptr;
    }

    // Lifecycle passes, run by the world's frame.
    void runStartPass();
    void runUpdate();
    void runLateUpdate();
    void runFixedUpdate();
    void runGui();
    void runGizmos();
    // Calls fn for every enabled, started component on an active object, in scene order.
    void forEachActive(const std::function<void(Component&)>& fn);

    // Collision enter: physics queues what began during its step, and the
    // world delivers the queue after the step (World::runFixedSteps), in the
    // order it was queued. Each receiver's enabled components get onCollision
    // if it is still live and active when its turn comes.
    void queueCollision(GameObject& receiver, Collision collision);
    void deliverCollisions();
    // Sorts components into scene order (their objects' order, then their
    // place on the object; objects outside the scene last) and drops repeats.
    void sortInSceneOrder(std::vector<Component*>& components) const;

    // Hooks used by GameObject and Component.
    void objectActivationChanged(GameObject& o, bool wasActiveInHierarchy);
    void componentAttached(GameObject& o, Component& c);
    void componentEnableChanged(Component& c);
    void objectTagChanged(GameObject& o, const std::string& oldTag);
    uint64_t nextObjectId() { return ++lastId_; }
    uint64_t nextComponentOrder() { return ++lastComponentOrder_; }

private:
    // A subtree being copied by spawn: its objects in depth-first order with
    // their copies, and its components with theirs. The originals point at
    // their copies while it lasts (references are remapped through them).
    struct SubtreeCopy {
        std::vector<std::shared_ptr<GameObject>> objects;
        std::vector<const GameObject*> originals;
        struct Pair {
            const Component* from;
            Component* to;
            const TypeInfo* type;
        };
        std::vector<Pair> components;
    };
    GameObject& copySubtree(const GameObject& src, GameObject* dstParent, SubtreeCopy& made);
    void awaken(GameObject& o);
    void activate(Component& c);
    void deactivate(Component& c);
    void collectSubtree(GameObject& o, std::vector<GameObject*>& out) const;
    void destroyNow(GameObject& o);
    // Disable, onRemove, and its routines and delayed calls dropped.
    void retire(Component& c);
    void compact();
    class WalkGuard;
    template <class F>
    void eachStarted(F&& fn);
    // The started components with a hook, in scene order (their objects'
    // order, then their order on the object). A component joins the lists it
    // has hooks for when it starts and leaves them when it is removed; a pass
    // skips those that are disabled or on an inactive object at their turn.
    static constexpr int kHookLists = 4;  // one per bit of ComponentHook
    std::array<std::vector<std::shared_ptr<Component>>, kHookLists> ticking_;
    void joinHookLists(const std::shared_ptr<Component>& c);
    void leaveHookLists();
    template <class F>
    void eachWithHook(ComponentHook hook, F&& fn);
    bool hookListsNeedPurge_ = false;
    uint64_t lastComponentOrder_ = 0;
    GameObject* findIn(const std::vector<std::shared_ptr<GameObject>>& list, std::string_view nameOrPath, bool activeOnly) const;
    // Puts a live object last in the scene order.
    void join(GameObject& o);
    void join(std::shared_ptr<GameObject> o, std::vector<GameObject*>& taggedAlike);
    // Live objects by tag, in scene order, so a tag search walks only the
    // objects that wear it (removed ones leave at the next compaction).
    std::map<std::string, std::vector<GameObject*>, std::less<>> byTag_;
    uint64_t lastSceneOrder_ = 0;

    World& world_;
    Layers layers_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::shared_ptr<GameObject>> templates_;
    std::vector<std::weak_ptr<Component>> startQueue_;
    std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
    std::vector<std::weak_ptr<Component>> pendingComponentDestroy_;
    struct PendingCollision {
        std::shared_ptr<GameObject> receiver;  // kept alive until its turn
        Collision collision;
    };
    std::vector<PendingCollision> collisions_;
    uint64_t lastId_ = 0;
    // Bumped whenever some object's active-in-hierarchy changes, so a pass
    // re-checks an object only after a callback may have changed it.
    uint64_t activationEpoch_ = 0;
    // Passes under way; the object list does not shrink while one walks it.
    int walking_ = 0;
    bool compactPending_ = false;
};

}  // namespace engine
