// longshot-headless as a child process: `run` speaks the line protocol over a
// small test scene, every bad line gets its error reply and the session goes
// on; `validate` prints one line per problem and says so in its exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/headless_client.h"

namespace fs = std::filesystem;
using e2e::json;
using e2e::Runner;

namespace {

// Reached from the shipped content folder, so the small Protocol scene is found wherever the tests
// are started.
const std::string kTestContent = e2e::kContent + "/../tests/e2e/content";

}  // namespace

// One long session in which later checks build on earlier ones: objects switched off, preferences
// and the log carry over, so the order of the blocks matters.
TEST(HeadlessProtocol, DrivesASceneThroughTheOps) {
    Runner h({"run", "--content", kTestContent});
    json loaded = h.send({{"op", "load"}, {"scene", "Protocol"}});
    EXPECT_EQ(loaded["objects"], 14);

    // Three frames reach 0.05 s, so the default frame time is 1/60 s. The half second after it
    // adds 30 frames, which gives frame 33 and 33/60 = 0.55 s.
    json stepped = h.send({{"op", "step"}, {"frames", 3}});
    EXPECT_EQ(stepped["frame"], 3);
    EXPECT_NEAR(stepped["time"].get<double>(), 0.05, 1e-6);
    EXPECT_EQ(stepped["timeScale"], 1);
    json advanced = h.send({{"op", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(advanced["frame"], 33);
    EXPECT_NEAR(advanced["realTime"].get<double>(), 0.55, 1e-4);

    // Fields, properties, and steps through lists, records and references.
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Main Camera/Camera.fieldOfView"}})["value"], 50);
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "Text.text"}})["value"], "Ready");
    // The number after # counts from zero, so #1 is the second collider, the one on Side Crate.
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "BoxCollider#1.position"}})["value"], json::array({10, 1, 0}));
    // One path walks from the button through its first click binding to the bound object, then to
    // that object's audio source and its clip.
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Canvas/Play/Button.onClick[0].target.AudioSource.clip"}})["value"], "sounds/beep");
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}})["value"], "Play");
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Canvas/Locked/GameObject.path"}})["value"], "Canvas/Locked");

    // Written through the bare component name and read through the object path, which also shows
    // that both reach the same slider.
    h.send({{"op", "set"}, {"path", "Slider.value"}, {"value", 25}});
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Canvas/Bar/Slider.value"}})["value"], 10);  // clamped to the maximum
    h.send({{"op", "set"}, {"path", "@Canvas/Label/Text.text"}, {"value", "Go"}});
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "Text.text"}})["value"], "Go");
    h.send({{"op", "set"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}, {"value", "Stop"}});
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}})["value"], "Stop");
    // Put back because the click further down must play the sound.
    h.send({{"op", "set"}, {"path", "@Canvas/Play/Button.onClick[0].operation"}, {"value", "Play"}});

    // Operations as a binding calls them.
    h.send({{"op", "call"}, {"path", "Animator"}, {"method", "fireTrigger"}, {"arg", "Open"}});
    // The state is read after a frame has run, which gives the animator its chance to act on the
    // trigger.
    h.send({{"op", "step"}});
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "Animator.state"}})["value"], "Open");

    // Buttons, and the plays they cause.
    h.send({{"op", "events"}, {"kind", "audio"}});
    h.send({{"op", "click"}, {"object", "Canvas/Play"}});
    json plays = h.send({{"op", "events"}, {"kind", "audio"}})["value"];
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]["clip"], "sounds/beep");
    EXPECT_EQ(plays[0]["source"], "Speaker");
    EXPECT_TRUE(h.send({{"op", "events"}, {"kind", "audio"}})["value"].empty());
    // trySend is for requests whose refusal is the point of the check; the reply is inspected here
    // instead of being expected to succeed.
    json locked = h.trySend({{"op", "click"}, {"object", "Canvas/Locked"}});
    EXPECT_EQ(locked["ok"], false);
    EXPECT_NE(locked["error"].get<std::string>().find("not interactable"), std::string::npos);
    // The play button stays inactive from here on, and the search for inactive objects named Play
    // below relies on that.
    h.send({{"op", "set"}, {"path", "@Canvas/Play/GameObject.active"}, {"value", false}});
    EXPECT_EQ(h.trySend({{"op", "click"}, {"object", "Canvas/Play"}})["ok"], false);

    // What the camera looks at, before and after aiming.
    json ray = h.send({{"op", "raycast"}});
    EXPECT_EQ(ray["hit"], "Crate");
    EXPECT_EQ(ray["tag"], "Car");
    json aimed = h.send({{"op", "aim"}, {"path", "Side Crate"}});
    EXPECT_EQ(aimed["hit"], "Side Crate");
    EXPECT_EQ(aimed["tag"], "Building");
    // The collider is centred at x = 10 and the ray meets its near face one unit earlier, so the
    // point is on the surface and not at the centre.
    EXPECT_NEAR(aimed["point"][0].get<double>(), 9.0, 1e-3);

    json found = h.send({{"op", "find"}, {"component", "BoxCollider"}})["value"];
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]["path"], "Side Crate");
    EXPECT_EQ(found[1]["position"], json::array({10, 1, 0}));
    EXPECT_EQ(h.send({{"op", "find"}, {"name", "Play"}, {"active", false}})["value"].size(), 1u);

    // One whole number and one fraction, so the listing below shows that each entry keeps its own
    // type.
    h.send({{"op", "prefs_set"}, {"key", "Total Coin"}, {"int", 120}});
    h.send({{"op", "prefs_set"}, {"key", "Volume"}, {"float", 0.5}});
    EXPECT_EQ(h.send({{"op", "prefs"}})["value"],
              json::parse(R"([{"key":"Total Coin","type":"int","value":120},{"key":"Volume","type":"float","value":0.5}])"));

    // An operation that fails is an error reply and one log line.
    h.send({{"op", "log"}});
    EXPECT_EQ(h.trySend({{"op", "call"}, {"path", "Animator"}, {"method", "Play"}, {"arg", 3}})["ok"], false);
    // The request is answered ok although the scene's animator is given a state called Nowhere, so
    // the reply alone does not settle the matter and the log is read as well.
    json bad = h.trySend({{"op", "set"}, {"path", "@Door/Animator.state"}, {"value", "Nowhere"}});
    EXPECT_EQ(bad["ok"], true);
    json lines = h.send({{"op", "log"}})["value"];
    ASSERT_FALSE(lines.empty());
    // Looks at the last line's level and not at the number of lines or their wording.
    EXPECT_EQ(lines.back()["level"], "error");
    EXPECT_TRUE(h.send({{"op", "log"}})["value"].empty());

    // A null here means that no ad is on screen.
    EXPECT_EQ(h.send({{"op", "ads"}, {"action", "state"}})["showing"], nullptr);
    // The camera panel's immediate-mode GUI at the right edge of a 1920-pixel screen.
    EXPECT_EQ(h.send({{"op", "gui"}, {"action", "draw"}})["value"], json::parse(R"([
        {"kind":"box","rect":[1770,10,140,70],"text":""},
        {"kind":"label","rect":[1780,20,100,25],"text":"Camera"},
        {"kind":"button","rect":[1780,40,50,25],"text":"<--","value":false},
        {"kind":"button","rect":[1830,40,50,25],"text":"-->","value":false}])"));
    // The path's gizmos: a sphere on each point and the line between them.
    EXPECT_EQ(h.send({{"op", "gizmos"}})["value"], json::parse(R"([
        {"kind":"wireSphere","color":[0,1,1,1],"center":[0,0,0],"radius":1},
        {"kind":"line","color":[1,0,0,1],"from":[0,0,0],"to":[0,0,10]},
        {"kind":"wireSphere","color":[0,1,1,1],"center":[0,0,10],"radius":1}])"));

    // Quitting must end the process with code 0 even though requests were refused during the
    // session.
    h.send({{"op", "quit"}});
    EXPECT_EQ(h.exitCode(), 0);
}

