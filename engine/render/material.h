#pragma once
// Materials and pictures: the looks the player draws meshes, sky and
// interface images with. Both are assets shared by name from content.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/asset.h"
#include "engine/scene/field_traits.h"

namespace engine {

// A picture from content (a PNG under the content folder) and/or a flat
// colour. Headless needs no pixels; the player loads the file.
class Picture : public Asset {
public:
    static constexpr const char* kKind = "Picture";

    std::string path;  // relative to the content folder; empty for a flat colour
    Color color = Color::white();
    int width = 0, height = 0;  // pixels when known, else 0
    // A picture that came inside a model file, still encoded (PNG or JPEG) as
    // the file holds it; empty for a file picture. Headless never decodes it;
    // the player decodes it once, for the upload (decodeModelPicture).
    std::shared_ptr<const std::vector<unsigned char>> encoded;
    bool srgb = true;  // colour (base, emissive) rather than data (normals, roughness)
};

enum class AlphaMode { Opaque, Mask, Blend };
template <>
struct EnumNames<AlphaMode> {
    static std::vector<std::string> get() { return {"Opaque", "Mask", "Blend"}; }
};

enum class MaterialShader { Lit, Unlit, SkyGradient };
template <>
struct EnumNames<MaterialShader> {
    static std::vector<std::string> get() { return {"Lit", "Unlit", "SkyGradient"}; }
};

class Material : public Asset {
public:
    static constexpr const char* kKind = "Material";

    MaterialShader shader = MaterialShader::Lit;
    Color color = Color::white();  // as seen on screen, like a picture's texels
    AssetRef<Picture> picture;  // optional, tinted by color
    // Models' materials (metallic-roughness).
    AssetRef<Picture> normalMap;          // tangent space, +Y up the picture
    AssetRef<Picture> metallicRoughness;  // roughness in green, metal in blue
    float metallic = 0, roughness = 0.8f;
    Color emissive = Color::black();      // added light, linear
    AssetRef<Picture> emissiveMap;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;             // Mask: below this alpha a pixel is not drawn
    bool doubleSided = false;

    // Sky materials: a vertical gradient through the horizon.
    Color skyTop{0.25f, 0.45f, 0.8f, 1};
    Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color skyBottom{0.35f, 0.33f, 0.3f, 1};

    // The sky colour seen along a direction with this height (-1 straight
    // down, 0 at the horizon, 1 straight up).
    Color skyColorAt(float upness) const;
};

}  // namespace engine
