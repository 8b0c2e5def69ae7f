#include "scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/physics_world.h"
#include "engine/render/render_settings.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "frustum.h"

namespace {

// Lighting per vertex: the software renderer pays for every fragment, and
// the level's meshes are flat-faced, so per-pixel lighting would look the same.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalTurn;
uniform vec3 uEye;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec4 vColor;
out vec3 vFromEye;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 colour = uColor.rgb;
    if (uLit != 0) {
        vec3 n = normalize(uNormalTurn * aNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(0.0, dot(n, -uLightDirection[i]));
        colour *= light;
    }
    vColor = vec4(colour, uColor.a);
    vFromEye = world.xyz - uEye;
    gl_Position = uViewProjection * world;
}
)";

// Fog as the level sets it, one program per mode so no fragment branches on
// it. FOG_MODE: 0 off, 1 linear, 2 exponential, 3 exponential squared; the
// CPU folds the level's values into uFogScale and uFogOffset.
const char* kFogFunction = R"(
uniform vec3 uFogColor;
uniform float uFogScale;
uniform float uFogOffset;
vec3 fogged(vec3 colour, vec3 fromEye) {
#if FOG_MODE == 0
    return colour;
#else
    float d = length(fromEye);
#if FOG_MODE == 1
    float visible = d * uFogScale + uFogOffset;
#elif FOG_MODE == 2
    float visible = exp2(-uFogScale * d);
#else
    float k = uFogScale * d;
    float visible = exp2(-k * k);
#endif
    return mix(uFogColor, colour, clamp(visible, 0.0, 1.0));
#endif
}
)";

// Lit meshes and coloured lines share it: the colour arrives per vertex, the fog is per pixel.
const char* kFoggedFragment = R"(
in vec4 vColor;
in vec3 vFromEye;
out vec4 fragColor;
void main() { fragColor = vec4(fogged(vColor.rgb, vFromEye), vColor.a); }
)";

// The view direction per corner of one screen-covering triangle; it runs
// linearly across the screen, so only its length is left to each fragment.
// Drawn at the far plane after the solid meshes: the depth test spares every
// pixel they cover.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    // Just inside the far plane, so clipping keeps all of it.
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// The same gradient as Material::skyColorAt, by the view direction's height.
const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float up = vDirection.y * inversesqrt(dot(vDirection, vDirection));
    fragColor = up >= 0.0 ? mix(uHorizon, uTop, up) : mix(uHorizon, uBottom, -up);
}
)";

const char* kColouredVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec3 vFromEye;
out vec4 vColor;
void main() {
    vFromEye = aPosition - uEye;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

std::string withFog(int mode, const char* body) {
    return "#version 330 core\n#define FOG_MODE " + std::to_string(mode) + "\n" + kFogFunction + body;
}

Mat4 inverseOf(const Mat4& a);

void setMatrix(GLint at, const Mat4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, m.data()); }
void setColor(GLint at, engine::Color c) { glUniform4f(at, c.r, c.g, c.b, c.a); }

// A stable pseudo-random number in [0, 1) for particle `index` of an effect.
float hashUnit(uint64_t seed, uint32_t index, uint32_t salt) {
    uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ (uint64_t(index) << 32 | salt);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return float(h >> 40) / float(1ull << 24);
}

}  // namespace

SceneRenderer::SceneRenderer() : sky_(kSkyVertex, kSkyFragment) {
    std::string litVertex = std::string("#version 330 core\n") + kLitVertex;
    for (int mode = 0; mode < kFogModes; ++mode) {
        lit_[mode] = std::make_unique<Shader>(litVertex.c_str(), withFog(mode, kFoggedFragment).c_str());
        coloured_[mode] = std::make_unique<Shader>(kColouredVertex, withFog(mode, kFoggedFragment).c_str());
    }
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
}

