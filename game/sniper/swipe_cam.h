#pragma once
// Swipe aiming: a finger dragged over the screen turns the camera rig to an
// absolute bearing and elevation, each held within its limits. The X limits
// bound the elevation (pitch), the Y limits the bearing (yaw).
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class Swipe_Cam : public engine::Component {
public:
    float Swipe_Speed = 0;  // degrees per pixel per second of frame time
    float Min_ClampX = 0;
    float Max_ClampX = 0;
    float Min_ClampY = 0;
    float Max_ClampY = 0;

private:
    engine::Touch touch;

public:
    float CurrentX = 0;
    float CurrentY = 0;
    engine::Ref<engine::Transform> Main_Cam;

    // The player's aim sensitivity from the options: a factor on Swipe_Speed.
    float sensitivity = 1;

    void onTick() override;

    // The current angles, for tools that turn the rig themselves (the
    // headless runner's aim) so that the next swipe starts from there.
    float bearing() const { return currentBearing; }
    void setBearing(float degrees) { currentBearing = degrees; }
    float elevation() const { return currentElevation; }
    void setElevation(float degrees) { currentElevation = degrees; }

private:
    void SetCurrentBearing(float rot);
    void SetCurrentElevation(float rot);

    float traverse = 0;
    float currentBearing = 0;
    float newBearing = 0;
    float elevate = 0;
    float currentElevation = 0;
    float newElevation = 0;
};
