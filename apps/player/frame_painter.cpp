/*
 * Builds a frame by drawing the 3D views with GL at once while only queueing the 2D parts on Dear
 * ImGui's background list, which lands on top when ImGui renders after paint. Each camera's view
 * stays in window pixels for the interface and the scope mask, and a scaled copy goes to the scene
 * renderer when the frame is offscreen. A scope view is narrowed first, because both the copy and
 * the mask read the narrowed square. When a scene has been unloaded, paint first prunes the mesh
 * and picture caches. A screenshot reads the back buffer, so it must come before the swap.
 */
#include "frame_painter.h"

#include <imgui.h>
#include <stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/render/gizmos.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_quality.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/game_manager.h"

FramePainter::FramePainter(std::string contentDir, ImFont* interfaceFont)
    : textures_(std::move(contentDir)), scene_(textures_), interface_(textures_, interfaceFont) {}

// True for the scope object itself and for what hangs below it, so the camera may sit on a child.
// With no GameManager or no scope object, no camera counts as the scope's and paint leaves its
// view whole and unmasked.
bool isScopeCamera(const engine::Camera& camera) {
    if (!GameManager::Instance) return false;
    const engine::Ref<engine::GameObject>& scope = GameManager::Instance->Scope_Cam;
    if (!scope) return false;
    const engine::Transform& root = scope->transform();
    const engine::Transform& t = camera.gameObject().transform();
    return &t == &root || t.isChildOf(root);
}

namespace {

// One particle in one playing effect is enough to send the frame offscreen; a world without a
// particle system counts as showing none.
bool particlesShowing(engine::World& world) {
    auto* particles = world.findSystem<engine::ParticleSystem>();
    if (!particles) return false;
    for (engine::ParticleEffect* e : particles->playing())
        if (!e->particles().empty()) return true;
    return false;
}

int scaled(int v, float s) { return int(std::lround(float(v) * s)); }

// Counts the scenes the world let go of, so the painter sees a new one come.
class SceneUnloads : public engine::System {
public:
    // The count only grows, so paint compares it with the value it last saw; several unloads
    // between two paints cause one pruning.
    void sceneUnloading(engine::World&) override { ++count; }
    int count = 0;
};

// Every mesh and picture the scene's mesh renderers can show, hidden or waiting in a template.
struct ShownByScene {
    // Plain pointers that own nothing: use them at once, while the scene still holds its objects.
    std::set<const engine::Mesh*> meshes;
    std::vector<const engine::Picture*> pictures;

    explicit ShownByScene(const engine::Scene& scene) {
        // Templates count too, or what a later spawned object needs would be dropped from the
        // caches while still wanted.
        for (const auto* objects : {&scene.objects(), &scene.templates()})
            for (const auto& o : *objects)
                for (const engine::MeshRenderer* r : o->getComponents<engine::MeshRenderer>()) {
                    meshes.insert(r->resolvedMesh().get());
                    add(r->material.get());
                    for (const auto& m : r->materials) add(m.get());
                }
    }
    void add(const engine::Material* m) {
        if (!m) return;
        for (const engine::Picture* p : {m->picture.get(), m->normalMap.get(), m->emissiveMap.get()})
            if (p) pictures.push_back(p);
    }
};

}  // namespace

CameraView scaledView(const CameraView& view, float sx, float sy) {
    CameraView v = view;
    v.x = scaled(view.x, sx);
    v.y = scaled(view.y, sy);
    // Both edges are rounded and the size is their difference, so views that touch in the window
    // also touch in the picture. At 0.5, x 3 and width 5 give edges 2 and 4, so width 2; rounding
    // the width alone would give 3 and overlap a neighbour starting at 8. A sliver keeps at least
    // one pixel.
    v.width = std::max(1, scaled(view.x + view.width, sx) - v.x);
    v.height = std::max(1, scaled(view.y + view.height, sy) - v.y);
    v.shownX = scaled(view.shownX, sx);
    v.shownY = scaled(view.shownY, sy);
    v.shownWidth = std::max(1, scaled(view.shownX + view.shownWidth, sx) - v.shownX);
    v.shownHeight = std::max(1, scaled(view.shownY + view.shownHeight, sy) - v.shownY);
    return v;
}

bool FramePainter::windowMultisampled() {
    if (windowSamples_ < 0) {
        // GL_SAMPLES answers for the bound framebuffer, so the window's must be bound; it stays
        // bound afterwards.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // GL leaves the variable alone if the query fails; 0 then stands for no multisampling, and
        // -1 no longer asks again.
        windowSamples_ = 0;
        glGetIntegerv(GL_SAMPLES, &windowSamples_);
    }
    return windowSamples_ > 0;
}