// Sends lines that fail at different depths: text that is no JSON, JSON of the wrong shape,
// unknown operations, paths that lead nowhere, and values of the wrong type or out of range. One
// runner takes them all, so a line that ended it would also fail the lines after it.
TEST(HeadlessProtocol, EveryBadLineGetsAnErrorAndTheSessionGoesOn) {
    Runner h({"run", "--content", kTestContent});
    h.send({{"op", "load"}, {"scene", "Protocol"}});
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
        "{\"op\": \"step\", \"frames\": 216001}",
        "{\"op\": \"advance\", \"seconds\": 1e6}",
        "{\"op\": \"prefs_set\", \"key\": \"k\", \"int\": 18446744073709551615}",
        "{\"op\": \"step\", \"frames\": 1.5}",
        "{\"op\": \"advance\", \"seconds\": \"soon\"}",
        "{\"op\": \"call\", \"path\": \"Animator\", \"method\": \"Dance\"}",
        "{\"op\": \"call\", \"path\": \"Animator\", \"method\": \"fireTrigger\"}",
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
        // Once a stack overflow: nesting far deeper than any request needs, then another key.
        "{\"op\": \"set\", \"value\": " + std::string(70000, '[') + std::string(70000, ']') + ", \"path\": \"Slider.value\"}",
        "{\"op\": \"get\", \"path\": " + std::string(257, '{') + "}",
    };
    for (auto& line : garbage) {
        // Sent as raw text, because several of these lines could not be built as a JSON value in
        // the first place.
        std::string reply = h.raw(line);
        // With exceptions turned off, a reply that is no JSON comes back as a discarded value, so
        // the assertion can name the line that caused it.
        json r = json::parse(reply, nullptr, false);
        ASSERT_FALSE(r.is_discarded()) << line << " -> " << reply;
        // The fallback is true, so a reply without an ok field fails the check instead of passing
        // as a refusal.
        EXPECT_EQ(r.value("ok", true), false) << line << " -> " << reply;
        EXPECT_TRUE(r.contains("error") && r["error"].is_string()) << line;
        // Picks out the line with 70000 brackets; the one with 257 braces has no run of square
        // brackets and gets the general checks alone.
        if (line.size() > 256 && line.find("[[[") != std::string::npos) {
            // The text before the first bracket takes 23 bytes and the outer object is level 1.
            // The 256th bracket opens level 257, and it stands at byte 23 + 256 = 279.
            EXPECT_EQ(r["error"], "not JSON this runner reads: arrays and objects nest deeper than 256 levels at byte 279");
        }
    }
    // A refused load leaves the scene that was running, then the runner loads as before.
    EXPECT_EQ(h.send({{"op", "get"}, {"path", "@Crate/Transform.position"}})["value"], json::array({0, 1, 10}));
    // Neither of the refused prefs_set lines may have stored its key.
    EXPECT_EQ(h.send({{"op", "prefs"}})["value"], json::array());
    h.send({{"op", "load"}, {"scene", "Protocol"}});
    // A step of zero frames reads the frame counter without moving it, so the next check needs no
    // assumption about where a load leaves it.
    int before = h.send({{"op", "step"}, {"frames", 0}})["frame"].get<int>();
    EXPECT_EQ(h.send({{"op", "step"}})["frame"], before + 1);
    h.send({{"op", "quit"}});
    EXPECT_EQ(h.exitCode(), 0);
}

