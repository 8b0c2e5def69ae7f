// Floating damage numbers: the counter's overloads, the number's label,
// colour and push, fading, facing, and projectile hits in every display mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/collision.h"
#include "support/effects_scene.h"

using effects_test::EffectsScene;
using effects_test::kTick;
using engine::Color;
using engine::GameObject;
using engine::Vec3;
using Mode = PlayerCollisionScript::EnumChangeHPType;

namespace {

// Compares one component at a time, so a failure names the axis that is off. The default tolerance
// suits positions set directly; values read back through the physics pass a looser 1e-3.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The push a number got, read back as the velocity after one physics tick (mass 1).
Vec3 pushOf(GameObject& number) { return number.getComponent<engine::Rigidbody>()->velocity() / kTick; }

// A hit on the target by a live projectile at a contact point.
engine::Collision hitBy(GameObject& projectile, Vec3 point) {
    engine::Collision c;
    c.gameObject.reset(&projectile);
    // The normal points along -z, back towards a shot that arrives flying along +z.
    c.contacts.push_back({point, {0, 0, -1}});
    return c;
}

}  // namespace

// Any amount that isn't above zero is red, and only positive ones get a sign added. Zero shows as
// a plain "0", and negative zero must not come out as "-0".
TEST(FloatingNumbers, AmountTextAndSignColour) {
    struct Case {
        float delta;
        const char* text;
        Color color;
    } cases[] = {
        {2.5f, "+2.5", Color::green()}, {-3, "-3", Color::red()},  {0, "0", Color::red()},
        {-0.0f, "0", Color::red()},     {10, "+10", Color::green()}, {-7.25f, "-7.25", Color::red()},
    };
    for (const Case& c : cases) {
        EffectsScene s;
        // Text, colour and position are read without a step in between, so ChangeHP has to set
        // them during the call itself. The whole colour can be compared, alpha included, because
        // no fading has run yet.
        s.hp->ChangeHP(c.delta, {1, 2, 3});
        auto numbers = s.numbers();
        ASSERT_EQ(numbers.size(), 1u) << c.delta;
        EXPECT_EQ(EffectsScene::label(*numbers[0]).text, c.text);
        EXPECT_EQ(EffectsScene::label(*numbers[0]).color, c.color) << c.delta;
        expectNear(numbers[0]->transform().position(), {1, 2, 3});
    }
}

// An argument that is left out falls back on its own: a missing colour comes from the sign of the
// amount, a missing push is (0, 1, 0), and a missing text is the signed amount. So "force, text"
// with -2 shows "hi" in red and still uses the given push.
TEST(FloatingNumbers, EachOverloadPicksItsTextColourAndPush) {
    const Color blue = Color::blue();
    const Vec3 given{5, 0, 0}, fallback{0, 1, 0};
    struct Case {
        const char* name;
        std::function<void(HPScript&)> call;
        const char* text;
        Color color;
        Vec3 push;
    } cases[] = {
        {"force, colour", [&](HPScript& h) { h.ChangeHP(2, {}, given, 0, blue); }, "+2", blue, given},
        {"force", [&](HPScript& h) { h.ChangeHP(2, {}, given, 0); }, "+2", Color::green(), given},
        {"colour", [&](HPScript& h) { h.ChangeHP(-2, {}, blue); }, "-2", blue, fallback},
        {"position", [&](HPScript& h) { h.ChangeHP(-2, {}); }, "-2", Color::red(), fallback},
        {"text", [&](HPScript& h) { h.ChangeHP(2, {}, std::string("hi")); }, "hi", Color::green(), fallback},
        {"force, text", [&](HPScript& h) { h.ChangeHP(-2, {}, given, 0, std::string("hi")); }, "hi", Color::red(), given},
        {"all", [&](HPScript& h) { h.ChangeHP(2, {}, given, 0, blue, std::string("hi")); }, "hi", blue, given},
        {"colour, text", [&](HPScript& h) { h.ChangeHP(2, {}, blue, std::string("hi")); }, "hi", blue, fallback},
    };
    for (const Case& c : cases) {
        EffectsScene s;
        // Overloads without a force use the default scatter, which would move the push by up to
        // 0.5 per axis and break the exact comparison below. Overloads with a force pass their own
        // scatter of 0.
        s.hp->DefaultForceScatter = 0;
        c.call(*s.hp);
        // The push turns into velocity only in a physics tick: (5, 0, 0) gives 5 * 0.02 = 0.1
        // along x, which pushOf divides by the tick again.
        s.step();
        auto numbers = s.numbers();
        ASSERT_EQ(numbers.size(), 1u) << c.name;
        EXPECT_EQ(EffectsScene::label(*numbers[0]).text, c.text) << c.name;
        Color shown = EffectsScene::label(*numbers[0]).color;
        // Both colours are rebuilt from red, green and blue alone, so the check doesn't depend on
        // the alpha the number has by now.
        EXPECT_EQ(Color(shown.r, shown.g, shown.b), Color(c.color.r, c.color.g, c.color.b)) << c.name;
        expectNear(pushOf(*numbers[0]), c.push, 1e-3f);
        // The count starts at 0 and the cases add either 2 or -2, hence the absolute value.
        EXPECT_FLOAT_EQ(std::abs(s.hp->HP), 2) << c.name;
    }
}

