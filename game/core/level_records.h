#pragma once
// The level data the scene fills in: a level record per level index, holding
// its targets (kinds of enemy) with one wait record per path root.
#include "engine/math/color.h"
#include "engine/render/render_settings.h"
#include "engine/scene/asset.h"
#include "engine/scene/record.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
class Light;
class Material;
class Picture;
}  // namespace engine

struct Wait_Time : engine::Record {
    float Idle_Wait_Time = 0;
    float Gun_Wait_Time = 0;
    int Active_Gun_Id = 0;
};

struct TargetObject : engine::Record {
    engine::AssetRef<engine::Picture> Target_Image;
    engine::Ref<engine::GameObject> Target_Object;  // enemy template
    engine::List<engine::Ref<engine::GameObject>> Target_WayPoint;
    engine::List<Wait_Time> WaitTime;
};

struct TargetData : engine::Record {
    engine::List<TargetObject> Target_Character;
    bool Fog_On = false;
    engine::Color Fog_Color;
    engine::FogMode FogMode = engine::FogMode::Linear;
    float Fog_Start_Value = 0;
    float Fog_End_Value = 0;
    engine::AssetRef<engine::Material> Skybox;
    engine::Ref<engine::Light> lightComp;
    engine::Color DL_Color;
    float DL_Intensity = 0;
    engine::Ref<engine::GameObject> Terrain_Change;
    bool Is_Terrain_On = false;
    engine::Ref<engine::GameObject> Player_Base;
    bool Is_Base_On = false;
    float Cam_Move_Max = 0;
};
