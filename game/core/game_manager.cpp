/*
 * Keeps the state of one scene that other components share, and carries out the small operations
 * on it: the enemy health total, kill counters, enemy alert, music, sound and vibration. onCreate
 * publishes the manager through Instance, and onLevelStart then links the enemy lists, starts the
 * music and shows the level number. Total_Terrorist_Count has to run before After_Kill_Enemy,
 * because it creates the counters that a kill increments. Music and sound start only if their
 * saved settings are on, but the two track-changing operations do not read those settings.
 */
#include "game/core/game_manager.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/services/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/enemies/healthmanager.h"
#include "game/menus/game_canvas.h"
#include "game/enemies/terrorist_move.h"
#include "game/sniper/camera_rotate.h"
#include "game/sniper/swipe_cam.h"

engine::Ref<GameManager> GameManager::Instance;

// Level and Enemy are registered like the rest, but onLevelStart overwrites both, so values set
// earlier last only until then.
LONGSHOT_REGISTER_COMPONENT(GameManager) {
    type.field("game_Canvas", &GameManager::game_Canvas)
        .field("Game_Over", &GameManager::Game_Over)
        .field("Is_Ad_Show", &GameManager::Is_Ad_Show)
        .field("Is_Game_Win", &GameManager::Is_Game_Win)
        .field("Scope_Cam", &GameManager::Scope_Cam)
        .field("Current_Level_Count", &GameManager::Current_Level_Count)
        .field("Current_Lvl_Image", &GameManager::Current_Lvl_Image)
        .field("Current_Lvl_Blink_Image", &GameManager::Current_Lvl_Blink_Image)
        .field("Current_Image_Check", &GameManager::Current_Image_Check)
        .field("hitposition", &GameManager::hitposition)
        .field("Is_Scope_On", &GameManager::Is_Scope_On)
        .field("ScopeButton", &GameManager::ScopeButton)
        .field("Main_Button_Canvas", &GameManager::Main_Button_Canvas)
        .field("ScopeOffButton", &GameManager::ScopeOffButton)
        .field("ShowButton", &GameManager::ShowButton)
        .field("Player_Camera_Switch", &GameManager::Player_Camera_Switch)
        .field("Play_Area_Canvas", &GameManager::Play_Area_Canvas)
        .field("Win_Screen", &GameManager::Win_Screen)
        .field("Continue_Button", &GameManager::Continue_Button)
        .field("Continue_Button_Wait_time", &GameManager::Continue_Button_Wait_time)
        .field("Main_Button_Canvas_Button", &GameManager::Main_Button_Canvas_Button)
        .field("Aim_Black", &GameManager::Aim_Black)
        .field("Aim_Red", &GameManager::Aim_Red)
        .field("Reload_bar", &GameManager::Reload_bar)
        .field("Reload_Slider", &GameManager::Reload_Slider)
        .field("All_Enemy", &GameManager::All_Enemy)
        .field("Enemy_Total_Health", &GameManager::Enemy_Total_Health)
        .field("Main_Cam", &GameManager::Main_Cam)
        .field("Total_Enemy", &GameManager::Total_Enemy)
        .field("Music_Source", &GameManager::Music_Source)
        .field("Music_Source_Play_area", &GameManager::Music_Source_Play_area)
        .field("Sound", &GameManager::Sound)
        .field("RPG_Sound", &GameManager::RPG_Sound)
        .field("Enemy_Damage_Sound", &GameManager::Enemy_Damage_Sound)
        .field("TNT_Blast_Sound", &GameManager::TNT_Blast_Sound)
        .field("BG_Music_Main_Screen", &GameManager::BG_Music_Main_Screen)
        .field("BG_Music_Play_Area", &GameManager::BG_Music_Play_Area)
        .field("BG_Sound", &GameManager::BG_Sound)
        .field("Total_Coin", &GameManager::Total_Coin)
        .field("Mission_Failed", &GameManager::Mission_Failed)
        .field("Terrorist_Count", &GameManager::Terrorist_Count)
        .field("Total_Text", &GameManager::Total_Text)
        .field("Target_Terrorist_Count_Play_Area", &GameManager::Target_Terrorist_Count_Play_Area)
        .field("Terrorist_TotalCount", &GameManager::Terrorist_TotalCount)
        .field("Terrorist_Current_Count", &GameManager::Terrorist_Current_Count)
        .field("Target_Player", &GameManager::Target_Player)
        .field("Loading", &GameManager::Loading)
        .field("Cam_Script", &GameManager::Cam_Script)
        .field("Enemy", &GameManager::Enemy)
        .field("BG_Music_Change_Main_Screen_", &GameManager::BG_Music_Change_Main_Screen_)
        .field("BG_Music_Change_Play_Area_", &GameManager::BG_Music_Change_Play_Area_)
        .field("Level", &GameManager::Level)
        .field("Level_Text", &GameManager::Level_Text)
        .field("No_Tnx_Button", &GameManager::No_Tnx_Button)
        .field("No_Tnx_Wait_time", &GameManager::No_Tnx_Wait_time)
        .field("Terrain_1", &GameManager::Terrain_1)
        .field("Terrain_2", &GameManager::Terrain_2)
        .field("Player_Base", &GameManager::Player_Base)
        .field("Black_Hat_Boss_Image", &GameManager::Black_Hat_Boss_Image)
        .field("Green_Hat_Boss_Image", &GameManager::Green_Hat_Boss_Image)
        .field("Swipe_Cam_", &GameManager::Swipe_Cam_)
        .field("Cam_Move_Min", &GameManager::Cam_Move_Min)
        .field("Cam_Move_Max", &GameManager::Cam_Move_Max)
        .field("Player_Rotation_Max", &GameManager::Player_Rotation_Max)
        .field("Player_Rotation_Min", &GameManager::Player_Rotation_Min)
        .field("Player", &GameManager::Player)
        .field("Plr_Animator", &GameManager::Plr_Animator)
        .field("Blood_Scale_Particle", &GameManager::Blood_Scale_Particle)
        .field("Healthmanager_Script", &GameManager::Healthmanager_Script)
        .field("Win_Ad_btn", &GameManager::Win_Ad_btn)
        .field("Music_Id", &GameManager::Music_Id)
        .field("Music_Id_Play_Area", &GameManager::Music_Id_Play_Area)
        .op("Enemy_Health_Check", &GameManager::Enemy_Health_Check)
        .op("Enemy_Health_Damage", &GameManager::Enemy_Health_Damage)
        .op("Music_Play", &GameManager::Music_Play)
        .op("BG_Music_Change_Main_Screen", &GameManager::BG_Music_Change_Main_Screen)
        .op("BG_Music_Change_Play_Area", &GameManager::BG_Music_Change_Play_Area)
        .op("Sound_Play", &GameManager::Sound_Play)
        .op("Total_Terrorist_Count", &GameManager::Total_Terrorist_Count)
        .op("After_Kill_Enemy", &GameManager::After_Kill_Enemy)
        .op("Check_Terrrist_Alert", &GameManager::Check_Terrrist_Alert)
        .op("Vibration", &GameManager::Vibration);
}

