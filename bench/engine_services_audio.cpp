// The audio thread's work and the main thread's hitch when a clip is first
// heard: mixing a busy moment (a music loop, an ambience loop and thirty shots
// and impacts, half of them placed) into one 1024-frame buffer, decoding the
// longest music loop and the sniper shot from content, and starting that
// loop as the mixer does, streaming (its first update and buffer).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/log/log.h"

using namespace engine;

namespace {
const std::string kAudio = std::string(LONGSHOT_CONTENT_DIR) + "/audio/";
}

static void BM_MixThirtyTwoVoices(benchmark::State& state) {
    log::setEcho(false);
    auto music = AudioClip::fromFile("Play Area Music 3", kAudio + "Play Area Music 3.ogg");
    auto shot = AudioClip::fromFile("Shot 1", kAudio + "enemies/Shot 1.ogg");
    std::vector<Voice> voices;
    for (int i = 0; i < 32; ++i) {
        Voice v;
        v.clip = i < 2 ? music : shot;
        v.loop = true;
        v.startTime = float(i) * 0.01f;
        v.mono = i % 2 == 1;
        v.left = 0.5f;
        v.right = 0.3f;
        v.cutoff = v.mono ? 4000.0f : 0.0f;
        voices.push_back(v);
    }
    Mixer mixer;
    mixer.update(voices, 0.5f);
    std::vector<float> out(2048);
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixThirtyTwoVoices)->Unit(benchmark::kMicrosecond);

static void BM_DecodeMusicLoop(benchmark::State& state) {
    auto music = AudioClip::fromFile("Play Area Music 3", kAudio + "Play Area Music 3.ogg");
    for (auto _ : state) benchmark::DoNotOptimize(renderClip(*music));
}
BENCHMARK(BM_DecodeMusicLoop)->Unit(benchmark::kMillisecond);

static void BM_StartMusicLoop(benchmark::State& state) {
    auto music = AudioClip::fromFile("Play Area Music 3", kAudio + "Play Area Music 3.ogg");
    Voice v;
    v.clip = music;
    v.loop = true;
    std::vector<float> out(2048);
    for (auto _ : state) {
        Mixer mixer;
        mixer.update({v}, 0);
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StartMusicLoop)->Unit(benchmark::kMillisecond);

static void BM_DecodeSniperShot(benchmark::State& state) {
    auto shot = AudioClip::fromFile("Sniper Shot", kAudio + "Sniper Shot.ogg");
    for (auto _ : state) benchmark::DoNotOptimize(renderClip(*shot));
}
BENCHMARK(BM_DecodeSniperShot)->Unit(benchmark::kMillisecond);
