#include "scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/geometry/mesh_levels.h"
#include "engine/render/decals.h"
#include "engine/render/render_settings.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/render_list.h"
#include "engine/render/render_quality.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "frustum.h"
#include "print.h"
#include "scene_shaders.h"
#include "shader_source.h"

namespace {

// Surface variants, one program each, built on first use.
enum Variant {
    kSkinned = 1,
    kNormalMap = 2,
    kAlphaMask = 4,
    kShadows = 8,
    kTextured = 16,
    kVertexColor = 32,
    kDecodeSrgb = 64,
    kEmissiveMap = 128,
    kFogShift = 8
};

Mat4 inverseOf(const Mat4& a);

void setMatrix(GLint at, const Mat4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, m.data()); }

// Content colours are picked on screen, in sRGB; light is added up in linear terms.
float linear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }
engine::Vec3 linear(engine::Color c) { return {linear(c.r), linear(c.g), linear(c.b)}; }


std::string defines(int fogMode, int variant) {
    std::string d = "#define FOG_MODE " + std::to_string(fogMode) + "\n#define MAX_JOINTS " +
                    std::to_string(SceneRenderer::kMaxJoints) + "\n";
    d += std::string("#define SKINNED ") + (variant & kSkinned ? "1\n" : "0\n");
    d += std::string("#define NORMAL_MAP ") + (variant & kNormalMap ? "1\n" : "0\n");
    d += std::string("#define ALPHA_MASK ") + (variant & kAlphaMask ? "1\n" : "0\n");
    d += std::string("#define SHADOWS ") + (variant & kShadows ? "1\n" : "0\n");
    d += std::string("#define TEXTURED ") + (variant & kTextured ? "1\n" : "0\n");
    d += std::string("#define EMISSIVE_MAP ") + (variant & kEmissiveMap ? "1\n" : "0\n");
    d += std::string("#define DECODE_SRGB ") + (variant & kDecodeSrgb ? "1\n" : "0\n");
    d += std::string("#define VERTEX_COLOR ") + (variant & kVertexColor ? "1\n" : "0\n");
    return d;
}

std::unique_ptr<Shader> build(const std::string& defs, const char* vertex, const char* fragment) {
    std::string v = glslSource(defs, vertex), f = glslSource(defs, fragment);
    return std::make_unique<Shader>(v.c_str(), f.c_str());
}

// Texture units the surface shader reads; particles read the sprite and the scene's depth.
constexpr int kBaseUnit = 0, kNormalUnit = 1, kEmissiveUnit = 2, kShadowUnit = 3;
constexpr int kSpriteUnit = 0, kSceneDepthUnit = 1;
constexpr int kParticleFloats = 10;
constexpr int kSoftwareShadowMapSize = 1024;  // texels on a side, at most
// How far a coarser level of a mesh may stray from it where it is drawn: half
// a pixel of the view (its texture, which the error does not count, then does
// not swim either: the bullet's camera shows an enemy close up), and in the
// shadow map a texel, finer than which the map shows nothing, and half a pixel
// of the view where the shadow falls.
constexpr float kLevelPixelError = 0.5f;
constexpr float kShadowLevelTexelError = 1.0f;

void drawIndices(uint32_t first, uint32_t count) {
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)));
}

// Pixels one metre spans at the near side of a sphere seen in this view.
float pixelsPerMetre(const CameraView& view, engine::Vec3 centre, float radius) {
    float focal = view.projection.at(1, 1) * float(view.height) * 0.5f;
    if (view.projection.at(3, 3) != 0) return focal;  // orthographic: the same at every distance
    float nearSide = (centre - view.eye).magnitude() - radius;
    return focal / std::max(nearSide, view.camera->nearClip);
}

// A 1x1 shadow map at the far plane, where nothing is in shadow: bound while
// shadows are off, since WebGL draws nothing while a shadow sampler has no
// depth texture, even one the shader skips. Made once for the one GL context.
GLuint litShadowMap() {
    static GLuint texture = 0;
    if (!texture) {
        GLuint farthest = 0xFFFFFFFFu;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &farthest);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return texture;
}

}  // namespace

SceneRenderer::SceneRenderer(Textures& textures)
    : textures_(textures),
      sky_(glslSource("", shaders::kSkyVertex).c_str(), glslSource("", shaders::kSkyFragment).c_str()),
      backdrop_(glslSource("", shaders::kBackdropVertex).c_str(), glslSource("", shaders::kBackdropFragment).c_str()) {
    depth_[0] = build(defines(0, 0), shaders::kDepthVertex, shaders::kDepthFragment);
    depth_[1] = build(defines(0, kSkinned), shaders::kDepthVertex, shaders::kDepthFragment);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = kParticleFloats * sizeof(float);  // position, colour, texture coordinates, softness
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, m] : meshes_) release(m);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
}

