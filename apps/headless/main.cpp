// longshot-headless: the game with no window.
//
//   longshot-headless validate [--content DIR] [--scene NAME]
//   longshot-headless run [--content DIR] [--prefs FILE|:memory:] [--seed N] [--dt SECONDS] [--screen WxH] [--ads manual|threaded]
//                         [--record FILE] [--replay FILE]
//   longshot-headless demo [--level 1-21] [--seed S] [--content DIR] [--record FILE]
//   longshot-headless --version
//
// Standard output carries only the protocol's replies (run) or the problem
// lines (validate); engine log lines go to standard error.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "apps/headless/demo.h"
#include "apps/headless/options.h"
#include "apps/headless/session.h"
#include "apps/version.h"
#include "engine/content/validator.h"
#include "engine/log/log.h"

namespace {

// Printed to standard error after a mistake and to standard output when help is asked for.
const char* kUsage =
    "usage:\n"
    "  longshot-headless validate [--content DIR] [--scene NAME]\n"
    "  longshot-headless run [--content DIR] [--prefs FILE|:memory:] [--seed N] [--dt SECONDS] [--screen WxH] [--ads manual|threaded]\n"
    "                        [--record FILE] [--replay FILE]\n"
    "  longshot-headless demo [--level N] [--seed S] [--content DIR] [--record FILE]\n"
    "  longshot-headless --version\n"
    "validate checks every file of the content folder, and that the scene the game starts in\n"
    "  (--scene, default SampleScene) is there.\n"
    "demo --level N plays level N as players number them, 1 to 21 (default 1).\n"
    "--record FILE writes what reaches the game (protocol lines, touches, frame times, seed, stored\n"
    "  preferences) with the state after every frame; run --replay FILE plays any recording,\n"
    "  the window's too, and says at which frame it leaves the recorded run.\n";

// Players count levels from 1 to 21 while the game's index runs from 0 to 20, so this has to agree
// with the number of indexes the content rules check.
constexpr int kLevels = 21;

// Returns the exit code 2 so that callers can report a bad command line and leave in one
// statement.
int usage(const std::string& problem) {
    std::cerr << "longshot-headless: " << problem << "\n" << kUsage;
    return 2;
}

// Prints one line for each problem and returns 1 if there was at least one, 0 if there was none,
// so scripts can rely on the exit code alone.
int validate(const std::vector<std::string>& args) {
    std::string dir = LONGSHOT_CONTENT_DIR;
    std::string scene = "SampleScene";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size()) dir = args[++i];
        else if (args[i] == "--scene" && i + 1 < args.size()) scene = args[++i];
        else return usage("unknown option " + args[i]);
    }
    engine::log::setEcho(false);
    auto problems = engine::content::validateFolder(dir, {scene});
    for (auto& p : problems) std::cout << p.text() << "\n";
    std::cout.flush();
    return problems.empty() ? 0 : 1;
}

int run(const std::vector<std::string>& args) {
    RunOptions options;
    options.contentDir = LONGSHOT_CONTENT_DIR;
    if (std::string e = parseRunOptions(args, options); !e.empty()) return usage(e);
    // A replay takes over the whole run: no session is made here and standard input is not read.
    if (!options.replay.empty()) return replayRecording(options.replay, options.contentDir);
    Session session(options);
    // Starts before the first line is read, so the recording covers the session from its first
    // request.
    if (std::string error; !options.record.empty() && !session.startRecording(options.record, false, error)) {
        std::cerr << "longshot-headless: " << error << "\n";
        return 2;
    }
    std::string line;
    // The quit test comes first, so after a quit request the loop ends at once instead of waiting
    // for another line.
    while (!session.quitRequested() && std::getline(std::cin, line)) {
        // Lines ending in CR LF leave the CR behind after getline; it is removed so the request is
        // the same on either kind of input.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << session.handle(line) << "\n";
        // A client on a pipe may wait for this reply before it sends its next line, so leaving it
        // in the buffer could stall both sides.
        std::cout.flush();
    }
    return 0;
}

int demo(const std::vector<std::string>& args) {
    DemoOptions options;
    options.contentDir = LONGSHOT_CONTENT_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        // Every option of this command takes a value, so arguments are read in pairs; after the
        // step below, the option name is at i - 1.
        if (i + 1 >= args.size()) return usage("option " + args[i] + " needs a value");
        const std::string& v = args[++i];
        try {
            if (args[i - 1] == "--level") {
                size_t used = 0;
                int level = std::stoi(v, &used);
                // stoi stops at the first character that is not part of a number, so "3x" reads as
                // 3 with one character used and is refused by the length test. A valid 5 is stored
                // as index 4.
                if (used != v.size() || level < 1 || level > kLevels)
                    return usage("--level needs a level number from 1 to " + std::to_string(kLevels) + ", got " + v);
                options.level = level - 1;
            }
            else if (args[i - 1] == "--seed") options.seed = std::stoull(v);
            else if (args[i - 1] == "--content") options.contentDir = v;
            else if (args[i - 1] == "--record") options.record = v;
            else return usage("unknown option " + args[i - 1]);
        } catch (const std::exception&) {
            // Text that is no number, or one too large for its type, makes the conversion throw;
            // for the level this gives the same message as a number out of range.
            if (args[i - 1] == "--level") return usage("--level needs a level number from 1 to " + std::to_string(kLevels) + ", got " + v);
            return usage("option " + args[i - 1] + " needs a number, got " + v);
        }
    }
    return runDemo(options);
}

}  // namespace

// Picks the subcommand and passes its exit code on. An exception that escapes a subcommand is
// printed and gives 1, while a wrong command line gives 2.
int main(int argc, char** argv) {
    // Without this tie, C++ streams and printf keep separate buffers, so output mixed from both
    // could appear out of order.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("a subcommand is needed");
    std::string command = args.front();
    args.erase(args.begin());
    try {
        if (command == "validate") return validate(args);
        if (command == "run") return run(args);
        if (command == "demo") return demo(args);
        if (command == "--version") {
            std::cout << "longshot-headless " << kLongshotVersion << "\n";
            return 0;
        }
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << kUsage;
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "longshot-headless: " << e.what() << "\n";
        return 1;
    }
    return usage("unknown subcommand " + command);
}
