/*
 * Checks the engine's rendering data without drawing to a window: camera choice and mapping,
 * primitive meshes, fog, effects, gizmos, debug lines and matrices. Most tests share
 * RenderFixture, which owns a World; they build objects in its scene, reach shared systems through
 * world.system and move time on with step or run. Expected values are worked out from the geometry
 * or obtained by a second route, so that mappings which must agree are compared with each other.
 * Timed tests depend on the exact number and length of their steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/gizmos.h"
#include "engine/render/matrix.h"
#include "engine/geometry/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/render/world_text.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Compares each component on its own, so the tolerance is per axis and not a distance. Callers
// pass a larger one where big coordinates lose float precision.
void expectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The scene reference is bound from world, so world has to stay declared first: members are
// initialised in that order.
struct RenderFixture : ::testing::Test {
    World world;
    Scene& scene = world.scene();

    Camera& camera(const char* name, const char* tag = "Untagged") {
        GameObject& o = scene.createObject(name);
        o.setTag(tag);
        return o.addComponent<Camera>();
    }
};

}  // namespace

TEST_F(RenderFixture, MainCameraIsTheEnabledTaggedOneAndPrefersTheName) {
    EXPECT_EQ(Camera::main(world), nullptr);

    Camera& untaggedByName = camera("Main Camera");
    Camera& disabled = camera("Cam A", "MainCamera");
    // Two separate ways to be out of use: here the component is switched off, below the object
    // that owns it.
    disabled.setEnabled(false);
    Camera& inactive = camera("Cam B", "MainCamera");
    inactive.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr) << "the name alone does not make a main camera";

    Camera& tagged = camera("Cam C", "MainCamera");
    EXPECT_EQ(Camera::main(world), &tagged);
    // Created after Cam C, so a search that stopped at the first tagged camera would return the
    // wrong one.
    Camera& taggedAndNamed = camera("Main Camera", "MainCamera");
    EXPECT_EQ(Camera::main(world), &taggedAndNamed) << "the name wins a tie, whatever the scene order";

    taggedAndNamed.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(world), &tagged);
    scene.destroy(tagged.gameObject());
    world.step(0.02f);
    // What remains is an untagged camera, a disabled one and two on inactive objects, and none of
    // these qualifies.
    EXPECT_EQ(Camera::main(world), nullptr);
    (void)untaggedByName;
}

TEST_F(RenderFixture, CamerasAreListedByDepthThenSceneOrder) {
    Camera& scope = camera("Scope");
    scope.depth = 2;
    Camera& main = camera("Main");
    main.depth = -1;
    // Shares depth 2 with Scope, so creation order decides between them. Main was made second but
    // comes first through its depth of -1, and the disabled camera is left out.
    Camera& other = camera("Other");
    other.depth = 2;
    Camera& off = camera("Off");
    off.setEnabled(false);
    EXPECT_EQ(Camera::allByDepth(world), (std::vector<Camera*>{&main, &scope, &other}));
}

TEST_F(RenderFixture, ScreenPointsMapToTheWorldWithTheOriginAtTheBottomLeft) {
    world.system<Screen>().setSize(800, 600);
    Camera& cam = camera("Main Camera", "MainCamera");
    cam.fieldOfView = 60;
    cam.transform().setPosition({1, 2, 3});
    cam.transform().setEulerAngles({0, 90, 0});  // looking along +X, so screen right is world -Z
    // The field of view is the full vertical angle, so half of it gives the half-height at depth
    // 1: tan 30° is about 0.577. The half-width is that times the aspect, about 0.770.
    const float t = std::tan(30 * kDeg2Rad);
    const float aspect = 800.0f / 600.0f;

    struct Case {
        Vec3 screen, world;
    };
    // Screen z is the depth in front of the camera. For the right edge at depth 2, x is 1 + 2 = 3
    // and z is 3 - 2 * 0.770, about 1.46.
    const Case cases[] = {
        {{400, 300, 5}, {6, 2, 3}},                        // centre, 5 ahead
        {{400, 600, 1}, {2, 2 + t, 3}},                    // top edge
        {{0, 0, 1}, {2, 2 - t, 3 + t * aspect}},           // bottom-left corner
        {{800, 300, 2}, {3, 2, 3 - 2 * t * aspect}},       // right edge
    };
    // Both directions are checked against hand-made values, since a round trip alone would miss an
    // error that cancels itself out.
    for (const Case& c : cases) {
        expectVec(cam.screenToWorldPoint(c.screen), c.world);
        expectVec(cam.worldToScreenPoint(c.world), c.screen);
    }
    // Round trip anywhere, including behind the camera's depth sign.
    for (Vec3 s : {Vec3{13, 577, 0.5f}, Vec3{799, 1, 250}, Vec3{300, 200, 40}})
        expectVec(cam.worldToScreenPoint(cam.screenToWorldPoint(s)), s, 2e-2f);
    // The camera stands at x = 1 and faces +X, so this point has a depth of -6.
    EXPECT_LT(cam.worldToScreenPoint({-5, 2, 3}).z, 0) << "a point behind the camera has negative depth";
}

TEST_F(RenderFixture, ViewportLimitsTheCameraToItsRectangle) {
    world.system<Screen>().setSize(1000, 500);
    Camera& cam = camera("Right Half");
    cam.viewportPosition = {0.5f, 0};
    cam.viewportSize = {0.5f, 1};
    // The aspect is that of the camera's own rectangle, 500 by 500 pixels, and not the 2:1 of the
    // whole screen.
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    // Pixel coordinates still count from the whole screen's corner, so the middle of the right
    // half is 750 and not 250.
    expectVec(cam.screenToWorldPoint({750, 250, 4}), {0, 0, 4});
    expectVec(cam.worldToScreenPoint({0, 0, 4}), {750, 250, 4});
}

TEST_F(RenderFixture, ScreenRayStartsOnTheNearPlaneThroughThePoint) {
    Camera& cam = camera("Cam");
    cam.nearClip = 0.5f;
    cam.transform().setPosition({0, 1, 0});
    cam.transform().setEulerAngles({10, 20, 0});
    Screen& s = world.system<Screen>();
    // Dividing by a float keeps the half pixel when a screen side is odd.
    Ray centre = cam.screenPointToRay({s.width / 2.0f, s.height / 2.0f});
    expectVec(centre.direction, cam.transform().forward());
    // The near plane is 0.5 ahead, and on the centre line the depth equals the distance along the
    // ray. Towards the edges the ray starts farther from the camera than that.
    expectVec(centre.origin, Vec3{0, 1, 0} + cam.transform().forward() * 0.5f);
    // A point on the same pixel but 30 deep must lie on the ray. The distance to it is measured
    // from the ray's origin, because the ray is slanted and starts at the near plane, so 30 would
    // be wrong.
    Vec3 target = cam.screenToWorldPoint({100, 600, 30});
    Ray r = cam.screenPointToRay({100, 600});
    expectVec(r.getPoint(distance(r.origin, target)), target, 1e-2f);
}

TEST(Mesh, PrimitivesAreClosedWellFormedAndWoundClockwiseFromTheFront) {
    struct Case {
        Mesh::Primitive kind;
        Vec3 halfExtent;
    };
    // Half sizes: the capsule and cylinder are 2 high and 1 wide, the plane is 10 by 10 without
    // height and the quad has no depth.
    const Case cases[] = {
        {Mesh::Primitive::Cube, {0.5f, 0.5f, 0.5f}},     {Mesh::Primitive::Sphere, {0.5f, 0.5f, 0.5f}},
        {Mesh::Primitive::Capsule, {0.5f, 1, 0.5f}},     {Mesh::Primitive::Cylinder, {0.5f, 1, 0.5f}},
        {Mesh::Primitive::Plane, {5, 0, 5}},             {Mesh::Primitive::Quad, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        auto m = Mesh::primitive(c.kind);
        SCOPED_TRACE(m->name());
        ASSERT_EQ(m->vertices.size(), m->normals.size());
        ASSERT_FALSE(m->indices.empty());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        // Starts inside out, so the first vertex replaces both bounds.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (Vec3 v : m->vertices)
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
        // The bounds must be reached and not just respected, so the round shapes need vertices at
        // their outermost points.
        expectVec(hi, c.halfExtent);
        expectVec(lo, -c.halfExtent);
        for (Vec3 n : m->normals) EXPECT_NEAR(n.magnitude(), 1, 1e-4f);
        int wrong = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], b = m->indices[i + 1], d = m->indices[i + 2];
            // Checked before the indices are used, since a bad one would read outside the arrays
            // below.
            ASSERT_LT(std::max({a, b, d}), m->vertices.size());
            // In this left-handed space (x right, y up, z forward) the cross product of a
            // clockwise triangle points at the viewer, so it must agree with the vertex normal. A
            // triangle without area gives zero and counts as wrong too.
            Vec3 face = cross(m->vertices[b] - m->vertices[a], m->vertices[d] - m->vertices[a]);
            if (dot(face, m->normals[a]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(Mesh::primitive(Mesh::Primitive::Quad)->normals[0], Vec3::back());
    // Equal results mean that requests for one primitive share a single mesh; the test of spawned
    // copies below relies on this when it compares a resolved mesh.
    EXPECT_EQ(Mesh::primitive(Mesh::Primitive::Cube), Mesh::primitive(Mesh::Primitive::Cube)) << "shared";
}

TEST(Environment, FogAmountFollowsItsMode) {
    struct Case {
        FogMode mode;
        float start, end, density, distance, amount;
    };
    // Linear fog is (distance - start) / (end - start), held between 0 and 1: at 60 that is 50 /
    // 100 = 0.5, while 5 and 500 fall outside and are clamped. The exponential modes agree at
    // distance 10, where density times distance is 1, so the row at 20 tells the square apart: 2
    // squared gives exp(-4).
    const Case cases[] = {
        {FogMode::Linear, 10, 110, 0, 5, 0},
        {FogMode::Linear, 10, 110, 0, 60, 0.5f},
        {FogMode::Linear, 10, 110, 0, 500, 1},
        {FogMode::Linear, 50, 50, 0, 50, 1},  // start == end: a wall of fog, no division by zero
        {FogMode::Exponential, 0, 0, 0.1f, 10, 1 - std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 0, 0, 0.1f, 10, 1 - std::exp(-1.0f)},
        {FogMode::ExponentialSquared, 0, 0, 0.1f, 20, 1 - std::exp(-4.0f)},
    };
    for (const Case& c : cases) {
        Environment e;
        e.fog = true;
        e.fogMode = c.mode;
        e.fogStartDistance = c.start;
        e.fogEndDistance = c.end;
        e.fogDensity = c.density;
        EXPECT_NEAR(e.fogAmount(c.distance), c.amount, 1e-5f) << int(c.mode) << " at " << c.distance;
    }
    // Fog is off unless asked for, and the amount is then 0 at any distance.
    Environment off;
    EXPECT_EQ(off.fogAmount(1000), 0);
}

TEST_F(RenderFixture, RenderSettingsStartAfreshWithEachScene) {
    auto& rs = world.system<RenderSettings>();
    rs.fog = true;
    rs.fogColor = Color::red();
    // The builder adds nothing, so fog found after loading could only be left over from the
    // previous scene.
    world.setSceneBuilder([](World&, const std::string&) {});
    world.loadSceneNow("Next");
    EXPECT_FALSE(world.system<RenderSettings>().fog);
    EXPECT_EQ(world.system<RenderSettings>().fogColor, Environment{}.fogColor);
}

TEST_F(RenderFixture, SpawnedCopiesKeepCameraParticleAndTextFields) {
    // The fields set below are given values of their own, so that one the copy failed to carry
    // over would show up as its default.
    GameObject& t = scene.createTemplate("Effect");
    auto& cam = t.addComponent<Camera>();
    cam.fieldOfView = 25;
    cam.depth = 3;
    auto& fx = t.addComponent<ParticleEffect>();
    fx.duration = 0.4f;
    fx.burst.count = 7;
    fx.burst.color = Color::red();
    auto& text = t.addComponent<WorldText>();
    text.text = "+2.5";
    text.color = Color::green();
    auto& mr = t.addComponent<MeshRenderer>();
    mr.primitive = Mesh::Primitive::Sphere;

    GameObject& copy = scene.spawn(t);
    EXPECT_EQ(copy.getComponent<Camera>()->fieldOfView, 25);
    EXPECT_EQ(copy.getComponent<Camera>()->depth, 3);
    EXPECT_EQ(copy.getComponent<ParticleEffect>()->duration, 0.4f);
    EXPECT_EQ(copy.getComponent<ParticleEffect>()->burst.count, 7);
    EXPECT_EQ(copy.getComponent<ParticleEffect>()->burst.color, Color::red());
    EXPECT_EQ(copy.getComponent<WorldText>()->text, "+2.5");
    EXPECT_EQ(copy.getComponent<WorldText>()->color, Color::green());
    // The copy carries the choice of primitive, and its mesh is looked up from that.
    EXPECT_EQ(copy.getComponent<MeshRenderer>()->resolvedMesh(), Mesh::primitive(Mesh::Primitive::Sphere));
}

TEST_F(RenderFixture, ParticlesPlayAtTheirTransformOnlyWhileActive) {
    GameObject& o = scene.createObject("GroundParticle");
    auto& fx = o.addComponent<ParticleEffect>();
    // Emission ends 0.5 s after play, and the last particles may live 0.3 s longer, so the effect
    // counts as playing for up to 0.8 s.
    fx.duration = 0.5f;
    fx.burst.lifetime = 0.3f;
    auto& ps = world.system<ParticleSystem>();

    o.setActive(false);
    fx.play();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(ps.plays().empty()) << "an inactive effect does not play";

    o.setActive(true);
    // Moves the clock to 0.1 s so that the recorded time differs from a default of 0. The position
    // is changed before play because the record takes it from the transform.
    world.run(5, 0.02f);
    o.transform().setPosition({4, 0, 9});
    fx.play();
    ASSERT_EQ(ps.plays().size(), 1u);
    EXPECT_EQ(ps.plays()[0].effect, "GroundParticle");
    EXPECT_NEAR(ps.plays()[0].time, 0.1f, 1e-5f);
    EXPECT_EQ(ps.plays()[0].position, (Vec3{4, 0, 9}));
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(ps.playing(), std::vector<ParticleEffect*>{&fx});

    world.run(30, 0.02f);  // 0.6 s: done emitting, particles still alive
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());
    // The effect is now 0.9 s old, past the 0.8 s at which its last particle can still be alive.
    world.run(15, 0.02f);  // past duration + lifetime
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(ps.playing().empty());

    fx.play();
    // stop ends the effect at once instead of letting live particles run out.
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    fx.loop = true;
    fx.play();
    // Four seconds, eight times the duration, so just the loop flag can keep it going.
    world.run(200, 0.02f);
    EXPECT_TRUE(fx.isPlaying()) << "a looping effect plays until stopped";
    o.setActive(false);
    EXPECT_FALSE(fx.isPlaying()) << "deactivation stops it";

    // The three plays made while active: the first, the one stopped at once and the looping one.
    // The refused play left no record, and neither did the repeats of the loop.
    EXPECT_EQ(ps.takePlays().size(), 3u);
    EXPECT_TRUE(ps.takePlays().empty()) << "taking empties the record";
}

TEST_F(RenderFixture, ParticlesPlayTheirChildrenAndOnActivationWhenAsked) {
    GameObject& root = scene.createObject("Blast");
    GameObject& smoke = scene.createObject("Smoke", &root);
    auto& rootFx = root.addComponent<ParticleEffect>();
    auto& smokeFx = smoke.addComponent<ParticleEffect>();
    // Starting the parent starts the child effect too, but the child gets no record of its own.
    rootFx.play();
    EXPECT_TRUE(smokeFx.isPlaying());
    auto& ps = world.system<ParticleSystem>();
    EXPECT_EQ(ps.takePlays().size(), 1u) << "one record per Play";

    GameObject& flash = scene.createObject("Flash");
    // Inactive while the component is added, so playOnAwake is already set when the activation
    // below acts on it.
    flash.setActive(false);
    flash.addComponent<ParticleEffect>().playOnAwake = true;
    flash.setActive(true);
    ASSERT_EQ(ps.plays().size(), 1u);
    EXPECT_EQ(ps.plays()[0].effect, "Flash");
}

namespace {
// Draws one shape in each of two colours and leaves the shared Gizmos::color red, which lets the
// test below see whether the pass restores it.
class PathDrawer : public Component {
public:
    void onGizmos() override {
        Gizmos::color = Color{0, 1, 1, 1};
        Gizmos::drawWireSphere({1, 2, 3}, 1);
        Gizmos::color = Color::red();
        Gizmos::drawLine({0, 0, 0}, {1, 2, 3});
    }
};
}  // namespace

TEST_F(RenderFixture, GizmoPassRecordsShapesWithTheirColours) {
    GameObject& o = scene.createObject("Path");
    o.addComponent<PathDrawer>();
    auto& rec = world.system<GizmoRecorder>();
    Gizmos::drawLine({}, {1, 1, 1});  // outside a pass: nothing kept
    EXPECT_TRUE(rec.gizmos().empty());

    // The pass calls onGizmos on the scene's active components and stores each shape with the
    // colour current at that moment, so a later change of colour does not repaint the sphere.
    const auto& shapes = rec.capture(world);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].kind, GizmoShape::Kind::WireSphere);
    EXPECT_EQ(shapes[0].a, (Vec3{1, 2, 3}));
    EXPECT_EQ(shapes[0].radius, 1);
    EXPECT_EQ(shapes[0].color, (Color{0, 1, 1, 1}));
    EXPECT_EQ(shapes[1].kind, GizmoShape::Kind::Line);
    EXPECT_EQ(shapes[1].b, (Vec3{1, 2, 3}));
    EXPECT_EQ(shapes[1].color, Color::red());
    EXPECT_EQ(Gizmos::color, Color::white()) << "the colour does not leak out of the pass";

    EXPECT_EQ(rec.capture(world).size(), 2u) << "each pass starts empty";
    o.setActive(false);
    EXPECT_TRUE(rec.capture(world).empty());
}

TEST_F(RenderFixture, DebugLinesLastTheirFrameOrTheirDuration) {
    auto& rec = world.system<GizmoRecorder>();
    world.step(0.02f);
    // The second vector of a ray is a direction and not an end point, so the recorded end is (0,
    // 1, 0) + (0, 0, 50) = (0, 1, 50).
    Debug::drawRay(world, {0, 1, 0}, {0, 0, 50}, Color{0, 1, 1, 1});
    Debug::drawLine(world, {0, 0, 0}, {1, 0, 0}, Color::red(), 0.1f);
    ASSERT_EQ(rec.debugLines().size(), 2u);
    EXPECT_EQ(rec.debugLines()[0].to, (Vec3{0, 1, 50}));
    EXPECT_EQ(rec.debugLines()[0].color, (Color{0, 1, 1, 1}));

    world.step(0.02f);
    ASSERT_EQ(rec.debugLines().size(), 1u) << "a line without duration shows for its frame only";
    EXPECT_EQ(rec.debugLines()[0].color, Color::red());
    // The red line is now 0.08 s old, still within its 0.1 s; the next three steps bring it to
    // 0.14 s and end it.
    world.run(3, 0.02f);
    EXPECT_EQ(rec.debugLines().size(), 1u);
    world.run(3, 0.02f);
    EXPECT_TRUE(rec.debugLines().empty());
}

TEST_F(RenderFixture, DrawingMatricesAgreeWithTheCameraMapping) {
    world.system<Screen>().setSize(640, 480);
    Camera& cam = camera("Cam");
    cam.nearClip = 0.5f;
    cam.farClip = 200;
    cam.fieldOfView = 40;
    cam.transform().setPosition({3, -1, 2});
    // Turns about all three axes, so a wrong order of rotation in the view matrix would show.
    cam.transform().setEulerAngles({15, -30, 5});
    // The view matrix stands on the right because it is applied to the point first.
    Mat4 viewProj = projectionMatrix(cam) * viewMatrix(cam);
    for (Vec3 w : {Vec3{3, -1, 12}, Vec3{-4, 6, 40}, Vec3{10, 0, 9}}) {
        Vec3 ndc = viewProj.transformPoint(w);
        Vec3 v = cam.worldToViewportPoint(w);
        // Projected coordinates run from -1 to 1 and viewport ones from 0 to 1, hence the shift
        // and the halving.
        EXPECT_NEAR((ndc.x + 1) / 2, v.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1) / 2, v.y, 1e-4f);
    }
    Vec3 ahead = cam.transform().position() + cam.transform().forward();
    // Depth runs from -1 on the near plane to 1 on the far one, and the two distances here are the
    // clip values set above.
    EXPECT_NEAR(viewProj.transformPoint(cam.transform().position() + cam.transform().forward() * 0.5f).z, -1, 1e-4f);
    EXPECT_NEAR(viewProj.transformPoint(cam.transform().position() + cam.transform().forward() * 200).z, 1, 1e-4f);
    // View space looks along +z, so a point one unit ahead lands at (0, 0, 1).
    expectVec(viewMatrix(cam).transformPoint(ahead), {0, 0, 1});

    GameObject& box = scene.createObject("Box");
    box.transform().setPosition({1, 2, 3});
    box.transform().setEulerAngles({0, 90, 0});
    box.transform().setLocalScale({2, 1, 1});
    // Scale comes first, then rotation, then position: 0.5 becomes 1 along x, the quarter turn
    // points it to -z, and the result is (1, 2, 2). Another order would give a different point.
    expectVec(worldMatrix(box.transform()).transformPoint({0.5f, 0, 0}), box.transform().transformPoint({0.5f, 0, 0}));
}

TEST_F(RenderFixture, ParticlesFlyOutInTheirConeAndFade) {
    GameObject& o = scene.createObject("Muzzle");
    o.transform().setPosition({0, 1, 0});
    auto& fx = o.addComponent<ParticleEffect>();
    fx.duration = 0.2f;
    fx.burst.count = 12;
    fx.burst.speed = 10;
    fx.burst.lifetime = 0.5f;
    fx.burst.spread = 20;
    EXPECT_TRUE(fx.particles().empty()) << "nothing before Play";
    fx.play();
    world.run(10, 0.02f);  // 0.2 s old
    auto ps = fx.particles();
    ASSERT_EQ(ps.size(), 12u);
    for (const Particle& p : ps) {
        Vec3 d = p.position - Vec3{0, 1, 0};
        // Particles keep a constant speed in a straight line: 10 * 0.2 s = 2 units from the start.
        EXPECT_NEAR(d.magnitude(), 2, 1e-3f);
        // The spread is the largest angle away from forward, not the full width of the cone; the
        // extra 0.01 allows for rounding.
        EXPECT_LE(angle(d, Vec3::forward()), 20.01f);
        // Opacity falls evenly over the lifetime: 1 - 0.2 / 0.5 = 0.6.
        EXPECT_NEAR(p.color.a, 0.6f, 1e-3f);
    }
    EXPECT_EQ(ps[3].position, fx.particles()[3].position) << "the same directions every time";

    fx.loop = true;
    // Playing again restarts the effect's clock, so the ages below count from here. A looping
    // effect sends a new burst each time its duration of 0.2 s passes.
    fx.play();
    world.run(15, 0.02f);  // 0.3 s: bursts at 0 and 0.2 alive
    EXPECT_EQ(fx.particles().size(), 24u);
    world.run(12, 0.02f);  // 0.54 s: the first burst died, 0.2 and 0.4 alive
    // Two bursts of 12 again, now 0.34 s and 0.14 s old; the first passed its 0.5 s lifetime.
    EXPECT_EQ(fx.particles().size(), 24u);
}