// ---- frame

void SceneRenderer::draw(engine::World& world, const CameraView& view, const SceneTarget* target) {
    target_ = target;
    auto& env = world.system<engine::RenderSettings>();
    int fogMode = env.fog ? int(env.fogMode) + 1 : 0;
    if (fogMode != fogMode_) {
        // The fog is compiled into the programs, and another fog comes back only
        // with another level: let the driver free the old ones' compiled code.
        surfaces_.clear();
        particles_.clear();
        fogMode_ = fogMode;
    }
    fitShadow(world, view);
    if (sun_.shadows) drawShadowMap(view);

    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.shownX, view.shownY, view.shownWidth, view.shownHeight);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (view.camera->clear == engine::CameraClear::SolidColor) {
        engine::Color c = view.camera->backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Solid meshes nearest first, so the depth test spares the shading of what
    // they hide; see-through ones farthest first, so they blend in order.
    Frustum frustum(view.viewProjection);
    solid_.clear();
    transparent_.clear();
    for (Placed& p : placed_) {
        if (!frustum.touchesSphere(p.centre, p.radius)) continue;
        p.distance = (p.centre - view.eye).sqrMagnitude();
        float perMetre = pixelsPerMetre(view, p.centre, p.radius);
        if (p.mesh->levelsWanted && p.radius * perMetre < float(view.height) * 0.5f) makeLevels(*p.mesh);
        p.level = chooseLevel(p, view.camera, perMetre * p.unitScale, kLevelPixelError);
        (p.seeThrough ? transparent_ : solid_).push_back(&p);
    }
    std::sort(solid_.begin(), solid_.end(), [](const Placed* a, const Placed* b) { return a->distance < b->distance; });
    std::sort(transparent_.begin(), transparent_.end(), [](const Placed* a, const Placed* b) { return a->distance > b->distance; });

    drawSurfaces(world, view, solid_);
    if (view.camera->clear == engine::CameraClear::Skybox) drawSky(world, view);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawSurfaces(world, view, transparent_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    drawParticles(world, view);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    if (++framesSinceSweep_ > 300) dropExpiredMeshes();
}

// Every enabled mesh renderer of the render list and every decal, placed once a frame for all views.
void SceneRenderer::beginFrame(engine::World& world) {
    placed_.clear();
    jointMatrices_.clear();
    ++frame_;
    std::vector<engine::Mat4> joints;
    for (engine::MeshRenderer* r : world.system<engine::RenderList>().meshes()) {
        if (!r->enabled() || !r->gameObject().activeInTree()) continue;
        auto mesh = r->resolvedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        GpuMesh& g = upload(mesh);
        Placed p;
        p.mesh = &g;
        p.renderer = r;
        p.castShadows = r->castShadows;
        const auto& t = r->gameObject().transform();
        if (g.skinned && !r->bones.empty()) {
            // The bones place the mesh; the sphere goes around them.
            r->jointMatrices(joints);
            if (joints.size() > size_t(kMaxJoints)) joints.resize(size_t(kMaxJoints));
            p.joints = int(jointMatrices_.size());
            jointMatrices_.insert(jointMatrices_.end(), joints.begin(), joints.end());
            // A joint's matrix takes the mesh's units to the world's.
            if (!joints.empty()) {
                const engine::Mat4& j = joints[0];
                p.unitScale = 0;
                for (int c = 0; c < 3; ++c)
                    p.unitScale = std::max(p.unitScale, engine::Vec3{j.at(0, c), j.at(1, c), j.at(2, c)}.magnitude());
            }
            engine::Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (const auto& bone : r->bones)
                if (const engine::Transform* b = bone.get()) {
                    engine::Vec3 q = b->position();
                    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
                }
            p.centre = (lo + hi) * 0.5f;
            p.radius = (hi - lo).magnitude() * 0.5f + g.radius * 0.5f;
        } else {
            place(p, t.position(), t.rotation(), t.lossyScale());
        }
        if (mesh->submeshes.empty()) p.twoSided = r->material && r->material->doubleSided;
        for (const auto& sub : mesh->submeshes)
            if (const engine::Material* part = r->materialOf(sub.material); part && part->doubleSided) p.twoSided = true;
        const engine::Material* m = r->materialOf(0);
        p.seeThrough = r->resolvedColor().a < 0.999f || (m && m->alphaMode == engine::AlphaMode::Blend);
        p.tint = r->color;
        placed_.push_back(p);
    }
    collectDecals(world);
    findSun(world);
}

void SceneRenderer::place(Placed& p, engine::Vec3 position, engine::Quat turn, engine::Vec3 scale) {
    p.model = Mat4::trs(position, turn, scale);
    // Normals turn with the object and scale by the inverse of its scale.
    Mat4 r4 = Mat4::rotation(turn);
    auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1.0f / v : 0.0f; };
    float is[3] = {inv(scale.x), inv(scale.y), inv(scale.z)};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) p.normalTurn[c * 3 + row] = r4.at(row, c) * is[c];
    p.mirrored = scale.x * scale.y * scale.z < 0;
    float reach = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const GpuMesh& g = *p.mesh;
    p.centre = position + turn * engine::Vec3{g.centre.x * scale.x, g.centre.y * scale.y, g.centre.z * scale.z};
    p.radius = g.radius * reach;
    p.unitScale = reach;
}

