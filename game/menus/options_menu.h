#pragma once
// The options panel, reached from the settings page and the pause screen:
// music and effects volumes, aim sensitivity, shadows and resolution. Each
// slider's value is stored as the player drags it and takes effect at once;
// at level start the stored values are put back on the sliders and applied,
// so the options hold across runs even while the panel stays closed.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Slider;
}
class Swipe_Cam;

class Options_Menu : public engine::Component {
public:
    engine::Ref<engine::GameObject> Options_Panel;
    engine::Ref<engine::Slider> Music_Volume_Slider;
    engine::Ref<engine::Slider> Effects_Volume_Slider;
    engine::Ref<engine::Slider> Sensitivity_Slider;
    engine::Ref<engine::Slider> Resolution_Slider;
    engine::Ref<engine::GameObject> Shadows_On_Text;
    engine::Ref<engine::GameObject> Shadows_Off_Text;
    engine::Ref<Swipe_Cam> Swipe;

    void onLevelStart() override;
    void onTick() override;

    void Open();
    void Close();
    void Shadows_On_Off();

private:
    // Writes the sliders' values that changed since they were last stored.
    void storeSliders();
    // Hands the stored options to the audio buses, the swipe rig and the renderer.
    void apply();

    struct Stored {
        float music = 1, effects = 1, sensitivity = 1, resolution = 1;
    };
    Stored applied_;
};
