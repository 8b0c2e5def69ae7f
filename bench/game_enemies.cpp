// How the game's frame grows with its enemies, headless: level frames with
// 2, 10, 50, 200 and 1,000 enemies (goal: at most 2 us a frame per enemy,
// and linear), and the level-start frame that spawns 1,000 (goal <= 20 ms).
// The levels are made here: level 21's record and scenery with its kinds of
// enemy, each walking a copy of one of its paths laid out on a grid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/game_world.h"
#include "engine/scene/game_object.h"
#include "game/core/level_manager.h"
#include "game/core/prefs_keys.h"

using namespace engine;
using bench::drain;
using bench::kFrame;

namespace {

constexpr int kLevel = LevelManager::kHighestRandomLevel;

// Gives level 21 `count` enemies: its kinds take turns, each enemy on its own
// copy of a path of that kind, 2.5 m apart. They wait longer than any run
// before firing, so the player lives and the level stays in play.
void generateEnemies(World& world, int count) {
    auto* manager = world.scene().findObjectOfType<LevelManager>();
    TargetData& record = manager->Level_Target[kLevel];
    std::vector<TargetObject> kinds(record.Target_Character.begin(), record.Target_Character.end());
    List<TargetObject> generated;
    for (const TargetObject& kind : kinds) {
        TargetObject copy = kind;
        copy.Target_WayPoint = {};
        copy.WaitTime = {};
        generated.add(copy);
    }
    const int columns = 32;
    for (int k = 0; k < count; ++k) {
        TargetObject& kind = generated[k % generated.count()];
        GameObject& path = *kinds[size_t(k) % kinds.size()].Target_WayPoint[0];
        Vec3 at = path.transform().position() + Vec3{2.5f * float(k % columns - columns / 2), 0, 2.5f * float(k / columns)};
        GameObject& copy = world.scene().spawn(path, at, path.transform().rotation(), path.transform().parent() ? &path.transform().parent()->gameObject() : nullptr);
        kind.Target_WayPoint.add(Ref<GameObject>(&copy));
        Wait_Time waits;
        waits.Idle_Wait_Time = 1;
        waits.Gun_Wait_Time = 1e6f;
        waits.Active_Gun_Id = k % 9;
        kind.WaitTime.add(waits);
    }
    record.Target_Character = generated;
}

std::unique_ptr<World> levelWithEnemies(int count, std::shared_ptr<content::Content>& content) {
    auto world = std::make_unique<World>();
    content = bench::setUp(*world, LONGSHOT_CONTENT_DIR);
    keys::write(*world, keys::Next_Level, kLevel);
    world->loadSceneNow("SampleScene");
    generateEnemies(*world, count);
    return world;
}

// Three seconds into play: enemies patrolling.
void LevelFrameWithEnemies(benchmark::State& state) {
    log::setEcho(false);
    std::shared_ptr<content::Content> content;
    auto world = levelWithEnemies(int(state.range(0)), content);
    world->run(180, kFrame);
    drain(*world);
    for (auto _ : state) {
        world->step(kFrame);
        state.PauseTiming();
        drain(*world);
        state.ResumeTiming();
    }
    state.counters["enemies"] = double(state.range(0));
}
BENCHMARK(LevelFrameWithEnemies)->Arg(2)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

// The first frame: the level start that spawns every enemy and starts it.
void LevelStartWith1000Enemies(benchmark::State& state) {
    log::setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<content::Content> content;
        auto world = levelWithEnemies(1000, content);
        state.ResumeTiming();
        world->step(kFrame);
        state.PauseTiming();
        drain(*world);
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LevelStartWith1000Enemies)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
