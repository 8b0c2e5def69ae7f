#pragma once
// Base of every behaviour attached to a scene object. The engine calls the
// lifecycle steps below; each is optional.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log/errors.h"
#include "engine/scene/hooks.h"
#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Scene;
struct Collision;
struct TypeInfo;
namespace detail {
Component* copyOrSelf(Component* c);
}

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Lifecycle steps, in the order the engine calls them.
    virtual void onCreate() {}      // first activation of the object
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onLevelStart() {}  // once, before the first frame tick
    virtual void onTick() {}        // every frame
    virtual void onLateTick() {}    // every frame, after animation
    virtual void onPhysicsTick() {} // every fixed step, before the physics step
    virtual void onCollision(const Collision&) {}
    virtual void onGui() {}
    virtual void onGizmos() {}
    virtual void onRemove() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool activeAndEnabled() const;

    // The registered type; nullptr for an unregistered class.
    const TypeInfo* typeInfo() const;
    std::string typeName() const;

    template <class T>
    T* getComponent() const;

    // Runs the named registered operation of this component after `seconds`
    // of game time; it runs even if the object is deactivated meanwhile.
    void schedule(const std::string& operation, float seconds);
    void cancelScheduled(const std::string& operation);
    void cancelScheduled();
    bool isScheduled(const std::string& operation) const;

    // Starts a timed routine: its first step runs now.
    RoutineId startRoutine(Routine routine, std::string name = "routine");
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // The hooks its class overrides (hooks.h).
    uint8_t hooks() const { return hooks_; }
    // Made by its type's factory or addComponent<T>: the hooks it overrides.
    void setHooks(uint8_t hooks) { hooks_ = hooks; }

    // Calls fn, catching and logging a failure as a failure of `operation`.
    // Returns false when it failed.
    template <class F>
    bool guarded(const char* operation, F&& fn);

private:
    friend class GameObject;
    friend class Scene;
    void logFailure(const char* operation, const char* what) const;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool retired_ = false;       // removed: it leaves the hook lists
    // Unknown hooks (a component made elsewhere) count as all of them.
    uint8_t hooks_ = kAllHooks;
    // Its place among its object's components (they are only ever appended).
    uint64_t attachOrder_ = 0;
    mutable const TypeInfo* type_ = nullptr;
    mutable bool typeLookedUp_ = false;
    // Its copy while spawning copies the subtree it is in, else null.
    friend Component* detail::copyOrSelf(Component* c);
    mutable Component* spawnCopy_ = nullptr;
};

template <class F>
bool Component::guarded(const char* operation, F&& fn) {
    return guardedCall(fn, [&](const char* what) { logFailure(operation, what); });
}

}  // namespace engine

#include "engine/scene/game_object.h"

template <class T>
T* engine::Component::getComponent() const {
    return owner_->getComponent<T>();
}

// Inline: every tick of every component asks it.
inline engine::Transform& engine::Component::transform() const { return owner_->transform(); }
