/*
 * Level start books a delayed call, and that call destroys the object.
 */
#include "game/effects/destroy_after.h"

#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

LONGSHOT_REGISTER_COMPONENT(DestroyAfter) {
    type.field("time", &DestroyAfter::time).op("Remove", &DestroyAfter::Remove);
}

// The string must match the op name registered above, since the call is bound by name.
void DestroyAfter::onLevelStart() { schedule("Remove", time); }

void DestroyAfter::Remove() { scene().destroy(gameObject()); }
