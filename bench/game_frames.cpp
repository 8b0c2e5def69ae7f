// The game's own load and frame, headless, as the runner plays them:
//   SampleScene load: the first of a process (nothing parsed yet), the first
//   of a new world once the process has parsed the files, and a repeated one
//   (goal <= 10 ms);
//   a frame of level 15 and of level 21 in play (goal <= 25 us);
//   a load of generated scenes of 1,000, 10,000 and 50,000 objects, so the
//   cost per object shows (it must stay flat: loads are linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/game_world.h"
#include "engine/content/source_files.h"
#include "engine/model/model.h"
#include "game/core/level_manager.h"
#include "game/core/prefs_keys.h"

using namespace engine;
using bench::drain;
using bench::kFrame;
using bench::setUp;

namespace {

// Times loading the scene into a new world with its own content library,
// made (after `before`) and torn down outside the timing.
template <class Before>
void timeNewWorldLoads(benchmark::State& state, Before before) {
    for (auto _ : state) {
        state.PauseTiming();
        before();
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

// Each time as the first load of a process: the files parsed before are forgotten.
void SampleSceneFirstLoad(benchmark::State& state) {
    log::setEcho(false);
    timeNewWorldLoads(state, [] {
        content::forgetParsedFiles();
        forgetLoadedModels();
    });
}
BENCHMARK(SampleSceneFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// A new world with its own content library, in a process that has loaded the scene before.
void SampleSceneNewWorldLoad(benchmark::State& state) {
    log::setEcho(false);
    {
        World warm;
        auto content = setUp(warm, LONGSHOT_CONTENT_DIR);
        warm.loadSceneNow("SampleScene");
        drain(warm);
    }
    timeNewWorldLoads(state, [] {});
}
BENCHMARK(SampleSceneNewWorldLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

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

// A level three seconds into play (enemies patrolling), by its index: the
// last regular level (15) and the last level (21, seven enemies).
void LevelFrame(benchmark::State& state) {
    log::setEcho(false);
    World world;
    auto content = setUp(world, LONGSHOT_CONTENT_DIR);
    keys::write(world, keys::Next_Level, int(state.range(0)));
    world.loadSceneNow("SampleScene");
    world.run(180, kFrame);
    for (auto _ : state) {
        world.step(kFrame);
        state.PauseTiming();
        drain(world);
        state.ResumeTiming();
    }
}
BENCHMARK(LevelFrame)->Arg(LevelManager::kRegularLevels - 1)->Arg(LevelManager::kHighestRandomLevel)->Unit(benchmark::kMicrosecond)->Iterations(600);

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
        content::forgetParsedFiles();  // each a whole load, parse and all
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
