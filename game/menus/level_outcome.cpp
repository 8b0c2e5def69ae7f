// How a level ends: paying the win reward, advancing the level counters and
// reloading the game scene, or continuing a failed mission after an ad.
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/ad_requests.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/healthmanager.h"
#include "game/enemies/terrorist_move.h"
#include "game/menus/game_canvas.h"
#include "game/sniper/camera_rotate.h"

namespace {

GameManager& manager() { return *GameManager::Instance; }

// A multiplier of 0 (the bar never swung) pays nothing.
int quotient(int total, int multiplier) { return multiplier == 0 ? 0 : total / multiplier; }

// Adds to the stored balance and brings the label and the manager's copy in
// line with what the store now holds.
void addCoins(int reward, engine::Text& coinText) {
    engine::World& world = coinText.world();
    keys::write(world, keys::Total_Coin, keys::read(world, keys::Total_Coin) + reward);
    coinText.text = std::to_string(keys::read(world, keys::Total_Coin));
    manager().Total_Coin = keys::read(world, keys::Total_Coin);
}

constexpr float kPlayCameraZ = -0.23f;
constexpr float kCameraBackTime = 0.09f;
constexpr float kRevivedHealth = 100;
constexpr float kAlertDelay = 0.8f;
constexpr float kPlayerTurnTime = 0.5f;
constexpr float kPlayerPitch = -5;

}  // namespace

void Game_Canvas::Level_Complete() {
    GameManager& gm = manager();
    gm.Level += 1;
    keys::write(world(), keys::Set_Level, gm.Level);
    gm.Level_Text->text = "Level=" + std::to_string(gm.Level + 1);
    gm.Sound_Play();
    // A win already paid through the ad pays nothing more.
    if (!gm.Is_Ad_Show) {
        CameraRotate& sniper = *gm.Cam_Script;
        addCoins(quotient(sniper.Total_Reward, sniper.Spin_Count), *Coin_Text);
    }
    keys::write(world(), keys::Next_Level, keys::read(world(), keys::Next_Level) + 1);
    reloadGameScene();
}

void Game_Canvas::Win_Ad_Rewarded() {
    GameManager& gm = manager();
    CameraRotate& sniper = *gm.Cam_Script;
    addCoins(quotient(sniper.Total_Reward, sniper.Spin_Count) * sniper.Spin_Count, *Coin_Text);
    gm.Is_Ad_Show = true;
}

// Nothing is stored: the same level record is built again.
void Game_Canvas::Mission_Failed_No_Thanks() {
    reloadGameScene();
    manager().Sound_Play();
}

void Game_Canvas::Ads_Filed() {
    keys::write(world(), keys::Ad_Count, 2);
    world().system<AdRequests>().requestRewarded(this);
}

void Game_Canvas::Ads_Watch_Mission_Failed() {
    GameManager& gm = manager();
    gm.Mission_Failed->setActive(false);
    gm.Play_Area_Canvas->setActive(true);
    gm.BG_Music_Play_Area->setActive(true);
    Ref<GameObject> mainCam = gm.Main_Cam;
    engine::Tweens::moveLocalZ(mainCam->transform(), kPlayCameraZ, kCameraBackTime)
        .ease(engine::Ease::Linear)
        .onComplete([mainCam] {
            if (mainCam) mainCam->setActive(true);
        });
    gm.Main_Button_Canvas->setActive(true);
    gm.Game_Over = true;

    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) throw engine::MissingReference("main camera");
    auto* health = camera->getComponent<Healthmanager>();
    if (!health) throw engine::MissingReference("Healthmanager on the main camera");
    health->PlayerHealth = kRevivedHealth;
    health->Player_HealthBar->setValue(kRevivedHealth);
    // The interstitial belonged to the failure screen; it must not cover the
    // play the player has just paid for with an ad.
    health->cancelScheduled("Show_IntestialAd");
    schedule("Set_Data_let", kAlertDelay);
}

// Every living enemy resumes its alert; the player turns back once per enemy.
void Game_Canvas::Set_Data_let() {
    GameManager& gm = manager();
    for (Ref<GameObject>& enemy : gm.Enemy) {
        auto* move = enemy->getComponent<Terrorist_Move>();
        if (!move) throw engine::MissingReference("Terrorist_Move on " + enemy->name());
        move->Is_Alert = true;
        engine::Tweens::rotateTo(*gm.Player, engine::Vec3{kPlayerPitch, gm.Player_Rotation_Max, 0}, kPlayerTurnTime);
        gm.Plr_Animator->fireTrigger("Idle");
    }
}
