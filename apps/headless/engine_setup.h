#pragma once
// The world both the protocol session and the demo bot play in: every engine
// system installed, the random numbers seeded, the screen sized, the
// preferences store open, the simulated ad network and the content in place.
#include <memory>

#include "apps/headless/options.h"

namespace engine {
class World;
namespace content {
class Content;
}
}  // namespace engine

// Sets the world up as the options say; returns the content it now loads from.
std::shared_ptr<engine::content::Content> setUpWorld(engine::World& world, const RunOptions& options);
