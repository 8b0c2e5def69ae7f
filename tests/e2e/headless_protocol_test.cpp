// longshot-headless as a child process: `run` speaks the line protocol over a
// small test scene, every bad line gets its error reply and the session goes
// on; `validate` prints one line per problem and says so in its exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kBinary = std::string(LONGSHOT_BIN_DIR) + "/longshot-headless";
const std::string kTestContent = std::string(LONGSHOT_CONTENT_DIR) + "/../tests/e2e/content";

// The runner with its standard input and output on pipes; standard error is dropped.
class Headless {
public:
    explicit Headless(std::vector<std::string> args) {
        // A child that has exited must not take the test down with a broken pipe.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            FILE* devnull = std::fopen("/dev/null", "w");
            if (devnull) dup2(fileno(devnull), 2);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(kBinary.c_str())};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(kBinary.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~Headless() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    // Sends one line and reads its one reply line.
    std::string raw(const std::string& line) {
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        return readLine();
    }
    // The next output line; "" at the end.
    std::string readLine() {
        std::string reply;
        int c;
        while ((c = std::fgetc(from_)) != EOF && c != '\n') reply.push_back(char(c));
        return reply;
    }
    json send(const json& request) {
        std::string reply = raw(request.dump());
        return json::parse(reply);
    }
    int exitCode() {
        std::fclose(to_);
        to_ = nullptr;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

json expectOk(Headless& h, const json& request) {
    json r = h.send(request);
    EXPECT_EQ(r.value("ok", false), true) << request.dump() << " -> " << r.dump();
    return r;
}

}  // namespace

TEST(HeadlessProtocol, DrivesASceneThroughTheOps) {
    Headless h({"run", "--content", kTestContent});
    json loaded = expectOk(h, {{"op", "load"}, {"scene", "Protocol"}});
    EXPECT_EQ(loaded["objects"], 10);

    json stepped = expectOk(h, {{"op", "step"}, {"frames", 3}});
    EXPECT_EQ(stepped["frame"], 3);
    EXPECT_NEAR(stepped["time"].get<double>(), 0.05, 1e-6);
    EXPECT_EQ(stepped["timeScale"], 1);
    json advanced = expectOk(h, {{"op", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(advanced["frame"], 33);
    EXPECT_NEAR(advanced["realTime"].get<double>(), 0.55, 1e-4);

    // Fields, properties, and steps through lists, records and references.
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "@Main Camera/Camera.fieldOfView"}})["value"], 50);
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "Text.text"}})["value"], "Ready");
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "BoxCollider#1.position"}})["value"], json::array({10, 1, 0}));
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "@Canvas/Play/Button.onClick[0].target.AudioSource.clip"}})["value"], "sounds/beep");
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}})["value"], "Play");
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "@Canvas/Locked/GameObject.path"}})["value"], "Canvas/Locked");

    expectOk(h, {{"op", "set"}, {"path", "Slider.value"}, {"value", 25}});
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "@Canvas/Bar/Slider.value"}})["value"], 10);  // clamped to the maximum
    expectOk(h, {{"op", "set"}, {"path", "@Canvas/Label/Text.text"}, {"value", "Go"}});
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "Text.text"}})["value"], "Go");
    expectOk(h, {{"op", "set"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}, {"value", "Stop"}});
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}})["value"], "Stop");
    expectOk(h, {{"op", "set"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}, {"value", "Play"}});

    // Operations as a binding calls them.
    expectOk(h, {{"op", "call"}, {"path", "Animator"}, {"method", "SetTrigger"}, {"arg", "Open"}});
    expectOk(h, {{"op", "step"}});
    EXPECT_EQ(expectOk(h, {{"op", "get"}, {"path", "Animator.state"}})["value"], "Open");

    // Buttons, and the plays they cause.
    expectOk(h, {{"op", "events"}, {"kind", "audio"}});
    expectOk(h, {{"op", "click"}, {"object", "Canvas/Play"}});
    json plays = expectOk(h, {{"op", "events"}, {"kind", "audio"}})["value"];
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]["clip"], "sounds/beep");
    EXPECT_EQ(plays[0]["source"], "Speaker");
    EXPECT_TRUE(expectOk(h, {{"op", "events"}, {"kind", "audio"}})["value"].empty());
    json locked = h.send({{"op", "click"}, {"object", "Canvas/Locked"}});
    EXPECT_EQ(locked["ok"], false);
    EXPECT_NE(locked["error"].get<std::string>().find("not interactable"), std::string::npos);
    expectOk(h, {{"op", "set"}, {"path", "@Canvas/Play/GameObject.active"}, {"value", false}});
    EXPECT_EQ(h.send({{"op", "click"}, {"object", "Canvas/Play"}})["ok"], false);

    // What the camera looks at, before and after aiming.
    json ray = expectOk(h, {{"op", "raycast"}});
    EXPECT_EQ(ray["hit"], "Crate");
    EXPECT_EQ(ray["tag"], "Car");
    json aimed = expectOk(h, {{"op", "aim"}, {"path", "Side Crate"}});
    EXPECT_EQ(aimed["hit"], "Side Crate");
    EXPECT_EQ(aimed["tag"], "Building");
    EXPECT_NEAR(aimed["point"][0].get<double>(), 9.0, 1e-3);

    json found = expectOk(h, {{"op", "find"}, {"component", "BoxCollider"}})["value"];
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]["path"], "Side Crate");
    EXPECT_EQ(found[1]["position"], json::array({10, 1, 0}));
    EXPECT_EQ(expectOk(h, {{"op", "find"}, {"name", "Play"}, {"active", false}})["value"].size(), 1u);

    expectOk(h, {{"op", "prefs_set"}, {"key", "Total Coin"}, {"int", 120}});
    expectOk(h, {{"op", "prefs_set"}, {"key", "Volume"}, {"float", 0.5}});
    EXPECT_EQ(expectOk(h, {{"op", "prefs"}})["value"],
              json::parse(R"([{"key":"Total Coin","type":"int","value":120},{"key":"Volume","type":"float","value":0.5}])"));

    // An operation that fails is an error reply and one log line.
    expectOk(h, {{"op", "log"}});
    EXPECT_EQ(h.send({{"op", "call"}, {"path", "Animator"}, {"method", "Play"}, {"arg", 3}})["ok"], false);
    json bad = h.send({{"op", "set"}, {"path", "@Door/Animator.state"}, {"value", "Nowhere"}});
    EXPECT_EQ(bad["ok"], true);
    json lines = expectOk(h, {{"op", "log"}})["value"];
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["level"], "error");
    EXPECT_TRUE(expectOk(h, {{"op", "log"}})["value"].empty());

    EXPECT_EQ(expectOk(h, {{"op", "ads"}, {"action", "state"}})["showing"], nullptr);
    EXPECT_TRUE(expectOk(h, {{"op", "gui"}, {"action", "draw"}})["value"].is_array());
    EXPECT_TRUE(expectOk(h, {{"op", "gizmos"}})["value"].is_array());

    expectOk(h, {{"op", "quit"}});
    EXPECT_EQ(h.exitCode(), 0);
}

