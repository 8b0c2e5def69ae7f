// The upgrade shop of the menu: one agent or gun on screen with its stored
// values on the bars, and one purchase per screen that raises all its bars.
#include <string>

#include "engine/audio/audio_source.h"

#include "engine/log/log.h"
#include "engine/math/scalar.h"
#include "engine/tween/tweens.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/menus/game_canvas.h"

namespace {

GameManager& manager() { return *GameManager::Instance; }

// How much one purchase raises each bar.
constexpr float kHealthStep = 5;
constexpr float kHidingStep = 3;
constexpr float kReloadStep = 7;
constexpr float kAimStep = 10;
constexpr float kDamageStep = 20;
constexpr float kFireRateStep = 10;
constexpr float kMagazineStep = 30;

// A refused purchase: the coin label shakes sideways in red for a moment.
constexpr float kRefusedShakeSeconds = 0.4f;
constexpr float kRefusedShakePixels = 14;
const engine::Color kRefusedColor{0.95f, 0.25f, 0.2f, 1};

// One bar with its labels, as a screen shows it.
struct BarView {
    engine::Slider& bar;
    engine::Text& value;
    engine::Text& max;
};

// The bar's range ends at `max`; the stored value is kept within the range.
void fill(BarView v, int max, float stored) {
    v.bar.setMaxValue(float(max));
    v.max.text = std::to_string(max);
    v.bar.setValue(stored);
    v.value.text = engine::shortestText(v.bar.value());
}

// Returns the raised value, held at the bar's maximum.
float raise(BarView v, float step) {
    v.bar.setValue(v.bar.value() + step);
    v.value.text = engine::shortestText(v.bar.value());
    return v.bar.value();
}

// Takes the price from the balance and raises it; false (and nothing changed)
// when the balance is short.
bool pay(int& price, const keys::IntKey& priceKey, engine::Text& coinText) {
    GameManager& gm = manager();
    if (gm.Total_Coin < price) return false;
    engine::log::info("Coin" + std::to_string(gm.Total_Coin));
    gm.Total_Coin -= price;
    price += 1;
    engine::log::info("Coin" + std::to_string(price));
    keys::write(coinText.world(), priceKey, price);
    coinText.text = std::to_string(gm.Total_Coin);
    keys::write(coinText.world(), keys::Total_Coin, gm.Total_Coin);
    return true;
}

// Switches every display object off, then the chosen one on.
void showOnly(engine::List<engine::Ref<engine::GameObject>>& objects, int& counter, int chosen) {
    for (counter = 0; counter < objects.count(); ++counter) objects[size_t(counter)]->setActive(false);
    objects.at(size_t(chosen))->setActive(true);
}

}  // namespace

void Game_Canvas::Player_Change(int D) {
    Current_Agent = D;
    showOnly(Agent, i, D);
    update_data(D);
    manager().Sound_Play();
}

void Game_Canvas::update_data(int index) {
    size_t k = size_t(index);
    fill({*Health_Value_Bar, *Health_Value_Text, *Health_Max_Text}, Health_max_Value.at(k),
         keys::read(world(), keys::Player_Health[index]));
    fill({*Hiding_Value_Bar, *Hiding_Value_Text, *Hiding_Max_Text}, Hiding_max_Value.at(k),
         keys::read(world(), keys::Player_Hiding[index]));
    fill({*Reload_Value_Bar, *Reload_Value_Text, *Reload_Max_Text}, Reload_max_Value.at(k),
         keys::read(world(), keys::Player_Reload[index]));
    fill({*Aim_Value_Bar, *Aim_Value_Text, *Aim_Max_Text}, Aim_max_Value.at(k), keys::read(world(), keys::Player_Aim[index]));
}

void Game_Canvas::showPrices() {
    if (Upgrade_Price_Text) Upgrade_Price_Text->text = std::to_string(Upgrade_Coin);
    if (Upgrade_Gun_Price_Text) Upgrade_Gun_Price_Text->text = std::to_string(Upgrade_Gun_Coin);
}

// A shake still running is finished first, so the label always comes back to
// its own place and colour.
void Game_Canvas::refusePurchase() {
    engine::Transform& label = Coin_Text->transform();
    engine::Tweens::killAll(label, true);
    const engine::Color colour = Coin_Text->color;
    Coin_Text->color = kRefusedColor;
    Ref<Text> text = Coin_Text;
    engine::Tweens::shakePosition(label, kRefusedShakeSeconds, engine::Vec3{kRefusedShakePixels, 0, 0}, 20, 0)
        .onComplete([text, colour] {
            if (text) text->color = colour;
        });
    if (Refused_Sound && keys::isOn(world(), keys::Sound)) Refused_Sound->play();
}