int SceneRenderer::chooseLevel(const Placed& p, const void* view, float pixelsPerUnit, float budget) {
    if (p.mesh->levels.size() < 2 || !p.renderer) return 0;
    LevelMemory& memory = levelMemory_[{p.renderer, view}];
    memory.level = engine::levelFor(p.mesh->levelErrors, pixelsPerUnit, budget, memory.level);
    memory.frame = frame_;
    return memory.level;
}

// The engine's decals: a quad each, lit as the surface it lies on and laid
// over it with the see-through meshes, a little off it so it never sinks in.
void SceneRenderer::collectDecals(engine::World& world) {
    auto* decals = world.findSystem<engine::DecalPool>();
    if (!decals) return;
    constexpr float kLift = 0.02f;  // metres
    float now = world.clock().time;
    GpuMesh& quad = upload(engine::Mesh::primitive(engine::Mesh::Primitive::Quad));
    for (const engine::Decal* d : decals->showing(now)) {
        Placed p;
        p.mesh = &quad;
        p.material = d->material.get();
        p.tint = {1, 1, 1, d->opacity(now)};
        p.seeThrough = true;
        p.castShadows = false;
        // The quad faces away from its forward axis: forward goes into the surface.
        engine::Vec3 up = std::abs(d->normal.y) > 0.9f ? engine::Vec3::forward() : engine::Vec3::up();
        place(p, d->position + d->normal * kLift, engine::Quat::lookRotation(d->normal * -1.0f, up), {d->size, d->size, 1});
        placed_.push_back(p);
    }
}

// ---- shadows

void SceneRenderer::findSun(engine::World& world) {
    sun_ = Sun{};
    for (engine::Light* l : world.system<engine::RenderList>().lights()) {
        if (!l->enabled() || !l->gameObject().activeInTree() || l->type != engine::LightType::Directional) continue;
        sun_.present = true;
        sun_.direction = l->gameObject().transform().forward();
        sun_.color = linear(l->color) * l->intensity;
        break;
    }
}

// The map's box around the view's part within the shadow distance, at the
// quality's size (smaller on a software rasteriser, whose clear and fill of
// the map cost a fifth of the frame at 2048 texels; at 1024 the pictures from
// the vantage point and through the scope are the same but for a few edge pixels).
void SceneRenderer::fitShadow(engine::World& world, const CameraView& view) {
    const auto& quality = world.system<engine::RenderQuality>();
    sun_.shadows = sun_.present && quality.shadows && quality.shadowsAllowed;
    if (!sun_.shadows) {
        shadow_.forget();
        return;
    }
    int size = textures_.softwareRasteriser() ? std::min(quality.shadowMapSize, kSoftwareShadowMapSize) : quality.shadowMapSize;
    // On its own unit: left on another, a colour sampler would meet a depth map (WebGL then draws nothing).
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    shadow_.resize(size);
    shadow_.fit(sun_.direction, view, std::min(view.camera->farClip, quality.shadowDistance));
}

// Every caster in the sun's box goes to the shadow map, which keeps those
// that stood still in its layer; what it asks to be drawn is drawn here.
void SceneRenderer::drawShadowMap(const CameraView& view) {
    casters_.clear();
    casterPlaces_.clear();
    Frustum frustum(shadow_.viewProjection());
    for (Placed& p : placed_) {
        if (!p.castShadows || p.seeThrough || !frustum.touchesSphere(p.centre, p.radius)) continue;
        // Fine enough for the map's texels, and for the view, where the shadow
        // falls near its caster and shows its outline as the caster does.
        float perTexel = 1 / shadow_.texelWorld(), perPixel = pixelsPerMetre(view, p.centre, p.radius);
        float perUnit = std::max(perTexel, perPixel * kShadowLevelTexelError / kLevelPixelError) * p.unitScale;
        p.shadowLevel = chooseLevel(p, nullptr, perUnit, kShadowLevelTexelError);
        // Where and how it is drawn.
        uint64_t print = kEmptyPrint;
        mixPrint(print, &p.mesh, sizeof p.mesh);
        mixPrint(print, &p.shadowLevel, sizeof p.shadowLevel);
        mixPrint(print, &p.twoSided, sizeof p.twoSided);
        if (p.joints >= 0)
            mixPrint(print, jointMatrices_[size_t(p.joints)].m, jointCount(p) * sizeof(engine::Mat4));
        else
            mixPrint(print, p.model.data(), 16 * sizeof(float));
        casters_.push_back({p.renderer, print});
        casterPlaces_.push_back(&p);
    }
    const ShadowMap::Plan& plan = shadow_.plan(casters_);
    if (plan.drawLayer) {
        shadow_.beginLayer();
        drawCasters(plan.layer);
    }
    if (plan.drawMap) {
        shadow_.beginMap();
        drawCasters(plan.moving);
    }
    bindDrawTarget();
}

