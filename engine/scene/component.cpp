#include "engine/scene/component.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
World& Component::world() const { return owner_->scene().world(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_ && owner_->isLive()) owner_->scene().componentEnableChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

const TypeInfo* Component::typeInfo() const { return Registry::instance().typeOf(*this); }

std::string Component::typeName() const {
    const TypeInfo* t = typeInfo();
    return t ? t->name : std::string(typeid(*this).name());
}

void Component::Invoke(const std::string& operation, float seconds) {
    world().scheduler().invoke(*this, operation, seconds, world().clock().time);
}

void Component::CancelInvoke(const std::string& operation) { world().scheduler().cancelInvoke(*this, &operation); }
void Component::CancelInvoke() { world().scheduler().cancelInvoke(*this, nullptr); }
bool Component::IsInvoking(const std::string& operation) const { return world().scheduler().isInvoking(*this, operation); }

RoutineId Component::StartRoutine(Routine routine, std::string name) {
    return world().scheduler().start(*this, std::move(routine), std::move(name), world().clock().time);
}

void Component::StopRoutine(RoutineId id) { world().scheduler().stop(id); }
void Component::StopAllRoutines() { world().scheduler().stopAll(*this); }

void Component::logFailure(const char* operation, const char* what) const {
    log::error("{} on '{}': {} failed: {}", typeName(), owner_ ? owner_->path() : std::string("?"), operation, what);
}

}  // namespace engine