// The game's own scene: the two riflemen of level 1 share a name, and the
// game shares one list between the shot points and the game manager.
TEST(HeadlessProtocol, SiblingsThatShareANameAndListsThatTwoFieldsShare) {
    Runner h;
    h.send({{"op", "load"}, {"scene", "SampleScene"}});
    h.step(2);
    json riflemen = h.send({{"op", "find"}, {"name", "Rifleman"}})["value"];
    ASSERT_EQ(riflemen.size(), 2u);
    // Siblings with the same name get an index in their path, counted from zero, which keeps each
    // path unique.
    std::string first = riflemen[0]["path"], second = riflemen[1]["path"];
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.ends_with("Rifleman[0]")) << first;
    EXPECT_TRUE(second.ends_with("Rifleman[1]")) << second;
    // A path that find reports must work as an address in get; comparing positions shows that it
    // leads to the same rifleman and not to its namesake.
    for (auto& r : riflemen) {
        std::string path = r["path"];
        EXPECT_EQ(h.get("@" + path + "/Transform.position"), r["position"]) << path;
    }
    // Dropping the last three characters removes "[0]", and "[2]" then asks for a third rifleman
    // where there are two, which must be refused.
    EXPECT_EQ(h.trySend({{"op", "get"}, {"path", "@" + first.substr(0, first.size() - 3) + "[2]/Transform.position"}})["ok"], false);

    // One entry set through either field is seen through the other.
    std::string point = h.get("Random_Point_Create.Random_Point[0]");
    h.set("GameManager.Target_Player[2]", point);
    EXPECT_EQ(h.get("Random_Point_Create.Random_Point[2]"), point);
    EXPECT_EQ(h.get("GameManager.Target_Player[2]"), point);

    // An integer beyond 32 bits is refused, not wrapped to another value.
    json wrapped = h.trySend({{"op", "call"}, {"path", "Game_Canvas"}, {"method", "Sniper_Gun_Change"}, {"arg", 1099511627776LL}});
    EXPECT_EQ(wrapped["error"], "'Sniper_Gun_Change' takes a 32-bit whole number as 'arg'");
    h.send({{"op", "quit"}});
}