void SceneRenderer::drawCasters(const std::vector<int>& which) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces turned away from the sun: a ray from a shaded point towards the
    // sun meets a caster through one of those, and the lit faces, which cover
    // the ground and the fronts of everything, cost nothing and cannot shadow
    // themselves. So no depth offset: it would only lift thin casters' shadows
    // off the ground. Double-sided materials (leaves, cloth) cast with both faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    for (int skinned = 0; skinned < 2; ++skinned) {
        const Shader& s = *depth_[size_t(skinned)];
        s.use();
        setMatrix(s.uniform("uViewProjection"), shadow_.viewProjection());
        GLint model = s.uniform("uModel"), joints = s.uniform("uJoints");
        for (int i : which) {
            const Placed& p = *casterPlaces_[size_t(i)];
            if ((p.joints >= 0) != bool(skinned)) continue;
            glFrontFace(p.mirrored ? GL_CCW : GL_CW);
            if (p.twoSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            if (skinned) glUniformMatrix4fv(joints, GLsizei(jointCount(p)), GL_FALSE, jointMatrices_[size_t(p.joints)].m);
            else setMatrix(model, p.model);
            const GpuMesh::Range& range = p.mesh->levels[size_t(p.shadowLevel)].whole;
            glBindVertexArray(p.mesh->vao);
            drawIndices(range.firstIndex, range.indexCount);
        }
    }
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

size_t SceneRenderer::jointCount(const Placed& p) { return std::min(p.renderer->bones.size(), size_t(kMaxJoints)); }

