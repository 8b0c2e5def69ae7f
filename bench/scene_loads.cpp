// Memory across many scene loads in one world, as the window reloads the
// scene after every level: the heap in use and the resident size after 10,
// 100 and 1,000 loads of the game's scene. Flat memory means the 1,000 figure
// stays within a few per cent of the 10 one. `make soak` runs it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/prefs/preferences.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

double heapMegabytes() {
    struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void SceneLoads1000(benchmark::State& state) {
    log::setEcho(false);
    for (auto _ : state) {
        World world;
        world.system<Screen>().setSize(1920, 1080);
        world.system<Preferences>().open(":memory:");
        auto content = std::make_shared<content::Content>(LONGSHOT_CONTENT_DIR);
        content->install(world);
        for (int load = 1; load <= 1000; ++load) {
            world.loadSceneNow("SampleScene");
            world.run(2, 1.0f / 60);
            // A client reads what was played, as the runner's clients do; unread,
            // these records are capped (100,000 each) rather than unbounded.
            log::takeCaptured();
            world.system<AudioSystem>().takePlays();
            world.system<ParticleSystem>().takePlays();
            if (load == 10 || load == 100 || load == 1000) {
                std::string at = std::to_string(load);
                state.counters["heap_MB_at_" + at] = heapMegabytes();
                state.counters["rss_MB_at_" + at] = residentMegabytes();
            }
        }
        state.counters["heap_growth_percent"] =
            100.0 * (state.counters["heap_MB_at_1000"] / state.counters["heap_MB_at_10"] - 1.0);
    }
}
BENCHMARK(SceneLoads1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
