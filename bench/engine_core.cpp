// Engine core costs: spawning and removal, delayed calls, and the frame tick
// of many components.
#include <benchmark/benchmark.h>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// The empty onTick leaves the frame benchmark with little but the cost of reaching each component,
// while Tick does just enough work to be a target for delayed calls.
class Idle : public Component {
public:
    int Ticks = 0;
    void onTick() override {}
    void Tick() { ++Ticks; }
};
// DelayedCalls100k schedules by the string "Tick", so the name given to op here must match it.
LONGSHOT_REGISTER_COMPONENT(Idle) { type.field("Ticks", &Idle::Ticks).op("Tick", &Idle::Tick); }

void SpawnAndRemove10k(benchmark::State& state) {
    log::setEcho(false);
    World world;
    GameObject& tmpl = world.scene().createTemplate("enemy");
    tmpl.addComponent<Idle>();
    world.scene().createTemplate("head", &tmpl).addComponent<Idle>();
    std::vector<GameObject*> spawned;
    spawned.reserve(10000);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) spawned.push_back(&world.scene().spawn(tmpl, Vec3{float(i), 0, 0}, Quat::identity()));
        for (GameObject* o : spawned) world.scene().destroy(*o);
        // Flushing inside the timed loop counts the removal itself and keeps destroyed objects
        // from piling up between iterations.
        world.scene().flushDestroyed();
        // Drops the stale pointers, which the next round would otherwise destroy again; the
        // reserved capacity stays.
        spawned.clear();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(SpawnAndRemove10k)->Unit(benchmark::kMillisecond);

void DelayedCalls100k(benchmark::State& state) {
    World world;
    Idle& idle = world.scene().createObject("o").addComponent<Idle>();
    for (auto _ : state) {
        // Delays run from 0 to 0.099 s, a thousand calls on each, all shorter than the 0.2 s step
        // below.
        for (int i = 0; i < 100000; ++i) idle.schedule("Tick", float(i % 100) * 0.001f);
        world.step(0.2f);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(DelayedCalls100k)->Unit(benchmark::kMillisecond);

void FrameOf10kEmptyTicks(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.scene().createObject("o").addComponent<Idle>();
    // One untimed step keeps first-frame work out of the measurement.
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameOf10kEmptyTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
