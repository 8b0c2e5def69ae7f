#pragma once
// What the player sees of the fight beyond the counters: a hit marker on
// every hit (red for the head), a "HEADSHOT" call-out, a kill confirmation, a
// small grey mark when a shot hits scenery; when the player is hurt, a red
// vignette that fades and a marker on a ring around the screen's centre
// pointing toward the enemy that fired. Each fades in real time, so slow
// motion and pause do not hold it on screen. It reads the frame's combat
// events and changes no rule of the game.
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Combat_HUD : public engine::Component {
public:
    engine::Ref<engine::GameObject> Hit_Marker;   // shown for a body hit
    engine::Ref<engine::GameObject> Head_Marker;  // shown for a head hit
    engine::Ref<engine::Image> Miss_Marker;
    engine::Ref<engine::Text> Callout;       // "HEADSHOT"
    engine::Ref<engine::Text> Kill_Callout;  // the kill confirmation
    engine::Ref<engine::Image> Hurt_Vignette;
    engine::Ref<engine::Transform> Hurt_Direction;  // turned about its centre toward the shooter
    engine::Ref<engine::Image> Hurt_Marker;         // the marker on that ring

    float Marker_Time = 0.35f;    // seconds a hit marker shows
    float Callout_Time = 1.2f;    // seconds a call-out shows
    float Hurt_Time = 0.9f;       // seconds the vignette and direction fade over
    float Vignette_Alpha = 0.45f;  // the vignette's strength at the hit

    void onLevelStart() override;
    void onLateTick() override;

private:
    struct Fade {
        float left = 0, length = 1;
        float share() const { return left > 0 ? left / length : 0; }
    };
    void takeEvents();
    void pointAt(engine::Vec3 shooter);
    void show();

    Fade marker_, miss_, callout_, kill_, hurt_;
    bool headMarker_ = false;
};
