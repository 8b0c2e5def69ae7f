// What the player hears of a shot and of a win, through the runner's record of
// every sound played: the struck surface where the bullet struck, the bolt
// worked after the shot, a near or far blast, coin ticks as the win screen's
// reward changes, and none of these with the sound switch off.
#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_client.h"

using namespace e2e;

namespace {

double distance(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>(),
                      a[2].get<double>() - b[2].get<double>());
}

std::vector<json> playsOf(const json& plays, const std::string& clip) {
    std::vector<json> out;
    for (const json& e : plays)
        if (e["clip"] == clip) out.push_back(e);
    return out;
}

// Level 1 begun, the scope open and the sound record emptied.
void startAiming(Runner& r, bool soundOn = true) {
    if (!soundOn) r.send({{"op", "prefs_set"}, {"key", "Sound"}, {"int", 1}});
    for (const json& request : startPlay()) r.send(request);
    r.send(openScope());
    r.step(30);
    r.send({{"op", "events"}, {"kind", "audio"}});
}

// Aims at the object and fires; returns what the aim's ray met.
json shoot(Runner& r, const std::string& path) {
    json aimed = r.send(aim(path));
    for (const json& request : fire()) r.send(request);
    return aimed;
}

json firstTagged(Runner& r, const std::string& tag) {
    json found = r.send({{"op", "find"}, {"tag", tag}})["value"];
    if (found.empty()) throw std::runtime_error("nothing tagged " + tag);
    return found[0];
}