TEST(HeadlessProtocol, TouchesAndThePointerReachTheNextFrame) {
    // The frame time is set to 0.02 s to keep the expected angles simple, and on an 800x600 screen
    // the press at 400, 300 lands in the middle.
    Runner h({"run", "--content", kTestContent, "--screen", "800x600", "--seed", "7", "--dt", "0.02"});
    h.send({{"op", "load"}, {"scene", "Protocol"}});
    h.send({{"op", "step"}});
    auto bearing = [&] { return h.send({{"op", "get"}, {"path", "Swipe_Cam.currentBearing"}})["value"].get<double>(); };
    auto elevation = [&] { return h.send({{"op", "get"}, {"path", "Swipe_Cam.currentElevation"}})["value"].get<double>(); };

    // A swipe turns the rig by delta × speed × frame time, and only on the frame after the line.
    h.send({{"op", "touch"}, {"phase", "began"}, {"x", 100}, {"y", 100}});
    h.send({{"op", "step"}});
    h.send({{"op", "touch"}, {"phase", "moved"}, {"dx", 30}, {"dy", -10}});
    // The move has been accepted but no frame has run yet, so the rig must still be where it was.
    EXPECT_EQ(bearing(), 0);
    h.send({{"op", "step"}});
    // The expected value has no speed factor, so the scene's Swipe_Speed times sensitivity has to
    // be 1: 30 pixels × 0.02 s gives 0.6 degrees.
    EXPECT_NEAR(bearing(), 30 * 0.02, 1e-5);
    // The finger moved down by 10, and Swipe_Cam negates the vertical part, so the elevation rises
    // by 0.2.
    EXPECT_NEAR(elevation(), 10 * 0.02, 1e-5);
    h.send({{"op", "touch"}, {"phase", "ended"}});
    h.send({{"op", "step"}});

    // A press and release over the play control clicks it.
    h.send({{"op", "events"}, {"kind", "audio"}});
    h.send({{"op", "pointer"}, {"action", "press"}, {"x", 400}, {"y", 300}});
    // Press and release are seen by separate frames, as they would be with a real pointer.
    h.send({{"op", "step"}});
    h.send({{"op", "pointer"}, {"action", "release"}});
    // The release waits for the next frame like the touch did, so no sound may have played at this
    // point.
    EXPECT_TRUE(h.send({{"op", "events"}, {"kind", "audio"}})["value"].empty());
    json s = h.send({{"op", "step"}});
    json plays = h.send({{"op", "events"}, {"kind", "audio"}})["value"];
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0]["clip"], "sounds/beep");
    // Six single steps since the load, at 0.02 s each, make 0.12 s.
    EXPECT_NEAR(s["time"].get<double>(), 0.12, 1e-6);
    h.send({{"op", "quit"}});
}

