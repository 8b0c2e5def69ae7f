/*
 * Drives the menu pages around the game: main, settings, agent and gun pages, the footer, the
 * settings switches and the step into play. Level start puts up the first page and copies the
 * stored switches, coins and prices into fields before showing them; from then on the registered
 * ops make the changes. Pages change by showing and hiding scene objects, while click sounds,
 * music and the coin total go through the shared GameManager. The switches share one path, toggle,
 * fed by a table for each. A scene reload is only requested by reloadGameScene; onTick carries it
 * out.
 */
#include "game/menus/game_canvas.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/services/browser.h"
#include "engine/tween/tweens.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/swipe_cam.h"

// The strings are the names by which a field or op is reached from outside C++ code, as with
// schedule("GLG") at level start. They don't follow a renamed member by themselves, so change both
// sides together.
LONGSHOT_REGISTER_COMPONENT(Game_Canvas) {
    type.field("Loading_Screen", &Game_Canvas::Loading_Screen)
        .field("Gun_Screen", &Game_Canvas::Gun_Screen)
        .field("Play_Button", &Game_Canvas::Play_Button)
        .field("Main_Screen_BG", &Game_Canvas::Main_Screen_BG)
        .field("Setting_Page", &Game_Canvas::Setting_Page)
        .field("Setting_BG", &Game_Canvas::Setting_BG)
        .field("Agent_Screen_Page", &Game_Canvas::Agent_Screen_Page)
        .field("VB_BT_On", &Game_Canvas::VB_BT_On)
        .field("VB_BT_Off", &Game_Canvas::VB_BT_Off)
        .field("VB_On_Text", &Game_Canvas::VB_On_Text)
        .field("VB_Off_Text", &Game_Canvas::VB_Off_Text)
        .field("Sound_BT_On", &Game_Canvas::Sound_BT_On)
        .field("Sound_BT_Off", &Game_Canvas::Sound_BT_Off)
        .field("Sound_On_Text", &Game_Canvas::Sound_On_Text)
        .field("Sound_Off_Text", &Game_Canvas::Sound_Off_Text)
        .field("Music_BT_On", &Game_Canvas::Music_BT_On)
        .field("Music_BT_Off", &Game_Canvas::Music_BT_Off)
        .field("Music_On_Text", &Game_Canvas::Music_On_Text)
        .field("Music_Off_Text", &Game_Canvas::Music_Off_Text)
        .field("Pistol_BG_Text", &Game_Canvas::Pistol_BG_Text)
        .field("Pistol_Text", &Game_Canvas::Pistol_Text)
        .field("Sniper_BG_Text", &Game_Canvas::Sniper_BG_Text)
        .field("Sniper_Text", &Game_Canvas::Sniper_Text)
        .field("Header_Footer", &Game_Canvas::Header_Footer)
        .field("Level_Count", &Game_Canvas::Level_Count)
        .field("i", &Game_Canvas::i)
        .field("gridLayoutGroup", &Game_Canvas::gridLayoutGroup)
        .field("Player", &Game_Canvas::Player)
        .field("Terror_Move", &Game_Canvas::Terror_Move)
        .field("VB_Button_Save", &Game_Canvas::VB_Button_Save)
        .field("S_Button_Save", &Game_Canvas::S_Button_Save)
        .field("M_Button_Save", &Game_Canvas::M_Button_Save)
        .field("Lvl", &Game_Canvas::Lvl)
        .field("Lvl_Count", &Game_Canvas::Lvl_Count)
        .field("Button", &Game_Canvas::Button)
        .field("Sniper_1", &Game_Canvas::Sniper_1)
        .field("Sniper_2", &Game_Canvas::Sniper_2)
        .field("Sniper_3", &Game_Canvas::Sniper_3)
        .field("Sniper_4", &Game_Canvas::Sniper_4)
        .field("Pistol_1", &Game_Canvas::Pistol_1)
        .field("Pistol_2", &Game_Canvas::Pistol_2)
        .field("Pistol_3", &Game_Canvas::Pistol_3)
        .field("Pistol_4", &Game_Canvas::Pistol_4)
        .field("Health_Value_Bar", &Game_Canvas::Health_Value_Bar)
        .field("Hiding_Value_Bar", &Game_Canvas::Hiding_Value_Bar)
        .field("Reload_Value_Bar", &Game_Canvas::Reload_Value_Bar)
        .field("Aim_Value_Bar", &Game_Canvas::Aim_Value_Bar)
        .field("Health_Value_Text", &Game_Canvas::Health_Value_Text)
        .field("Hiding_Value_Text", &Game_Canvas::Hiding_Value_Text)
        .field("Aim_Value_Text", &Game_Canvas::Aim_Value_Text)
        .field("Reload_Value_Text", &Game_Canvas::Reload_Value_Text)
        .field("Health_Max_Text", &Game_Canvas::Health_Max_Text)
        .field("Hiding_Max_Text", &Game_Canvas::Hiding_Max_Text)
        .field("Aim_Max_Text", &Game_Canvas::Aim_Max_Text)
        .field("Reload_Max_Text", &Game_Canvas::Reload_Max_Text)
        .field("Coin_Text", &Game_Canvas::Coin_Text)
        .field("Upgrade_Coin", &Game_Canvas::Upgrade_Coin)
        .field("Agent", &Game_Canvas::Agent)
        .field("Current_Agent", &Game_Canvas::Current_Agent)
        .field("Health_max_Value", &Game_Canvas::Health_max_Value)
        .field("Hiding_max_Value", &Game_Canvas::Hiding_max_Value)
        .field("Reload_max_Value", &Game_Canvas::Reload_max_Value)
        .field("Aim_max_Value", &Game_Canvas::Aim_max_Value)
        .field("Damage_Slider", &Game_Canvas::Damage_Slider)
        .field("Fire_Rate_Slider", &Game_Canvas::Fire_Rate_Slider)
        .field("Magazine_Slider", &Game_Canvas::Magazine_Slider)
        .field("Damage_Text", &Game_Canvas::Damage_Text)
        .field("Fire_Rate_Text", &Game_Canvas::Fire_Rate_Text)
        .field("Magazine_Text", &Game_Canvas::Magazine_Text)
        .field("Damage_Max_Text", &Game_Canvas::Damage_Max_Text)
        .field("Fire_Rate_Max_Text", &Game_Canvas::Fire_Rate_Max_Text)
        .field("Magazine_Max_Text", &Game_Canvas::Magazine_Max_Text)
        .field("Upgrade_Gun_Coin", &Game_Canvas::Upgrade_Gun_Coin)
        .field("Pistol_Gun", &Game_Canvas::Pistol_Gun)
        .field("Current_Pistol_Gun", &Game_Canvas::Current_Pistol_Gun)
        .field("Sniper_Gun", &Game_Canvas::Sniper_Gun)
        .field("Current_Sniper_Gun", &Game_Canvas::Current_Sniper_Gun)
        .field("Damage_Sniper_max_Value", &Game_Canvas::Damage_Sniper_max_Value)
        .field("Fire_Rate_Sniper_max_Value", &Game_Canvas::Fire_Rate_Sniper_max_Value)
        .field("Magazine_Sniper_max_Value", &Game_Canvas::Magazine_Sniper_max_Value)
        .field("Damage_Pistol_max_Value", &Game_Canvas::Damage_Pistol_max_Value)
        .field("Fire_Rate_Pistol_max_Value", &Game_Canvas::Fire_Rate_Pistol_max_Value)
        .field("Magazine_Pistol_max_Value", &Game_Canvas::Magazine_Pistol_max_Value)
        .field("Privacy_Policy_Host", &Game_Canvas::Privacy_Policy_Host)
        .field("Upgrade_Price_Text", &Game_Canvas::Upgrade_Price_Text)
        .field("Upgrade_Gun_Price_Text", &Game_Canvas::Upgrade_Gun_Price_Text)
        .field("Refused_Sound", &Game_Canvas::Refused_Sound)
        .op("GLG", &Game_Canvas::GLG)
        .op("Footer_Movement", &Game_Canvas::Footer_Movement)
        .op("Privacy_Policy", &Game_Canvas::Privacy_Policy)
        .op("VB_Alert_Button_On_Off", &Game_Canvas::VB_Alert_Button_On_Off)
        .op("Sound_Alert_Button_On_Off", &Game_Canvas::Sound_Alert_Button_On_Off)
        .op("Music_Alert_Button_On_Off", &Game_Canvas::Music_Alert_Button_On_Off)
        .op("Play_Area_On", &Game_Canvas::Play_Area_On)
        .op("Setting_Page_On", &Game_Canvas::Setting_Page_On)
        .op("Setting_Page_Off", &Game_Canvas::Setting_Page_Off)
        .op("Agent_Screen_On", &Game_Canvas::Agent_Screen_On)
        .op("Main_Screen_On", &Game_Canvas::Main_Screen_On)
        .op("Gun_Screen_On", &Game_Canvas::Gun_Screen_On)
        .op("Pistol_Screen_On", &Game_Canvas::Pistol_Screen_On)
        .op("Sniper_Screen_On", &Game_Canvas::Sniper_Screen_On)
        .op("Player_Change", &Game_Canvas::Player_Change)
        .op("update_data", &Game_Canvas::update_data)
        .op("Upgrade_Button", &Game_Canvas::Upgrade_Button)
        .op("Sniper_Gun_Change", &Game_Canvas::Sniper_Gun_Change)
        .op("Pistol_Gun_Change", &Game_Canvas::Pistol_Gun_Change)
        .op("Update_Sniper_Gun_data", &Game_Canvas::Update_Sniper_Gun_data)
        .op("Update_Pistol_Gun_data", &Game_Canvas::Update_Pistol_Gun_data)
        .op("Upgrade_Gun_Button", &Game_Canvas::Upgrade_Gun_Button)
        .op("Level_Complete", &Game_Canvas::Level_Complete)
        .op("Win_Ad_Rewarded", &Game_Canvas::Win_Ad_Rewarded)
        .op("Mission_Failed_No_Thanks", &Game_Canvas::Mission_Failed_No_Thanks)
        .op("Ads_Filed", &Game_Canvas::Ads_Filed)
        .op("Ads_Watch_Mission_Failed", &Game_Canvas::Ads_Watch_Mission_Failed)
        .op("Set_Data_let", &Game_Canvas::Set_Data_let);
}

