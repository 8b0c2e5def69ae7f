/*
 * Registers the fields of the three nested level records under string names and holds no other
 * logic. A TargetData lists TargetObject entries, and each of those lists Wait_Time entries;
 * LevelManager walks them in that order when it fills panels and spawns enemies.
 */
#include "game/core/level_records.h"

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/scene/registry.h"

LONGSHOT_REGISTER_RECORD(Wait_Time) {
    type.field("Idle_Wait_Time", &Wait_Time::Idle_Wait_Time)
        .field("Gun_Wait_Time", &Wait_Time::Gun_Wait_Time)
        .field("Active_Gun_Id", &Wait_Time::Active_Gun_Id);
}

// Target_WayPoint and WaitTime are parallel lists: entry 2 of one belongs to entry 2 of the other.
LONGSHOT_REGISTER_RECORD(TargetObject) {
    type.field("Target_Image", &TargetObject::Target_Image)
        .field("Target_Object", &TargetObject::Target_Object)
        .field("Target_WayPoint", &TargetObject::Target_WayPoint)
        .field("WaitTime", &TargetObject::WaitTime);
}

// The length of Target_Character also decides which target panels LevelManager switches on.
LONGSHOT_REGISTER_RECORD(TargetData) {
    type.field("Target_Character", &TargetData::Target_Character)
        .field("Fog_On", &TargetData::Fog_On)
        .field("Fog_Color", &TargetData::Fog_Color)
        .field("FogMode", &TargetData::FogMode)
        .field("Fog_Start_Value", &TargetData::Fog_Start_Value)
        .field("Fog_End_Value", &TargetData::Fog_End_Value)
        .field("Skybox", &TargetData::Skybox)
        .field("lightComp", &TargetData::lightComp)
        .field("DL_Color", &TargetData::DL_Color)
        .field("DL_Intensity", &TargetData::DL_Intensity)
        .field("Terrain_Change", &TargetData::Terrain_Change)
        .field("Is_Terrain_On", &TargetData::Is_Terrain_On)
        .field("Player_Base", &TargetData::Player_Base)
        .field("Is_Base_On", &TargetData::Is_Base_On)
        .field("Cam_Move_Max", &TargetData::Cam_Move_Max);
}
