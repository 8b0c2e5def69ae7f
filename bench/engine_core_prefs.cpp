// Preference writes: every write is committed (and synced) before it returns,
// so this is the price of one saved setting.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/preferences.h"

using namespace engine;

namespace {

constexpr int kWrites = 10000;

void writeMany(Preferences& prefs) {
    for (int i = 0; i < kWrites; ++i) {
        // A hundred keys of both types, as the shop and the level counters use them.
        if (i % 2) prefs.setInt("Total Coin" + std::to_string(i % 50), i);
        else prefs.setFloat("Player_Health" + std::to_string(i % 50), static_cast<float>(i) * 0.5f);
    }
}

void perWrite(benchmark::State& state) {
    state.counters["per_write"] =
        benchmark::Counter(kWrites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FileStore10kWrites(benchmark::State& state) {
    log::setEcho(false);
    char pattern[] = "/tmp/longshot-prefs-bench-XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    Preferences prefs;
    prefs.open((dir / "prefs.sqlite").string());
    for (auto _ : state) writeMany(prefs);
    perWrite(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(FileStore10kWrites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void MemoryStore10kWrites(benchmark::State& state) {
    Preferences prefs;
    prefs.open(":memory:");
    for (auto _ : state) writeMany(prefs);
    perWrite(state);
}
BENCHMARK(MemoryStore10kWrites)->Unit(benchmark::kMillisecond);

}  // namespace