void SceneRenderer::bindDrawTarget() const {
    if (target_) target_->bindScene();
    else glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- surfaces

const Shader& SceneRenderer::surface(int variant) {
    int key = variant | fogMode_ << kFogShift;
    auto& s = surfaces_[key];
    if (!s) {
        s = build(defines(fogMode_, variant), shaders::kSurfaceVertex, shaders::kSurfaceFragment);
        s->use();
        glUniform1i(s->uniform("uBaseMap"), kBaseUnit);
        glUniform1i(s->uniform("uNormalMap"), kNormalUnit);
        glUniform1i(s->uniform("uEmissiveMap"), kEmissiveUnit);
        glUniform1i(s->uniform("uShadowMap"), kShadowUnit);
    }
    return *s;
}

void SceneRenderer::setFog(const Shader& shader, engine::World& world, const CameraView& view) {
    auto& env = world.system<engine::RenderSettings>();
    constexpr float kLog2e = 1.44269504f;
    float scale = 0, offset = 1;
    if (env.fog) switch (env.fogMode) {
        case engine::FogMode::Linear: {
            // visible = (end - d) / (end - start); a span of nothing is a wall at the end.
            float span = std::max(env.fogEndDistance - env.fogStartDistance, 1e-4f);
            scale = -1 / span;
            offset = env.fogEndDistance / span;
            break;
        }
        case engine::FogMode::Exponential:
            scale = env.fogDensity * kLog2e;
            break;
        case engine::FogMode::ExponentialSquared:
            scale = env.fogDensity * std::sqrt(kLog2e);
            break;
        }
    glUniform3f(shader.uniform("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform1f(shader.uniform("uFogScale"), scale);
    glUniform1f(shader.uniform("uFogOffset"), offset);
    glUniform3f(shader.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
}

void SceneRenderer::setFrameUniforms(const Shader& s, engine::World& world, const CameraView& view) {
    auto& env = world.system<engine::RenderSettings>();
    setMatrix(s.uniform("uViewProjection"), view.viewProjection);
    setFog(s, world, view);
    // The ambient colour is light already (it was never a colour picked on screen):
    // more of it from the sky above, less from the ground below, which also throws back some sun.
    engine::Vec3 ambient{env.ambientLight.r, env.ambientLight.g, env.ambientLight.b};
    engine::Vec3 sky = ambient * 1.6f, ground = ambient * 0.8f + sun_.color * 0.1f;
    glUniform3f(s.uniform("uSkyAmbient"), sky.x, sky.y, sky.z);
    glUniform3f(s.uniform("uGroundAmbient"), ground.x, ground.y, ground.z);
    glUniform3f(s.uniform("uLightDirection"), sun_.direction.x, sun_.direction.y, sun_.direction.z);
    engine::Vec3 c = sun_.present ? sun_.color : engine::Vec3{};
    glUniform3f(s.uniform("uLightColor"), c.x, c.y, c.z);
    glUniform1f(s.uniform("uExposure"), 1.3f);
    if (sun_.shadows) {
        // Clip space -1..1 to texture space 0..1.
        Mat4 bias;
        for (int i = 0; i < 3; ++i) {
            bias.at(i, i) = 0.5f;
            bias.at(i, 3) = 0.5f;
        }
        setMatrix(s.uniform("uShadowMatrix"), bias * shadow_.viewProjection());
        glUniform1f(s.uniform("uShadowNormalOffset"), shadow_.texelWorld() * 1.5f);
    }
}

void SceneRenderer::bindTexture(int unit, GLuint texture) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void SceneRenderer::drawSurfaces(engine::World& world, const CameraView& view, const std::vector<const Placed*>& list) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, sun_.shadows ? shadow_.texture() : litShadowMap());
    // Textures first used below are made on the active unit: keep it off the shadow map's.
    glActiveTexture(GL_TEXTURE0);
    const Shader* current = nullptr;
    int currentVariant = -1;
    bool frontCw = true;
    glFrontFace(GL_CW);
    for (const Placed* p : list) {
        static const std::vector<engine::Mesh::Submesh> whole;
        const auto& submeshes = p->renderer ? p->renderer->resolvedMesh()->submeshes : whole;
        size_t parts = submeshes.empty() ? 1 : submeshes.size();
        for (size_t part = 0; part < parts; ++part) {
            const engine::Material* m = !p->renderer   ? p->material
                                        : submeshes.empty() ? p->renderer->material.get()
                                                            : p->renderer->materialOf(submeshes[part].material);
            GLuint normalMap = m && m->normalMap ? textures_.of(*m->normalMap) : 0;
            GLuint baseMap = m && m->picture ? textures_.of(*m->picture) : 0;
            GLuint emissiveMap = m && m->emissiveMap ? textures_.of(*m->emissiveMap) : 0;
            bool textured = baseMap || emissiveMap;
            int variant = (p->joints >= 0 ? kSkinned : 0) | (normalMap ? kNormalMap : 0) | (textured ? kTextured : 0) |
                          (emissiveMap ? kEmissiveMap : 0) |
                          (p->mesh->colored ? kVertexColor : 0) | (textured && textures_.decodesInShader() ? kDecodeSrgb : 0) |
                          (m && m->alphaMode == engine::AlphaMode::Mask ? kAlphaMask : 0) | (sun_.shadows ? kShadows : 0);
            if (variant != currentVariant) {
                current = &surface(variant);
                current->use();
                setFrameUniforms(*current, world, view);
                currentVariant = variant;
            }
            const Shader& s = *current;
            if (p->joints >= 0) {
                glUniformMatrix4fv(s.uniform("uJoints"), GLsizei(jointCount(*p)), GL_FALSE, jointMatrices_[size_t(p->joints)].m);
            } else {
                setMatrix(s.uniform("uModel"), p->model);
                glUniformMatrix3fv(s.uniform("uNormalTurn"), 1, GL_FALSE, p->normalTurn);
            }
            engine::Color tint = p->tint;
            engine::Color base = m ? m->color : engine::Color::white();
            glUniform4f(s.uniform("uColor"), linear(base.r * tint.r), linear(base.g * tint.g), linear(base.b * tint.b), base.a * tint.a);
            engine::Color e = m ? m->emissive : engine::Color::black();
            glUniform3f(s.uniform("uEmissive"), e.r, e.g, e.b);
            float gloss = 1 - (m ? m->roughness : 0.8f);
            glUniform1f(s.uniform("uGloss"), gloss);
            glUniform1f(s.uniform("uHighlight"), std::exp2(10 * gloss + 1));
            glUniform1f(s.uniform("uMetallic"), m ? m->metallic : 0.0f);
            glUniform1f(s.uniform("uAlphaCutoff"), m ? m->alphaCutoff : 0.5f);
            glUniform1i(s.uniform("uUnlit"), m && m->shader == engine::MaterialShader::Unlit);
            if (textured) {
                bindTexture(kBaseUnit, baseMap ? baseMap : textures_.white());
            }
            if (emissiveMap) bindTexture(kEmissiveUnit, emissiveMap);
            if (normalMap) bindTexture(kNormalUnit, normalMap);
            bool twoSided = m && m->doubleSided;
            if (twoSided) glDisable(GL_CULL_FACE);
            // Triangles run clockwise seen from the front; a mirroring scale turns them over.
            bool cw = !p->mirrored;
            if (cw != frontCw) {
                glFrontFace(cw ? GL_CW : GL_CCW);
                frontCw = cw;
            }
            glBindVertexArray(p->mesh->vao);
            const GpuMesh::Range& range = p->mesh->levels[size_t(p->level)].parts[part];
            drawIndices(range.firstIndex, range.indexCount);
            if (twoSided) glEnable(GL_CULL_FACE);
        }
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// ---- sky

void SceneRenderer::drawSky(engine::World& world, const CameraView& view) {
    auto& env = world.system<engine::RenderSettings>();
    engine::Material fallback;
    const engine::Material& sky = env.skybox ? *env.skybox : fallback;
    sky_.use();
    setMatrix(sky_.uniform("uInverseViewProjection"), inverseOf(view.viewProjection));
    glUniform3f(sky_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    auto setColor = [](GLint at, engine::Color c) { glUniform4f(at, c.r, c.g, c.b, c.a); };
    setColor(sky_.uniform("uTop"), sky.skyTop);
    setColor(sky_.uniform("uHorizon"), sky.skyHorizon);
    setColor(sky_.uniform("uBottom"), sky.skyBottom);
    engine::Vec3 toSun = sun_.direction * -1.0f;
    glUniform3f(sky_.uniform("uSunDirection"), toSun.x, toSun.y, toSun.z);
    engine::Vec3 sunColor = sun_.present ? engine::Vec3{1.0f, 0.95f, 0.82f} : engine::Vec3{};
    glUniform3f(sky_.uniform("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
    // At the far plane, where nothing solid was drawn.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    drawBackdrop(sky, env, view);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

namespace {

// The height of the far ridges above the horizon, as a slope, by the angle around the eye.
float ridge(float a, float seed) {
    return 0.035f + 0.022f * std::sin(a * 3 + 1.3f + seed) + 0.014f * std::sin(a * 7 + 0.4f + seed * 2) +
           0.007f * std::sin(a * 17 + 2.1f + seed * 3) + 0.004f * std::sin(a * 41 + seed);
}

}  // namespace

// Two rings of hills, the farther paler, in the level's ground colour hazed
// towards the horizon (and the fog, when the level has it).
void SceneRenderer::drawBackdrop(const engine::Material& sky, const engine::RenderSettings& env, const CameraView& view) {
    constexpr int kSegments = 160;
    engine::Color ground = env.fog ? lerp(sky.skyBottom, env.fogColor, 0.5f) : sky.skyBottom;
    streamed_.clear();
    struct Layer {
        float seed, haze, scale;
    };
    for (Layer layer : {Layer{0, 0.55f, 1}, Layer{2, 0.3f, 0.6f}}) {
        engine::Color top = lerp(ground, sky.skyHorizon, layer.haze), foot = lerp(top, sky.skyHorizon, 0.35f);
        for (int i = 0; i < kSegments; ++i) {
            float a0 = float(i) / kSegments * 6.2831853f, a1 = float(i + 1) / kSegments * 6.2831853f;
            float h0 = ridge(a0 * (layer.scale < 1 ? 1.7f : 1), layer.seed) * layer.scale,
                  h1 = ridge(a1 * (layer.scale < 1 ? 1.7f : 1), layer.seed) * layer.scale;
            float x0 = std::sin(a0), z0 = std::cos(a0), x1 = std::sin(a1), z1 = std::cos(a1);
            // Unit directions: the vertex shader puts them out at the far plane.
            float quad[6][7] = {{x0, -0.02f, z0, foot.r, foot.g, foot.b, 1}, {x1, -0.02f, z1, foot.r, foot.g, foot.b, 1},
                                {x1, h1, z1, top.r, top.g, top.b, 1},        {x0, -0.02f, z0, foot.r, foot.g, foot.b, 1},
                                {x1, h1, z1, top.r, top.g, top.b, 1},        {x0, h0, z0, top.r, top.g, top.b, 1}};
            for (auto& v : quad) streamed_.insert(streamed_.end(), v, v + 7);
        }
    }
    backdrop_.use();
    setMatrix(backdrop_.uniform("uViewProjection"), view.viewProjection);
    glUniform3f(backdrop_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamed_.size() * sizeof(float)), streamed_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(streamed_.size() / 7));
    glBindVertexArray(0);
}

// ---- particles: the engine's own, as it simulated them this frame.

void SceneRenderer::drawParticles(engine::World& world, const CameraView& view) {
    auto* particles = world.findSystem<engine::ParticleSystem>();
    if (!particles) return;
    engine::Vec3 right = view.turn * engine::Vec3::right(), up = view.turn * engine::Vec3::up();
    for (int additive = 0; additive < 2; ++additive) {
        // One batch per sprite: each round draws the effects of the first sprite not drawn yet.
        std::vector<GLuint> drawn;
        for (;;) {
            streamed_.clear();
            GLuint sprite = 0;
            for (engine::ParticleEffect* e : particles->playing()) {
                if (e->burst.additive != bool(additive)) continue;
                GLuint texture = e->burst.picture ? textures_.of(*e->burst.picture) : 0;
                if (!texture) texture = textures_.softDot();
                if (std::find(drawn.begin(), drawn.end(), texture) != drawn.end()) continue;
                if (sprite && texture != sprite) continue;  // its own batch, after this one
                sprite = texture;
                int columns = std::max(1, e->burst.columns), rows = std::max(1, e->burst.rows);
                for (const engine::Particle& p : e->particles()) {
                    float h = p.size * 0.5f;
                    int frame = p.frame % (columns * rows);
                    float u0 = float(frame % columns) / float(columns), v0 = float(frame / columns) / float(rows);
                    float du = 1.0f / float(columns), dv = 1.0f / float(rows);
                    engine::Vec3 corners[4] = {p.position - right * h - up * h, p.position + right * h - up * h,
                                               p.position + right * h + up * h, p.position - right * h + up * h};
                    float uvs[4][2] = {{u0, v0 + dv}, {u0 + du, v0 + dv}, {u0 + du, v0}, {u0, v0}};
                    // Fades out over half its size where it meets the ground or a wall.
                    float softness = std::max(h, 0.02f);
                    for (int k : {0, 1, 2, 0, 2, 3})
                        streamed_.insert(streamed_.end(), {corners[k].x, corners[k].y, corners[k].z, p.color.r, p.color.g,
                                                           p.color.b, p.color.a, uvs[k][0], uvs[k][1], softness});
                }
            }
            if (!sprite) break;
            drawn.push_back(sprite);
            if (streamed_.empty()) continue;
            const Shader& s = particleShader(target_ != nullptr);
            s.use();
            setMatrix(s.uniform("uViewProjection"), view.viewProjection);
            setFog(s, world, view);
            bindTexture(kSpriteUnit, sprite);
            if (target_) {
                // The scene's depth is read, not tested: drawn into the colour alone, so
                // the depth picture is never written while the shader reads it.
                target_->bindColourOnly();
                glDisable(GL_DEPTH_TEST);
                bindTexture(kSceneDepthUnit, target_->depth());
                glUniform2f(s.uniform("uClip"), view.camera->nearClip, view.camera->farClip);
            }
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glBindVertexArray(particleVao_);
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamed_.size() * sizeof(float)), streamed_.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(streamed_.size() / kParticleFloats));
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            if (target_) {
                // Unbound before the scene's framebuffer is back, which has this picture as its depth.
                bindTexture(kSceneDepthUnit, 0);
                glActiveTexture(GL_TEXTURE0);
                target_->bindScene();
                glEnable(GL_DEPTH_TEST);
            }
        }
    }
    glBindVertexArray(0);
}

const Shader& SceneRenderer::particleShader(bool soft) {
    auto& s = particles_[fogMode_ * 2 + int(soft)];
    if (!s) {
        s = build(defines(fogMode_, 0) + (soft ? "#define SOFT 1\n" : "#define SOFT 0\n"), shaders::kParticleVertex,
                  shaders::kParticleFragment);
        s->use();
        glUniform1i(s->uniform("uSprite"), kSpriteUnit);
        glUniform1i(s->uniform("uSceneDepth"), kSceneDepthUnit);
    }
    return *s;
}

void SceneRenderer::drawLines(const CameraView& view, const std::vector<LineVertex>& lines) {
    if (lines.empty()) return;
    glViewport(view.x, view.y, view.width, view.height);
    // Built when the debug lines are first asked for: most runs never draw them.
    if (!coloured_) coloured_ = build("", shaders::kColouredVertex, shaders::kColouredFragment);
    coloured_->use();
    setMatrix(coloured_->uniform("uViewProjection"), view.viewProjection);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * sizeof(LineVertex)), lines.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, GLsizei(lines.size()));
    glBindVertexArray(0);
}

// ---- meshes on the GPU: one interleaved buffer, every attribute present.

template <class IndexLists>
SceneRenderer::GpuMesh::Level SceneRenderer::levelOf(const IndexLists& lists, uint32_t base) {
    GpuMesh::Level level;
    level.whole = {base, uint32_t(lists.indices.size())};
    for (const auto& sub : lists.submeshes) level.parts.push_back({base + sub.firstIndex, sub.indexCount});
    if (lists.submeshes.empty()) level.parts.push_back(level.whole);
    return level;
}

SceneRenderer::GpuMesh& SceneRenderer::upload(const std::shared_ptr<const engine::Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.source.expired()) return it->second;
    if (it != meshes_.end()) {
        // The address was reused by a new mesh: the old buffers are stale.
        release(it->second);
        meshes_.erase(it);
    }
    GpuMesh g;
    g.source = mesh;
    g.skinned = mesh->skinned();
    g.colored = !mesh->colors.empty();
    // position 3, normal 3, uv 2, tangent 4, colour 4 (bytes), then joints 4 (bytes) and weights 4 when skinned.
    const size_t floatsPer = 12 + 1 + (g.skinned ? 5 : 0);
    const GLsizei stride = GLsizei(floatsPer * sizeof(float));
    std::vector<float> data(mesh->vertices.size() * floatsPer);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        float* v = &data[i * floatsPer];
        engine::Vec3 p = mesh->vertices[i];
        engine::Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : engine::Vec3{0, 1, 0};
        engine::Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : engine::Vec2{};
        engine::Vec4 t = i < mesh->tangents.size() ? mesh->tangents[i] : engine::Vec4{1, 0, 0, 1};
        float head[12] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, t.x, t.y, t.z, t.w};
        std::copy(head, head + 12, v);
        engine::Color c = i < mesh->colors.size() ? mesh->colors[i] : engine::Color::white();
        uint8_t rgba[4] = {uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f), uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f),
                           uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f), uint8_t(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f)};
        std::memcpy(&v[12], rgba, 4);
        if (g.skinned) {
            uint8_t ids[4];
            for (int k = 0; k < 4; ++k) ids[k] = uint8_t(std::min<int>(mesh->joints[i][size_t(k)], kMaxJoints - 1));
            std::memcpy(&v[13], ids, 4);
            for (int k = 0; k < 4; ++k) v[14 + k] = mesh->weights[i][size_t(k)];
        }
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    auto at = [](size_t floats) { return reinterpret_cast<void*>(floats * sizeof(float)); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(6));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(8));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(12));
    if (g.skinned) {
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(13));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(14));
    }
    // The mesh's own indices; its coarser levels join them once it is seen small (makeLevels).
    g.levels.push_back(levelOf(*mesh, 0));
    g.levelErrors.push_back(0);
    g.levelsWanted = mesh->indices.size() / 3 >= engine::kMinTrianglesForLevels;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // A sphere around the vertices, for leaving out meshes outside the view.
    engine::Vec3 lo = mesh->vertices.empty() ? engine::Vec3{} : mesh->vertices[0], hi = lo;
    for (engine::Vec3 v : mesh->vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    g.centre = (lo + hi) * 0.5f;
    for (engine::Vec3 v : mesh->vertices) g.radius = std::max(g.radius, (v - g.centre).magnitude());
    return meshes_[mesh.get()] = g;
}

