/*
 * Adds one to the stored Next_Level and then loads the game scene; the write comes first so that
 * the raised index is already stored when the load is requested.
 */
#include "game/menus/next_lvl.h"

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"

LONGSHOT_REGISTER_COMPONENT(Next_lvl) {
    type.op("Level_Complete", &Next_lvl::Level_Complete);
}

void Next_lvl::onLevelStart() { engine::log::info("Script" + gameObject().name()); }

void Next_lvl::Level_Complete() {
    GameManager::Instance->Sound_Play();
    keys::write(world(), keys::Next_Level, keys::read(world(), keys::Next_Level) + 1);
    world().loadScene("SampleScene");
}
