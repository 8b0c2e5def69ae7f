#pragma once
// The scene's environment: fog, sky material and ambient light. One per
// world (world.system<RenderSettings>()); reset to the defaults when a scene
// unloads, so every scene starts from its own values.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/scene/asset.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/system.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
template <>
struct EnumNames<FogMode> {
    static std::vector<std::string> get() { return {"Linear", "Exponential", "ExponentialSquared"}; }
};

struct Environment {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0.01f;
    AssetRef<Material> skybox;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};

    // How much fog covers a point at this distance from the eye: 0 clear .. 1 full.
    float fogAmount(float distance) const;
};

class RenderSettings : public System, public Environment {
public:
    void sceneUnloading(World&) override { static_cast<Environment&>(*this) = Environment{}; }
};

}  // namespace engine
