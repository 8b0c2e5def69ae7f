#pragma once
// Draws the 3D world as one camera sees it: the sky, every active mesh
// renderer lit by the directional lights and the ambient light and fogged as
// the level says, particle bursts as billboards, and (on the debug toggle)
// gizmos and debug lines.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "camera_view.h"
#include "engine/math/color.h"
#include "gl.h"
#include "shader.h"

namespace engine {
class Mesh;
class World;
struct GizmoShape;
}  // namespace engine

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the camera's rectangle as it asks and draws the world into it.
    void draw(engine::World& world, const CameraView& view);
    // Lines in world space over what is drawn, two points and a colour each.
    struct LineVertex {
        float x, y, z, r, g, b, a;
    };
    void drawLines(const CameraView& view, const std::vector<LineVertex>& lines);

private:
    // A mesh uploaded once and kept while its source lives.
    struct GpuMesh {
        std::weak_ptr<const engine::Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        engine::Vec3 centre;  // of the sphere around its vertices, in mesh units
        float radius = 0;
    };
    // One mesh renderer as this frame draws it.
    struct Placed {
        const GpuMesh* mesh = nullptr;
        engine::Vec3 position, scale;
        engine::Quat turn;
        engine::Color color;
        bool lit = true;
        float distance = 0;  // squared, from the eye
    };
    static constexpr int kFogModes = 4;  // off, linear, exponential, exponential squared
    static int fogModeOf(engine::World& world);

    const GpuMesh& upload(const std::shared_ptr<const engine::Mesh>& mesh);
    void dropExpiredMeshes();
    void collect(engine::World& world, const CameraView& view);
    void setSceneUniforms(const Shader& lit, engine::World& world, const CameraView& view);
    void drawMeshes(const Shader& lit, const std::vector<Placed>& placed);
    void drawSky(engine::World& world, const CameraView& view);
    void drawParticles(engine::World& world, const CameraView& view);
    void setFog(const Shader& shader, engine::World& world, const CameraView& view);
    void drawColoured(GLenum mode, const std::vector<LineVertex>& vertices, const CameraView& view, engine::World* fogOf);

    std::array<std::unique_ptr<Shader>, kFogModes> lit_;
    std::array<std::unique_ptr<Shader>, kFogModes> coloured_;
    Shader sky_;
    GLuint emptyVao_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    std::map<const engine::Mesh*, GpuMesh> meshes_;
    // Kept between frames so drawing allocates nothing once warmed up.
    std::vector<Placed> solid_, transparent_;
    std::vector<LineVertex> streamed_;
    int framesSinceSweep_ = 0;
};
