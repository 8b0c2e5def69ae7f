// Recording a run of the world and replaying it: the input feed's events and
// the frame times come back in order, and the replay reaches the same state
// bit for bit, or says at which frame it left the recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/replay/recording.h"
#include "engine/replay/state_hash.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Follows the first touch and rolls the world's dice each frame, so both the
// input and the random sequence show in the state.
class Dragger : public Component {
public:
    // Counts presses in ones and pause requests in hundreds, so one number shows both: one press
    // and one pause give 101.
    int Taps = 0;
    float Roll = 0;
    void onTick() override {
        Input& input = world().system<Input>();
        for (const Touch& t : input.touches()) {
            if (t.phase == TouchPhase::Began) ++Taps;
            // Adds a hundredth of the touch's movement, so a drag by (30, -7) moves the object by
            // (0.3, -0.07). The position sums up all the moves, and one altered event shows in
            // every later frame.
            transform().setLocalPosition(transform().localPosition() + Vec3{t.deltaPosition.x, t.deltaPosition.y, 0} * 0.01f);
        }
        if (input.pauseRequested()) Taps += 100;
        // One draw per tick: a replay that starts from another seed or runs a different number of
        // frames ends with another Roll.
        Roll = world().random().value();
    }
};
LONGSHOT_REGISTER_COMPONENT(Dragger) { type.field("Taps", &Dragger::Taps).field("Roll", &Dragger::Roll); }

struct HandScene {
    World world;
    HandScene() {
        // Seeded before the first frame, so that a recorded and a replayed world built from this
        // struct draw the same sequence.
        world.random().seed(5);
        world.system<Input>().setMouseAsTouch(true);
        world.scene().createObject("Hand").addComponent<Dragger>();
    }
};

class Replay : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time from writing to
    // each other's recording.
    void SetUp() override { file = fs::temp_directory_path() / ("longshot-replay-" + std::to_string(getpid()) + ".rec"); }
    void TearDown() override { fs::remove(file); }

    // A window's frames: events, then the frame time it measured.
    void record(HandScene& run) {
        Recorder& r = run.world.system<Recorder>();
        std::string error;
        // A failed ASSERT returns from the function without a value, so this helper has to stay
        // void.
        ASSERT_TRUE(r.start(run.world, file.string(), {{"what", "a drag"}}, true, error)) << error;
        Input& input = run.world.system<Input>();
        const float frameTimes[] = {0.016f, 0.017f, 0.033f, 0.016f, 0.25f, 0.001f, 0.016f};
        for (int i = 0; i < 7; ++i) {
            if (i == 1) input.mouseDown({100, 100});
            // Frames 2, 3 and 4 drag through (160, 86), (190, 79) and (220, 72). Events go in
            // before the step, so the frame that follows sees them.
            if (i > 1 && i < 5) input.mouseMove({100.0f + 30 * i, 100.0f - 7 * i});
            if (i == 5) input.mouseUp({200, 70});
            if (i == 6) input.requestPause();
            // The recorder is given the frame time before the world runs the frame with that same
            // value.
            r.step(frameTimes[i]);
            run.world.step(frameTimes[i]);
        }
        r.finish();
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }

    fs::path file;
};

TEST_F(Replay, InputAndFrameTimesReplayToTheSameStateBitForBit) {
    HandScene recorded;
    record(recorded);
    auto* hand = recorded.world.scene().find("Hand")->getComponent<Dragger>();
    EXPECT_EQ(hand->Taps, 101);  // one press, shown as a touch too, and the pause

    HandScene replayed;
    Replayer& replayer = replayed.world.system<Replayer>();
    std::string error;
    ASSERT_TRUE(replayer.open(file.string(), error)) << error;
    EXPECT_EQ(replayer.header()["what"], "a drag");
    // The replayed scene is freshly built and has run no frame yet; open has to succeed before
    // begin.
    replayer.begin(replayed.world, nullptr);
    // Frame by frame, as a window paints it.
    int frames = 0;
    while (replayer.playFrame()) ++frames;
    EXPECT_EQ(frames, 7);
    EXPECT_TRUE(replayer.reachedEnd()) << replayer.divergence();
    EXPECT_EQ(replayer.divergence(), "");
    // Compared exactly, with no tolerance: the claim is equality bit for bit, and a near match
    // would hide a drift.
    EXPECT_EQ(stateHash(replayed.world), stateHash(recorded.world));
    EXPECT_EQ(replayed.world.scene().find("Hand")->transform().localPosition(), recorded.world.scene().find("Hand")->transform().localPosition());
    EXPECT_EQ(replayed.world.clock().unscaledTime, recorded.world.clock().unscaledTime);
}

TEST_F(Replay, AChangedRunSaysAtWhichFrameItLeftTheRecording) {
    HandScene recorded;
    record(recorded);
    struct Case {
        const char* name;
        void (*change)(std::vector<std::string>&);
        std::string divergence;
    };
    const Case cases[] = {
        {"a frame time", [](std::vector<std::string>& l) {
             // Only 0.033 begins with 0.03 among the recorded times. It is the third one, hence
             // frame 3 in the message, which counts from one.
             for (auto& s : l)
                 if (s.starts_with(R"({"step":0.03)")) s = R"({"step":0.034})";
         }, "frame 3: the state differs from the recording's"},
        {"a move", [](std::vector<std::string>& l) {
             // Puts a 1 in front of the x value, so 160 turns into 1160. The break limits the edit
             // to the first move, which belongs to the third frame.
             for (auto& s : l)
                 if (s.find("touchMove") != std::string::npos) { s.replace(s.find("\"x\":"), 4, "\"x\":1"); break; }
         }, "frame 3: the state differs from the recording's"},
        {"a missing frame", [](std::vector<std::string>& l) {
             // Drops the step of the fifth frame, the one of 0.25, and leaves the lines around it.
             // The loop stops there because erasing shifts the indices.
             for (size_t i = 0; i < l.size(); ++i)
                 if (l[i].starts_with(R"({"step":0.25)")) { l.erase(l.begin() + long(i)); break; }
         }, "frame 5: the recording ran a frame the replay did not"},
        {"a field only", [](std::vector<std::string>& l) {
             // The last line closes the recording with the frame count and a hash. Keeping the
             // count at 7 and changing the hash leaves every frame matching, so only the end check
             // can fail.
             l.back() = R"({"end":7,"hash":"0123456789abcdef"})";
         }, "end at frame 7: every frame matched, but the components' fields differ from the recording's"},
    };
    auto original = lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = original;
        c.change(changed);
        {
            // The inner block closes the stream before the replayer opens the file, so every line
            // is written out by then. Opening it also empties the file of the previous case's
            // text.
            std::ofstream out(file);
            for (auto& l : changed) out << l << "\n";
        }
        HandScene replayed;
        Replayer& replayer = replayed.world.system<Replayer>();
        std::string error;
        ASSERT_TRUE(replayer.open(file.string(), error));
        replayer.begin(replayed.world, nullptr);
        EXPECT_FALSE(replayer.playAll());
        EXPECT_EQ(replayer.divergence(), c.divergence);
    }
}

}  // namespace
