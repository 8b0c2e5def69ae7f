/*
 * Checks the rotation, vector and scalar helpers, the shortest text form of floats, and the seeded
 * random generator. Rotations are judged by what they do to axes or by the angle between them,
 * within a tolerance. Float text is compared exactly, first with chosen cases and then with the
 * standard library over a long fixed sequence of bit patterns.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>

#include "engine/math/math.h"
#include "engine/math/random.h"

using namespace engine;

namespace {
void expectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Math, EulerReadBackLiesInRangeAndRoundTrips) {
    struct Case { Vec3 in, out; };
    // Angles read back lie from 0 up to 360, so -10 returns as 350 and -5 as 355. A full turn must
    // return as 0; a result just under 360 would fail.
    const Case cases[] = {
        {{30, 45, 10}, {30, 45, 10}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{10, 200, -5}, {10, 200, 355}},
    };
    for (auto& c : cases) expectVec(Quat::euler(c.in).eulerAngles(), c.out, 2e-3f);
}

TEST(Math, EulerComposesRollThenPitchThenYaw) {
    Quat q = Quat::euler(30, 45, 10);
    // The rightmost factor acts first: roll by 10, then pitch by 30, then yaw by 45.
    Quat composed = Quat::angleAxis(45, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) * Quat::angleAxis(10, Vec3::forward());
    EXPECT_TRUE(q == composed);
    // Positive pitch turns the forward axis down; positive yaw turns it right.
    EXPECT_LT((Quat::euler(10, 0, 0) * Vec3::forward()).y, 0);
    EXPECT_GT((Quat::euler(0, 10, 0) * Vec3::forward()).x, 0);
}

TEST(Math, LookRotationFacesTheDirection) {
    // Straight up is parallel to the usual up axis and the last direction nearly so, which leaves
    // a cross product with little or no length to build on.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, 1, 0}, {0, -1, 0.001f}};
    for (Vec3 d : dirs) expectVec(Quat::lookRotation(d) * Vec3::forward(), d.normalized());
    // With +Y up and a level direction, the up axis stays up.
    expectVec(Quat::lookRotation({1, 0, 1}) * Vec3::up(), Vec3::up());
}

TEST(Math, InterpolationAndRotateTowards) {
    Quat a = Quat::identity(), b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(angle(a, slerp(a, b, 0.5f)), 45, 1e-2);
    EXPECT_NEAR(angle(a, lerp(a, b, 0.5f)), 45, 1e-2);  // symmetric case: nlerp halves too
    EXPECT_NEAR(angle(a, rotateTowards(a, b, 30)), 30, 1e-2);
    // A limit of 120 exceeds the 90 degrees between them, so the turn stops at b.
    EXPECT_TRUE(rotateTowards(a, b, 120) == b);
    EXPECT_NEAR(angle(a, b), 90, 1e-3);
}

TEST(Math, ThresholdsAndScalarHelpers) {
    EXPECT_TRUE(Vec3(1, 1, 1) == Vec3(1, 1, 1.000005f));
    EXPECT_FALSE(Vec3(1, 1, 1) == Vec3(1, 1, 1.0001f));
    // A length of 9e-6 counts as zero and gives the zero vector, while 2e-5 is still scaled to
    // length one.
    EXPECT_EQ(Vec3(0, 0, 9e-6f).normalized().sqrMagnitude(), 0.0f);
    EXPECT_NEAR(Vec3(0, 0, 2e-5f).normalized().z, 1.0f, 1e-6);
    // move-towards lands exactly on the target when closer than the step.
    Vec3 t{1, 2, 3};
    EXPECT_EQ(moveTowards(Vec3{1, 2, 2.9f}, t, 0.5f).z, 3.0f);
    EXPECT_FLOAT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(repeat(370, 360), 10);
    // Negative input wraps upwards, unlike a remainder that keeps the sign.
    EXPECT_FLOAT_EQ(repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(clamp(5.0f, 0.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
}

TEST(Math, ShortestFloatText) {
    struct Case { float v; const char* text; };
    const Case cases[] = {{20, "20"}, {2.5f, "2.5"}, {-3, "-3"}, {0.1f, "0.1"}, {-0.0f, "0"}, {100, "100"}, {0.2f, "0.2"}};
    for (auto& c : cases) EXPECT_EQ(shortestText(c.v), c.text);
}

TEST(Math, ShortestFloatTextChoosesTheShorterNotation) {
    struct Case { float v; const char* text; };
    // On equal length the plain form wins: 0.001 and 1e-03 both take five characters. 0.30000001
    // is the same float as 0.3, so the extra digits vanish.
    const Case cases[] = {{1e10f, "1e+10"}, {0.0001f, "1e-04"}, {0.001f, "0.001"}, {123456792.0f, "123456792"},
                          {1.5e-7f, "1.5e-07"}, {-2.5e20f, "-2.5e+20"}, {16777216.0f, "16777216"},
                          {3.4028235e38f, "3.4028235e+38"}, {1e-45f, "1e-45"}, {0.30000001f, "0.3"}};
    for (auto& c : cases) EXPECT_EQ(shortestText(c.v), c.text) << c.text;
}

#ifndef __EMSCRIPTEN__  // the browser build's libc++ has no floating-point to_chars to compare with
TEST(Math, ShortestFloatTextMatchesTheStandardLibrary) {
    // Every exponent, with mantissas from a fixed sequence.
    uint32_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned overflow wraps by definition, so the sequence is the same on each platform.
        state = state * 1664525u + 1013904223u;
        float v = std::bit_cast<float>(state);
        // Zero is left out because the library writes negative zero as "-0" where shortestText
        // gives "0".
        if (!std::isfinite(v) || v == 0.0f) continue;
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        ASSERT_EQ(shortestText(v), std::string(buf, end)) << std::bit_cast<uint32_t>(v);
    }
}
#endif

TEST(Math, RandomRangesAndDeterminism) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int x = a.range(0, 3);
        // Both generators must make the same calls in the same order, since each draw moves the
        // state on. The integer range excludes its upper bound; the float check allows it.
        EXPECT_EQ(x, b.range(0, 3));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 3);
        float f = a.range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.range(-1.0f, 1.0f));
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(a.range(5, 5), 5);
}
