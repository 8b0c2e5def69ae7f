#pragma once
// Command-line options of longshot-headless.
#include <cstdint>
#include <string>
#include <vector>

struct RunOptions {
    std::string contentDir;
    std::string prefs = ":memory:";
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    int screenWidth = 1920;
    int screenHeight = 1080;
    bool threadedAds = false;
    std::string record;  // --record FILE: the run's inputs, to replay it
    std::string replay;  // --replay FILE: plays a recording instead
};

// Reads `--name value` pairs into the options; returns an error text, or "" when all were understood.
std::string parseRunOptions(const std::vector<std::string>& args, RunOptions& out);
