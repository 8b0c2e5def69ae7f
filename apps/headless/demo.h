#pragma once
// `longshot-headless demo`: plays levels with the built-in bot.
#include <cstdint>
#include <string>

struct DemoOptions {
    std::string contentDir;
    int level = 0;       // the level index to play (--level N gives N - 1)
    uint64_t seed = 1;   // --seed S
    std::string record;  // --record FILE
};

// Provided by the bot (demo.cpp); returns the process exit code.
int runDemo(const DemoOptions& options);