TEST(HeadlessValidate, ReportsEachProblemAndExitsWithItsVerdict) {
    Runner clean({"validate", "--content", kTestContent, "--scene", "Protocol"});
    // The helper gives an empty string when there is nothing left to read, so an empty first line
    // means that no problem was printed.
    EXPECT_EQ(clean.readLine(), "");  // no problem lines
    EXPECT_EQ(clean.exitCode(), 0);

    // The process id keeps test runs at the same time out of each other's folder, and the removal
    // below clears what an earlier run with the same id may have left.
    fs::path dir = fs::path(testing::TempDir()) / ("longshot-validate-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The damage is done to a copy, since the other tests read the original content.
    fs::copy(kTestContent, dir, fs::copy_options::recursive);
    // The stream is a temporary that closes at the end of the statement, so the file is fully
    // written before the runner starts.
    std::ofstream(dir / "scenes/Protocol/ui.json") << "{\"objects\": [{\"id\": \"canvas\", \"components\": [{\"type\": \"Canvas\", \"fields\": {\"sortOrder\": \"top\"}}]}]}";
    std::ofstream(dir / "sounds/beep.json") << "{\"kind\": \"AudioClip\", \"duration\": -1}";
    fs::create_directories(dir / "resources/Level/Level 3.json");  // a folder where a file should be
    Runner broken({"validate", "--content", dir.string(), "--scene", "Missing"});
    std::vector<std::string> lines;
    // Reads up to the first empty line, which stands for the end of the output.
    for (std::string l = broken.readLine(); !l.empty(); l = broken.readLine()) lines.push_back(l);
    EXPECT_EQ(broken.exitCode(), 1);
    ASSERT_GE(lines.size(), 1u);
    // The missing start scene must be reported first; the other problems may come in any order and
    // are searched for below.
    EXPECT_EQ(lines.front(), "scenes/Missing.json: file not found: there is no scene 'Missing' to start in");
    bool sawAsset = false, sawFolder = false;
    for (auto& l : lines) {
        // Finding the prefix at position 0 ties the line to this file, and the field name shows
        // that the negative duration is the complaint.
        sawAsset |= l.rfind("sounds/beep.json:", 0) == 0 && l.find("duration") != std::string::npos;
        sawFolder |= l == "resources/Level/Level 3.json: is a folder, not a file";
    }
    EXPECT_TRUE(sawAsset) << lines.front();
    EXPECT_TRUE(sawFolder) << lines.back();
    fs::remove_all(dir);
}

TEST(HeadlessCommandLine, SaysItsVersionAndTakesLevelsAsPlayersNumberThem) {
    // Runs the program through the shell and returns its exit code with its output. Standard error
    // is merged in, because popen reads standard output alone and the refusals are checked by
    // their text.
    auto run = [](const std::string& args) {
        std::string out;
        FILE* p = popen((std::string(LONGSHOT_BIN_DIR) + "/longshot-headless " + args + " 2>&1").c_str(), "r");
        char buffer[512];
        // Reads until the program has closed its output; pclose then waits for it and supplies the
        // status.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        return std::make_pair(WEXITSTATUS(pclose(p)), out);
    };
    auto [code, out] = run("--version");
    EXPECT_EQ(code, 0);
    // The prefix is 18 characters long, so a size above 19 asks for at least two more, such as a
    // one-character version and its line end.
    EXPECT_TRUE(out.starts_with("longshot-headless ") && out.size() > 19) << out;
    // The two numbers just outside 1 to 21, then a negative one, a fraction and a word.
    for (const char* level : {"0", "22", "-1", "1.5", "one"}) {
        auto [refused, why] = run(std::string("demo --level ") + level);
        // A bad command line exits with 2, which keeps it apart from the 1 that validate returns
        // for problems in the content.
        EXPECT_EQ(refused, 2) << level;
        // The line end right after the value shows that the argument is quoted back whole, so
        // "1.5" is not cut to 1.
        EXPECT_TRUE(why.starts_with(std::string("longshot-headless: --level needs a level number from 1 to 21, got ") + level + "\n")) << why;
    }
    auto [helped, help] = run("--help");
    EXPECT_EQ(helped, 0);
    EXPECT_NE(help.find("demo --level N plays level N as players number them, 1 to 21"), std::string::npos) << help;
    // Level 21 is the last level itself, not a random pick past it.
    auto [played, demo] = run("demo --level 21");
    EXPECT_EQ(played, 0);
    // Players count levels from 1 and the game from 0, so level 21 has to appear as index 20.
    EXPECT_NE(demo.find("Longshot demo: level 21 (index 20)"), std::string::npos) << demo.substr(0, 200);
}

TEST(HeadlessValidate, ShippedContentIsClean) {
    Runner v({"validate"});
    // Reading one line is enough: any problem would make it non-empty, and the failure message
    // then shows what it was.
    std::string first = v.readLine();
    EXPECT_EQ(first, "") << "first problem: " << first;
    EXPECT_EQ(v.exitCode(), 0);
}

// Builds a small scene that loads but breaks the game's own rules about list sizes, click bindings
// and animation events, then looks for the message that belongs to each.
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
    // The event names an operation that nothing can receive, because the Dancer object has an
    // Animator and no other component.
    std::ofstream(dir / "anims/dance.json") << R"({"kind": "AnimatorController", "states": [{"name": "Jig", "events": [{"time": 0.5, "operation": "Clap"}]}]})";
    Runner v({"validate", "--content", dir.string(), "--scene", "Rules"});
    // Joined into one text, so each expected message is found wherever the validator prints it.
    std::string all;
    for (std::string l = v.readLine(); !l.empty(); l = v.readLine()) all += l + "\n";
    EXPECT_EQ(v.exitCode(), 1);
    // These are fragments: some include the file and line, while others leave them out and match
    // from the component or field name on.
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
    // The counter-check: this list has one panel for its one target, so it must not be reported.
    // The expected Cover_Image message starts with "field " and cannot match this longer name by
    // accident.
    EXPECT_EQ(all.find("Play_Area_Cover_Image: has"), std::string::npos) << all;
    fs::remove_all(dir);
}