TEST(HeadlessProtocol, EveryBadLineGetsAnErrorAndTheSessionGoesOn) {
    Headless h({"run", "--content", kTestContent});
    expectOk(h, {{"op", "load"}, {"scene", "Protocol"}});
    const std::vector<std::string> garbage = {
        "",
        "not json",
        "{\"op\":",
        "[1, 2, 3]",
        "42",
        "{}",
        "{\"op\": 7}",
        "{\"op\": \"fly\"}",
        "{\"op\": \"step\", \"frames\": 1e999}",
        "{\"op\": \"get\"}",
        "{\"op\": \"get\", \"path\": \"\"}",
        "{\"op\": \"get\", \"path\": \"Nope.x\"}",
        "{\"op\": \"get\", \"path\": \"Text.nothing\"}",
        "{\"op\": \"get\", \"path\": \"Text#9.text\"}",
        "{\"op\": \"get\", \"path\": \"@Canvas/Play/Button.onClick[5]\"}",
        "{\"op\": \"get\", \"path\": \"@Canvas/Play/Button.onClick[x]\"}",
        "{\"op\": \"get\", \"path\": \"@/Text\"}",
        "{\"op\": \"set\", \"path\": \"Slider.value\", \"value\": \"high\"}",
        "{\"op\": \"set\", \"path\": \"@Canvas/Play/GameObject.path\", \"value\": \"x\"}",
        "{\"op\": \"step\", \"frames\": -1}",
        "{\"op\": \"step\", \"frames\": 1.5}",
        "{\"op\": \"advance\", \"seconds\": \"soon\"}",
        "{\"op\": \"call\", \"path\": \"Animator\", \"method\": \"Dance\"}",
        "{\"op\": \"call\", \"path\": \"Animator\", \"method\": \"SetTrigger\"}",
        "{\"op\": \"click\", \"object\": \"Nowhere\"}",
        "{\"op\": \"click\", \"object\": \"Crate\"}",
        "{\"op\": \"touch\", \"phase\": \"moved\", \"x\": 1, \"y\": 1, \"id\": 4}",
        "{\"op\": \"touch\", \"phase\": \"sideways\", \"x\": 1, \"y\": 1}",
        "{\"op\": \"pointer\", \"action\": \"twist\"}",
        "{\"op\": \"find\", \"tag\": \"Car\", \"name\": \"Crate\"}",
        "{\"op\": \"events\", \"kind\": \"smells\"}",
        "{\"op\": \"ads\", \"action\": \"explode\"}",
        "{\"op\": \"gui\", \"action\": \"slide\", \"index\": 99, \"value\": 1}",
        "{\"op\": \"prefs_set\", \"key\": \"k\"}",
        "{\"op\": \"load\", \"scene\": \"../../etc/passwd\"}",
        "{\"op\": \"load\", \"scene\": \"Missing\"}",
        std::string("{\"op\": \"get\", \"path\": \"\xff\xfe\"}"),
    };
    for (auto& line : garbage) {
        std::string reply = h.raw(line);
        json r = json::parse(reply, nullptr, false);
        ASSERT_FALSE(r.is_discarded()) << line << " -> " << reply;
        EXPECT_EQ(r.value("ok", true), false) << line << " -> " << reply;
        EXPECT_TRUE(r.contains("error") && r["error"].is_string()) << line;
    }
    // A failed load leaves the runner usable.
    expectOk(h, {{"op", "load"}, {"scene", "Protocol"}});
    EXPECT_EQ(expectOk(h, {{"op", "step"}})["frame"], 1 + 0 * 0 + expectOk(h, {{"op", "step"}, {"frames", 0}})["frame"].get<int>());
    expectOk(h, {{"op", "quit"}});
    EXPECT_EQ(h.exitCode(), 0);
}