// The overload without a position changes the count and spawns nothing: 10 - 4 + 1.5 = 7.5.
TEST(FloatingNumbers, DeltaAloneOnlyCounts) {
    EffectsScene s;
    s.hp->HP = 10;
    s.hp->ChangeHP(-4);
    s.hp->ChangeHP(1.5f);
    s.step();
    EXPECT_FLOAT_EQ(s.hp->HP, 7.5f);
    EXPECT_TRUE(s.numbers().empty());
}

TEST(FloatingNumbers, ScatterStaysWithinItsRangeOnEveryAxis) {
    EffectsScene s;  // default push (0, 1, 0), scatter 0.5
    // With the default push, x and z must lie within -0.5 to 0.5 and y within 0.5 to 1.5. The
    // extra 1e-3 in the checks absorbs rounding from reading the push back out of the velocity.
    for (int i = 0; i < 30; ++i) s.hp->ChangeHP(1, {});
    s.step();
    bool varied = false;
    Vec3 first = pushOf(*s.numbers().front());
    for (GameObject* n : s.numbers()) {
        Vec3 p = pushOf(*n);
        EXPECT_LE(std::abs(p.x), 0.5f + 1e-3f);
        EXPECT_LE(std::abs(p.y - 1), 0.5f + 1e-3f);
        EXPECT_LE(std::abs(p.z), 0.5f + 1e-3f);
        // Staying in range would also hold with no scatter at all, so at least one push has to
        // differ from the first.
        varied |= (p - first).magnitude() > 1e-3f;
    }
    EXPECT_TRUE(varied);
}

TEST(FloatingNumbers, FadeRemovesTheNumberOnTheExpectedTick) {
    struct Case {
        float fadeSpeed;
        // The counts fit an alpha that loses FadeSpeed * 0.02 of itself per tick until it is below
        // 0.005: at speed 1, 0.98^262 is 0.00503 and 0.98^263 is 0.00493; at 2.5, 0.95^104 is the
        // first power below it.
        int removedOnTick;  // 0: never
    } cases[] = {{1, 263}, {2.5f, 104}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        EffectsScene s;
        // Set on the template before the hit, because the number is spawned from it.
        s.numberTemplate->getComponent<HPParticleScript>()->FadeSpeed = c.fadeSpeed;
        s.hp->ChangeHP(-1, {}, Color(0.2f, 0.4f, 0.6f, 1));
        GameObject* number = s.numbers().at(0);
        s.step();  // its level start: no physics tick of its own yet
        // Numbers that never fade are watched for 400 ticks, well past the slowest removal at 263.
        int last = c.removedOnTick ? c.removedOnTick : 400;
        s.step(last - 1);
        ASSERT_EQ(s.numbers().size(), 1u) << c.fadeSpeed;
        Color shown = EffectsScene::label(*number).color;
        EXPECT_EQ(Color(shown.r, shown.g, shown.b), Color(0.2f, 0.4f, 0.6f)) << "fading keeps the colour";
        EXPECT_FLOAT_EQ(shown.a, number->getComponent<HPParticleScript>()->Alpha);
        // This may destroy the number, so from here the test asks the scene and leaves the pointer
        // alone.
        s.step();
        EXPECT_EQ(s.numbers().size(), c.removedOnTick ? 0u : 1u) << c.fadeSpeed;
    }
}

TEST(FloatingNumbers, NumbersFaceTheMainCameraAndOnlyFollowItUnlessJustOnStart) {
    for (bool justOnStart : {false, true}) {
        EffectsScene s;
        auto& face = *s.numberTemplate->getComponent<AlwaysFace>();
        face.JustOnStart = justOnStart;
        face.Speed = 1000;  // turns all the way every tick
        s.hp->ChangeHP(-1, {0, 0, 0});
        GameObject* number = s.numbers().at(0);
        // The target is already the scene's camera before the first step, so spawning has to fill
        // it in.
        EXPECT_EQ(number->getComponent<AlwaysFace>()->Target.get(), s.camera);
        s.step();
        expectNear(number->transform().forward(), {0, 0, -1});

        s.camera->transform().setPosition({10, 0, 0});
        s.step(2);
        // The number sits near the origin, so facing a camera at x = 10 means forward is +x. With
        // JustOnStart it keeps the direction it took at the start.
        expectNear(number->transform().forward(), justOnStart ? Vec3{0, 0, -1} : Vec3{1, 0, 0});
    }
}