void SceneRenderer::draw(engine::World& world, const CameraView& view) {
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
    const Shader& lit = *lit_[fogModeOf(world)];
    lit.use();
    setSceneUniforms(lit, world, view);
    collect(world, view);
    drawMeshes(lit, solid_);
    if (view.camera->clear == engine::CameraClear::Skybox) drawSky(world, view);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        lit.use();
        drawMeshes(lit, transparent_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    drawParticles(world, view);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    if (++framesSinceSweep_ > 300) dropExpiredMeshes();
}

int SceneRenderer::fogModeOf(engine::World& world) {
    auto& env = world.system<engine::RenderSettings>();
    return env.fog ? int(env.fogMode) + 1 : 0;
}

void SceneRenderer::drawSky(engine::World& world, const CameraView& view) {
    auto& env = world.system<engine::RenderSettings>();
    engine::Material fallback;
    const engine::Material& sky = env.skybox ? *env.skybox : fallback;
    sky_.use();
    setMatrix(sky_.uniform("uInverseViewProjection"), inverseOf(view.viewProjection));
    glUniform3f(sky_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    setColor(sky_.uniform("uTop"), sky.skyTop);
    setColor(sky_.uniform("uHorizon"), sky.skyHorizon);
    setColor(sky_.uniform("uBottom"), sky.skyBottom);
    // At the far plane, where nothing solid was drawn.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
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

void SceneRenderer::setSceneUniforms(const Shader& lit, engine::World& world, const CameraView& view) {
    auto& env = world.system<engine::RenderSettings>();
    setMatrix(lit.uniform("uViewProjection"), view.viewProjection);
    setFog(lit, world, view);
    glUniform3f(lit.uniform("uAmbient"), env.ambientLight.r, env.ambientLight.g, env.ambientLight.b);
    float directions[12] = {}, colours[12] = {};
    int lights = 0;
    for (engine::Light* l : world.scene().findObjectsOfType<engine::Light>()) {
        if (!l->enabled() || l->type != engine::LightType::Directional || lights == 4) continue;
        engine::Vec3 d = l->gameObject().transform().forward();
        directions[lights * 3] = d.x;
        directions[lights * 3 + 1] = d.y;
        directions[lights * 3 + 2] = d.z;
        colours[lights * 3] = l->color.r * l->intensity;
        colours[lights * 3 + 1] = l->color.g * l->intensity;
        colours[lights * 3 + 2] = l->color.b * l->intensity;
        ++lights;
    }
    glUniform1i(lit.uniform("uLightCount"), lights);
    glUniform3fv(lit.uniform("uLightDirection"), 4, directions);
    glUniform3fv(lit.uniform("uLightColor"), 4, colours);
}

void SceneRenderer::collect(engine::World& world, const CameraView& view) {
    solid_.clear();
    transparent_.clear();
    Frustum frustum(view.viewProjection);
    for (engine::MeshRenderer* r : world.scene().findObjectsOfType<engine::MeshRenderer>()) {
        if (!r->enabled()) continue;
        auto mesh = r->resolvedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const GpuMesh& g = upload(mesh);
        const auto& t = r->gameObject().transform();
        Placed p;
        p.mesh = &g;
        p.position = t.position();
        p.turn = t.rotation();
        p.scale = t.lossyScale();
        p.color = r->resolvedColor();
        p.lit = !r->material || r->material->shader == engine::MaterialShader::Lit;
        float reach = std::max({std::abs(p.scale.x), std::abs(p.scale.y), std::abs(p.scale.z)});
        engine::Vec3 centre = p.position + p.turn * engine::Vec3{g.centre.x * p.scale.x, g.centre.y * p.scale.y, g.centre.z * p.scale.z};
        if (!frustum.touchesSphere(centre, g.radius * reach)) continue;
        p.distance = (centre - view.eye).sqrMagnitude();
        (p.color.a < 0.999f ? transparent_ : solid_).push_back(p);
    }
    // Solid meshes nearest first, so the depth test spares the shading of what
    // they hide; see-through ones farthest first, so they blend in order.
    std::sort(solid_.begin(), solid_.end(), [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
}

void SceneRenderer::drawMeshes(const Shader& lit, const std::vector<Placed>& placed) {
    GLint model = lit.uniform("uModel"), normalTurn = lit.uniform("uNormalTurn"), colour = lit.uniform("uColor"),
          litFlag = lit.uniform("uLit");
    for (const Placed& p : placed) {
        setMatrix(model, Mat4::trs(p.position, p.turn, p.scale));
        // Normals turn with the object and scale by the inverse of its scale.
        Mat4 r4 = Mat4::rotation(p.turn);
        auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1.0f / v : 0.0f; };
        float is[3] = {inv(p.scale.x), inv(p.scale.y), inv(p.scale.z)};
        float r3[9];
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row) r3[c * 3 + row] = r4.at(row, c) * is[c];
        glUniformMatrix3fv(normalTurn, 1, GL_FALSE, r3);
        setColor(colour, p.color);
        glUniform1i(litFlag, p.lit);
        // Triangles run clockwise seen from the front; a mirroring scale turns them over.
        glFrontFace(p.scale.x * p.scale.y * p.scale.z < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(p.mesh->vao);
        glDrawElements(GL_TRIANGLES, p.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

void SceneRenderer::drawParticles(engine::World& world, const CameraView& view) {
    auto* particles = world.findSystem<engine::ParticleSystem>();
    if (!particles) return;
    float now = world.clock().time;
    engine::Vec3 gravity{0, -9.81f, 0};
    if (auto* physics = world.findSystem<engine::PhysicsWorld>()) gravity = physics->gravity();
    engine::Vec3 right = view.turn * engine::Vec3::right(), up = view.turn * engine::Vec3::up();
    std::vector<LineVertex>& quads = streamed_;
    quads.clear();
    for (engine::ParticleEffect* e : particles->playing()) {
        const engine::ParticleBurst& b = e->burst;
        if (b.count <= 0 || b.lifetime <= 0) continue;
        const auto& t = e->gameObject().transform();
        engine::Vec3 origin = t.position();
        engine::Quat turn = t.rotation();
        float elapsed = now - e->startTime();
        float duration = std::max(e->duration, 1e-3f);
        int lastCycle = e->loop ? int(elapsed / duration) : 0;
        int firstCycle = std::max(0, int((elapsed - b.lifetime) / duration) - 1);
        float cosSpread = std::cos(std::clamp(b.spread, 0.0f, 180.0f) * 3.14159265f / 180.0f);
        uint64_t seed = reinterpret_cast<uintptr_t>(e) ^ uint64_t(e->startTime() * 1000.0f);
        for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
            for (int i = 0; i < b.count; ++i) {
                float born = cycle * duration + duration * float(i) / float(b.count) * 0.25f;
                float age = elapsed - born;
                if (age < 0 || age > b.lifetime) continue;
                uint32_t index = uint32_t(cycle * b.count + i);
                float cosTheta = 1 - hashUnit(seed, index, 1) * (1 - cosSpread);
                float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
                float phi = hashUnit(seed, index, 2) * 6.2831853f;
                float speed = b.speed * (0.6f + 0.4f * hashUnit(seed, index, 3));
                engine::Vec3 dir = turn * engine::Vec3{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
                engine::Vec3 p = origin + dir * (speed * age) + gravity * (0.5f * b.gravity * age * age);
                float h = b.size * 0.5f;
                engine::Vec3 corners[4] = {p - right * h - up * h, p + right * h - up * h, p + right * h + up * h,
                                           p - right * h + up * h};
                float alpha = b.color.a * (1 - age / b.lifetime);
                for (int k : {0, 1, 2, 0, 2, 3})
                    quads.push_back({corners[k].x, corners[k].y, corners[k].z, b.color.r, b.color.g, b.color.b, alpha});
            }
        }
    }
    if (quads.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawColoured(GL_TRIANGLES, quads, view, &world);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawLines(const CameraView& view, const std::vector<LineVertex>& lines) {
    if (lines.empty()) return;
    glViewport(view.x, view.y, view.width, view.height);
    drawColoured(GL_LINES, lines, view, nullptr);
}

void SceneRenderer::drawColoured(GLenum mode, const std::vector<LineVertex>& vertices, const CameraView& view,
                                 engine::World* fogOf) {
    const Shader& coloured = *coloured_[fogOf ? fogModeOf(*fogOf) : 0];
    coloured.use();
    setMatrix(coloured.uniform("uViewProjection"), view.viewProjection);
    if (fogOf) setFog(coloured, *fogOf, view);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(LineVertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(vertices.size()));
    glBindVertexArray(0);
}

const SceneRenderer::GpuMesh& SceneRenderer::upload(const std::shared_ptr<const engine::Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && !it->second.source.expired()) return it->second;
    if (it != meshes_.end()) {
        // The address was reused by a new mesh: the old buffers are stale.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
    }
    GpuMesh g;
    g.source = mesh;
    std::vector<float> interleaved;
    interleaved.reserve(mesh->vertices.size() * 6);
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        engine::Vec3 p = mesh->vertices[i];
        engine::Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : engine::Vec3{0, 1, 0};
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = GLsizei(mesh->indices.size());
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

void SceneRenderer::dropExpiredMeshes() {
    framesSinceSweep_ = 0;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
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