TEST(HeadlessProtocol, TouchesAndThePointerReachTheNextFrame) {
    Headless h({"run", "--content", kTestContent, "--screen", "800x600", "--seed", "7", "--dt", "0.02"});
    expectOk(h, {{"op", "load"}, {"scene", "Protocol"}});
    expectOk(h, {{"op", "touch"}, {"phase", "began"}, {"x", 100}, {"y", 100}});
    expectOk(h, {{"op", "step"}});
    expectOk(h, {{"op", "touch"}, {"phase", "moved"}, {"dx", 30}, {"dy", -10}});
    expectOk(h, {{"op", "step"}});
    expectOk(h, {{"op", "touch"}, {"phase", "ended"}});
    expectOk(h, {{"op", "pointer"}, {"action", "press"}, {"x", 5}, {"y", 5}});
    expectOk(h, {{"op", "pointer"}, {"action", "release"}});
    json s = expectOk(h, {{"op", "step"}});
    EXPECT_NEAR(s["time"].get<double>(), 0.06, 1e-6);
    expectOk(h, {{"op", "quit"}});
}

TEST(HeadlessValidate, ReportsEachProblemAndExitsWithItsVerdict) {
    Headless clean({"validate", "--content", kTestContent});
    EXPECT_EQ(clean.readLine(), "");  // no problem lines
    EXPECT_EQ(clean.exitCode(), 0);

    fs::path dir = fs::path(testing::TempDir()) / ("longshot-validate-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(kTestContent, dir, fs::copy_options::recursive);
    std::ofstream(dir / "scenes/Protocol/ui.json") << "{\"objects\": [{\"id\": \"canvas\", \"components\": [{\"type\": \"Canvas\", \"fields\": {\"sortOrder\": \"top\"}}]}]}";
    std::ofstream(dir / "sounds/beep.json") << "{\"kind\": \"AudioClip\", \"duration\": -1}";
    Headless broken({"validate", "--content", dir.string()});
    std::vector<std::string> lines;
    for (std::string l = broken.readLine(); !l.empty(); l = broken.readLine()) lines.push_back(l);
    EXPECT_EQ(broken.exitCode(), 1);
    ASSERT_GE(lines.size(), 1u);
    bool sawAsset = false;
    for (auto& l : lines) sawAsset |= l.rfind("sounds/beep.json:", 0) == 0 && l.find("duration") != std::string::npos;
    EXPECT_TRUE(sawAsset) << lines.front();
    fs::remove_all(dir);
}

TEST(HeadlessValidate, ShippedContentIsClean) {
    Headless v({"validate"});
    std::string first = v.readLine();
    EXPECT_EQ(first, "") << "first problem: " << first;
    EXPECT_EQ(v.exitCode(), 0);
}

TEST(HeadlessValidate, WarnsAboutContentTheGameNeedsInAnotherShape) {
    fs::path dir = fs::path(testing::TempDir()) / ("longshot-rules-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Rules.json") << R"({"objects": [
  {"id": "root", "name": "Path Root"},
  {"id": "root2", "name": "Path Root 2"},
  {"id": "enemy", "name": "Enemy", "template": true},
  {"id": "lm", "name": "Level Manager", "components": [{"type": "LevelManager", "fields": {
    "Level_Target": [{"Target_Character": [{"Target_Object": "enemy", "Target_WayPoint": ["root", "root2"], "WaitTime": [{"Active_Gun_Id": 1}]}]}],
    "Cover_Image": [], "Play_Area_Cover_Image": ["root"]}}]},
  {"id": "rp", "name": "Shot Points", "components": [{"type": "Random_Point_Create", "fields": {"Random_Point": ["root", "root2"]}}]},
  {"id": "btn", "name": "Bad Button", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": "root", "component": "AudioSource", "operation": "Play"},
    {"target": "lm", "component": "LevelManager", "operation": "Fly"}]}}]},
  {"id": "anim", "name": "Dancer", "components": [{"type": "Animator", "fields": {"controller": "anims/dance"}}]}
]})";
    fs::create_directories(dir / "anims");
    std::ofstream(dir / "anims/dance.json") << R"({"kind": "AnimatorController", "states": [{"name": "Jig", "events": [{"time": 0.5, "operation": "Clap"}]}]})";
    Headless v({"validate", "--content", dir.string()});
    std::string all;
    for (std::string l = v.readLine(); !l.empty(); l = v.readLine()) all += l + "\n";
    EXPECT_EQ(v.exitCode(), 1);
    const std::vector<std::string> expected = {
        "scenes/Rules.json:5: warning: object 'lm' (Level Manager), component LevelManager, field Level_Target: level record 0, target 0: 2 path roots but 1 wait records",
        "field Level_Target: has 1 entries; Level_Target needs a level record for every level index that can be chosen (0 to 20)",
        "field Cover_Image: has 0 panels but a level has 1 targets",
        "scenes/Rules.json:8: warning: object 'rp' (Shot Points), component Random_Point_Create, field Random_Point: has 2 entries; Random_Point needs four shot points",
        "scenes/Rules.json: warning: the level scenery \"Level/Level 1\" is missing",
        "component Button, field onClick: a click binding for 'AudioSource.Play' targets 'Path Root', which has no AudioSource",
        "component Button, field onClick: a click binding names 'LevelManager.Fly', which LevelManager does not register",
        "object 'anim' (Dancer), component Animator, field controller: the event 'Clap' of state 'Jig' in 'anims/dance' reaches no component of this object",
    };
    for (auto& e : expected) EXPECT_NE(all.find(e), std::string::npos) << e << "\nin:\n" << all;
    EXPECT_EQ(all.find("Play_Area_Cover_Image: has"), std::string::npos) << all;
    fs::remove_all(dir);
}
