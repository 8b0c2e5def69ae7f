#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/decals.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

Decal decal(Vec3 position, Vec3 normal = {0, 1, 0}, float size = 0.3f, float life = 10, float fade = 2) {
    Decal d;
    d.position = position;
    d.normal = normal;
    d.size = size;
    d.life = life;
    d.fade = fade;
    return d;
}

}  // namespace

// A decal is laid where a shot struck; it shows fully, fades over the last
// seconds of its life and is gone once the frame that ends it is over.
TEST(Decals, ADecalShowsFadesAndIsLetGoWhenItsLifeEnds) {
    World world;
    auto& pool = world.system<DecalPool>();
    ASSERT_TRUE(pool.place(decal({1, 0, 2}, {0, 3, 0}, 0.5f, 4, 2), world.clock().time));
    const Decal& hole = pool.all().front();
    EXPECT_FLOAT_EQ(hole.normal.y, 1);  // the surface direction is kept as a unit vector
    EXPECT_FLOAT_EQ(hole.opacity(1.5f), 1);
    EXPECT_FLOAT_EQ(hole.opacity(3), 0.5f);
    EXPECT_EQ(pool.showing(3.9f).size(), 1u);
    EXPECT_EQ(pool.showing(4).size(), 0u);

    world.run(60, 1.0f / 20);  // three seconds: still there
    EXPECT_EQ(pool.all().size(), 1u);
    world.run(30, 1.0f / 20);
    EXPECT_TRUE(pool.all().empty());
}

TEST(Decals, AFullPoolGivesUpItsOldestFirst) {
    DecalPool pool;
    pool.setCapacity(3);
    for (int i = 0; i < 4; ++i) pool.place(decal({float(i), 0, 0}), float(i));
    ASSERT_EQ(pool.all().size(), 3u);
    EXPECT_EQ(pool.all().front().position.x, 1);
    EXPECT_EQ(pool.all().back().position.x, 3);
    pool.setCapacity(1);
    ASSERT_EQ(pool.all().size(), 1u);
    EXPECT_EQ(pool.all().front().position.x, 3);  // the newest stays
    pool.setCapacity(0);
    EXPECT_FALSE(pool.place(decal({}), 5));
    EXPECT_TRUE(pool.all().empty());
}

TEST(Decals, ADecalWithoutASurfaceSizeOrLifeIsNotLaid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Decal bad[] = {decal({}, {0, 0, 0}), decal({}, {0, 1, 0}, 0), decal({}, {0, 1, 0}, -1),
                         decal({}, {0, 1, 0}, nan), decal({}, {0, 1, 0}, 0.3f, 0), decal({}, {0, 1, 0}, 0.3f, nan)};
    DecalPool pool;
    for (const Decal& d : bad) EXPECT_FALSE(pool.place(d, 0));
    EXPECT_TRUE(pool.all().empty());
}