namespace {

// Dereferences the shared instance without a check, so a GameManager must exist before a method
// that uses this runs.
GameManager& manager() { return *GameManager::Instance; }

void show(const engine::Ref<engine::GameObject>& o) { o->setActive(true); }
void hide(const engine::Ref<engine::GameObject>& o) { o->setActive(false); }

// Local heights of the footer buttons: the chosen one stands 65 units above the rest (-70 against
// -135).
constexpr float kFooterRaised = -70;
constexpr float kFooterLowered = -135;
constexpr float kFooterMoveTime = 0.1f;

// Default for a switch with no side effect. It lets toggle call the chosen function without a null
// test; the vibration switch uses it for both directions.
void noExtra(GameManager&) {}

}  // namespace

// One settings switch: its key (0 on, 1 off), its four display objects, the
// copy field the toggle reads back into, and what turning it on or off does
// besides the display.
struct Game_Canvas::Switch {
    // Held by reference, so the key object has to outlive the table, which stays until the program
    // ends.
    const keys::IntKey& key;
    // Pointers to members, not to objects: the table knows no particular canvas, and each use
    // binds it to one with this->*. That is why one shared table per switch is enough.
    Ref<GameObject> Game_Canvas::*btOn;
    Ref<GameObject> Game_Canvas::*btOff;
    Ref<GameObject> Game_Canvas::*onText;
    Ref<GameObject> Game_Canvas::*offText;
    int Game_Canvas::*save;
    const char* logBeforeTurnOn = nullptr;  // nullptr: no line
    const char* logBeforeTurnOff = nullptr;
    // Plain function pointers, so a lambda put here can't capture anything; what it needs comes in
    // through the GameManager argument.
    void (*turnedOn)(GameManager&) = noExtra;
    void (*turnedOff)(GameManager&) = noExtra;
};

