/*
 * Builds the level that the stored "Next Level" number asks for. onLevelStart() runs the steps in
 * a fixed order: chooseLevel() settles Current_LVL and places the scenery, and the steps after it
 * use that index, mostly through record(), to pick their data. Results go to the shared
 * GameManager instance, which receives the panel index, the count labels, the enemy totals and the
 * camera limit. Scenery and enemies are spawned into the scene as copies of templates.
 */
#include "game/core/level_manager.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/log/log.h"
#include "engine/render/render_settings.h"
#include "engine/render/light.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/prefs_keys.h"
#include "game/core/text_count.h"
#include "game/enemies/terrorist_move.h"

using engine::GameObject;

// Main_Screen_Lvl_Image() must precede lightMarkers(), which reads the marker index it computes.
// Get_Data() hands the count labels to the game manager before Spawn_Target_Enemy() ends by
// calling Total_Terrorist_Count().
void LevelManager::onLevelStart() {
    chooseLevel();
    Main_Screen_Lvl_Image();
    lightMarkers();
    Terrain_Base_Change();
    Get_Data();
    Spawn_Target_Enemy();
    Fog_Change();
    GameManager::Instance->Cam_Move_Max = record().Cam_Move_Max;
}

// Meaningful only once chooseLevel() has run; Current_LVL must be an index into Level_Target.
const TargetData& LevelManager::record() const { return Level_Target[size_t(Current_LVL)]; }

void LevelManager::chooseLevel() {
    // The last eight records lie outside the numbered run: with 30 records Lvl is 22, so a stored
    // 21 is played as it stands and a stored 22 leads to a random level.
    Lvl = Level_Target.count() - 8;
    Current_LVL = keys::read(world(), keys::Next_Level);
    if (Current_LVL < 0) {
        // Never written so by the game: a damaged or tampered store. Without
        // this the level would look for "Level/Level 0" and could be neither
        // won nor lost; the first level is played and stored as the one to play.
        engine::log::error("\"Next Level\" holds " + std::to_string(Current_LVL) + "; the first level is played");
        Current_LVL = 0;
        // Stored as well, so that later readers of the key get the same level as the one being
        // played.
        keys::write(world(), keys::Next_Level, 0);
    }
    // Both tests are needed: with 20 records Lvl is 12, yet a stored 13 is still played because it
    // is a regular level.
    if (Current_LVL >= kRegularLevels && Current_LVL >= Lvl) {
        // Past the last playable level: a random one, and the store keeps counting.
        engine::log::info("Current lvl");
        // Only Current_LVL changes here; the stored number is left alone. The + 1 lets
        // kHighestRandomLevel itself be drawn.
        Current_LVL = world().random().range(0, kHighestRandomLevel + 1);
    }
    placeLevel(Current_LVL);
}

// File numbers are one above the index and run on across both folders: index 14 loads "Level/Level
// 15", index 15 loads "Fantasy Level/Fantasy Level 16". Of Level and Fantasy_Level, only the one
// that matches is set. A template that can't be loaded ends the level start with an exception.
void LevelManager::placeLevel(int index) {
    const bool regular = index < kRegularLevels;
    const std::string name = (regular ? "Level/Level " : "Fantasy Level/Fantasy Level ") + std::to_string(index + 1);
    GameObject* tmpl = world().resources().load(name);
    if (!tmpl) throw std::runtime_error("level scenery \"" + name + "\" is missing");
    GameObject& copy = scene().spawn(*tmpl);
    (regular ? Level : Fantasy_Level) = &copy;
}

void LevelManager::Main_Screen_Lvl_Image() {
    // The place within a group of ten: level index 23 gives 3.
    Main_Screen_Image_Count = std::abs(Current_LVL % 10);
    GameManager::Instance->Current_Image_Check = true;
}

void LevelManager::lightMarkers() {
    GameManager& gm = *GameManager::Instance;
    // Marks progress within the group: index 23 turns markers 0 to 3 on and 4 to 9 off.
    // Current_Level_Count must hold at least ten entries.
    for (int k = 0; k < 10; ++k) gm.Current_Level_Count[size_t(k)]->setActive(k <= Main_Screen_Image_Count);
    // The tenth level of a group shows no blink marker.
    if (Current_LVL != 9 && Current_LVL != 19 && Current_LVL != 29)
        gm.Current_Lvl_Blink_Image[size_t(Main_Screen_Image_Count)]->gameObject().setActive(true);
    // Indices 0 to 9 show the black hat boss, 10 and up the green one, never both.
    const bool blackHat = Current_LVL <= 9;
    gm.Black_Hat_Boss_Image->setActive(blackHat);
    gm.Green_Hat_Boss_Image->setActive(!blackHat);
}

// Both objects are reached even when their flags are off, so each record must name a terrain and a
// player base.
void LevelManager::Terrain_Base_Change() {
    const TargetData& r = record();
    Terrain = r.Terrain_Change;
    Player_Base = r.Player_Base;
    Player_Base->setActive(r.Is_Base_On);
    Terrain->setActive(r.Is_Terrain_On);
}