void SceneRenderer::keepMeshes(const std::set<const engine::Mesh*>& inUse) {
    std::erase_if(meshes_, [&](auto& entry) {
        if (inUse.count(entry.first)) return false;
        release(entry.second);
        return true;
    });
}

// Made the first time a mesh is seen small enough to use them, not at upload:
// the ground, the buildings around the eye and the sniper's own rifle never
// are, and a level's first frame need not pay for them. They go after the
// mesh's own indices in its buffer.
void SceneRenderer::makeLevels(GpuMesh& g) {
    g.levelsWanted = false;
    auto mesh = g.source.lock();
    if (!mesh) return;
    std::vector<engine::MeshLevel> coarser = engine::simplifiedLevels(*mesh);
    if (coarser.empty()) return;
    std::vector<uint32_t> indices = mesh->indices;
    for (const engine::MeshLevel& level : coarser) {
        g.levels.push_back(levelOf(level, uint32_t(indices.size())));
        g.levelErrors.push_back(level.error);
        indices.insert(indices.end(), level.indices.begin(), level.indices.end());
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void SceneRenderer::dropExpiredMeshes() {
    framesSinceSweep_ = 0;
    std::erase_if(levelMemory_, [&](const auto& entry) { return frame_ - entry.second.frame > 300; });
    std::erase_if(meshes_, [](auto& entry) {
        if (!entry.second.source.expired()) return false;
        release(entry.second);
        return true;
    });
}

void SceneRenderer::release(const GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
}

namespace {

Mat4 inverseOf(const Mat4& a) {
    // Gauss-Jordan elimination with partial pivoting.
    double m[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            m[r][c] = a.at(r, c);
            m[r][c + 4] = r == c ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
        std::swap(m[c], m[pivot]);
        double p = m[c][c];
        if (std::abs(p) < 1e-12) return Mat4{};
        for (int k = 0; k < 8; ++k) m[c][k] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            double f = m[r][c];
            for (int k = 0; k < 8; ++k) m[r][k] -= f * m[c][k];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = float(m[r][c + 4]);
    return out;
}

}  // namespace