TEST(FloatingNumbers, ProjectileHitsShowTheDisplayModeOfTheTarget) {
    const Color custom{0, 0, 1, 1};
    const Vec3 customForce{0, 0, 7};
    struct Case {
        Mode mode;
        float damage;
        const char* text;  // nullptr: nothing spawned
        Color color;
        Vec3 push;
    } cases[] = {
        {Mode::Normal, -4, "-4", Color::red(), {0, 1, 0}},
        {Mode::Normal, 3, "+3", Color::green(), {0, 1, 0}},
        {Mode::CustomColor, -4, "-4", custom, {0, 1, 0}},
        {Mode::CustomForce, -4, "-4", Color::red(), customForce},
        {Mode::CustomColorandForce, 3, "+3", custom, customForce},
        {Mode::CustomText, 3, "Custom Text", Color::green(), {0, 1, 0}},
        {Mode::CustomText, -3, "Custom Text", Color::red(), {0, 1, 0}},
        {Mode(7), -4, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        EffectsScene s;
        s.hp->DefaultForceScatter = 0;
        s.hits->ChangeHPType = c.mode;
        s.hits->CustomColor = custom;
        // The custom values are set for every case, so the modes that should ignore them are
        // tested against values that would show.
        s.hits->CustomForce = customForce;
        s.hits->CustomForceScatter = 0;
        GameObject& shot = s.world.scene().spawn(*s.projectileTemplate, {0, 0, 9}, {});
        shot.getComponent<ProjectileScript>()->Damage = c.damage;

        // Calls the handler directly, which keeps flight and physics contacts out of this test.
        s.hits->onCollision(hitBy(shot, {0.5f, 0.5f, 9.5f}));
        s.step();
        auto numbers = s.numbers();
        // A mode outside the handled ones drops the hit entirely: no number, and the damage isn't
        // counted either.
        if (!c.text) {
            EXPECT_TRUE(numbers.empty());
            EXPECT_FLOAT_EQ(s.hp->HP, 0);
            continue;
        }
        ASSERT_EQ(numbers.size(), 1u) << int(c.mode);
        EXPECT_EQ(EffectsScene::label(*numbers[0]).text, c.text);
        Color shown = EffectsScene::label(*numbers[0]).color;
        EXPECT_EQ(Color(shown.r, shown.g, shown.b), Color(c.color.r, c.color.g, c.color.b)) << int(c.mode);
        expectNear(pushOf(*numbers[0]), c.push, 1e-3f);
        EXPECT_FLOAT_EQ(s.hp->HP, c.damage) << "the damage is passed on unchanged";
    }
}

TEST(FloatingNumbers, OnlyProjectilesCount) {
    EffectsScene s;
    GameObject& rock = s.world.scene().createObject("Rock");
    rock.addComponent<ProjectileScript>().Damage = -5;  // carries damage but lacks the tag
    s.hits->onCollision(hitBy(rock, {}));
    s.step();
    EXPECT_TRUE(s.numbers().empty());
    EXPECT_FLOAT_EQ(s.hp->HP, 0);
}

TEST(FloatingNumbers, ProjectileBurstsOnceAndTheTargetStillReadsItsDamage) {
    EffectsScene s;
    GameObject& shot = s.world.scene().spawn(*s.projectileTemplate, {0, 0, 8}, engine::Quat::euler(0, 90, 0));
    shot.getComponent<engine::Rigidbody>()->setVelocity({0, 0, 20});
    // The shot destroys itself on impact, so its end is checked through a reference that turns
    // false; using the plain object after the steps would touch freed memory.
    engine::Ref<GameObject> shotRef = &shot;
    s.step(20);

    EXPECT_FALSE(shotRef) << "the projectile removed itself";
    auto explosions = s.named("Explosion");
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_NEAR(explosions[0]->transform().position().z, 9.4f, 0.5f);
    // The turn of 90 degrees differs from the flight direction, which shows that the burst takes
    // the shot's rotation and not its heading.
    EXPECT_EQ(explosions[0]->transform().rotation(), engine::Quat::euler(0, 90, 0));
    ASSERT_EQ(s.numbers().size(), 1u);
    EXPECT_EQ(EffectsScene::label(*s.numbers()[0]).text, "-1");
    EXPECT_FLOAT_EQ(s.hp->HP, -1);
}
