/*
 * In a frame whose combat events count a shot, the flashes and the recoil start at once, while the
 * case and the bolt sound are scheduled by name for later.
 */
#include "game/effects/rifle_feedback.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/combat_events.h"
#include "game/core/prefs_keys.h"
#include "game/effects/shell_ejector.h"

LONGSHOT_REGISTER_COMPONENT(Rifle_Feedback) {
    type.field("View_Model", &Rifle_Feedback::View_Model)
        .field("Muzzle_Flash", &Rifle_Feedback::Muzzle_Flash)
        .field("View_Flash", &Rifle_Feedback::View_Flash)
        .field("Shell", &Rifle_Feedback::Shell)
        .field("Shell_Delay", &Rifle_Feedback::Shell_Delay)
        .field("Bolt_Sound", &Rifle_Feedback::Bolt_Sound)
        .field("Bolt_Delay", &Rifle_Feedback::Bolt_Delay)
        .op("Eject_Shell", &Rifle_Feedback::Eject_Shell)
        .op("Work_Bolt", &Rifle_Feedback::Work_Bolt);
}

void Rifle_Feedback::onLateTick() {
    if (world().system<CombatEvents>().fired == 0) return;
    if (Muzzle_Flash) Muzzle_Flash->play();
    if (View_Flash) View_Flash->play();
    if (View_Model && View_Model->gameObject().activeInTree()) {
        // An Idle trigger still pending could pull the animator out of Recoil, so it is cleared
        // first.
        View_Model->clearTrigger("Idle");
        View_Model->play("Recoil");
    }
    // A new shot restarts both delays: a second shot 0.3 s after the first moves the bolt sound
    // from 0.4 s to 0.7 s.
    cancelScheduled("Eject_Shell");
    schedule("Eject_Shell", Shell_Delay);
    cancelScheduled("Work_Bolt");
    schedule("Work_Bolt", Bolt_Delay);
}

void Rifle_Feedback::Eject_Shell() {
    if (Shell) Shell->eject();
}

void Rifle_Feedback::Work_Bolt() {
    // The switch is read when the bolt sounds, not at the shot.
    if (Bolt_Sound && keys::isOn(world(), keys::Sound)) Bolt_Sound->play();
}
