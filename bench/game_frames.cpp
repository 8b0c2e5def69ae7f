// The game's own load and frame, headless, as the runner plays them:
//   SampleScene load: the first load of a world, and a repeated one (goal <= 10 ms);
//   a frame of the last regular level in play (goal <= 25 us);
//   a load of generated scenes of 1,000, 10,000 and 50,000 objects, so the
//   cost per object shows (it must stay flat: loads are linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
#include "game/core/level_manager.h"
#include "game/core/prefs_keys.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// A world set up as the headless runner sets it up, with the game's content.
std::shared_ptr<content::Content> setUp(World& world, const std::filesystem::path& root) {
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

void drain(World& world) {
    log::takeCaptured();
    world.system<AudioSystem>().takePlays();
    world.system<ParticleSystem>().takePlays();
}

void SampleSceneFirstLoad(benchmark::State& state) {
    log::setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto content = setUp(*world, LONGSHOT_CONTENT_DIR);
        state.ResumeTiming();
        world->loadSceneNow("SampleScene");
        state.PauseTiming();
        drain(*world);
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SampleSceneFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

void SampleSceneRepeatedLoad(benchmark::State& state) {
    log::setEcho(false);
    World world;
    auto content = setUp(world, LONGSHOT_CONTENT_DIR);
    world.loadSceneNow("SampleScene");
    for (auto _ : state) {
        world.loadSceneNow("SampleScene");
        state.PauseTiming();
        drain(world);
        state.ResumeTiming();
    }
}
BENCHMARK(SampleSceneRepeatedLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// The last regular level, three seconds into play (enemies patrolling).
void LevelFrame(benchmark::State& state) {
    log::setEcho(false);
    World world;
    auto content = setUp(world, LONGSHOT_CONTENT_DIR);
    keys::write(world, keys::Next_Level, LevelManager::kRegularLevels - 1);
    world.loadSceneNow("SampleScene");
    world.run(180, kFrame);
    for (auto _ : state) {
        world.step(kFrame);
        state.PauseTiming();
        drain(world);
        state.ResumeTiming();
    }
}
BENCHMARK(LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A content folder of one scene of `count` objects, each with a box collider,
// one in ten parented to the one before.
std::filesystem::path generatedContent(int count) {
    auto root = std::filesystem::temp_directory_path() / ("longshot-bench-load-" + std::to_string(count));
    std::filesystem::create_directories(root / "scenes");
    std::ofstream out(root / "scenes" / "Generated.json");
    out << "{\n  \"objects\": [\n";
    for (int i = 0; i < count; ++i) {
        out << "    {\"id\": \"o" << i << "\", \"name\": \"Object " << i << "\"";
        if (i % 10 != 0) out << ", \"parent\": \"o" << i - 1 << "\"";
        out << ", \"position\": [" << i % 100 << ", 0, " << i / 100 << "]";
        out << ", \"components\": [{\"type\": \"BoxCollider\", \"fields\": {\"size\": [1, 1, 1]}}]}";
        out << (i + 1 < count ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
    return root;
}

void LoadGeneratedScene(benchmark::State& state) {
    log::setEcho(false);
    int count = int(state.range(0));
    auto root = generatedContent(count);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        auto content = setUp(*world, root);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        world->loadSceneNow("Generated");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (world->scene().objects().size() != size_t(count)) state.SkipWithError("the scene did not load whole");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = seconds * 1e6 / (double(state.iterations()) * count);
    std::filesystem::remove_all(root);
}
BENCHMARK(LoadGeneratedScene)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