// The table is built on the first call and then kept, so the returned reference, or a pointer
// taken from it, stays valid. Designated initializers must follow the order of the struct's
// fields; those left out keep their defaults, here no log lines and no side effects.
const Game_Canvas::Switch& Game_Canvas::vibrationSwitch() {
    static const Switch s{
        .key = keys::Vibration,
        .btOn = &Game_Canvas::VB_BT_On,
        .btOff = &Game_Canvas::VB_BT_Off,
        .onText = &Game_Canvas::VB_On_Text,
        .offText = &Game_Canvas::VB_Off_Text,
        .save = &Game_Canvas::VB_Button_Save,
    };
    return s;
}

// Besides the display, this switch shows or hides the BG_Sound object. That happens after the key
// has changed and before the second click.
const Game_Canvas::Switch& Game_Canvas::soundSwitch() {
    static const Switch s{
        .key = keys::Sound,
        .btOn = &Game_Canvas::Sound_BT_On,
        .btOff = &Game_Canvas::Sound_BT_Off,
        .onText = &Game_Canvas::Sound_On_Text,
        .offText = &Game_Canvas::Sound_Off_Text,
        .save = &Game_Canvas::S_Button_Save,
        .logBeforeTurnOn = " Sound Play",
        .logBeforeTurnOff = "Stop Sound",
        .turnedOn = [](GameManager& gm) { show(gm.BG_Sound); },
        .turnedOff = [](GameManager& gm) { hide(gm.BG_Sound); },
    };
    return s;
}

