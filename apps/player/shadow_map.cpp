/*
 * Keeps the sun's depth map up to date with as little drawing as it can. In a frame the order is
 * resize, fit, plan, then beginLayer and beginMap, each followed by the caller drawing the casters
 * the plan lists for it. The plan takes in the matrix that fit made, and fit needs the size, so
 * neither can move earlier. Prints kept from the last frame decide what is drawn again.
 */
#include "shadow_map.h"

#include <algorithm>
#include <cmath>

#include "print.h"

namespace {

// A new box is this much wider than the slice, so small turns stay inside it;
// a box more than kLoosest times the slice is fitted again, so zooming in
// sharpens the shadows.
constexpr float kMargin = 1.2f, kLoosest = 1.6f;
// Casters up to this far towards the sun from the slice still throw their shadow into it.
constexpr float kSunward = 150, kBeyond = 5, kDepthMargin = 10;  // metres

}  // namespace

ShadowMap::~ShadowMap() {
    release(map_);
    release(layer_);
}

// Keeps the texture and framebuffer names on a later call and only replaces the storage, so
// texture() stays the same across sizes. It leaves its framebuffer bound.
void ShadowMap::make(Target& target, int size) {
    if (!target.texture) glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    // 16 bits keep millimetres over the box's few hundred metres of depth, at half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    sampleClamped(GL_LINEAR);
    // A shadow sampler then returns whether the reference depth is at or before the stored one,
    // not the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!target.framebuffer) glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void ShadowMap::release(Target& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.texture) glDeleteTextures(1, &target.texture);
    target = {};
}

void ShadowMap::resize(int size) {
    if (size == size_) return;
    size_ = size;
    make(map_, size);
    make(layer_, size);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The new storage holds no depth and the box was snapped to texels of the old size, so both
    // start afresh.
    box_.valid = false;
    forget();
}

void ShadowMap::forget() {
    layerPrint_ = mapPrint_ = 0;
    lastPrints_.clear();
}

void ShadowMap::fit(engine::Vec3 lightDirection, const CameraView& view, float reach) {
    const engine::Camera& cam = *view.camera;
    // The up vector must not run along the light, or the rotation is undefined; a nearly vertical
    // sun takes forward instead.
    engine::Vec3 up = std::abs(lightDirection.y) > 0.99f ? engine::Vec3::forward() : engine::Vec3::up();
    Mat4 lightView = Mat4::view({}, engine::Quat::lookRotation(lightDirection, up));
    // The view's slice from its near plane out to `reach`, as eight corners in light space.
    float aspect = float(view.width) / float(view.height);
    // Half the view's height and width at distance 1: 60 degrees at 16:9 gives about 0.577 and
    // 1.026.
    float ty = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f), tx = ty * aspect;
    engine::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (float d : {cam.nearClip, reach})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                engine::Vec3 l = lightView.transformPoint(view.eye + view.turn * engine::Vec3{sx * tx * d, sy * ty * d, d});
                lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
                hi = {std::max(hi.x, l.x), std::max(hi.y, l.y), std::max(hi.z, l.z)};
            }
    float needed = std::max(hi.x - lo.x, hi.y - lo.y);
    float z0 = lo.z - kSunward, z1 = hi.z + kBeyond;
    // A reference, not a copy: after a refit the matrix below reads the new box through it.
    const Box& b = box_;
    bool fits = b.valid && b.light.x == lightDirection.x && b.light.y == lightDirection.y &&
                b.light.z == lightDirection.z && lo.x >= b.x0 && lo.y >= b.y0 && hi.x <= b.x0 + b.side &&
                hi.y <= b.y0 + b.side && z0 >= b.z0 && z1 <= b.z1 && b.side <= needed * kLoosest;
    if (!fits) {
        // Snapped to whole texels, so the shadows of still things keep their place when it moves.
        Box n;
        n.valid = true;
        n.light = lightDirection;
        // A slice needing 100 metres gets a side of 120, kept until the need drops below 75, where
        // 120 exceeds 1.6 times it.
        n.side = needed * kMargin;
        float texel = n.side / float(size_);
        // Rounding down moves the corner by less than a texel, which the margin absorbs: with
        // texels of 0.05, -3.07 becomes -3.1.
        n.x0 = std::floor(((lo.x + hi.x) * 0.5f - n.side * 0.5f) / texel) * texel;
        n.y0 = std::floor(((lo.y + hi.y) * 0.5f - n.side * 0.5f) / texel) * texel;
        n.z0 = z0 - kDepthMargin;
        n.z1 = z1 + kDepthMargin;
        box_ = n;
    }
    Mat4 ortho;
    // Maps the box to -1..1 on each axis: with x0 10 and side 20 the scale is 0.1 and the offset
    // -2, so 10 gives -1 and 30 gives 1.
    ortho.at(0, 0) = 2 / b.side;
    ortho.at(1, 1) = 2 / b.side;
    ortho.at(2, 2) = 2 / (b.z1 - b.z0);
    ortho.at(0, 3) = -(2 * b.x0 + b.side) / b.side;
    ortho.at(1, 3) = -(2 * b.y0 + b.side) / b.side;
    ortho.at(2, 3) = -(b.z1 + b.z0) / (b.z1 - b.z0);
    viewProjection_ = ortho * lightView;
}

const ShadowMap::Plan& ShadowMap::plan(const std::vector<Caster>& casters) {
    plan_.layer.clear();
    plan_.moving.clear();
    uint64_t layer = kEmptyPrint, moving = kEmptyPrint;
    // With the matrix and size in the print, a refitted box redraws the layer even when no caster
    // changed.
    mixPrint(layer, viewProjection_.data(), 16 * sizeof(float));
    mixPrint(layer, &size_, sizeof size_);
    prints_.clear();
    for (int i = 0; i < int(casters.size()); ++i) {
        const Caster& c = casters[size_t(i)];
        prints_[c.id] = c.print;
        auto last = lastPrints_.find(c.id);
        // A caster seen for the first time counts as moving, and joins the layer in the next frame
        // if its print holds. Starting or stopping therefore changes the layer's print too.
        bool still = last != lastPrints_.end() && last->second == c.print;
        uint64_t& print = still ? layer : moving;
        mixPrint(print, &c.id, sizeof c.id);
        mixPrint(print, &c.print, sizeof c.print);
        (still ? plan_.layer : plan_.moving).push_back(i);
    }
    std::swap(lastPrints_, prints_);
    layer |= 1;  // never 0, which stands for nothing drawn
    // Starts from the layer's print, so a change in the layer also redraws the map.
    uint64_t map = layer;
    mixPrint(map, &moving, sizeof moving);
    map |= 1;
    plan_.drawLayer = layer != layerPrint_;
    plan_.drawMap = map != mapPrint_;
    // Recorded before anything is drawn: the caller must carry out the plan, or call forget().
    layerPrint_ = layer;
    mapPrint_ = map;
    return plan_;
}

void ShadowMap::beginLayer() {
    glBindFramebuffer(GL_FRAMEBUFFER, layer_.framebuffer);
    glViewport(0, 0, size_, size_);
    // Clears and blits obey the scissor, which would leave old depth outside its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::beginMap() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, map_.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    // Overwrites the whole map, so it needs no clear. Depth can only be blitted with GL_NEAREST
    // and between equal formats, which make() gives both.
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, map_.framebuffer);
    glViewport(0, 0, size_, size_);
}