void Game_Canvas::Upgrade_Button() {
    manager().Sound_Play();
    if (!pay(Upgrade_Coin, keys::Upgrade_Coin, *Coin_Text)) return refusePurchase();
    showPrices();
    keys::write(world(), keys::Player_Health[Current_Agent],
                raise({*Health_Value_Bar, *Health_Value_Text, *Health_Max_Text}, kHealthStep));
    keys::write(world(), keys::Player_Hiding[Current_Agent],
                raise({*Hiding_Value_Bar, *Hiding_Value_Text, *Hiding_Max_Text}, kHidingStep));
    keys::write(world(), keys::Player_Reload[Current_Agent],
                raise({*Reload_Value_Bar, *Reload_Value_Text, *Reload_Max_Text}, kReloadStep));
    keys::write(world(), keys::Player_Aim[Current_Agent], raise({*Aim_Value_Bar, *Aim_Value_Text, *Aim_Max_Text}, kAimStep));
}

void Game_Canvas::Sniper_Gun_Change(int SG) {
    manager().Sound_Play();
    Current_Sniper_Gun = SG;
    gunListOnScreen = GunList::Sniper;
    showOnly(Sniper_Gun, i, SG);
    Update_Sniper_Gun_data(SG);
}

void Game_Canvas::Pistol_Gun_Change(int PG) {
    manager().Sound_Play();
    Current_Pistol_Gun = PG;
    gunListOnScreen = GunList::Pistol;
    showOnly(Pistol_Gun, i, PG);
    Update_Pistol_Gun_data(PG);
}

void Game_Canvas::Update_Sniper_Gun_data(int S) {
    size_t k = size_t(S);
    fill({*Damage_Slider, *Damage_Text, *Damage_Max_Text}, Damage_Sniper_max_Value.at(k),
         keys::read(world(), keys::Damage_Sniper[S]));
    fill({*Fire_Rate_Slider, *Fire_Rate_Text, *Fire_Rate_Max_Text}, Fire_Rate_Sniper_max_Value.at(k),
         keys::read(world(), keys::Fire_Rate_Sniper[S]));
    fill({*Magazine_Slider, *Magazine_Text, *Magazine_Max_Text}, Magazine_Sniper_max_Value.at(k),
         keys::read(world(), keys::Magazine_Sniper[S]));
}

void Game_Canvas::Update_Pistol_Gun_data(int P) {
    size_t k = size_t(P);
    fill({*Damage_Slider, *Damage_Text, *Damage_Max_Text}, Damage_Pistol_max_Value.at(k),
         keys::read(world(), keys::Damage_Pistol[P]));
    fill({*Fire_Rate_Slider, *Fire_Rate_Text, *Fire_Rate_Max_Text}, Fire_Rate_Pistol_max_Value.at(k),
         keys::read(world(), keys::Fire_Rate_Pistol[P]));
    fill({*Magazine_Slider, *Magazine_Text, *Magazine_Max_Text}, Magazine_Pistol_max_Value.at(k),
         keys::read(world(), keys::Magazine_Pistol[P]));
}

// The bars are shared by both gun lists and show the gun chosen last, so the
// raised values belong to that gun alone: writing them to the other list too
// would hand one gun's upgrade to another, or overwrite what it had bought.
void Game_Canvas::Upgrade_Gun_Button() {
    manager().Sound_Play();
    if (!pay(Upgrade_Gun_Coin, keys::Upgrade_Gun_Coin, *Coin_Text)) return refusePurchase();
    showPrices();
    const bool pistol = gunListOnScreen == GunList::Pistol;
    const int gun = pistol ? Current_Pistol_Gun : Current_Sniper_Gun;
    auto store = [&](const keys::IndexedFloatKey& pistolKey, const keys::IndexedFloatKey& sniperKey, float value) {
        keys::write(world(), (pistol ? pistolKey : sniperKey)[gun], value);
    };
    store(keys::Damage_Pistol, keys::Damage_Sniper, raise({*Damage_Slider, *Damage_Text, *Damage_Max_Text}, kDamageStep));
    store(keys::Fire_Rate_Pistol, keys::Fire_Rate_Sniper,
          raise({*Fire_Rate_Slider, *Fire_Rate_Text, *Fire_Rate_Max_Text}, kFireRateStep));
    store(keys::Magazine_Pistol, keys::Magazine_Sniper,
          raise({*Magazine_Slider, *Magazine_Text, *Magazine_Max_Text}, kMagazineStep));
}
