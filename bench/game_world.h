#pragma once
// A world set up as the headless runner sets it up, with a content folder;
// shared by the game's benchmarks.
#include <filesystem>
#include <memory>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preferences.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/services/ads.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/interface_system.h"

namespace bench {

constexpr float kFrame = 1.0f / 60;

inline std::shared_ptr<engine::content::Content> setUp(engine::World& world, const std::filesystem::path& root) {
    using namespace engine;
    world.system<Screen>().setSize(1920, 1080);
    world.system<Preferences>().open(":memory:");
    world.system<Ads>().useSimulated(ads::SimulatedAdNetwork::Mode::Manual);
    world.system<Input>();
    world.system<PhysicsWorld>();
    world.system<TweenSystem>();
    world.system<AnimationSystem>();
    world.system<AudioSystem>();
    world.system<ParticleSystem>();
    world.system<UiSystem>();
    auto content = std::make_shared<content::Content>(root);
    content->install(world);
    return content;
}

// What a client of the runner reads each frame; unread, these records pile up.
inline void drain(engine::World& world) {
    using namespace engine;
    log::takeCaptured();
    world.system<AudioSystem>().takePlays();
    world.system<ParticleSystem>().takePlays();
}

}  // namespace bench
