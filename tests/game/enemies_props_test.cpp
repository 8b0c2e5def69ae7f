// Path roots, shot points and balloons.
#include <gtest/gtest.h>

#include "engine/render/gizmos.h"
#include "game/enemies/air_ballon_movement.h"
#include "support/enemies_scene.h"

using enemies_test::EnemyScene;
using engine::GameObject;
using engine::GizmoShape;
using engine::Vec3;

namespace {

struct PathScene {
    engine::World world;
    GameObject* root;
    GameObject *a, *b, *c;
    WaypointCreate* path;

    PathScene() {
        auto& scene = world.scene();
        root = &scene.createObject("Path");
        a = &scene.createObject("A", root);
        b = &scene.createObject("B", root);
        c = &scene.createObject("C", root);
        a->transform().setPosition({0, 0, 0});
        b->transform().setPosition({5, 0, 0});
        c->transform().setPosition({5, 0, 5});
        // Added after the children, so they already exist when the component first fills its list.
        path = &root->addComponent<WaypointCreate>();
    }
    std::vector<GameObject*> listed() const {
        std::vector<GameObject*> out;
        // A destroyed child comes out as a null pointer, which keeps its place in the list visible
        // to the tests.
        for (auto& r : path->waypoint) out.push_back(r.get());
        return out;
    }
    // Capturing runs the drawing code, and drawing also brings the waypoint list up to date, so
    // the tests call this even where they ignore the shapes.
    std::vector<GizmoShape> draw() { return world.system<engine::GizmoRecorder>().capture(world); }
};

int count(const std::vector<GizmoShape>& shapes, GizmoShape::Kind kind) {
    int n = 0;
    for (auto& s : shapes) n += s.kind == kind;
    return n;
}

}  // namespace

TEST(Waypoints, DrawingListsChildrenInOrderWithSpheresAndLines) {
    PathScene p;
    // Emptied so that a full list afterwards can only have come from drawing.
    p.path->waypoint.clear();
    auto shapes = p.draw();
    EXPECT_EQ(p.listed(), (std::vector<GameObject*>{p.a, p.b, p.c}));
    ASSERT_EQ(count(shapes, GizmoShape::Kind::WireSphere), 3);
    // The drawn path is open: three points give two lines, with none from C back to A.
    ASSERT_EQ(count(shapes, GizmoShape::Kind::Line), 2);
    for (auto& s : shapes) {
        if (s.kind == GizmoShape::Kind::WireSphere) {
            EXPECT_EQ(s.radius, 1);
            EXPECT_EQ(s.color, engine::Color(0, 1, 1, 1));
        } else {
            EXPECT_EQ(s.color, engine::Color(1, 0, 0, 1));
        }
    }
    // Shape 0 is the sphere at A, and the line from A to B follows it directly, before the sphere
    // at B.
    EXPECT_EQ(shapes[1].a, Vec3(0, 0, 0));
    EXPECT_EQ(shapes[1].b, Vec3(5, 0, 0));
}

TEST(Waypoints, ListKeepsFirstSeenOrderAndDeletedChildrenLeaveAGap) {
    PathScene p;
    EXPECT_EQ(p.listed(), (std::vector<GameObject*>{p.a, p.b, p.c})) << "filled when the level is placed";
    // Taking A out and putting it back makes the child order B, C, A, while the list must stay A,
    // B, C.
    p.a->transform().setParent(nullptr);
    p.a->transform().setParent(&p.root->transform());  // now the last child
    p.draw();
    EXPECT_EQ(p.listed(), (std::vector<GameObject*>{p.a, p.b, p.c}));

    p.world.scene().destroy(*p.b);
    // Destroying is deferred, so the object has to be flushed before its slot reads as empty.
    p.world.scene().flushDestroyed();
    auto shapes = p.draw();
    ASSERT_EQ(p.path->waypoint.count(), 3);
    EXPECT_FALSE(p.path->waypoint[1]);
    EXPECT_EQ(count(shapes, GizmoShape::Kind::WireSphere), 2);
    // The list is now A, gap, C. Both neighbours of the gap keep their spheres, but A is not
    // joined to C across it.
    EXPECT_EQ(count(shapes, GizmoShape::Kind::Line), 0) << "no line to or from the gap";
}

TEST(ShotPoints, PublishedAsTheSameListWithTheCameraSecond) {
    EnemyScene s;
    s.world.step(0.02f);
    auto& published = s.gm->Target_Player;
    ASSERT_EQ(published.count(), 4);
    // Compares the identity of the list, not just its contents: the game manager shares the list
    // instead of holding a copy.
    EXPECT_TRUE(published.sameList(s.world.scene().find("Shot Points")->getComponent<Random_Point_Create>()->Random_Point));
    EXPECT_EQ(published[0].object(), s.shotPoints[0]);
    // The camera stands in slot 1, which is why the firing tests treat a shot at point 1 as a shot
    // at the player.
    EXPECT_EQ(published[1].object(), s.camera);
    EXPECT_EQ(published[2].object(), s.shotPoints[2]);
    EXPECT_EQ(published[3].object(), s.shotPoints[3]);
}

TEST(Balloon, DriftsBackAndForthFacingTheCamera) {
    EnemyScene s;
    auto& balloon = s.world.scene().createObject("Balloon");
    balloon.transform().setPosition({20, 0, 30});
    auto& drift = balloon.addComponent<Air_Ballon_Movement>();
    // x and z equal the starting position, so the drift is purely vertical, from 0 to 2 and back.
    drift.Move_Value = {20, 2, 30};
    drift.Time = 4;
    // One way takes 4 s, so samples 2 s apart read 1, 2, 1, 0, 1. The extra first frame shifts
    // them by about 0.01, within the tolerance of 0.05.
    const float heights[] = {1, 2, 1, 0, 1};
    s.world.step(0.02f);
    for (float expected : heights) {
        s.run(2.0f);
        EXPECT_NEAR(balloon.transform().localPosition().y, expected, 0.05f);
        const Vec3 toCamera = (s.camera->transform().position() - balloon.transform().position()).normalized();
        EXPECT_GT(dot(balloon.transform().forward(), toCamera), 0.999f);
    }
}
