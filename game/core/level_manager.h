#pragma once
// Turns the saved level number into a playable level at level start: places
// the scenery, sets the main-screen markers and target panels, spawns one
// enemy per path root, places player and camera, and applies fog, sky, light
// and scope depth.
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/level_records.h"

class LevelManager : public engine::Component {
public:
    template <class T> using Ref = engine::Ref<T>;
    template <class T> using List = engine::List<T>;
    using GameObject = engine::GameObject;

    // Regular levels are indices 0 to 14; fantasy levels follow up to Lvl - 1.
    static constexpr int kRegularLevels = 15;
    // Past the last playable level a random index up to this one is played.
    static constexpr int kHighestRandomLevel = 20;

    List<TargetData> Level_Target;
    int Current_LVL = 0;
    List<Ref<GameObject>> Cover_Image;
    List<Ref<GameObject>> Play_Area_Cover_Image;

private:
    int Total_Image = 0;

public:
    Ref<GameObject> Lookat_Move_Point;
    List<engine::Vec3> Player_Position;
    List<engine::Vec3> Main_Cam_Position;
    Ref<GameObject> Level;
    Ref<GameObject> Fantasy_Level;
    Ref<GameObject> Terrain;
    Ref<GameObject> Player_Base;
    int Lvl = 0;

private:
    int Main_Screen_Image_Count = 0;

public:
    void onLevelStart() override;

    void Main_Screen_Lvl_Image();
    void Terrain_Base_Change();
    void Fog_Change();

private:
    void Get_Data();
    void Spawn_Target_Enemy();

    void chooseLevel();
    void placeLevel(int index);
    void lightMarkers();
    const TargetData& record() const;
};
