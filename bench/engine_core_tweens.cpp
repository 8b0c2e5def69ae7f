// One frame of 10,000 running tweens: positions, axes, rotations and floats,
// as a busy level with many effects and interface bars would have.
#include <benchmark/benchmark.h>

#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

using namespace engine;

static void BM_UpdateTenThousandTweens(benchmark::State& state) {
    log::setEcho(false);
    World world;
    std::vector<float> values(2500);
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = world.scene().createObject("tweened");
        Transform& t = o.transform();
        switch (i % 4) {
            case 0: Tweens::moveTo(t, {float(i), 1, 2}, 1).loops(-1, LoopType::Yoyo); break;
            case 1: Tweens::moveLocalX(t, 288, 1).ease(Ease::Linear).loops(-1, LoopType::Yoyo); break;
            case 2: Tweens::rotateTo(t, Vec3(0, 0, -50), 0.2f).ease(Ease::Linear).loops(-1, LoopType::Incremental); break;
            default: {
                float* v = &values[size_t(i / 4)];
                Tweens::floatTo(o, [v] { return *v; }, [v](float x) { *v = x; }, 1, 2).loops(-1);
            }
        }
    }
    TweenSystem& tweens = world.system<TweenSystem>();
    world.step(0.02f);  // tweens start moving in the frame after they were made
    for (auto _ : state) {
        tweens.afterUpdate(world, 0.02f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * tweens.activeCount());
}
BENCHMARK(BM_UpdateTenThousandTweens)->Unit(benchmark::kMicrosecond);
