/*
 * Each tick turns a pause request or a portrait screen into a call to Pause(), which acts only
 * during play and when no pause is running. Pause() sets paused_ and saves the time scale
 * together, and Resume() uses both up. Main_Menu() ends the pause without the saved scale.
 */
#include "game/menus/pause_menu.h"

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"

LONGSHOT_REGISTER_COMPONENT(Pause_Menu) {
    type.field("Pause_Screen", &Pause_Menu::Pause_Screen)
        .field("Options_Panel", &Pause_Menu::Options_Panel)
        .field("Turn_Device_Notice", &Pause_Menu::Turn_Device_Notice)
        .op("Pause", &Pause_Menu::Pause)
        .op("Resume", &Pause_Menu::Resume)
        .op("Open_Options", &Pause_Menu::Open_Options)
        .op("Main_Menu", &Pause_Menu::Main_Menu);
}

namespace {
const char* const kGameScene = "SampleScene";
}

void Pause_Menu::onTick() {
    if (auto* input = world().findSystem<engine::Input>(); input && input->pauseRequested()) Pause();
    const engine::Screen& screen = world().system<engine::Screen>();
    bool portrait = screen.height > screen.width;
    if (Turn_Device_Notice && Turn_Device_Notice->activeSelf() != portrait) Turn_Device_Notice->setActive(portrait);
    // Asked on each portrait tick, so a Resume() before the device is turned lasts only until the
    // next tick that finds play on.
    if (portrait) Pause();
}

// Play is on while the play area shows and neither outcome screen is up.
bool Pause_Menu::inPlay() const {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->Play_Area_Canvas || !gm->Play_Area_Canvas->activeInTree()) return false;
    // An outcome screen that is not set counts as not showing.
    for (const auto& screen : {gm->Win_Screen, gm->Mission_Failed})
        if (screen && screen->activeInTree()) return false;
    return true;
}

void Pause_Menu::Pause() {
    // A repeated call must not reach the save below: paused from 0.5, it would store the stopped
    // 0, and Resume() would leave time standing still.
    if (paused_ || !inPlay()) return;
    paused_ = true;
    engine::Clock& clock = world().clock();
    resumeTimeScale_ = clock.timeScale;
    clock.timeScale = 0;
    Pause_Screen->setActive(true);
}

void Pause_Menu::Resume() {
    if (!paused_) return;
    paused_ = false;
    world().clock().timeScale = resumeTimeScale_;
    if (Options_Panel) Options_Panel->setActive(false);
    Pause_Screen->setActive(false);
}

void Pause_Menu::Open_Options() { Options_Panel->setActive(true); }

// The scene reload builds the level afresh; time runs again at its normal pace.
void Pause_Menu::Main_Menu() {
    paused_ = false;
    world().clock().timeScale = 1;
    world().loadScene(kGameScene);
}
