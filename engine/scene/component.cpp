/*
 * Connects a component to its object, its scene and the world's scheduler. Delayed calls and
 * routines are handed to the scheduler with a weak pointer to the component, and runDelayedCall
 * and runRoutineStep run such work inside guarded, which turns a failure into a log line. Scene,
 * world and scheduler are reached through owner_, which is null until GameObject::attach sets it,
 * so a constructor must not use them.
 */
#include "engine/scene/component.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

Scene& Component::scene() const { return owner_->scene(); }
World& Component::world() const { return owner_->scene().world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before it is attached, or on an object that is not live, a component just keeps the flag and
    // no scene is told.
    if (owner_ && owner_->isLive()) owner_->scene().componentEnableChanged(*this);
}

bool Component::activeAndEnabled() const { return enabled_ && owner_ && owner_->activeInTree(); }

// Types register before any component is made, so the answer never changes.
const TypeInfo* Component::typeInfo() const {
    // A separate flag, because null is a valid answer: an unregistered class is looked up once
    // too.
    if (!typeLookedUp_) {
        type_ = Registry::instance().typeOf(*this);
        typeLookedUp_ = true;
    }
    return type_;
}

std::string Component::typeName() const {
    const TypeInfo* t = typeInfo();
    return t ? t->name : std::string(typeid(*this).name());
}

void Component::schedule(const std::string& operation, float seconds) {
    // The delay counts from the clock's current time. The component must be owned by a shared_ptr,
    // or weak_from_this gives an empty pointer.
    world().scheduler().schedule(weak_from_this(), operation, seconds, world().clock().time);
}

// A null operation name, as in the overload below, stands for all of the component's calls.
void Component::cancelScheduled(const std::string& operation) { world().scheduler().cancel(*this, &operation); }
void Component::cancelScheduled() { world().scheduler().cancel(*this, nullptr); }
bool Component::isScheduled(const std::string& operation) const { return world().scheduler().isScheduled(*this, operation); }

RoutineId Component::startRoutine(Routine routine, std::string name) {
    return world().scheduler().start(weak_from_this(), std::move(routine), std::move(name), world().clock().time);
}

void Component::stopRoutine(RoutineId id) { world().scheduler().stop(id); }
void Component::stopAllRoutines() { world().scheduler().stopAll(*this); }

void Component::logFailure(const char* operation, const char* what) const {
    log::error("{} on '{}': {} failed: {}", typeName(), owner_ ? owner_->path() : std::string("?"), operation, what);
}

void runDelayedCall(Component& c, const std::string& operation) {
    // The name is resolved when the call runs, not when it is scheduled, so a misspelt operation
    // shows up only here, as a log line.
    const TypeInfo* type = c.typeInfo();
    const OpInfo* op = type ? type->op(operation) : nullptr;
    if (!op)
        log::error("{} on '{}': delayed call to unknown operation '{}'", c.typeName(), c.gameObject().path(), operation);
    else
        c.guarded(operation.c_str(), [&] { op->invoke(c, Value()); });
}

// False means the step failed and the failure has already been logged under the routine's name.
bool runRoutineStep(Component& c, const std::string& name, Routine& routine) {
    return c.guarded(name.c_str(), [&] { routine.resume(); });
}

}  // namespace engine