// Turning on shows both music objects, for the main screen and the play area, and then calls
// Music_Play. Turning off just hides both.
const Game_Canvas::Switch& Game_Canvas::musicSwitch() {
    static const Switch s{
        .key = keys::BG_Music,
        .btOn = &Game_Canvas::Music_BT_On,
        .btOff = &Game_Canvas::Music_BT_Off,
        .onText = &Game_Canvas::Music_On_Text,
        .offText = &Game_Canvas::Music_Off_Text,
        .save = &Game_Canvas::M_Button_Save,
        .turnedOn =
            [](GameManager& gm) {
                engine::log::info("Play");
                show(gm.BG_Music_Main_Screen);
                show(gm.BG_Music_Play_Area);
                gm.Music_Play();
            },
        .turnedOff =
            [](GameManager& gm) {
                engine::log::info("Stop");
                hide(gm.BG_Music_Main_Screen);
                hide(gm.BG_Music_Play_Area);
            },
    };
    return s;
}

void Game_Canvas::onLevelStart() {
    show(Header_Footer);
    // The delay leaves the layout grid time to place the footer buttons before GLG disables it and
    // starts moving them.
    schedule("GLG", 0.1f);
    show(Sniper_1);
    show(Main_Screen_BG);
    Player_Change(0);
    Sniper_Gun_Change(0);
    for (auto& o : Level_Count) show(o);

    // Restores the display alone: the keys are not flipped and the turnedOn and turnedOff
    // functions don't run. The copy field is filled first because showSwitch is given its value.
    for (const Switch* s : {&musicSwitch(), &soundSwitch(), &vibrationSwitch()}) {
        this->*(s->save) = keys::read(world(), s->key);
        showSwitch(*s, this->*(s->save), false);
    }

    GameManager& gm = manager();
    // The coin total goes to the GameManager, while the two upgrade prices stay in this component.
    // Each present value is passed along with its key, and the result replaces it. showPrices
    // comes last so that it follows both price reads.
    gm.Total_Coin = keys::read(world(), keys::Total_Coin, gm.Total_Coin);
    Coin_Text->text = std::to_string(gm.Total_Coin);
    Upgrade_Coin = keys::read(world(), keys::Upgrade_Coin, Upgrade_Coin);
    Upgrade_Gun_Coin = keys::read(world(), keys::Upgrade_Gun_Coin, Upgrade_Gun_Coin);
    showPrices();
}

