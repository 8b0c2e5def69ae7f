#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> shot(float seconds = 0.5f) {
    ToneRecipe t;
    t.waveform = Waveform::Noise;
    t.duration = seconds;
    return AudioClip::fromTone("Shot", t);
}

struct AudioFixture : ::testing::Test {
    World world;
    Scene& scene = world.scene();
    AudioSystem& audio = world.system<AudioSystem>();

    AudioSource& source(const char* name, GameObject* parent = nullptr) {
        auto& s = scene.createObject(name, parent).addComponent<AudioSource>();
        s.clip = shot();
        return s;
    }
};

// A small WAV file: 16-bit PCM, two channels.
void writeWav(const std::string& path, int rate, const std::vector<int16_t>& interleavedStereo) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t dataBytes = uint32_t(interleavedStereo.size() * 2);
    f.write("RIFF", 4);
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(uint32_t(rate));
    u32(uint32_t(rate * 4));
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    f.write(reinterpret_cast<const char*>(interleavedStereo.data()), dataBytes);
}

}  // namespace

TEST_F(AudioFixture, PlaysOnlyWhileActiveInHierarchyAndRecordsTimeAndPosition) {
    GameObject& holder = scene.createObject("BG_Sound");
    AudioSource& click = source("Click", &holder);
    click.transform().setPosition({1, 2, 3});

    holder.setActive(false);
    click.play();
    EXPECT_FALSE(click.isPlaying());
    EXPECT_TRUE(audio.plays().empty()) << "a source under an inactive parent stays silent";

    holder.setActive(true);
    click.setEnabled(false);
    click.play();
    EXPECT_TRUE(audio.plays().empty()) << "a disabled source stays silent";
    click.setEnabled(true);

    world.run(10, 0.02f);
    world.clock().timeScale = 0.5f;
    world.step(0.02f);  // game time 0.21
    click.play();
    ASSERT_EQ(audio.plays().size(), 1u);
    const AudioPlay& p = audio.plays()[0];
    EXPECT_EQ(p.clip, "Shot");
    EXPECT_EQ(p.source, "BG_Sound/Click");
    EXPECT_NEAR(p.time, 0.21f, 1e-5f);
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_TRUE(click.isPlaying());

    holder.setActive(false);
    EXPECT_FALSE(click.isPlaying()) << "deactivating the holder stops the sound";
}

TEST_F(AudioFixture, PlayingLastsTheClipInRealTimeAndLoopsUntilStopped) {
    AudioSource& s = source("Gun");
    s.play();
    world.clock().timeScale = 0.2f;  // slow motion does not stretch sound
    world.run(20, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    world.run(6, 0.02f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(audio.voices().empty());

    s.loop = true;
    s.play();
    world.run(100, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    s.clip = nullptr;
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "no clip, no sound";
}

TEST_F(AudioFixture, VoicesCarryTheClipOfTheirPlayAndTheCurrentVolume) {
    AudioSource& s = source("Enemy_Damage_Sound");
    auto other = AudioClip::fromTone("Hit 2", {});
    s.play();
    s.clip = other;  // swapped while playing: the next Play uses it
    s.volume = 0.25f;
    auto v = audio.voices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].source, &s);
    EXPECT_EQ(v[0].clip->name(), "Shot");
    EXPECT_EQ(v[0].volume, 0.25f);
    s.play();
    EXPECT_EQ(audio.voices()[0].clip->name(), "Hit 2");
    EXPECT_EQ(audio.voices().size(), 1u) << "a replay restarts the one voice";

    auto taken = audio.takePlays();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].clip, "Hit 2");
    EXPECT_TRUE(audio.takePlays().empty());

    scene.destroy(s.gameObject());
    world.step(0.02f);
    EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenTheHolderIsSwitchedOn) {
    GameObject& music = scene.createObject("BG_Music_Main_Screen");
    music.setActive(false);
    AudioSource& s = source("Music", &music);
    s.playOnAwake = true;
    s.loop = true;
    EXPECT_TRUE(audio.plays().empty());
    music.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    music.setActive(false);
    music.setActive(true);
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST(AudioClip, RecipesRenderToBoundedSamplesOfTheirLength) {
    ToneRecipe sweep{Waveform::Square, 880, 110, 0.3f, 0.01f, 0.1f, 2.0f};
    auto tone = AudioClip::fromTone("Rocket", sweep);
    EXPECT_FLOAT_EQ(tone->length, 0.3f);
    auto samples = renderClip(*tone);
    EXPECT_EQ(samples.size(), size_t(0.3f * AudioClip::kSampleRate));
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0f) << "loud recipes are clipped, not wrapped";
    EXPECT_GT(peak, 0.5f);
    EXPECT_NEAR(samples.back(), 0, 1e-3f) << "the decay ends in silence";
    EXPECT_EQ(samples, renderClip(*tone)) << "the same clip sounds the same";

    MusicRecipe tune;
    tune.tempo = 120;
    tune.notes = {{440, 1}, {0, 1}, {660, 2}};
    auto music = AudioClip::fromMusic("Menu Music", tune);
    EXPECT_FLOAT_EQ(music->length, 2.0f);
    auto m = renderClip(*music);
    ASSERT_EQ(m.size(), size_t(2 * AudioClip::kSampleRate));
    float rest = 0;
    for (size_t i = AudioClip::kSampleRate / 2 + 100; i < AudioClip::kSampleRate - 100; ++i) rest = std::max(rest, std::fabs(m[i]));
    EXPECT_EQ(rest, 0) << "a 0 Hz note is a rest";
}

TEST(AudioClip, WavFilesAreMixedToMonoAndResampled) {
    std::string path = (std::filesystem::temp_directory_path() / "longshot_av_test.wav").string();
    std::vector<int16_t> frames;
    for (int i = 0; i < 22050; ++i) {  // one second at 22050 Hz: left full, right silent
        frames.push_back(16384);
        frames.push_back(0);
    }
    writeWav(path, 22050, frames);
    auto clip = AudioClip::fromWav("Blast", path);
    EXPECT_NEAR(clip->length, 1.0f, 1e-4f);
    auto s = renderClip(*clip);
    EXPECT_NEAR(double(s.size()), AudioClip::kSampleRate, 2);
    EXPECT_NEAR(s[1000], 0.25f, 1e-3f);

    std::ofstream(path, std::ios::binary) << "RIFF0000WAVEjunk";
    try {
        AudioClip::fromWav("Blast", path);
        FAIL() << "a WAV without format or data must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << "the error names the file";
    }
    std::filesystem::remove(path);
    EXPECT_THROW(AudioClip::fromWav("Gone", path), std::runtime_error);
}
