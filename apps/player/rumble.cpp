/*
 * Opens joysticks in turn, keeps the first that can rumble and closes the others it tried; the
 * object owns its handle until destroyed.
 */
#include "rumble.h"

#include "engine/log/log.h"

std::unique_ptr<Rumble> Rumble::open() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (!j) continue;
        if (SDL_JoystickHasRumble(j)) {
            engine::log::info("vibration through {}", SDL_JoystickName(j) ? SDL_JoystickName(j) : "a controller");
            return std::unique_ptr<Rumble>(new Rumble(j));
        }
        SDL_JoystickClose(j);
    }
    return nullptr;
}

Rumble::~Rumble() { SDL_JoystickClose(joystick_); }

// Both motors run at full strength for 250 milliseconds.
void Rumble::heavyImpulse() { SDL_JoystickRumble(joystick_, 0xFFFF, 0xFFFF, 250); }
