#pragma once
// Draws the 3D world as one camera sees it: the sky, every active mesh
// renderer lit by the directional lights and the ambient light and fogged as
// the level says, particle bursts as billboards, and (on the debug toggle)
// gizmos and debug lines.
#include <map>
#include <memory>
#include <vector>

#include "camera_view.h"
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
    struct GpuMesh {
        std::weak_ptr<const engine::Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    const GpuMesh& upload(const std::shared_ptr<const engine::Mesh>& mesh);
    void dropExpiredMeshes();
    void drawSky(engine::World& world, const CameraView& view);
    void drawMeshes(engine::World& world, const CameraView& view);
    void drawParticles(engine::World& world, const CameraView& view);
    void setFog(const Shader& shader, engine::World& world, const CameraView& view);
    void drawColoured(GLenum mode, const std::vector<LineVertex>& vertices, const CameraView& view, engine::World* fogOf);

    Shader lit_;
    Shader sky_;
    Shader coloured_;
    GLuint emptyVao_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    std::map<const engine::Mesh*, GpuMesh> meshes_;
    int framesSinceSweep_ = 0;
};
