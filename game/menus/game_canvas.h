#pragma once
// The menu layer of the game scene: main screen with header and footer, the
// settings page and its three switches, the agent and gun upgrade shop, the
// way into the play area, and the level outcome (coins, level counters, scene
// reloads, continuing a failed mission). Screens are scene objects switched on
// and off; the public operations are bound to controls by name.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
class GridLayoutGroup;
class Slider;
class Text;
}  // namespace engine

class Terrorist_Move;

class Game_Canvas : public engine::Component {
public:
    template <class T> using Ref = engine::Ref<T>;
    template <class T> using List = engine::List<T>;
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;
    using Slider = engine::Slider;
    using Text = engine::Text;

    Ref<GameObject> Loading_Screen;
    Ref<GameObject> Gun_Screen;
    Ref<GameObject> Play_Button;
    Ref<GameObject> Main_Screen_BG;
    Ref<GameObject> Setting_Page;
    Ref<GameObject> Setting_BG;
    Ref<GameObject> Agent_Screen_Page;
    Ref<GameObject> VB_BT_On;
    Ref<GameObject> VB_BT_Off;
    Ref<GameObject> VB_On_Text;
    Ref<GameObject> VB_Off_Text;
    Ref<GameObject> Sound_BT_On;
    Ref<GameObject> Sound_BT_Off;
    Ref<GameObject> Sound_On_Text;
    Ref<GameObject> Sound_Off_Text;
    Ref<GameObject> Music_BT_On;
    Ref<GameObject> Music_BT_Off;
    Ref<GameObject> Music_On_Text;
    Ref<GameObject> Music_Off_Text;
    Ref<GameObject> Pistol_BG_Text;
    Ref<GameObject> Pistol_Text;
    Ref<GameObject> Sniper_BG_Text;
    Ref<GameObject> Sniper_Text;
    Ref<GameObject> Header_Footer;
    List<Ref<GameObject>> Level_Count;
    int i = 0;
    Ref<engine::GridLayoutGroup> gridLayoutGroup;
    Ref<Transform> Player;
    Ref<Terrorist_Move> Terror_Move;
    int VB_Button_Save = 0;
    int S_Button_Save = 0;
    int M_Button_Save = 0;
    int Lvl = 0;
    int Lvl_Count = 0;
    List<Ref<Transform>> Button;
    Ref<GameObject> Sniper_1;
    Ref<GameObject> Sniper_2;
    Ref<GameObject> Sniper_3;
    Ref<GameObject> Sniper_4;
    Ref<GameObject> Pistol_1;
    Ref<GameObject> Pistol_2;
    Ref<GameObject> Pistol_3;
    Ref<GameObject> Pistol_4;

    // Agent upgrade screen.
    Ref<Slider> Health_Value_Bar;
    Ref<Slider> Hiding_Value_Bar;
    Ref<Slider> Reload_Value_Bar;
    Ref<Slider> Aim_Value_Bar;
    Ref<Text> Health_Value_Text;
    Ref<Text> Hiding_Value_Text;
    Ref<Text> Aim_Value_Text;
    Ref<Text> Reload_Value_Text;
    Ref<Text> Health_Max_Text;
    Ref<Text> Hiding_Max_Text;
    Ref<Text> Aim_Max_Text;
    Ref<Text> Reload_Max_Text;
    Ref<Text> Coin_Text;
    int Upgrade_Coin = 5;
    List<Ref<GameObject>> Agent;
    int Current_Agent = 0;
    List<int> Health_max_Value;
    List<int> Hiding_max_Value;
    List<int> Reload_max_Value;
    List<int> Aim_max_Value;

    // Gun upgrade screen, shared by pistols and sniper rifles.
    Ref<Slider> Damage_Slider;
    Ref<Slider> Fire_Rate_Slider;
    Ref<Slider> Magazine_Slider;
    Ref<Text> Damage_Text;
    Ref<Text> Fire_Rate_Text;
    Ref<Text> Magazine_Text;
    Ref<Text> Damage_Max_Text;
    Ref<Text> Fire_Rate_Max_Text;
    Ref<Text> Magazine_Max_Text;
    int Upgrade_Gun_Coin = 10;
    List<Ref<GameObject>> Pistol_Gun;
    int Current_Pistol_Gun = 0;
    List<Ref<GameObject>> Sniper_Gun;
    int Current_Sniper_Gun = 0;
    List<int> Damage_Sniper_max_Value;
    List<int> Fire_Rate_Sniper_max_Value;
    List<int> Magazine_Sniper_max_Value;
    List<int> Damage_Pistol_max_Value;
    List<int> Fire_Rate_Pistol_max_Value;
    List<int> Magazine_Pistol_max_Value;

    // The game's web host; the privacy policy is always opened over https.
    std::string Privacy_Policy_Host = "longshot.example.com";

    // What the shop shows besides the bars: each upgrade's price beside its
    // button, and a refused purchase (the coin label shakes and flashes, with
    // this sound). A scene without them shows no price and no refusal.
    Ref<Text> Upgrade_Price_Text;
    Ref<Text> Upgrade_Gun_Price_Text;
    Ref<engine::AudioSource> Refused_Sound;

    void onLevelStart() override;
    void onTick() override;

    // Main screen, settings and the way into the play area.
    void GLG();
    void Footer_Movement(int B);
    void Privacy_Policy();
    void VB_Alert_Button_On_Off();
    void Sound_Alert_Button_On_Off();
    void Music_Alert_Button_On_Off();
    void Play_Area_On();
    void Setting_Page_On();
    void Setting_Page_Off();
    void Agent_Screen_On();
    void Main_Screen_On();
    void Gun_Screen_On();
    void Pistol_Screen_On();
    void Sniper_Screen_On();

    // Upgrade shop.
    void Player_Change(int D);
    void update_data(int index);
    void Upgrade_Button();
    void Sniper_Gun_Change(int SG);
    void Pistol_Gun_Change(int PG);
    void Update_Sniper_Gun_data(int S);
    void Update_Pistol_Gun_data(int P);
    void Upgrade_Gun_Button();

    // Level outcome.
    void Level_Complete();
    void Win_Ad_Rewarded();
    void Mission_Failed_No_Thanks();
    void Ads_Filed();
    void Ads_Watch_Mission_Failed();
    // Reached only through its delayed call, which binds it by name.
    void Set_Data_let();

    // The privacy-policy page on the game's web host.
    std::string privacyPolicyAddress() const;

private:
    // The gun list whose gun the bars show: the one a change operation chose last.
    enum class GunList { Sniper, Pistol };
    GunList gunListOnScreen = GunList::Sniper;

    struct Switch;
    static const Switch& vibrationSwitch();
    static const Switch& soundSwitch();
    static const Switch& musicSwitch();
    void showSwitch(const Switch& s, int value, bool hideOthers);
    void toggle(const Switch& s);

    void showPrices();
    void refusePurchase();
    // Shows the loading indicator and reloads the game scene once a frame has
    // been drawn with it.
    void reloadGameScene();
    int reloadCountdown = -1;  // frame ticks until the reload; -1: none asked
};