void Game_Canvas::onTick() {
    // A negative counter means no reload is pending. From 1, the first tick leaves 0 and returns;
    // the second finds 0, leaves -1 and goes on to load. The counter is thus already idle when
    // loadScene is called, and one request loads the scene once.
    if (reloadCountdown < 0 || reloadCountdown-- > 0) return;
    world().loadScene("SampleScene");
}

// The tick that counts down to 0 may run in the very frame of the request, so
// one more tick makes sure a frame is drawn with the indicator up; the
// indicator also takes the taps of that frame.
void Game_Canvas::reloadGameScene() {
    show(Loading_Screen);
    // A request made while one is pending leaves the counter alone, so repeated calls can't put
    // off the reload.
    if (reloadCountdown < 0) reloadCountdown = 1;
}

// Shows the state `value` names (0 on, 1 off; anything else changes nothing).
// The level-start display leaves the other state's label as the scene has it.
void Game_Canvas::showSwitch(const Switch& s, int value, bool hideOthers) {
    // The label names the present state, but the button shown is the one for the opposite state.
    // With value 0 the switch is on, so the on label appears together with btOff, and btOn is
    // hidden.
    if (value == 0) {
        hide(this->*(s.btOn));
        show(this->*(s.onText));
        show(this->*(s.btOff));
        if (hideOthers) hide(this->*(s.offText));
    } else if (value == 1) {
        hide(this->*(s.btOff));
        show(this->*(s.offText));
        show(this->*(s.btOn));
        if (hideOthers) hide(this->*(s.onText));
    }
}

// The first click sounds while the switch's old state allows it, the second
// while its new one does (for the sound switch the two differ). A value other
// than 0 or 1 gets the first click alone.
void Game_Canvas::toggle(const Switch& s) {
    // For a stored 1 (off), turnOn is true: the turn-on line is logged if there is one, the key
    // flips to 0, the display changes to on with the off label hidden, and turnedOn runs before
    // the second click.
    GameManager& gm = manager();
    gm.Sound_Play();
    const int before = keys::read(world(), s.key);
    if (before == 0 || before == 1) {
        const bool turnOn = before == 1;
        if (const char* line = turnOn ? s.logBeforeTurnOn : s.logBeforeTurnOff) engine::log::info(line);
        // The display follows the value that the key toggle returns, not a value worked out here,
        // so it matches what was stored.
        showSwitch(s, keys::toggle(world(), s.key), true);
        (turnOn ? s.turnedOn : s.turnedOff)(gm);
        gm.Sound_Play();
    }
    // Read back outside the branch, so the copy field matches the key even when its value was
    // neither 0 nor 1 and nothing was switched.
    this->*(s.save) = keys::read(world(), s.key);
}

void Game_Canvas::VB_Alert_Button_On_Off() { toggle(vibrationSwitch()); }
void Game_Canvas::Sound_Alert_Button_On_Off() { toggle(soundSwitch()); }
void Game_Canvas::Music_Alert_Button_On_Off() { toggle(musicSwitch()); }

// The grid placed the footer buttons; from now on they move on their own.
void Game_Canvas::GLG() {
    gridLayoutGroup->setEnabled(false);
    // Index 2 is the third footer button, the one raised at the start, so the Button list needs at
    // least three entries.
    Footer_Movement(2);
}

