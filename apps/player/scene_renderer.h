#pragma once
// Draws the 3D world as one camera sees it, from the engine's render list:
// a shadow map from the level's sun, every mesh lit per pixel (textures,
// normal maps, emissive, skinning on the GPU), the sky with its sun and far
// hills, see-through meshes and decals, the engine's particles as soft sprites, and
// (on the debug toggle) lines. Tone mapping, the sRGB encoding and fog
// happen in each shader, so nothing is drawn twice.
// Sections: frame · shadows · surfaces · sky · particles · meshes on the GPU
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "camera_view.h"
#include "engine/math/color.h"
#include "engine/render/matrix.h"
#include "gl.h"
#include "scene_target.h"
#include "shader.h"
#include "shadow_map.h"
#include "textures.h"

namespace engine {
class Material;
class Mesh;
class RenderSettings;
class MeshRenderer;
class World;
}  // namespace engine

class SceneRenderer {
public:
    explicit SceneRenderer(Textures& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Takes what the world shows this frame, once before its views are drawn
    // (pointers into the scene are kept only until the next call).
    void beginFrame(engine::World& world);
    // Lets go of the uploaded meshes that are not in `inUse` (a level left
    // behind: its models stay in the content library, so they never expire);
    // one drawn again is uploaded again.
    void keepMeshes(const std::set<const engine::Mesh*>& inUse);
    // Clears the camera's rectangle as it asks and draws the world into it: into
    // `target` when given (the view's rectangle in its pixels; particles then
    // soften against its depth), else into the window.
    void draw(engine::World& world, const CameraView& view, const SceneTarget* target = nullptr);
    // Lines in world space over what is drawn, two points and a colour each.
    struct LineVertex {
        float x, y, z, r, g, b, a;
    };
    void drawLines(const CameraView& view, const std::vector<LineVertex>& lines);

    static constexpr int kMaxJoints = 48;

private:
    // A mesh uploaded once and kept while its source lives.
    struct GpuMesh {
        std::weak_ptr<const engine::Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        // What to draw, one index range per submesh (or one for the whole mesh):
        // [0] the mesh itself, then coarser levels of it for where it looks small.
        struct Range {
            uint32_t firstIndex = 0, indexCount = 0;
        };
        struct Level {
            std::vector<Range> parts;
            Range whole;  // every part at once, as the shadow map draws them
        };
        std::vector<Level> levels;
        std::vector<float> levelErrors;  // how far each level strays from the mesh, mesh units; 0 first
        bool levelsWanted = false;       // big enough for levels, which are not made yet
        bool skinned = false;
        bool colored = false;  // has vertex colours
        engine::Vec3 centre;  // of the sphere around its vertices, in mesh units
        float radius = 0;
    };
    // One mesh renderer (or decal) as this frame draws it.
    struct Placed {
        GpuMesh* mesh = nullptr;
        const engine::MeshRenderer* renderer = nullptr;  // none for a decal
        const engine::Material* material = nullptr;      // a decal's
        engine::Color tint = engine::Color::white();
        Mat4 model;
        float normalTurn[9];
        bool mirrored = false;
        int joints = -1;  // first of its matrices in jointMatrices_, -1 when not skinned
        float unitScale = 1;  // metres one mesh unit spans where it stands
        int level = 0;        // of its mesh, in the view being drawn
        int shadowLevel = 0;  // in the shadow map
        engine::Vec3 centre;
        float radius = 0;
        float distance = 0;  // squared, from the eye
        bool seeThrough = false;
        bool castShadows = true;
        bool twoSided = false;  // a material of it shows both faces
    };
    // The sun's light and where its shadow map lies this frame.
    struct Sun {
        bool present = false;
        engine::Vec3 direction{0, -1, 0};  // the way the light travels
        engine::Vec3 color;                // linear, times intensity
        bool shadows = false;
    };

    GpuMesh& upload(const std::shared_ptr<const engine::Mesh>& mesh);
    // Where a mesh's or one of its levels' parts lie in the mesh's buffer, from `base` on.
    template <class IndexLists>
    static GpuMesh::Level levelOf(const IndexLists& lists, uint32_t base);
    void makeLevels(GpuMesh& g);
    void dropExpiredMeshes();
    static void release(const GpuMesh& g);
    void place(Placed& p, engine::Vec3 position, engine::Quat turn, engine::Vec3 scale);
    int chooseLevel(const Placed& p, const void* view, float pixelsPerUnit, float budget);
    void collectDecals(engine::World& world);
    void findSun(engine::World& world);
    void fitShadow(engine::World& world, const CameraView& view);
    void drawShadowMap(const CameraView& view);
    void drawCasters(const std::vector<int>& which);
    static size_t jointCount(const Placed& p);
    const Shader& surface(int variant);
    void setFrameUniforms(const Shader& s, engine::World& world, const CameraView& view);
    void drawSurfaces(engine::World& world, const CameraView& view, const std::vector<const Placed*>& list);
    void drawSky(engine::World& world, const CameraView& view);
    void drawBackdrop(const engine::Material& sky, const engine::RenderSettings& env, const CameraView& view);
    void drawParticles(engine::World& world, const CameraView& view);
    void setFog(const Shader& shader, engine::World& world, const CameraView& view);
    const Shader& particleShader(bool soft);
    void bindDrawTarget() const;
    void bindTexture(int unit, GLuint texture);

    Textures& textures_;
    std::map<int, std::unique_ptr<Shader>> surfaces_;  // by variant bits
    std::array<std::unique_ptr<Shader>, 2> depth_;     // static, skinned
    std::map<int, std::unique_ptr<Shader>> particles_; // by fog mode and softness
    Shader sky_, backdrop_;
    std::unique_ptr<Shader> coloured_;  // debug lines
    GLuint emptyVao_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    ShadowMap shadow_;
    std::map<const engine::Mesh*, GpuMesh> meshes_;
    // The level each mesh renderer was last drawn at, by view (its camera, or
    // none for the shadow map), for the margin against flicker, and the frame
    // it was, so the ones gone are swept.
    struct LevelMemory {
        int level = 0;
        uint32_t frame = 0;
    };
    std::map<std::pair<const engine::MeshRenderer*, const void*>, LevelMemory> levelMemory_;
    uint32_t frame_ = 0;
    Sun sun_;
    int fogMode_ = 0;
    const SceneTarget* target_ = nullptr;  // this view's, or none for the window
    // Kept between frames so drawing allocates nothing once warmed up.
    std::vector<Placed> placed_;
    std::vector<const Placed*> solid_, transparent_, casterPlaces_;
    std::vector<ShadowMap::Caster> casters_;
    std::vector<engine::Mat4> jointMatrices_;
    std::vector<float> streamed_;
    int framesSinceSweep_ = 0;
};