// Panels are chosen by the number of targets: three targets use the panels at index 2. A record
// therefore needs at least one target, and both panel lists need an entry for the largest target
// count in use.
void LevelManager::Get_Data() {
    GameManager& gm = *GameManager::Instance;
    const TargetData& r = record();
    Total_Image = r.Target_Character.count() - 1;
    GameObject& cover = *Cover_Image[size_t(Total_Image)];
    cover.setActive(true);
    Play_Area_Cover_Image[size_t(Total_Image)]->setActive(true);
    gm.Total_Text = Total_Image;
    GameObject& playCover = *Play_Area_Cover_Image[size_t(gm.Total_Text)];
    playCover.setActive(true);
    // Child 0 of a play-area panel is not a target slot.
    for (int k = 0; k < r.Target_Character.count(); ++k) {
        const auto& picture = r.Target_Character[size_t(k)].Target_Image;
        // Target 0 fills child 0 of the cover but child 1 of the play-area panel, so the latter
        // needs one child more than there are targets.
        engine::Ref<engine::Image>(cover.transform().child(k).gameObject().getComponent<engine::Image>())->picture = picture;
        engine::Ref<engine::Image>(playCover.transform().child(k + 1).gameObject().getComponent<engine::Image>())->picture = picture;
    }
    gm.Terrorist_Count = engine::Ref<Text_Count>(playCover.getComponent<Text_Count>())->Text_Total_Count;
}

// Spawns one copy of the target's template at each of its path roots. WaitTime is read with the
// same index as Target_WayPoint, so it must be at least as long.
void LevelManager::Spawn_Target_Enemy() {
    GameManager& gm = *GameManager::Instance;
    const TargetData& r = record();
    for (int t = 0; t < r.Target_Character.count(); ++t) {
        const TargetObject& target = r.Target_Character[size_t(t)];
        for (int w = 0; w < target.Target_WayPoint.count(); ++w) {
            GameObject& root = *target.Target_WayPoint[size_t(w)];
            GameObject& enemy = scene().spawn(*target.Target_Object, root.transform().position(), engine::Quat::identity());
            // Set before the copy's own level start, which reads them.
            Terrorist_Move& move = *engine::Ref<Terrorist_Move>(enemy.getComponent<Terrorist_Move>());
            const Wait_Time& waits = target.WaitTime[size_t(w)];
            move.Enemy_Path = &root;
            move.Target_Player = gm.Player.object();
            move.Lookat_Point = Lookat_Move_Point;
            // The target's index, shared by all enemies of that kind, not a number unique to each
            // enemy.
            move.ID = t;
            move.Gun_Id = waits.Active_Gun_Id;
            move.Idle_Wait_time = waits.Idle_Wait_Time;
            move.Gun_Wait_time = waits.Gun_Wait_Time;
        }
        // Targets with 3 and 2 path roots add 5 to Total_Enemy and append 3 and 2 to
        // Terrorist_TotalCount, in target order.
        gm.Total_Enemy += target.Target_WayPoint.count();
        gm.Terrorist_TotalCount.add(target.Target_WayPoint.count());
    }
    // The player stands in the camera rig: the whole rig goes to the level's
    // vantage point, carrying the player, the camera and the shot points.
    const engine::Vec3 vantage = Player_Position[size_t(Current_LVL)];
    // The root has to move first: it carries the player along at its old offset, and the next call
    // then puts the player exactly on the vantage point. In reverse order the root would drag the
    // player off it again.
    gm.Player->root().setPosition(vantage);
    gm.Player->setPosition(vantage);
    gm.Main_Cam->transform().setLocalPosition(Main_Cam_Position[size_t(Current_LVL)]);
    gm.Total_Terrorist_Count();
}

// Overwrites every fog, sky and light value set here, even with fog off. The record must name a
// light, since that scene light is changed directly.
void LevelManager::Fog_Change() {
    const TargetData& r = record();
    auto& env = world().system<engine::RenderSettings>();
    env.fog = r.Fog_On;
    env.fogColor = r.Fog_Color;
    env.fogStartDistance = r.Fog_Start_Value;
    env.fogEndDistance = r.Fog_End_Value;
    env.fogMode = r.FogMode;
    env.skybox = r.Skybox;
    r.lightComp->color = r.DL_Color;
    r.lightComp->intensity = r.DL_Intensity;
}

// The three ops can be run by name, apart from onLevelStart(); they rely on the Current_LVL that
// is set at that moment. Total_Image and Main_Screen_Image_Count are left out, as both are worked
// out at level start.
LONGSHOT_REGISTER_COMPONENT(LevelManager) {
    type.field("Level_Target", &LevelManager::Level_Target)
        .field("Current_LVL", &LevelManager::Current_LVL)
        .field("Cover_Image", &LevelManager::Cover_Image)
        .field("Play_Area_Cover_Image", &LevelManager::Play_Area_Cover_Image)
        .field("Lookat_Move_Point", &LevelManager::Lookat_Move_Point)
        .field("Player_Position", &LevelManager::Player_Position)
        .field("Main_Cam_Position", &LevelManager::Main_Cam_Position)
        .field("Level", &LevelManager::Level)
        .field("Fantasy_Level", &LevelManager::Fantasy_Level)
        .field("Terrain", &LevelManager::Terrain)
        .field("Player_Base", &LevelManager::Player_Base)
        .field("Lvl", &LevelManager::Lvl)
        .op("Main_Screen_Lvl_Image", &LevelManager::Main_Screen_Lvl_Image)
        .op("Terrain_Base_Change", &LevelManager::Terrain_Base_Change)
        .op("Fog_Change", &LevelManager::Fog_Change);
}