void FramePainter::paint(engine::World& world, int width, int height, const PaintToggles& toggles) {
    // The painter starts at -1 and the count at 0, so the first paint goes through here as well.
    if (int unloads = world.system<SceneUnloads>().count; unloads != scenesLeft_) {
        // A new scene: the meshes and pictures of the one before that it does not show go.
        scenesLeft_ = unloads;
        ShownByScene shown(world.scene());
        scene_.keepMeshes(shown.meshes);
        textures_.keepModelPictures(shown.pictures);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float scale = std::clamp(world.system<engine::RenderQuality>().resolutionScale, 0.5f, 1.0f);
    // A multisampled window keeps drawing its particles straight in: the
    // offscreen picture has one sample, and would lose the smoothing.
    bool offscreen = scale < 0.999f || (!windowMultisampled() && particlesShowing(world));
    float sx = 1, sy = 1;
    if (offscreen) {
        target_.prepare(std::max(1, scaled(width, scale)), std::max(1, scaled(height, scale)));
        // Taken from the target's whole-pixel size, not from the scale: 1001 pixels at 0.75 make a
        // target 751 wide, and 751/1001 maps a full-width view onto exactly that width.
        sx = float(target_.width()) / float(width);
        sy = float(target_.height()) / float(height);
    } else {
        target_.idle();
    }
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    auto layers = world.system<engine::UiSystem>().layout();
    scene_.beginFrame(world);
    for (CameraView& view : visibleCameras(world)) {
        bool scope = isScopeCamera(*view.camera);
        // Through the scope only the lens shows the world: nothing is drawn beyond the square around it.
        if (scope) narrowToLens(view);
        const CameraView drawn = offscreen ? scaledView(view, sx, sy) : view;
        scene_.draw(world, drawn, offscreen ? &target_ : nullptr);
        if (toggles.gizmos) drawGizmos(world, drawn);
        // The interface's parts go at the window's own pixels.
        interface_.drawWorldOverlays(world, layers, view, list, height);
        // Queued after this view's overlays, so the ring and crosshair cover world text that
        // reaches past the lens.
        if (scope) drawScopeMask(view, height);
    }
    // Waits for the last view, since all cameras share the one offscreen picture.
    if (offscreen) target_.present(width, height);
    interface_.drawScreenCanvases(world, layers, list, height);
}

namespace {

// The lens: a circle in the middle of the view, a little inside its shorter side.
constexpr float kLensRadius = 0.47f;

}  // namespace

// Only the shown rectangle shrinks; the view's own one stays whole for projection and for centring
// the mask. A 1920 by 1080 view shows a 1080 square starting 420 pixels in.
void FramePainter::narrowToLens(CameraView& view) {
    int side = std::min(view.width, view.height);
    view.shownX = view.x + (view.width - side) / 2;
    view.shownY = view.y + (view.height - side) / 2;
    view.shownWidth = view.shownHeight = side;
}

void FramePainter::drawScopeMask(const CameraView& view, int screenHeight) {
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    float w = float(view.width), h = float(view.height);
    // View rectangles count y up from the window's bottom, ImGui counts down from its top.
    ImVec2 centre(float(view.x) + w * 0.5f, float(screenHeight - view.y) - h * 0.5f);
    float radius = std::min(w, h) * kLensRadius;
    // Black from the lens's rim out to the corners of the square drawn around it
    // (outside it the frame was cleared black): one thick ring, clipped to the square.
    float half = float(view.shownWidth) * 0.5f;
    // The ring must reach the square's corners, half times the root of 2 away. For a 1080 square,
    // half is 540 and radius 507.6, so thickness is about 258; the stroke, 2 wider, runs from 1
    // pixel inside the rim to 3 past the corner.
    float thickness = half * std::sqrt(2.0f) + 2 - radius;
    list.PushClipRect(ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), true);
    list.AddCircle(centre, radius + thickness * 0.5f, IM_COL32(0, 0, 0, 255), 128, thickness + 2);
    list.PopClipRect();
    list.AddCircle(centre, radius, IM_COL32(10, 10, 10, 255), 128, 6);
    ImU32 line = IM_COL32(0, 0, 0, 230);
    // Leaves the middle free around the aiming dot: about 20 pixels each way at radius 507.6.
    float gap = radius * 0.04f;
    list.AddLine(ImVec2(centre.x - radius, centre.y), ImVec2(centre.x - gap, centre.y), line, 2);
    list.AddLine(ImVec2(centre.x + gap, centre.y), ImVec2(centre.x + radius, centre.y), line, 2);
    list.AddLine(ImVec2(centre.x, centre.y - radius), ImVec2(centre.x, centre.y - gap), line, 2);
    list.AddLine(ImVec2(centre.x, centre.y + gap), ImVec2(centre.x, centre.y + radius), line, 2);
    // Thick posts toward the rim, and range marks below the centre.
    list.AddLine(ImVec2(centre.x - radius, centre.y), ImVec2(centre.x - radius * 0.6f, centre.y), line, 7);
    list.AddLine(ImVec2(centre.x + radius * 0.6f, centre.y), ImVec2(centre.x + radius, centre.y), line, 7);
    list.AddLine(ImVec2(centre.x, centre.y + radius * 0.6f), ImVec2(centre.x, centre.y + radius), line, 7);
    for (int i = 1; i <= 4; ++i) {
        // Marks sit at 0.1 to 0.4 of the radius, ending before the lower post begins at 0.6.
        float y = centre.y + radius * 0.1f * float(i);
        list.AddLine(ImVec2(centre.x - radius * 0.03f, y), ImVec2(centre.x + radius * 0.03f, y), line, 2);
    }
    list.AddCircleFilled(centre, 2.5f, IM_COL32(220, 20, 20, 255));
}

