#include <gtest/gtest.h>

#include "engine/math/math.h"

using namespace engine;

TEST(Math, EulerRoundTripInStatedOrder) {
    Quat q = Quat::euler(30, 45, 10);
    Vec3 e = q.eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    // Roll first, then pitch, then yaw.
    Quat composed = Quat::angleAxis(45, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) * Quat::angleAxis(10, Vec3::forward());
    EXPECT_TRUE(q == composed);
}
