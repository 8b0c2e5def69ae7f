#pragma once
// The sun's shadow map: an orthographic box along the light around the part
// of a view within the shadow distance, holding the depth of what casts
// shadows into it. The casters that stood still since the last frame (the
// scenery, nearly always) go into a layer kept between frames and drawn again
// only when they or the box change; each frame the map is a copy of that
// layer with the moving casters (the enemies, the rifle) drawn over it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "camera_view.h"
#include "gl.h"
#include "mat4.h"

class ShadowMap {
public:
    // One caster this frame: who it is, and a print of where and how it is drawn.
    struct Caster {
        const void* id = nullptr;
        uint64_t print = 0;
    };
    // What to draw this frame, by index into the frame's casters: the kept
    // layer's (when it must be drawn again), then the moving ones over its copy.
    struct Plan {
        bool drawLayer = false;
        bool drawMap = false;
        std::vector<int> layer, moving;
    };

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the map and its layer `size` texels a side (nothing when unchanged).
    void resize(int size);
    int size() const { return size_; }
    GLuint texture() const { return map_.texture; }

    // Fits the box around the view's slice from the eye out to `reach` metres.
    // The box stays while the slice fits inside it and is not much smaller, so a
    // view that sways or turns a little keeps its map.
    void fit(engine::Vec3 lightDirection, const CameraView& view, float reach);
    const Mat4& viewProjection() const { return viewProjection_; }
    // Metres one texel covers.
    float texelWorld() const { return box_.side / float(size_); }

    // Sorts the frame's casters: still when its print is the one it had last frame.
    const Plan& plan(const std::vector<Caster>& casters);
    // The layer, cleared, ready for the still casters.
    void beginLayer();
    // The map, with the layer copied into it, ready for the moving casters.
    void beginMap();
    // Forgets what was drawn, as when shadows go off: the next plan draws it all.
    void forget();

private:
    struct Target {
        GLuint texture = 0, framebuffer = 0;
    };
    // In light space: the square's corner and side, and the depth range.
    struct Box {
        bool valid = false;
        engine::Vec3 light;
        float x0 = 0, y0 = 0, side = 1, z0 = 0, z1 = 1;
    };

    static void make(Target& target, int size);
    static void release(Target& target);

    int size_ = 0;
    Target map_, layer_;
    Box box_;
    Mat4 viewProjection_;
    Plan plan_;
    std::unordered_map<const void*, uint64_t> lastPrints_, prints_;
    uint64_t layerPrint_ = 0, mapPrint_ = 0;  // of what each holds; 0 for nothing
};