void FramePainter::drawGizmos(engine::World& world, const CameraView& view) {
    auto& recorder = world.system<engine::GizmoRecorder>();
    // Two vertices make one line; everything is gathered here and drawn in a single call.
    std::vector<SceneRenderer::LineVertex> v;
    auto line = [&](engine::Vec3 a, engine::Vec3 b, engine::Color c) {
        v.push_back({a.x, a.y, a.z, c.r, c.g, c.b, c.a});
        v.push_back({b.x, b.y, b.z, c.r, c.g, c.b, c.a});
    };
    auto circle = [&](engine::Vec3 centre, engine::Vec3 u, engine::Vec3 w, float r, engine::Color c) {
        const int n = 24;
        for (int i = 0; i < n; ++i) {
            float a0 = 6.2831853f * float(i) / n, a1 = 6.2831853f * float(i + 1) / n;
            line(centre + (u * std::cos(a0) + w * std::sin(a0)) * r, centre + (u * std::cos(a1) + w * std::sin(a1)) * r, c);
        }
    };
    for (const engine::GizmoShape& s : recorder.capture(world)) {
        switch (s.kind) {
        case engine::GizmoShape::Kind::Line:
            line(s.a, s.b, s.color);
            break;
        case engine::GizmoShape::Kind::WireSphere:
        case engine::GizmoShape::Kind::Sphere:
            // Solid and wire spheres look alike: three circles, one in each axis plane.
            circle(s.a, {1, 0, 0}, {0, 1, 0}, s.radius, s.color);
            circle(s.a, {1, 0, 0}, {0, 0, 1}, s.radius, s.color);
            circle(s.a, {0, 1, 0}, {0, 0, 1}, s.radius, s.color);
            break;
        case engine::GizmoShape::Kind::WireCube: {
            engine::Vec3 h = s.b * 0.5f;
            for (int i = 0; i < 8; ++i)
                for (int axis = 0; axis < 3; ++axis) {
                    // Bits 0, 1 and 2 of a corner's number pick the plus side in x, y and z.
                    // Joining only from a clear bit to the set one draws each edge once: corner 0
                    // joins 1, 2 and 4, corner 7 starts none, 12 edges in all.
                    if (i & (1 << axis)) continue;
                    int j = i | (1 << axis);
                    auto corner = [&](int k) {
                        return s.a + engine::Vec3{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
                    };
                    line(corner(i), corner(j), s.color);
                }
            break;
        }
        }
    }
    for (const engine::DebugLine& d : recorder.debugLines()) line(d.from, d.to, d.color);
    scene_.drawLines(view, v);
}

bool saveScreenshot(const std::string& path, int width, int height, std::string& error) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows run bottom up; PNG's top down.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + size_t(height - 1 - y) * row, row, flipped.data() + size_t(y) * row);
    // Blending can leave any alpha in the back buffer, which would make the PNG partly
    // see-through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    std::filesystem::path p(path);
    std::error_code ec;
    // A failure to make the folders is not reported here; the write below then fails and gives the
    // error.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(row))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