TEST(SoundsPlay, EachImpactSoundsAsTheSurfaceStruckFromWhereItStruck) {
    struct Case {
        std::string target;  // a path, or a tag whose first object is aimed at
        std::string tag;     // what the ray should meet
        std::string clip;
    } cases[] = {
        {"Rifleman/Body", "Body", "audio/impacts/Flesh"},
        {"Rifleman/Head", "Head", "audio/impacts/Flesh"},
        {"#Car", "Car", "audio/impacts/Metal"},
        {"#TNT_Bomb_Box", "TNT_Bomb_Box", "audio/impacts/Wood"},
        {"#Building", "Building", "audio/impacts/Stone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Runner r;
        startAiming(r);
        std::string path = c.target[0] == '#' ? firstTagged(r, c.target.substr(1))["path"].get<std::string>() : c.target;
        json aimed = shoot(r, path);
        ASSERT_EQ(aimed["tag"], c.tag);
        r.step(2);
        json plays = r.send({{"op", "events"}, {"kind", "audio"}})["value"];
        auto impacts = playsOf(plays, c.clip);
        ASSERT_EQ(impacts.size(), 1u) << plays;
        EXPECT_LT(distance(impacts[0]["position"], aimed["point"]), 0.05) << "the enemies walk on between aim and shot";
        EXPECT_LT(std::max(impacts[0]["gain"][0].get<double>(), impacts[0]["gain"][1].get<double>()), 1.0)
            << "heard from the struck point, so quieter than at the ear";
        for (const char* other : {"audio/impacts/Flesh", "audio/impacts/Metal", "audio/impacts/Wood", "audio/impacts/Stone"})
            if (other != c.clip) {
                EXPECT_TRUE(playsOf(plays, other).empty()) << other;
            }
    }
}

// The bolt is worked once the kick is over, after every shot. (Level 1 is a
// town: its shot is the variant with echoes.)
TEST(SoundsPlay, TheBoltIsHeardAfterEachShot) {
    Runner r;
    startAiming(r);
    std::string building = firstTagged(r, "Building")["path"];
    shoot(r, building);
    r.advance(1.5);
    r.send(openScope());  // the shot closed it
    r.step(30);
    shoot(r, building);
    r.advance(1.5);
    json plays = r.send({{"op", "events"}, {"kind", "audio"}})["value"];
    auto shots = playsOf(plays, "audio/Sniper Shot Town");
    auto bolts = playsOf(plays, "audio/Bolt Cycle");
    ASSERT_EQ(shots.size(), 2u) << plays;
    ASSERT_EQ(bolts.size(), 2u) << plays;
    for (size_t k = 0; k < 2; ++k) {
        double after = bolts[k]["time"].get<double>() - shots[k]["time"].get<double>();
        EXPECT_GT(after, 0.3) << "after the kick, not with the shot";
        EXPECT_LT(after, 0.6);
    }
}

// A box across the map is heard as the far rumble, a nearer one as the blast.
// Each box is shot in a level of its own: one blast sets off the boxes near it.
TEST(SoundsPlay, ABoxBeyondTheFarDistanceBlowsWithTheFarSound) {
    int near = 0, far = 0;
    for (size_t k = 0;; ++k) {
        Runner r;
        startAiming(r);
        json boxes = r.send({{"op", "find"}, {"tag", "TNT_Bomb_Box"}})["value"];
        if (k == boxes.size()) break;
        json camera = firstTagged(r, "MainCamera")["position"];
        double farDistance = r.get("@TNT_Blast_Sound/AudioSource.farDistance");
        bool isFar = distance(boxes[k]["position"], camera) > farDistance;
        ASSERT_EQ(shoot(r, boxes[k]["path"])["tag"], "TNT_Bomb_Box");
        r.step(2);
        json plays = r.send({{"op", "events"}, {"kind", "audio"}})["value"];
        EXPECT_EQ(playsOf(plays, "audio/TNT Blast").size(), isFar ? 0u : 1u) << boxes[k]["path"];
        EXPECT_EQ(playsOf(plays, "audio/Explosion Far").size(), isFar ? 1u : 0u) << boxes[k]["path"];
        (isFar ? far : near) += 1;
    }
    EXPECT_GT(near, 0) << "level 1 has a box on each side of the far distance";
    EXPECT_GT(far, 0);
}

// Level 1 won by its final head shot: the bar sweeps its fields under the
// open win screen and each change ticks, never two ticks closer than the gap.
TEST(SoundsPlay, TheWinScreensRewardTicksAsItChanges) {
    Runner r;
    for (const json& request : startPlay()) r.send(request);
    r.set("GameManager.Total_Enemy", 1);
    r.set("GameManager.Enemy_Total_Health", 100);
    r.send(openScope());
    r.step(30);
    shoot(r, "Rifleman/Head");
    r.advance(6);
    ASSERT_EQ(r.get("GameManager.Win_Screen.active"), true);
    r.send({{"op", "events"}, {"kind", "audio"}});
    r.advance(2);
    auto ticks = playsOf(r.send({{"op", "events"}, {"kind", "audio"}})["value"], "audio/Coin Tick");
    double gap = r.get("@Coin_Tick_Sound/Reward_Ticks.Min_Gap");
    EXPECT_GE(ticks.size(), 6u) << "two sweeps of seven fields";
    for (size_t k = 1; k < ticks.size(); ++k)
        EXPECT_GE(ticks[k]["time"].get<double>() - ticks[k - 1]["time"].get<double>(), gap - 1e-4);
    for (const json& t : ticks) EXPECT_LE(std::max(t["gain"][0].get<double>(), t["gain"][1].get<double>()), 0.6);

    r.send({{"op", "events"}, {"kind", "audio"}});
    r.send(call("@Sniper/CameraRotate", "Watch_Ad"));
    r.advance(1);
    EXPECT_EQ(playsOf(r.send({{"op", "events"}, {"kind", "audio"}})["value"], "audio/Coin Tick").size(), 1u)
        << "the total multiplied once, then the bar stays still";
}

TEST(SoundsPlay, WithTheSoundSwitchOffNoImpactBoltOrTickPlays) {
    Runner r;
    startAiming(r, false);
    ASSERT_EQ(shoot(r, firstTagged(r, "Car")["path"])["tag"], "Car");
    r.advance(1.5);
    r.send(openScope());
    r.step(30);
    r.set("GameManager.Total_Enemy", 1);
    r.set("GameManager.Enemy_Total_Health", 100);
    shoot(r, "Rifleman/Head");
    r.advance(8);
    ASSERT_EQ(r.get("GameManager.Win_Screen.active"), true);
    r.send(call("@Sniper/CameraRotate", "Watch_Ad"));
    r.advance(1);
    json plays = r.send({{"op", "events"}, {"kind", "audio"}})["value"];
    for (const json& e : plays) {
        std::string clip = e["clip"];
        bool ours = clip.rfind("audio/impacts/", 0) == 0 || clip == "audio/Bolt Cycle" || clip == "audio/Coin Tick";
        EXPECT_FALSE(ours) << clip << " plays with the sound switch off";
    }
}

}  // namespace
