#pragma once
// The sniper's own rifle answers each shot: a flash at the view model's
// muzzle, the kick, the bolt worked back and forward, and the spent case
// thrown out of the port as the bolt comes back. The kick and bolt play
// on the view model's animator in place of the plain return to Idle that
// closing the scope asks for; they end in Idle. The bolt is heard as it is
// worked, while the sound switch is on. It reads the frame's combat events and
// changes no rule of the game.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleEffect;
}  // namespace engine
class Shell_Ejector;

class Rifle_Feedback : public engine::Component {
public:
    engine::Ref<engine::Animator> View_Model;
    engine::Ref<engine::ParticleEffect> Muzzle_Flash;
    // The blast as the shooter sees it over the scope: the model is turned
    // aside while the scope is open, so its own muzzle is out of view then.
    engine::Ref<engine::ParticleEffect> View_Flash;
    engine::Ref<Shell_Ejector> Shell;
    float Shell_Delay = 0.8f;  // seconds from the shot: the kick, then the bolt's way back
    engine::Ref<engine::AudioSource> Bolt_Sound;
    float Bolt_Delay = 0.4f;   // seconds from the shot: the kick, after which the Bolt clip runs

    void onLateTick() override;
    void Eject_Shell();
    void Work_Bolt();
};
