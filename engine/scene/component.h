#pragma once
// Base of every behaviour attached to a scene object. The engine calls the
// lifecycle steps below; each is optional.
#include <memory>
#include <string>

#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Scene;
struct Collision;
struct TypeInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Lifecycle steps.
    virtual void Awake() {}        // creation: first activation of the object
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}        // level start, once, before the first Update
    virtual void Update() {}       // frame tick
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}  // physics tick
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnGUI() {}
    virtual void OnDrawGizmos() {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The registered type; nullptr for an unregistered class.
    const TypeInfo* typeInfo() const;
    std::string typeName() const;

    template <class T>
    T* getComponent() const;

    // Runs the named registered operation of this component after `seconds`
    // of game time; it runs even if the object is deactivated meanwhile.
    void Invoke(const std::string& operation, float seconds);
    void CancelInvoke(const std::string& operation);
    void CancelInvoke();
    bool IsInvoking(const std::string& operation) const;

    // Starts a timed routine: its first step runs now.
    RoutineId StartRoutine(Routine routine, std::string name = "routine");
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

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
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
};

template <class F>
bool Component::guarded(const char* operation, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        logFailure(operation, e.what());
    } catch (...) {
        logFailure(operation, "unknown failure");
    }
    return false;
}

}  // namespace engine

#include "engine/scene/game_object.h"

template <class T>
T* engine::Component::getComponent() const {
    return owner_->getComponent<T>();
}