namespace {
// "kills/total" of one enemy kind.
std::string killText(int kills, int total) { return std::to_string(kills) + "/" + std::to_string(total); }

// Three tracks per list: 0, 1, 2, 0, ...
int nextTrack(int id) { return id + 1 > 2 ? 0 : id + 1; }
}  // namespace

// Takes over unconditionally, whereas Ad_Mob keeps its first instance. Code that outlives a scene,
// such as the ad callbacks, must therefore go through Instance each time and not hold on to a
// manager.
void GameManager::onCreate() { Instance = this; }

void GameManager::onLevelStart() {
    // From here on the enemies' registry and the living-enemy list are one list.
    Enemy = All_Enemy;
    Music_Play();
    // The saved level counts from 0 and the label from 1: a stored 0 shows "Level=1", a stored 4
    // shows "Level=5".
    Level = keys::read(world(), keys::Set_Level);
    Level_Text->text = "Level=" + std::to_string(Level + 1);
}

// Despite the parameter's name, the amount is added to the total, and Enemy_Health_Damage takes it
// off. Calls with 100 and 50 give 150; damage of 120 then leaves 30. Neither method clamps, so the
// total can fall below zero.
void GameManager::Enemy_Health_Check(float damage) { Enemy_Total_Health += damage; }

// The full damage counts, also beyond what the enemy had left.
void GameManager::Enemy_Health_Damage(float damage) { Enemy_Total_Health -= damage; }

