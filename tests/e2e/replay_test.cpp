// Record and replay: a level the demo bot plays is recorded and played back
// by the runner to the same end state, bit for bit; a recording the replay
// cannot follow says at which frame it left it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/headless_client.h"

namespace fs = std::filesystem;
using e2e::json;

namespace {

// Runs the headless program as a child process and judges it only by its exit code and standard
// output. Each test first makes a recording in the fixture's folder, then hands that file, whole
// or altered, to a second run that replays it. Recordings are handled as plain lines, so a test
// can change one of them and write the rest back as they were. The expected exit codes are 0 for a
// replay that matches, 1 for one that diverges or is cut short and 2 for a missing recording.
struct Ran {
    int exitCode;
    std::string output;
};

// The command goes through the shell, so args may carry a redirection such as "< script". Error
// output is dropped, leaving failure messages with standard output alone. A child ended by a
// signal has no exit code and gives -1, which no test expects.
Ran headless(const std::string& args) {
    std::string command = e2e::kHeadless + " " + args + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A file that cannot be opened gives an empty list, so callers check the size before using front()
// or back().
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (auto& l : lines) out << l << "\n";
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("longshot-replay-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Replay, ABotPlayedLevelReplaysToTheSameEndState) {
    fs::path recording = dir / "level2.rec";
    Ran played = headless("demo --level 2 --seed 3 --record " + recording.string());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    ASSERT_NE(played.output.find("Summary: "), std::string::npos) << played.output;

    auto lines = linesOf(recording);
    ASSERT_GT(lines.size(), 100u);
    json header = json::parse(lines.front());
    EXPECT_EQ(header["longshot-replay"], 1);
    EXPECT_EQ(header["seed"], 3);
    json end = json::parse(lines.back());
    // Stops here if the last line is no end record, since its frame and hash build the expected
    // text below.
    ASSERT_TRUE(end.contains("end")) << lines.back();

    Ran replayed = headless("run --replay " + recording.string());
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.output, "replay of " + recording.string() + ": the same state to frame " + std::to_string(end["end"].get<int>()) +
                                   ", end state " + end["hash"].get<std::string>() + "\n");
}

TEST_F(Replay, AReplayThatLeavesTheRecordingSaysAtWhichFrame) {
    fs::path recording = dir / "level1.rec";
    ASSERT_EQ(headless("demo --level 1 --record " + recording.string()).exitCode, 0);
    auto lines = linesOf(recording);

    // The 100th frame's request asks for two frames: the replay runs frame 101 the recording did not.
    std::vector<std::string> longer = lines;
    int steps = 0;
    // The count goes up only on lines equal to a plain step, so just the 100th is replaced and
    // later ones stay.
    for (auto& l : longer)
        if (l == R"({"line":"{\"op\":\"step\"}"})" && ++steps == 100) l = R"({"line":"{\"op\":\"step\",\"frames\":2}"})";
    writeLines(dir / "longer.rec", longer);
    Ran a = headless("run --replay " + (dir / "longer.rec").string());
    EXPECT_EQ(a.exitCode, 1);
    EXPECT_NE(a.output.find(" diverges: frame 101"), std::string::npos) << a.output;

    // A changed frame hash: the state after frame 40 is not what was recorded.
    std::vector<std::string> changed = lines;
    // The comma in the prefix keeps frames 400 and up from matching.
    for (auto& l : changed)
        if (l.starts_with(R"({"frame":40,)")) l = R"({"frame":40,"hash":"0000000000000000"})";
    writeLines(dir / "changed.rec", changed);
    Ran b = headless("run --replay " + (dir / "changed.rec").string());
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_NE(b.output.find(" diverges: frame 40: the state differs from the recording's"), std::string::npos) << b.output;

    // Cut short, as a crashed run leaves it: it plays up to the cut, then says so.
    writeLines(dir / "cut.rec", std::vector<std::string>(lines.begin(), lines.begin() + long(lines.size() / 2)));
    // Half the lines leaves out the end record.
    Ran c = headless("run --replay " + (dir / "cut.rec").string());
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_NE(c.output.find("stops at line"), std::string::npos) << c.output;

    Ran d = headless("run --replay " + (dir / "missing.rec").string());
    EXPECT_EQ(d.exitCode, 2);
}

// A run of the protocol itself, recorded by `run --record`, replays the same.
TEST_F(Replay, ARecordedProtocolRunReplays) {
    fs::path recording = dir / "run.rec";
    fs::path script = dir / "script.jsonl";
    {
        // The inner block closes the stream, so the script is fully on disk before the child reads
        // it.
        std::ofstream out(script);
        out << R"({"op":"prefs_set","key":"Total Coin","int":90})" << "\n"
            << R"({"op":"load","scene":"SampleScene"})" << "\n"
            << R"({"op":"step","frames":30})" << "\n"
            << R"({"op":"call","path":"Game_Canvas","method":"Play_Area_On"})" << "\n"
            << R"({"op":"touch","phase":"began","x":900,"y":500})" << "\n"
            << R"({"op":"step"})" << "\n"
            << R"({"op":"touch","phase":"moved","x":700,"y":450})" << "\n"
            << R"({"op":"advance","seconds":0.5})" << "\n"
            << R"({"op":"touch","phase":"ended"})" << "\n"
            << R"({"op":"advance","seconds":2})" << "\n"
            << R"({"op":"quit"})" << "\n";
    }
    Ran recorded = headless("run --prefs :memory: --seed 9 --record " + recording.string() + " < " + script.string());
    ASSERT_EQ(recorded.exitCode, 0);
    Ran replayed = headless("run --replay " + recording.string());
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    // 30 stepped frames, 1 more, then 0.5 s and 2 s at 60 frames a second: 30 + 1 + 30 + 120 =
    // 181.
    EXPECT_NE(replayed.output.find(": the same state to frame 181,"), std::string::npos) << replayed.output;
}

}  // namespace
