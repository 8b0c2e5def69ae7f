/*
 * Switches the sniper scope by moving state that the game manager holds; the component keeps none
 * of its own. Level start hides the scope view and its button. Opening and closing then run as
 * mirror images through the same two tween helpers, with the Min and Max values swapped for the
 * yaw.
 */
#include "game/sniper/scope_on_off.h"

#include "engine/anim/animator.h"
#include "engine/math/quat.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"

LONGSHOT_REGISTER_COMPONENT(ScopeONOFF) {
    type.op("ScopeOpen", &ScopeONOFF::ScopeOpen).op("ScopeClose", &ScopeONOFF::ScopeClose);
}

namespace {
constexpr float kCameraMoveSeconds = 0.09f;
constexpr float kPlayerTurnSeconds = 0.5f;
constexpr float kPlayerPitch = -5;

// Moves the main camera along its local z; nothing switches it off, so the
// completion normally changes nothing.
void moveCamera(GameManager& gm, float z) {
    // The completion runs after this function has returned, so it captures its own handle and not
    // the gm reference.
    engine::Ref<engine::GameObject> cam = gm.Main_Cam;
    engine::Tweens::moveLocalZ(cam->transform(), z, kCameraMoveSeconds)
        .ease(engine::Ease::Linear)
        .onComplete([cam] { cam->setActive(true); });
}

void turnPlayer(GameManager& gm, float yaw) {
    engine::Tweens::rotateTo(*gm.Player, engine::Quat::euler({kPlayerPitch, yaw, 0}), kPlayerTurnSeconds);
}
}  // namespace

void ScopeONOFF::onLevelStart() {
    GameManager& gm = *GameManager::Instance;
    gm.Scope_Cam->setActive(false);
    gm.ScopeButton->setActive(false);
}

void ScopeONOFF::ScopeOpen() {
    GameManager& gm = *GameManager::Instance;
    moveCamera(gm, gm.Cam_Move_Max);
    turnPlayer(gm, gm.Player_Rotation_Min);
    gm.Plr_Animator->fireTrigger("Fire");
    gm.ScopeButton->setActive(true);
    gm.ScopeOffButton->setActive(true);
    gm.Main_Button_Canvas->setActive(false);
    gm.Scope_Cam->setActive(true);
    gm.Is_Scope_On = true;
}

void ScopeONOFF::ScopeClose() {
    GameManager& gm = *GameManager::Instance;
    closingMoves(gm);
    // closingMoves leaves this flag alone, so a caller that needs it cleared does so itself.
    gm.Is_Scope_On = false;
}

// Static and handed the manager, so it runs without a ScopeONOFF object.
void ScopeONOFF::closingMoves(GameManager& gm) {
    gm.ScopeButton->setActive(false);
    gm.ScopeOffButton->setActive(false);
    gm.Main_Button_Canvas->setActive(true);
    moveCamera(gm, gm.Cam_Move_Min);
    turnPlayer(gm, gm.Player_Rotation_Max);
    gm.Plr_Animator->fireTrigger("Idle");
    gm.Scope_Cam->setActive(false);
}
