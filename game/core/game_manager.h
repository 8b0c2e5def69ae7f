/*
 * Declares the scene's shared hub, a component made mostly of public references and plain state
 * that other components read and write directly through Instance. The methods cover only what
 * needs more than one step, such as moving a counter together with its label. Several lists are
 * parallel and must keep the same order.
 */
#pragma once
// The scene-wide hub: shared interface objects, camera rig, audio sources and
// the play state (scope, level, living enemies, enemy health total, kill
// counters). Every other component reaches it through GameManager::Instance.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
// Forward declarations are enough for the references below; a source file that uses the objects
// includes their headers, as game_manager.cpp does.
class Animator;
class AudioClip;
class AudioSource;
class Button;
class ParticleEffect;
class Slider;
class Text;
}  // namespace engine

class CameraRotate;
class Game_Canvas;
class Healthmanager;
class Swipe_Cam;

class GameManager : public engine::Component {
public:
    template <class T> using Ref = engine::Ref<T>;
    template <class T> using List = engine::List<T>;
    template <class T> using AssetRef = engine::AssetRef<T>;
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;

    // The registered manager; the latest created one wins.
    static Ref<GameManager> Instance;

    Ref<Game_Canvas> game_Canvas;
    bool Game_Over = false;
    bool Is_Ad_Show = false;
    bool Is_Game_Win = false;
    Ref<GameObject> Scope_Cam;
    List<Ref<GameObject>> Current_Level_Count;
    List<Ref<Transform>> Current_Lvl_Image;
    List<Ref<Transform>> Current_Lvl_Blink_Image;
    bool Current_Image_Check = false;
    engine::Vec3 hitposition;
    bool Is_Scope_On = false;
    Ref<GameObject> ScopeButton;
    Ref<GameObject> Main_Button_Canvas;
    Ref<GameObject> ScopeOffButton;
    Ref<GameObject> ShowButton;
    Ref<GameObject> Player_Camera_Switch;
    Ref<GameObject> Play_Area_Canvas;
    Ref<GameObject> Win_Screen;
    Ref<GameObject> Continue_Button;
    float Continue_Button_Wait_time = 0;
    Ref<GameObject> Main_Button_Canvas_Button;
    Ref<GameObject> Aim_Black;
    Ref<GameObject> Aim_Red;
    Ref<GameObject> Reload_bar;
    Ref<engine::Slider> Reload_Slider;
    // Check_Terrrist_Alert walks this list and looks for a Terrorist_Move on each entry, so every
    // entry must refer to an existing object.
    List<Ref<GameObject>> All_Enemy;
    // Running sum kept by Enemy_Health_Check and Enemy_Health_Damage; it is not recomputed from
    // the enemies.
    float Enemy_Total_Health = 0;
    Ref<GameObject> Main_Cam;
    int Total_Enemy = 0;
    Ref<engine::AudioSource> Music_Source;
    Ref<engine::AudioSource> Music_Source_Play_area;
    Ref<engine::AudioSource> Sound;
    Ref<engine::AudioSource> RPG_Sound;
    Ref<engine::AudioSource> Enemy_Damage_Sound;
    Ref<engine::AudioSource> TNT_Blast_Sound;
    Ref<GameObject> BG_Music_Main_Screen;
    Ref<GameObject> BG_Music_Play_Area;
    Ref<GameObject> BG_Sound;
    int Total_Coin = 0;
    Ref<GameObject> Mission_Failed;
    // These are the text labels, not numbers. Entry k belongs with entry k of Terrorist_TotalCount
    // and Terrorist_Current_Count.
    List<Ref<engine::Text>> Terrorist_Count;
    int Total_Text = 0;
    int Target_Terrorist_Count_Play_Area = 0;
    List<int> Terrorist_TotalCount;
    // Kills so far for each enemy kind, filled with zeros by Total_Terrorist_Count.
    List<int> Terrorist_Current_Count;
    List<Ref<Transform>> Target_Player;
    int Loading = 0;
    Ref<CameraRotate> Cam_Script;
    List<Ref<GameObject>> Enemy;
    // The rotation runs over indexes 0 to 2, so both track lists need three entries, and a fourth
    // is not reached when starting from 0.
    List<AssetRef<engine::AudioClip>> BG_Music_Change_Main_Screen_;
    std::vector<AssetRef<engine::AudioClip>> BG_Music_Change_Play_Area_;
    // Counts from 0; read from the saved Set_Level at level start.
    int Level = 0;
    Ref<engine::Text> Level_Text;
    Ref<GameObject> No_Tnx_Button;
    float No_Tnx_Wait_time = 0;
    Ref<GameObject> Terrain_1;
    Ref<GameObject> Terrain_2;
    Ref<GameObject> Player_Base;
    Ref<GameObject> Black_Hat_Boss_Image;
    Ref<GameObject> Green_Hat_Boss_Image;
    Ref<Swipe_Cam> Swipe_Cam_;
    float Cam_Move_Min = 0;
    float Cam_Move_Max = 0;
    float Player_Rotation_Max = 0;
    float Player_Rotation_Min = 0;
    Ref<Transform> Player;
    Ref<engine::Animator> Plr_Animator;
    Ref<engine::ParticleEffect> Blood_Scale_Particle;
    Ref<Healthmanager> Healthmanager_Script;
    // Ad_Mob makes this button non-interactable when a rewarded ad opens while Ad_Count is 1.
    Ref<engine::Button> Win_Ad_btn;
    // Index of the track that the next change will play.
    int Music_Id = 0;
    int Music_Id_Play_Area = 0;

    void onCreate() override;
    void onLevelStart() override;

    void Enemy_Health_Check(float damage);
    void Enemy_Health_Damage(float damage);
    void Music_Play();
    void BG_Music_Change_Main_Screen();
    void BG_Music_Change_Play_Area();
    void Sound_Play();
    void Total_Terrorist_Count();
    void After_Kill_Enemy(int id);
    void Check_Terrrist_Alert();
    void Vibration();
};