void Game_Canvas::Footer_Movement(int B) {
    // Lowers the whole row first, which spares keeping track of the button that was raised before.
    // The chosen button gets this tween as well, and its raising tween is created after it; keep
    // that order.
    for (auto& button : Button)
        engine::Tweens::moveLocalY(*button, kFooterLowered, kFooterMoveTime).ease(engine::Ease::Linear);
    // B counts from 0 and must be below the number of buttons. A negative B would turn into a huge
    // index in the cast to size_t.
    engine::Tweens::moveLocalY(*Button.at(size_t(B)), kFooterRaised, kFooterMoveTime).ease(engine::Ease::Linear);
}

// Scheme and path are added here, so the field must hold the bare host name, with no scheme and no
// slash at the end.
std::string Game_Canvas::privacyPolicyAddress() const {
    return "https://" + Privacy_Policy_Host + "/privacy-policy-2023";
}

void Game_Canvas::Privacy_Policy() { world().system<engine::Browser>().openUrl(privacyPolicyAddress()); }

void Game_Canvas::Play_Area_On() {
    GameManager& gm = manager();
    hide(Main_Screen_BG);
    hide(Header_Footer);
    gm.Swipe_Cam_->setEnabled(true);
    show(gm.BG_Music_Play_Area);
    hide(gm.BG_Music_Main_Screen);
    // The two music objects are swapped whatever the setting is; the source is told to play only
    // if music is on, and after its object has been shown.
    if (keys::isOn(world(), keys::BG_Music)) {
        engine::log::info("Play Area Music");
        gm.Music_Source_Play_area->play();
    }
    show(gm.Main_Button_Canvas);
    show(gm.Play_Area_Canvas);
    gm.Sound_Play();
}

void Game_Canvas::Setting_Page_On() {
    // Settings lie over the main page, which stays shown beneath them, so closing them only has to
    // hide the two settings objects.
    show(Main_Screen_BG);
    show(Setting_Page);
    show(Setting_BG);
    manager().Sound_Play();
}

void Game_Canvas::Setting_Page_Off() {
    show(Main_Screen_BG);
    hide(Setting_Page);
    hide(Setting_BG);
    manager().Sound_Play();
}

void Game_Canvas::Agent_Screen_On() {
    // Shown again here and in Main_Screen_On because Play_Area_On hides it.
    show(Header_Footer);
    hide(Main_Screen_BG);
    show(Agent_Screen_Page);
    hide(Gun_Screen);
    manager().Sound_Play();
}

void Game_Canvas::Main_Screen_On() {
    GameManager& gm = manager();
    show(Header_Footer);
    show(Main_Screen_BG);
    // Undoes the swap of music objects made by Play_Area_On. No source is started here, unlike on
    // the way into play.
    hide(gm.BG_Music_Play_Area);
    show(gm.BG_Music_Main_Screen);
    hide(Agent_Screen_Page);
    hide(Gun_Screen);
    gm.Sound_Play();
}

// The gun and bars on screen stay those chosen last, of either list.
void Game_Canvas::Gun_Screen_On() {
    hide(Main_Screen_BG);
    show(Gun_Screen);
    show(Sniper_Text);
    hide(Pistol_Text);
    manager().Sound_Play();
}

void Game_Canvas::Pistol_Screen_On() {
    manager().Sound_Play();
    // Opening the list goes back to its first pistol, index 0, whichever was chosen before.
    Pistol_Gun_Change(0);
    show(Pistol_Text);
    hide(Sniper_Text);
    show(Pistol_1);
    // Any of the four rifles may have been on screen, so all are hidden. The list holds addresses
    // of the fields, which avoids copying the references.
    for (auto* rifle : {&Sniper_1, &Sniper_2, &Sniper_3, &Sniper_4}) hide(*rifle);
}

void Game_Canvas::Sniper_Screen_On() {
    manager().Sound_Play();
    // Mirror of Pistol_Screen_On: index 0 is also the rifle picked at level start, and here the
    // four pistols are cleared away.
    Sniper_Gun_Change(0);
    hide(Pistol_Text);
    show(Sniper_Text);
    show(Sniper_1);
    for (auto* pistol : {&Pistol_1, &Pistol_2, &Pistol_3, &Pistol_4}) hide(*pistol);
}