// Starts whatever clip the source already holds and leaves Music_Id alone. With the setting off it
// returns without stopping music that is already playing.
void GameManager::Music_Play() {
    if (!keys::isOn(world(), keys::BG_Music)) return;
    BG_Music_Main_Screen->setActive(true);
    Music_Source->play();
}

// Music_Id names the track to play next, not the one playing, because it advances right after the
// clip is chosen. From 0, the first call plays track 0 and leaves 1; the third plays track 2 and
// leaves 0. The clip is set before play() so that the new track is the one that starts.
void GameManager::BG_Music_Change_Main_Screen() {
    Music_Source->clip = BG_Music_Change_Main_Screen_.at(size_t(Music_Id));
    Music_Id = nextTrack(Music_Id);
    Music_Source->play();
}

// Works like the main-screen version but with its own source and index, so the two rotations do
// not affect each other. The list needs at least three tracks: with two, the third call makes at()
// throw std::out_of_range before the index or the clip changes.
void GameManager::BG_Music_Change_Play_Area() {
    Music_Source_Play_area->clip = BG_Music_Change_Play_Area_.at(size_t(Music_Id_Play_Area));
    Music_Id_Play_Area = nextTrack(Music_Id_Play_Area);
    Music_Source_Play_area->play();
}

void GameManager::Sound_Play() {
    if (!keys::isOn(world(), keys::Sound)) return;
    BG_Sound->setActive(true);
    Sound->play();
}

// Adds one zero counter per label, then writes every label, for example "0/5" for a total of 5.
// Terrorist_TotalCount needs an entry for each label. A second call adds further zeros at the end
// and does not reset counts already made.
void GameManager::Total_Terrorist_Count() {
    for (size_t k = 0; k < Terrorist_Count.size(); ++k) Terrorist_Current_Count.add(0);
    for (size_t k = 0; k < Terrorist_Count.size(); ++k)
        Terrorist_Count[k]->text = killText(Terrorist_Current_Count[k], Terrorist_TotalCount[k]);
}

// The id is the enemy kind, used as an index into the counters, totals and labels alike, so it
// must be at least 0 and below the length of each. With 2 of 5 killed, a call changes that kind's
// label from "2/5" to "3/5". All_Enemy and the health total are not touched here.
void GameManager::After_Kill_Enemy(int id) {
    size_t k = size_t(id);
    Terrorist_Current_Count[k] += 1;
    Terrorist_Count[k]->text = killText(Terrorist_Current_Count[k], Terrorist_TotalCount[k]);
}

void GameManager::Check_Terrrist_Alert() {
    for (Ref<GameObject>& enemy : All_Enemy) {
        auto* move = enemy->getComponent<Terrorist_Move>();
        // Stops at the first enemy without the component; those earlier in the list are already
        // alerted by then.
        if (!move) throw engine::MissingReference("Terrorist_Move on " + enemy->name());
        move->Is_Alert = true;
    }
}

// The haptic service is the engine's, shared by the whole world.
void GameManager::Vibration() { world().system<engine::Haptics>().heavyImpulse(); }
