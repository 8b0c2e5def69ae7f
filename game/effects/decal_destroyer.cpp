/*
 * Level start launches one coroutine that sleeps and then destroys the object; `lifeTime` is read
 * when the routine reaches its wait.
 */
#include "game/effects/decal_destroyer.h"

#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(DecalDestroyer) { type.field("lifeTime", &DecalDestroyer::lifeTime); }

void DecalDestroyer::onLevelStart() { startRoutine(WaitAndRemove(), "WaitAndRemove"); }

engine::Routine DecalDestroyer::WaitAndRemove() {
    co_await engine::WaitForSeconds{lifeTime};
    scene().destroy(gameObject());
}
