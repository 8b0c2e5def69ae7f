// longshot: the game in a window.
//
//   longshot [--fullscreen] [--scene NAME] [--content DIR] [--prefs FILE|:memory:] [--seed N]
//   longshot --script FILE [--ads manual|threaded] [--dt SECONDS] ...   the line protocol from a file, in the window
//   longshot --bench-frames N [--script FILE]                            frame times of level 1, after the script
//
// Without a display it says how to play headless and exits with status 1.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/headless/session.h"
#include "apps/version.h"
#include "engine/prefs/preferences.h"
#include "player.h"

namespace {

const char* kUsage =
    "usage: longshot [--version] [--fullscreen] [--window WxH] [--scene NAME] [--script FILE] [--bench-frames N]\n"
    "                [--content DIR] [--prefs FILE|:memory:] [--seed N] [--dt SECONDS] [--ads manual|threaded]\n"
    "                [--safe-area LEFT,TOP,RIGHT,BOTTOM]  (pixels the interface keeps clear of)\n"
    "                [--record FILE] [--replay FILE] [--quality low|high] [--msaa SAMPLES] [--pixel-ratio N]\n"
    "--record FILE writes the run's touches, frame times, seed and stored preferences, with the state\n"
    "  after every frame; --replay FILE plays a recording in the window (longshot-headless run --replay\n"
    "  without one) and says at which frame it leaves it. --quality high (the default) draws the sun's\n"
    "  shadows; --msaa SAMPLES multisamples the window. --pixel-ratio N runs as if on a display of that\n"
    "  density, where one doesn't have it (Xvfb): --window is then in points, the drawable N times larger,\n"
    "  and the mouse reported in points, as SDL does on such displays.\n";

// Returns the exit status 2, so main can report a bad option and leave in one statement.
int usage(const std::string& problem) {
    std::cerr << "longshot: " << problem << "\n" << kUsage;
    return 2;
}

// Splits at the first x, so 1280x720 gives w = 1280 and h = 720, and both must lie in 64..16384.
// The outputs may be written even when the answer is false, so a caller must not use them then.
bool readSize(const std::string& v, int& w, int& h) {
    auto x = v.find('x');
    if (x == std::string::npos) return false;
    try {
        w = std::stoi(v.substr(0, x));
        h = std::stoi(v.substr(x + 1));
    } catch (const std::exception&) {
        // std::stoi throws when a side has no leading number, as in 1280x, or one too large for an
        // int.
        return false;
    }
    return w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
    PlayerOptions options;
    options.run.contentDir = LONGSHOT_CONTENT_DIR;
    std::vector<std::string> runArgs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // step then passes it. At the end of the line it gives null and leaves i alone, which a
        // caller must check before use.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "longshot " << kLongshotVersion << "\n";
            return 0;
        } else if (a == "--safe-area") {
            const char* v = value();
            engine::SafeInsets& in = options.safeArea;
            // sscanf counts the numbers it stored: 0,44,0,34 gives 4, while 0,44 gives 2 and is
            // refused.
            if (!v || std::sscanf(v, "%f,%f,%f,%f", &in.left, &in.top, &in.right, &in.bottom) != 4 || in.left < 0 ||
                in.top < 0 || in.right < 0 || in.bottom < 0)
                return usage(std::string("--safe-area needs four pixel counts LEFT,TOP,RIGHT,BOTTOM, got ") + (v ? v : "nothing"));
        } else if (a == "--quality") {
            const char* v = value();
            if (!v || (std::string(v) != "low" && std::string(v) != "high"))
                return usage(std::string("--quality needs low or high, got ") + (v ? v : "nothing"));
            options.shadows = std::string(v) == "high";
        } else if (a == "--pixel-ratio") {
            const char* v = value();
            if (!v || std::sscanf(v, "%d", &options.window.pixelRatio) != 1 || options.window.pixelRatio < 1 ||
                options.window.pixelRatio > 4)
                return usage(std::string("--pixel-ratio needs a whole ratio 1..4, got ") + (v ? v : "nothing"));
        } else if (a == "--msaa") {
            const char* v = value();
            if (!v || std::sscanf(v, "%d", &options.window.samples) != 1 || options.window.samples < 0 || options.window.samples > 16)
                return usage(std::string("--msaa needs a sample count 0..16, got ") + (v ? v : "nothing"));
        } else if (a == "--script" || a == "--scene" || a == "--bench-frames" || a == "--window") {
            const char* v = value();
            if (!v) return usage("option " + a + " needs a value");
            if (a == "--script") options.script = v;
            else if (a == "--scene") options.scene = v;
            else if (a == "--window" && !readSize(v, options.window.width, options.window.height))
                return usage(std::string("--window needs WIDTHxHEIGHT, got ") + v);
            else if (a == "--bench-frames") {
                try {
                    options.benchFrames = std::stoi(v);
                } catch (const std::exception&) {
                    // Text that is no number becomes 0, so the check below refuses it with the
                    // same message as a count of 0 or less.
                    options.benchFrames = 0;
                }
                if (options.benchFrames < 1) return usage(std::string("--bench-frames needs a count above 0, got ") + v);
            }
        } else {
            // Other arguments, values included, go on in their order to parseRunOptions. The two
            // flags note only that the option was given, since the defaults chosen further down
            // must not replace an explicit choice.
            if (a == "--prefs") options.prefsGiven = true;
            if (a == "--ads") options.adsGiven = true;
            runArgs.push_back(a);
        }
    }
    // An empty string means the collected arguments were accepted.
    if (std::string e = parseRunOptions(runArgs, options.run); !e.empty()) return usage(e);
    if (!options.run.replay.empty()) {
        // The run starts as the recorded one did, in a window of its screen's size.
        std::string error;
        if (!optionsOfRecording(options.run.replay, options.run, error)) {
            std::cerr << "longshot: " << error << "\n";
            // Status 2, as for a bad option: the run never began.
            return 2;
        }
        options.window.width = options.run.screenWidth;
        options.window.height = options.run.screenHeight;
        // Both count as given, so the defaults below leave the run options as they stand once the
        // recording has been read.
        options.prefsGiven = options.adsGiven = true;
    }
    // A recorded run gets no ads unless asked: the simulated network's own
    // timing would make the replay leave it.
    if (!options.run.record.empty() && !options.adsGiven) options.adsGiven = true;
    // A replay passes this test too; it keeps its own preferences because prefsGiven was set
    // above.
    bool interactive = options.script.empty() && options.benchFrames == 0;
    // Progress is kept for people playing; scripted and measured runs start clean.
    if (interactive && !options.prefsGiven) options.run.prefs = engine::Preferences::defaultLocation();
    // Unless the flag was set above, threaded ads go with any run that has no script, a bench of
    // level 1 included.
    if (!options.adsGiven) options.run.threadedAds = options.script.empty();

    std::string error;
    // Set after parseRunOptions, since --content may have replaced contentDir.
    options.window.fontFile = options.run.contentDir + "/fonts/RobotoCondensed-Bold.ttf";
    auto window = Window::open(options.window, error);
    if (!window) {
        std::cerr << "longshot: no display to open a window on (" << error
                  << "); play without one with `longshot-headless demo`, or drive the game with `longshot-headless run`\n";
        return 1;
    }
    // Player's constructor throws when a recording can't be started; that ends here as a message
    // and status 1.
    try {
        // On the heap: in the browser, play() hands the frames to the page's
        // loop and main's stack is gone while they run.
        auto player = std::make_unique<Player>(std::move(window), options);
        // The bench comes first because it runs the script itself before measuring. Tested after
        // the script, --bench-frames together with --script would never measure.
        if (options.benchFrames > 0) return player->bench();
        if (!options.run.replay.empty()) return player->replay();
        if (!options.script.empty()) return player->runScript();
        return player->play();
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << e.what() << "\n";
        return 1;
    }
}
