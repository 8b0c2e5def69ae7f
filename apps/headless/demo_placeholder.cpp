// Stands in for the bot until demo.cpp provides runDemo; a weak symbol, so the
// bot's definition replaces it without touching this file.
#include <iostream>

#include "apps/headless/demo.h"

__attribute__((weak)) int runDemo(const DemoOptions&) {
    std::cout << "the demo needs the game content and its bot, which this build does not have yet\n";
    return 0;
}
