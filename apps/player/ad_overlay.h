#pragma once
// The simulated ad network's full-screen ads, drawn over the game: a made-up
// advertisement with a countdown and a close control. A rewarded ad pays only
// once watched to the end; closing it earlier closes it unpaid.
#include <optional>
#include <string>

namespace engine {
class World;
}

class AdOverlay {
public:
    // Draws the showing ad, if any; true while one covers the screen (the
    // game then gets no input).
    bool draw(engine::World& world, int width, int height);

private:
    std::string showingId_;
    double shownAt_ = 0;
};
