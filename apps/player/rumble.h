#pragma once
// Haptics through SDL rumble: the first game controller or joystick that can
// rumble plays the heavy impulse. None attached: the engine records impulses.
#include <SDL.h>

#include <memory>

#include "engine/services/haptics.h"

class Rumble : public engine::HapticDevice {
public:
    // A device when one can rumble, else null.
    static std::unique_ptr<Rumble> open();
    ~Rumble() override;
    void heavyImpulse() override;

private:
    explicit Rumble(SDL_Joystick* joystick) : joystick_(joystick) {}
    SDL_Joystick* joystick_;
};
