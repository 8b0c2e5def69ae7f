/*
 * Each GUI pass reads the sliders into this component's fields, then copies them to two other
 * objects: the fade speed to the one behind `HPP`, the mode with its colour and push to the one
 * behind `Player`. The fields here are the master copy, so a fade speed set directly on the `HPP`
 * object is overwritten on the next pass. The mode decides which slider blocks are drawn and which
 * values are handed on.
 */
#include "game/effects/gui_hp_particle_script.h"

#include "engine/scene/registry.h"
#include "engine/ui/debug_gui.h"
#include "game/effects/hp_particle_script.h"
#include "game/effects/player_collision_script.h"
#include "game/effects/required.h"

LONGSHOT_REGISTER_COMPONENT(GUIHPParticleScript) {
    type.field("HPP", &GUIHPParticleScript::HPP)
        .field("Player", &GUIHPParticleScript::Player)
        .field("ChangeHPType", &GUIHPParticleScript::ChangeHPType)
        .field("HPParticleTypeName", &GUIHPParticleScript::HPParticleTypeName)
        .field("CR", &GUIHPParticleScript::CR)
        .field("CG", &GUIHPParticleScript::CG)
        .field("CB", &GUIHPParticleScript::CB)
        .field("Force", &GUIHPParticleScript::Force)
        .field("ForceScatter", &GUIHPParticleScript::ForceScatter)
        .field("FadeSpeed", &GUIHPParticleScript::FadeSpeed);
}

namespace Gui = engine::Gui;
using Mode = PlayerCollisionScript::EnumChangeHPType;

void GUIHPParticleScript::onLevelStart() {
    // Replaces whatever the scene stored in these registered fields, so the sliders open on the
    // same light green in every level.
    CR = 0.25f;
    CG = 1;
    CB = 0;
}

void GUIHPParticleScript::ColorBlock() {
    Gui::label({20, 180, 110, 25}, "Color(RGB)");
    CR = Gui::horizontalSlider({20, 200, 100, 25}, CR, 0, 1);
    CG = Gui::horizontalSlider({20, 220, 100, 25}, CG, 0, 1);
    CB = Gui::horizontalSlider({20, 240, 100, 25}, CB, 0, 1);
}

// Each row is placed relative to `top`, so the block can sit under the mode buttons or under the
// colour sliders. With `top` at 260 its last slider is at 360.
void GUIHPParticleScript::ForceBlock(float top) {
    Gui::label({20, top, 110, 25}, "Force(xyz)");
    Force.x = Gui::horizontalSlider({20, top + 20, 100, 25}, Force.x, -300, 300);
    Force.y = Gui::horizontalSlider({20, top + 40, 100, 25}, Force.y, -300, 300);
    Force.z = Gui::horizontalSlider({20, top + 60, 100, 25}, Force.z, -300, 300);
    Gui::label({20, top + 80, 110, 25}, "Force Scatter");
    ForceScatter = Gui::horizontalSlider({20, top + 100, 100, 25}, ForceScatter, 0, 100);
}

void GUIHPParticleScript::onGui() {
    Gui::box({10, 10, 150, float(Gui::screenHeight()) - 20}, "");
    Gui::label({20, 20, 200, 25}, "HP Particle Settings");

    Gui::label({20, 60, 200, 25}, "FadeSpeed");
    FadeSpeed = Gui::horizontalSlider({20, 80, 100, 25}, FadeSpeed, 0.1f, 10);
    effects::required<HPParticleScript>(*HPP).FadeSpeed = FadeSpeed;

    // Must run before the name label below, which shows the text that this call sets.
    ModeBlock();

    Gui::label({20, 120, 200, 25}, HPParticleTypeName);
    // A new mode shows from the next pass on: this pass's block is drawn.
    if (Gui::button({20, 140, 50, 25}, "<--")) {
        ChangeHPType -= 1;
        // The modes 0 to 3 form a ring: stepping back from 0 gives -1, which becomes 3.
        if (ChangeHPType < 0) ChangeHPType = 3;
    }
    if (Gui::button({70, 140, 50, 25}, "-->")) {
        ChangeHPType += 1;
        if (ChangeHPType > 3) ChangeHPType = 0;
    }
}

// Names the current mode, draws its widgets and hands their values and the
// mode to the hit target. An unknown mode draws nothing and changes nothing.
void GUIHPParticleScript::ModeBlock() {
    // Guards the two table lookups below. `ChangeHPType` is a registered field, so it can be set
    // to a number the arrows would not produce.
    if (ChangeHPType < 0 || ChangeHPType > 3) return;
    // Mode 3 combines both customs and sets both flags. Mode 0 sets neither, so only the mode
    // itself is handed on.
    const bool color = ChangeHPType == 1 || ChangeHPType == 3;
    const bool force = ChangeHPType == 2 || ChangeHPType == 3;
    // This table and the next are both indexed by `ChangeHPType`, so they must keep the same order
    // and length. `CustomText` has no entry, so the panel cannot select it.
    static const char* const kNames[] = {"Default Color & Force", "Custom Color", "Custom Force",
                                         "Custom Color & Force"};
    static const Mode kModes[] = {Mode::Normal, Mode::CustomColor, Mode::CustomForce, Mode::CustomColorandForce};

    HPParticleTypeName = kNames[ChangeHPType];
    if (color) ColorBlock();
    // The colour sliders end with the row at 240, so the force block starts at 260 below them, or
    // takes their place at 180.
    if (force) ForceBlock(color ? 260 : 180);

    auto& target = effects::required<PlayerCollisionScript>(*Player);
    // Only the values this mode uses are copied. The alpha is left alone, as `HPParticleScript`
    // sets the label's opacity from its own fade.
    if (color) {
        target.CustomColor.r = CR;
        target.CustomColor.g = CG;
        target.CustomColor.b = CB;
    }
    if (force) {
        target.CustomForce = Force;
        target.CustomForceScatter = ForceScatter;
    }
    target.ChangeHPType = kModes[ChangeHPType];
}
