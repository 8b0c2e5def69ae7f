#include "game/menus/loading_screen.h"

#include <string>

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"

LONGSHOT_REGISTER_COMPONENT(Loading_Screen) {
    type.field("Loading_Text", &Loading_Screen::Loading_Text);
}

void Loading_Screen::onLevelStart() {
    // Every 0.2 s another -50 degrees about z, continuing from the last turn.
    engine::Tweens::rotateTo(transform(), engine::Vec3{0, 0, -50}, 0.2f)
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Incremental);

    // The stored counter becomes the new bound, so this runs at most once:
    // a positive progress reads 0%, a zero one leaves the scene's text.
    GameManager& gm = *GameManager::Instance;
    for (int counter = 0; counter < gm.Loading; ++counter) {
        gm.Loading = counter;
        Loading_Text->text = std::to_string(gm.Loading) + "%";
    }
}
