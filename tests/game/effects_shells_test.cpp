// The sniper's spent cases: thrown from the port along its own axes with a
// spin, falling, gone after their life, and a small pool reused oldest first.
#include <gtest/gtest.h>

#include "engine/math/quat.h"
#include "engine/scene/world.h"
#include "game/effects/shell_ejector.h"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kFrame = 0.02f;

struct ShellScene {
    engine::World world;
    // The references are bound from world in declaration order, so world has to stay the first
    // member.
    GameObject& port = world.scene().createObject("Eject");
    Shell_Ejector& shells = world.scene().createObject("Shells").addComponent<Shell_Ejector>();

    ShellScene() {
        port.transform().setPositionAndRotation({1, 2, 3}, engine::Quat::euler(0, 90, 0));  // its right is world -z
        shells.Shell = &world.scene().createTemplate("Case");
        shells.Eject_Port = &port.transform();
        shells.Pool = 2;
        // Read in the port's axes: 2 along its right and 1 up. Five frames of 0.02 s carry a case
        // about 0.2 along world -z, past the 0.15 the first test asks for.
        shells.Throw = {2, 1, 0};
        shells.Spin = {0, 0, 720};
        shells.Life = 0.5f;
    }
    std::vector<GameObject*> cases(bool activeOnly) {
        std::vector<GameObject*> found;
        // Copies carry the template's name, which is how they are found. A destroyed object can
        // stay listed until it is flushed, hence the isDestroyed check.
        for (auto& o : world.scene().objects())
            if (o->name() == "Case" && !o->isDestroyed() && (!activeOnly || o->activeSelf())) found.push_back(o.get());
        return found;
    }
};

TEST(Shells, AreThrownOutOfThePortSpinningFallAndGo) {
    ShellScene s;
    s.shells.eject();
    s.world.step(kFrame);
    auto flying = s.cases(true);
    ASSERT_EQ(flying.size(), 1u);
    engine::Transform& shell = flying[0]->transform();
    const Vec3 port = s.port.transform().position();
    const engine::Quat startTurn = s.port.transform().rotation();
    s.world.run(5, kFrame);
    const Vec3 out = shell.position() - port;
    EXPECT_LT(out.z, -0.15f) << "out along the port's right";
    EXPECT_GT(out.y, 0) << "and up at first";
    // 0.1 s at 720 degrees a second is about 72 degrees of turn, well past 30.
    EXPECT_GT(engine::angle(startTurn, shell.rotation()), 30) << "spinning";
    s.world.run(15, kFrame);
    EXPECT_LT(shell.position().y, port.y) << "falling";
    // 1 + 5 + 15 + 6 steps make 27 frames, or 0.54 s, just over the life of 0.5 s.
    s.world.run(6, kFrame);
    EXPECT_TRUE(s.cases(true).empty()) << "gone after its life";

    s.world.clock().timeScale = 0;
    s.shells.eject();
    // At time scale 0 these steps advance no game time, so the case must still sit exactly on the
    // port.
    s.world.run(10, kFrame);
    EXPECT_EQ(s.cases(true).at(0)->transform().position(), port) << "held while the game is paused";
}

TEST(Shells, APoolOfCasesIsMadeOnceAndTheOldestIsThrownAgain) {
    ShellScene s;
    s.shells.eject();
    s.world.run(5, kFrame);
    s.shells.eject();
    s.world.run(5, kFrame);
    s.shells.eject();  // both in the air: the first goes again from the port
    s.world.step(kFrame);
    EXPECT_EQ(s.cases(false).size(), 2u);
    ASSERT_EQ(s.cases(true).size(), 2u);
    float nearest = 1e9f;
    for (GameObject* c : s.cases(true))
        nearest = std::min(nearest, engine::distance(c->transform().position(), s.port.transform().position()));
    // A case one frame old has gone about 0.045. The one thrown second is six frames old and more
    // than 0.2 away, so a case this near must have been restarted at the port.
    EXPECT_LT(nearest, 0.1f);
}

}  // namespace
