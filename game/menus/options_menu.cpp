/*
 * Keeps three things in step: the sliders, the stored options and the systems that use them. At
 * level start values run from the store to the sliders and on into applied_; afterwards each tick
 * with the panel open runs the other way, comparing the sliders with applied_ and storing what
 * differs. The shadows switch has no slider, so it goes through its stored key alone. Both paths
 * end in apply().
 */
#include "game/menus/options_menu.h"

#include "engine/audio/audio_system.h"
#include "engine/render/render_quality.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "game/core/prefs_keys.h"
#include "game/sniper/swipe_cam.h"

LONGSHOT_REGISTER_COMPONENT(Options_Menu) {
    type.field("Options_Panel", &Options_Menu::Options_Panel)
        .field("Music_Volume_Slider", &Options_Menu::Music_Volume_Slider)
        .field("Effects_Volume_Slider", &Options_Menu::Effects_Volume_Slider)
        .field("Sensitivity_Slider", &Options_Menu::Sensitivity_Slider)
        .field("Resolution_Slider", &Options_Menu::Resolution_Slider)
        .field("Shadows_On_Text", &Options_Menu::Shadows_On_Text)
        .field("Shadows_Off_Text", &Options_Menu::Shadows_Off_Text)
        .field("Swipe", &Options_Menu::Swipe)
        .op("Open", &Options_Menu::Open)
        .op("Close", &Options_Menu::Close)
        .op("Shadows_On_Off", &Options_Menu::Shadows_On_Off);
}

void Options_Menu::onLevelStart() {
    Music_Volume_Slider->setValue(keys::read(world(), keys::Music_Volume));
    Effects_Volume_Slider->setValue(keys::read(world(), keys::Effects_Volume));
    Sensitivity_Slider->setValue(keys::read(world(), keys::Aim_Sensitivity));
    Resolution_Slider->setValue(keys::read(world(), keys::Resolution_Scale));
    // Read back from the sliders, not the store, because a slider holds its value within its
    // range. A stored value outside that range would otherwise look like a player's change in
    // storeSliders().
    applied_ = {Music_Volume_Slider->value(), Effects_Volume_Slider->value(), Sensitivity_Slider->value(),
                Resolution_Slider->value()};
    apply();
}

// The sliders only move while the panel is open; what they show is stored.
void Options_Menu::onTick() {
    if (Options_Panel && Options_Panel->activeInTree()) storeSliders();
}

void Options_Menu::Open() { Options_Panel->setActive(true); }

void Options_Menu::Close() {
    // Hiding the panel ends the storing done by onTick(), so a move made since the last tick is
    // taken in first.
    storeSliders();
    Options_Panel->setActive(false);
}

void Options_Menu::Shadows_On_Off() {
    keys::toggle(world(), keys::Shadows);
    // The apply() that follows is still needed: storeSliders() applies nothing when no slider
    // moved, and the toggled key would then have no effect yet.
    storeSliders();
    apply();
}

void Options_Menu::storeSliders() {
    bool changed = false;
    auto store = [this, &changed](float value, float& applied, const keys::FloatKey& key) {
        if (value == applied) return;
        keys::write(world(), key, value);
        applied = value;
        changed = true;
    };
    store(Music_Volume_Slider->value(), applied_.music, keys::Music_Volume);
    store(Effects_Volume_Slider->value(), applied_.effects, keys::Effects_Volume);
    store(Sensitivity_Slider->value(), applied_.sensitivity, keys::Aim_Sensitivity);
    store(Resolution_Slider->value(), applied_.resolution, keys::Resolution_Scale);
    if (changed) apply();
}

// Volumes, sensitivity and resolution come from applied_, shadows from the store, so both must be
// up to date before the call.
void Options_Menu::apply() {
    auto& audio = world().system<engine::AudioSystem>();
    audio.setVolume(engine::AudioBus::Music, applied_.music);
    audio.setVolume(engine::AudioBus::Effects, applied_.effects);
    if (Swipe) Swipe->sensitivity = applied_.sensitivity;
    auto& quality = world().system<engine::RenderQuality>();
    quality.shadows = keys::isOn(world(), keys::Shadows);
    quality.resolutionScale = applied_.resolution;
    Shadows_On_Text->setActive(quality.shadows);
    Shadows_Off_Text->setActive(!quality.shadows);
}
