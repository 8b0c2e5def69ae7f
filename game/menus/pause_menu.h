#pragma once
// The pause screen of the play area: the pause control, the Escape or back
// key, or the window going to the background stop the game's time; RESUME
// gives back the time scale it had (slow motion included), OPTIONS opens the
// options panel over it, MAIN MENU reloads the game scene. Only play pauses:
// the menus, the outcome screens and the final shot's win screen do not.
// The game plays in landscape: while the screen is taller than wide, a notice
// asks the player to turn the device, and play pauses under it.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Pause_Menu : public engine::Component {
public:
    engine::Ref<engine::GameObject> Pause_Screen;   // shown while paused
    engine::Ref<engine::GameObject> Options_Panel;  // opened by OPTIONS, over the pause screen
    engine::Ref<engine::GameObject> Turn_Device_Notice;  // covers everything in portrait

    void onTick() override;

    void Pause();
    void Resume();
    void Open_Options();
    void Main_Menu();

    bool paused() const { return paused_; }

private:
    bool inPlay() const;

    bool paused_ = false;
    float resumeTimeScale_ = 1;
};
