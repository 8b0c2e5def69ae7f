// The win sequence of the sniper controller: the swinging multiplier bar, the
// win screen with its rewards, and the rewarded ad that pays the multiplier.
#include <array>
#include <string>

#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/core/ad_requests.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/sniper/camera_rotate.h"

void CameraRotate::describeWinSequence(engine::TypeBuilder<CameraRotate>& type) {
    type.op("Spin_Bar", &CameraRotate::Spin_Bar)
        .op("Spin_Text_Scale", &CameraRotate::Spin_Text_Scale)
        .op("Game_Win", &CameraRotate::Game_Win)
        .op("Late_Win_Screen_Blast_Effect", &CameraRotate::Late_Win_Screen_Blast_Effect)
        .op("Show_IntestialAd", &CameraRotate::Show_IntestialAd)
        .op("Continue_Button_Wait", &CameraRotate::Continue_Button_Wait)
        .op("Watch_Ad", &CameraRotate::Watch_Ad);
}

namespace {
constexpr float kSwingEnd = 288;  // the marker swings between -288 and 288
constexpr float kSwingSeconds = 1;
constexpr float kHighlightScale = 1.5f;
constexpr float kHighlightSeconds = 0.2f;
constexpr float kWinScreenDelay = 3;
constexpr float kInterstitialDelay = 1.5f;

// The multiplier fields under the marker, left to right. Bounds are inclusive
// and the first band that holds the marker wins, so a marker on a shared
// bound belongs to the band on its left.
struct Band {
    float from, to;
    int multiplier;
};
constexpr std::array<Band, 7> kBands{{
    {-345, -258, 2},
    {-258, -158, 3},
    {-158, -58, 4},
    {-58, 30, 5},
    {30, 138, 4},
    {138, 233, 3},
    {233, 323, 2},
}};

engine::Text& labelOf(const engine::Transform& field) {
    auto* text = field.gameObject().getComponent<engine::Text>();
    if (!text) throw engine::MissingReference("Text on spin field " + field.gameObject().name());
    return *text;
}
}  // namespace

void CameraRotate::Spin_Bar() {
    Ref<CameraRotate> self = this;
    engine::Tweens::moveLocalX(*Spin_Button, -kSwingEnd, kSwingSeconds).ease(engine::Ease::Linear).onComplete([self] {
        if (CameraRotate* sniper = self.get()) sniper->startSwing();
    });
}

void CameraRotate::startSwing() {
    // A blast that wins more than once starts the bar again; one swing only,
    // so that the watch-ad control can stop it.
    Spin_Object.kill();
    Ref<CameraRotate> self = this;
    Spin_Object = engine::Tweens::moveLocalX(*Spin_Button, kSwingEnd, kSwingSeconds)
                      .ease(engine::Ease::Linear)
                      .loops(-1, engine::LoopType::Yoyo)
                      .onUpdate([self] {
                          if (CameraRotate* sniper = self.get()) sniper->swingUpdate();
                      });
}

void CameraRotate::swingUpdate() {
    float x = Spin_Button->localPosition().x;
    for (size_t field = 0; field < kBands.size(); ++field) {
        const Band& band = kBands[field];
        if (x < band.from || x > band.to) continue;
        Spin_Count = band.multiplier;
        Text_Scale = int(field);
        Spin_Text_Scale(int(field));
        Total_Reward = Spin_Count * (Match_Reward + Headshot_Reward);
        Spin_Value_Text->text = std::to_string(Total_Reward);
        return;
    }
}

// Runs on every swing update, so a fresh highlight tween starts each frame
// while the marker moves; the last one finishes once the bar stops. The one
// still running is killed where it stands first: left running, it would keep
// enlarging a field the marker has already left.
void CameraRotate::Spin_Text_Scale(int ST) {
    spinHighlight.kill();
    for (size_t field = 0; field < Spin_Text.size(); ++field) {
        Spin_Text[field]->setLocalScale(engine::Vec3::one());
        labelOf(*Spin_Text[field]).color = Spin_Text_Color[field];
    }
    engine::Transform& highlighted = *Spin_Text[size_t(ST)];
    spinHighlight = engine::Tweens::scaleTo(highlighted, kHighlightScale, kHighlightSeconds).ease(engine::Ease::Linear);
    labelOf(highlighted).color = engine::Color::white();
}

void CameraRotate::Game_Win() {
    GameManager& gm = *GameManager::Instance;
    gm.Is_Game_Win = true;
    engine::log::info("Multi_Bar");
    gm.BG_Music_Main_Screen->setActive(false);
    gm.BG_Music_Play_Area->setActive(false);
    gm.Main_Button_Canvas->setActive(false);
    gm.Win_Screen->setActive(true);
    schedule("Show_IntestialAd", kInterstitialDelay);
    schedule("Continue_Button_Wait", gm.Continue_Button_Wait_time);

    Match_Reward_Text->text = std::to_string(Match_Reward);
    HeadShot_Count_Text->text = std::to_string(HeadShot_Count);
    Headshot_Reward = Headshot_Reward_Value * HeadShot_Count;
    HeadShot_Reward_Text->text = std::to_string(Headshot_Reward);
    Total_Reward = Match_Reward + Headshot_Reward;
    Total_Reward_Text->text = std::to_string(Total_Reward);
}

void CameraRotate::Late_Win_Screen_Blast_Effect() { schedule("Game_Win", kWinScreenDelay); }

// Through the shared request point, which reaches the ad manager once it is up.
void CameraRotate::Show_IntestialAd() { world().system<AdRequests>().requestInterstitial(); }

void CameraRotate::Continue_Button_Wait() { GameManager::Instance->Continue_Button->setActive(true); }

// The paused swing is never resumed: the multiplier stays where the marker stopped.
void CameraRotate::Watch_Ad() {
    GameManager& gm = *GameManager::Instance;
    gm.Sound_Play();
    Spin_Object.pause();
    Total_Reward = Spin_Count * (Match_Reward + Headshot_Reward);
    Total_Reward_Text->text = std::to_string(Total_Reward);
    keys::write(world(), keys::Ad_Count, 1);
    world().system<AdRequests>().requestRewarded(gm.game_Canvas);
}
