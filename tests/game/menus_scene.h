/*
 * Gives the menu tests a fully wired canvas to press buttons on. The constructor creates the
 * objects, hands them to the Game_Canvas fields and links the canvas and the swipe component into
 * gm, all before a test calls start(). A test usually writes its stored values first, starts the
 * scene, calls canvas methods and then reads back the objects, the labels and the sounds. Starting
 * visibility is chosen so that a change made by the menu code can be seen.
 */
#pragma once
// The play scene of the shared fixture with the menu layer on top: a
// Game_Canvas with every screen, switch object, footer button, bar and label
// it names, two agents, two pistols and two sniper rifles, and swipe aiming
// switched off as the scene has it. Scene reloads are recorded, not built.
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/menus/game_canvas.h"
#include "game/sniper/swipe_cam.h"
#include "support/sniper_scene.h"

namespace fixture {

// The scene builder and the test helpers work on this very object through a captured this, so it
// must stay at one address for as long as its world can load scenes.
class MenuScene : public SniperScene {
public:
    MenuScene() {
        // Adds nothing to the new scene and keeps the requested name, so a test can check both
        // which scene was asked for and how often.
        world.setSceneBuilder([this](engine::World&, const std::string& name) { loads.push_back(name); });
        engine::GameObject& root = world.scene().createObject("Menu_Canvas");
        canvasObject = &root;
        canvas = &root.addComponent<Game_Canvas>();
        gm->game_Canvas = canvas;
        // Without a parent argument the object goes under the canvas root.
        auto obj = [&](const std::string& name, engine::GameObject* parent = nullptr) {
            return engine::Ref<engine::GameObject>(&world.scene().createObject(name, parent ? parent : &root));
        };
        // For objects that the menu is expected to open: finding one active later means that menu
        // code switched it on.
        auto hidden = [&](const std::string& name) {
            auto o = obj(name);
            o->setActive(false);
            return o;
        };
        // The returned reference is to the component; its object stays in the scene under the
        // root. The bar helper works the same way.
        auto text = [&](const std::string& name) {
            return engine::Ref<engine::Text>(&obj(name)->addComponent<engine::Text>());
        };
        auto bar = [&](const std::string& name) {
            return engine::Ref<engine::Slider>(&obj(name)->addComponent<engine::Slider>());
        };
        Game_Canvas& c = *canvas;
        c.Loading_Screen = hidden("Loading_Screen");
        c.Gun_Screen = hidden("Gun_Screen");
        c.Main_Screen_BG = hidden("Main_Screen_BG");
        c.Setting_Page = hidden("Setting_Page");
        c.Setting_BG = hidden("Setting_BG");
        c.Agent_Screen_Page = hidden("Agent_Screen_Page");
        // Every switch object starts shown, so the level-start display shows
        // which ones it touches.
        for (auto [field, name] : std::vector<std::pair<engine::Ref<engine::GameObject> Game_Canvas::*, const char*>>{
                 {&Game_Canvas::VB_BT_On, "VB_BT_On"},         {&Game_Canvas::VB_BT_Off, "VB_BT_Off"},
                 {&Game_Canvas::VB_On_Text, "VB_On_Text"},     {&Game_Canvas::VB_Off_Text, "VB_Off_Text"},
                 {&Game_Canvas::Sound_BT_On, "Sound_BT_On"},   {&Game_Canvas::Sound_BT_Off, "Sound_BT_Off"},
                 {&Game_Canvas::Sound_On_Text, "Sound_On_Text"}, {&Game_Canvas::Sound_Off_Text, "Sound_Off_Text"},
                 {&Game_Canvas::Music_BT_On, "Music_BT_On"},   {&Game_Canvas::Music_BT_Off, "Music_BT_Off"},
                 {&Game_Canvas::Music_On_Text, "Music_On_Text"}, {&Game_Canvas::Music_Off_Text, "Music_Off_Text"}})
            c.*field = obj(name);
        c.Upgrade_Price_Text = text("Upgrade_Price");
        c.Upgrade_Gun_Price_Text = text("Upgrade_Gun_Price");
        c.Refused_Sound = &source("Refused", gm->BG_Sound.get());
        c.Pistol_Text = obj("Pistol_Text");
        c.Sniper_Text = obj("Sniper_Text");
        c.Header_Footer = hidden("Header_Footer");
        c.Level_Count = {hidden("Level_Marker_0"), hidden("Level_Marker_1")};
        // The footer hangs below Header_Footer, which starts hidden and is shown at level start.
        auto footer = obj("Footer", c.Header_Footer.get());
        c.gridLayoutGroup = &footer->addComponent<engine::GridLayoutGroup>();
        // The position in this list is the index that Footer_Movement takes, here 0 to 3.
        for (int b = 0; b < 4; ++b) c.Button.add(obj("Footer_Button_" + std::to_string(b), footer.get()).get());
        // In both gun groups the first object starts hidden and the other three start shown, the
        // reverse of what choosing a tab involves, so showing the first and hiding the rest both
        // leave a trace.
        c.Sniper_1 = hidden("Sniper_1");
        c.Sniper_2 = obj("Sniper_2");
        c.Sniper_3 = obj("Sniper_3");
        c.Sniper_4 = obj("Sniper_4");
        c.Pistol_1 = hidden("Pistol_1");
        c.Pistol_2 = obj("Pistol_2");
        c.Pistol_3 = obj("Pistol_3");
        c.Pistol_4 = obj("Pistol_4");

        c.Health_Value_Bar = bar("Health_Value_Bar");
        c.Hiding_Value_Bar = bar("Hiding_Value_Bar");
        c.Reload_Value_Bar = bar("Reload_Value_Bar");
        c.Aim_Value_Bar = bar("Aim_Value_Bar");
        c.Health_Value_Text = text("Health_Value_Text");
        c.Hiding_Value_Text = text("Hiding_Value_Text");
        c.Aim_Value_Text = text("Aim_Value_Text");
        c.Reload_Value_Text = text("Reload_Value_Text");
        c.Health_Max_Text = text("Health_Max_Text");
        c.Hiding_Max_Text = text("Hiding_Max_Text");
        c.Aim_Max_Text = text("Aim_Max_Text");
        c.Reload_Max_Text = text("Reload_Max_Text");
        c.Coin_Text = text("Coin_Text");
        c.Agent = {obj("Agent_0"), obj("Agent_1")};
        // These lists run parallel to Agent: entry 0 holds the limits of agent 0, so its health
        // limit is 50. A new agent needs an entry in each list.
        c.Health_max_Value = {50, 100};
        c.Hiding_max_Value = {30, 60};
        c.Reload_max_Value = {70, 80};
        c.Aim_max_Value = {100, 100};

        // One set of bars and labels serves pistols and sniper rifles alike.
        c.Damage_Slider = bar("Damage_Slider");
        c.Fire_Rate_Slider = bar("Fire_Rate_Slider");
        c.Magazine_Slider = bar("Magazine_Slider");
        c.Damage_Text = text("Damage_Text");
        c.Fire_Rate_Text = text("Fire_Rate_Text");
        c.Magazine_Text = text("Magazine_Text");
        c.Damage_Max_Text = text("Damage_Max_Text");
        c.Fire_Rate_Max_Text = text("Fire_Rate_Max_Text");
        c.Magazine_Max_Text = text("Magazine_Max_Text");
        c.Pistol_Gun = {obj("Pistol_Gun_0"), obj("Pistol_Gun_1")};
        c.Sniper_Gun = {obj("Sniper_Gun_0"), obj("Sniper_Gun_1")};
        // Indexed by gun, like Sniper_Gun. The sniper limits differ from the pistol ones, for
        // instance 200 against 100 damage for entry 0, so a label tells which kind of gun is on
        // the shared bars.
        c.Damage_Sniper_max_Value = {200, 300};
        c.Fire_Rate_Sniper_max_Value = {100, 150};
        c.Magazine_Sniper_max_Value = {300, 400};
        c.Damage_Pistol_max_Value = {100, 120};
        c.Fire_Rate_Pistol_max_Value = {50, 60};
        c.Magazine_Pistol_max_Value = {90, 120};

        swipe = &rig->addComponent<Swipe_Cam>();
        // Off from the outset, so that Play_Area_On can be seen to enable it.
        swipe->setEnabled(false);
        gm->Swipe_Cam_ = swipe;
    }

    // Reads the object's own flag and ignores its parents: a child of a hidden screen still counts
    // as shown. The reference must not be null.
    bool shown(const engine::Ref<engine::GameObject>& o) const { return o->activeSelf(); }
    // Click sounds among the sounds played since the last call.
    int takeClicks() {
        // takeSounds empties the record, so clips other than "Click" are lost to later calls as
        // well.
        int n = 0;
        for (auto& clip : takeSounds()) n += clip == "Click";
        return n;
    }

    // Plain pointers to objects that live in the world's scene; they do not own them.
    engine::GameObject* canvasObject = nullptr;
    Game_Canvas* canvas = nullptr;
    Swipe_Cam* swipe = nullptr;
    std::vector<std::string> loads;
};

}  // namespace fixture
