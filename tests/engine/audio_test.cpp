/*
 * Exercises the audio engine without a sound device, first on the scene side and then on the
 * mixing side. Fixture tests step a World by hand, call play on AudioSource components and read
 * the result from AudioSystem, either as recorded plays or as the voices sounding now. Clip and
 * stream tests compare decoded samples with levels and lengths worked out from the recipe or file.
 * Mixer tests build Voice values directly, hand them over with update and then pull interleaved
 * stereo frames with mix, so update has to come before each pull that should hear a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_stream.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Each call builds a separate clip object, though all of them are named "Shot". The default of
// half a second is what the timing tests count their steps against.
std::shared_ptr<AudioClip> shot(float seconds = 0.5f) {
    ToneRecipe t;
    t.waveform = Waveform::Noise;
    t.duration = seconds;
    return AudioClip::fromTone("Shot", t);
}

// The world is declared first because the other two members are references into it and are bound
// while the fixture is being constructed.
struct AudioFixture : ::testing::Test {
    World world;
    Scene& scene = world.scene();
    AudioSystem& audio = world.system<AudioSystem>();

    // Gives the new object a ready clip, so a test that only cares about playing need not set one.
    // Tests that need clip identity or a different length overwrite it before calling play.
    AudioSource& source(const char* name, GameObject* parent = nullptr) {
        auto& s = scene.createObject(name, parent).addComponent<AudioSource>();
        s.clip = shot();
        return s;
    }
};

// A small WAV file: 16-bit PCM, two channels.
void writeWav(const std::string& path, int rate, const std::vector<int16_t>& interleavedStereo) {
    std::ofstream f(path, std::ios::binary);
    // Header numbers go out in the machine's own byte order, which matches the little-endian WAV
    // layout only on a little-endian host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample, counting both channels. One second of stereo at 22050 Hz is 44100
    // samples, so 88200 bytes.
    uint32_t dataBytes = uint32_t(interleavedStereo.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size covers everything after its own field: 36 bytes of header plus the samples.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(uint32_t(rate));
    // Bytes per second is the rate times two channels times two bytes, so 88200 for a rate of
    // 22050. The 4 that follows is the size of one stereo frame.
    u32(uint32_t(rate * 4));
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    f.write(reinterpret_cast<const char*>(interleavedStereo.data()), dataBytes);
}

}  // namespace

// Checks the two ways a source can be silenced, by an inactive ancestor and by its own enabled
// flag, one at a time. Each is undone before the next, so the single play expected later can only
// come from the last call.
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

    // Ten steps of 0.02 give 0.2 s, and one more at half speed adds 0.01. A record stamped with
    // real time would read 0.22 and fail.
    world.run(10, 0.02f);
    world.clock().timeScale = 0.5f;
    world.step(0.02f);  // game time 0.21
    click.play();
    ASSERT_EQ(audio.plays().size(), 1u);
    const AudioPlay& p = audio.plays()[0];
    EXPECT_EQ(p.clip, "Shot");
    // The source is recorded as its path from the root, so equal names under different parents can
    // be told apart.
    EXPECT_EQ(p.source, "BG_Sound/Click");
    EXPECT_NEAR(p.time, 0.21f, 1e-5f);
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_TRUE(click.isPlaying());

    holder.setActive(false);
    EXPECT_FALSE(click.isPlaying()) << "deactivating the holder stops the sound";
}

// The clip lasts 0.5 s. Twenty steps make 0.4 s of real time and six more make 0.52, so the sound
// ends between the two checks. In game time at a fifth of the speed only about 0.1 s would have
// passed, and the source would still be playing.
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
    // Two seconds, four times the clip's length, so only looping can keep the source playing.
    world.run(100, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    s.clip = nullptr;
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "no clip, no sound";
}

// Separates what a play fixes from what stays live. The clip is taken at the moment of play, while
// the volume is read again each time the voices are listed.
TEST_F(AudioFixture, VoicesCarryTheClipOfTheirPlayAndTheCurrentVolume) {
    AudioSource& s = source("Enemy_Damage_Sound");
    auto other = AudioClip::fromTone("Hit 2", {});
    s.play();
    s.clip = other;  // swapped while playing: the next Play uses it
    s.volume = 0.25f;
    // A snapshot for the checks below. After the replay the voices are asked for again, since this
    // copy still describes the first play.
    auto v = audio.voices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].source, &s);
    EXPECT_EQ(v[0].clip->name(), "Shot");
    EXPECT_EQ(v[0].left, 0.25f);
    EXPECT_EQ(v[0].right, 0.25f);
    s.play();
    EXPECT_EQ(audio.voices()[0].clip->name(), "Hit 2");
    EXPECT_EQ(audio.voices().size(), 1u) << "a replay restarts the one voice";

    // Taking the plays empties the record, so the second call finds nothing. Both plays are there
    // even though the replay reused the one voice.
    auto taken = audio.takePlays();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].clip, "Hit 2");
    EXPECT_TRUE(audio.takePlays().empty());

    scene.destroy(s.gameObject());
    world.step(0.02f);
    EXPECT_TRUE(audio.voices().empty());
}

// The source is created under an inactive holder, so its flags can be set before anything starts.
// Each later switch-on counts as a new start, which is why two activations leave two recorded
// plays.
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

TEST(AudioClip, RecipesRenderToBoundedStereoSamplesOfTheirLength) {
    // The level of 2.0 is twice full scale on purpose, so that the peak check below proves the
    // samples are limited.
    ToneRecipe sweep{Waveform::Square, 880, 110, 0.3f, 0.01f, 0.1f, 2.0f};
    auto tone = AudioClip::fromTone("Rocket", sweep);
    EXPECT_FLOAT_EQ(tone->length, 0.3f);
    auto samples = renderClip(*tone);
    // At 44100 Hz, 0.3 s is 13230 frames, so 26460 interleaved samples.
    ASSERT_EQ(samples.size(), 2 * size_t(0.3f * AudioClip::kSampleRate)) << "two samples per frame";
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 1.0f) << "loud recipes are clipped, not wrapped";
    EXPECT_GT(peak, 0.5f);
    // Even indices are left and odd ones right, so these two are the sides of frame 1000.
    EXPECT_EQ(samples[2000], samples[2001]) << "a recipe sounds the same on both sides";
    EXPECT_NEAR(samples.back(), 0, 1e-3f) << "the decay ends in silence";
    EXPECT_EQ(samples, renderClip(*tone)) << "the same clip sounds the same";

    MusicRecipe tune;
    tune.tempo = 120;
    // Each pair is a frequency and a length in beats. Four beats at 120 per minute take 0.5 s
    // each, which gives the 2 s expected below.
    tune.notes = {{440, 1}, {0, 1}, {660, 2}};
    auto music = AudioClip::fromMusic("Menu Music", tune);
    EXPECT_FLOAT_EQ(music->length, 2.0f);
    auto m = renderClip(*music);
    ASSERT_EQ(m.size(), size_t(4 * AudioClip::kSampleRate));
    float rest = 0;
    // The rest is the second beat, frames 22050 to 44100, which is samples 44100 to 88200. The
    // scan stays 200 samples, or 100 frames, inside both ends to keep clear of the neighbouring
    // notes.
    for (size_t i = AudioClip::kSampleRate + 200; i < 2 * AudioClip::kSampleRate - 200; ++i) rest = std::max(rest, std::fabs(m[i]));
    EXPECT_EQ(rest, 0) << "a 0 Hz note is a rest";
}

TEST(AudioClip, WavFilesKeepTheirSidesAndAreResampled) {
    std::string path = (std::filesystem::temp_directory_path() / "longshot_av_test.wav").string();
    std::vector<int16_t> frames;
    for (int i = 0; i < 22050; ++i) {  // one second at 22050 Hz: left half scale, right silent
        frames.push_back(16384);
        frames.push_back(0);
    }
    writeWav(path, 22050, frames);
    auto clip = AudioClip::fromFile("Blast", path);
    EXPECT_NEAR(clip->length, 1.0f, 1e-4f);
    auto s = renderClip(*clip);
    // Doubling the rate turns 22050 frames into about 44100. The tolerance of 4 samples allows two
    // frames of rounding in the resampler.
    EXPECT_NEAR(double(s.size()), 2.0 * AudioClip::kSampleRate, 4);
    // 16384 out of 32768 is 0.5. Frame 1000 lies well inside the file, away from any edge effect
    // of resampling.
    EXPECT_NEAR(s[2000], 0.5f, 1e-3f);
    EXPECT_EQ(s[2001], 0.0f);

    // Broken files are refused with the file's name, whatever the extension says.
    for (const char* bytes : {"RIFF0000WAVEjunk", "OggS but no Vorbis in it", "ID3 an mp3 perhaps"}) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the clip is opened. The path keeps its .wav ending for all three contents.
        std::ofstream(path, std::ios::binary) << bytes;
        // Caught by hand instead of with EXPECT_THROW because the message has to be inspected as
        // well as the type.
        try {
            AudioClip::fromFile("Blast", path);
            ADD_FAILURE() << "'" << bytes << "' must be refused";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << "the error names the file";
        }
    }
    std::filesystem::remove(path);
    EXPECT_THROW(AudioClip::fromFile("Gone", path), std::runtime_error);
}

// The listener is the main camera at the origin looking along +Z, so +X is its right.
struct PlacedSoundFixture : AudioFixture {
    // Builds the camera before the test body runs. Tests of hearing without a camera use the plain
    // fixture instead.
    PlacedSoundFixture() {
        GameObject& eye = scene.createObject("Main Camera");
        eye.setTag("MainCamera");
        eye.addComponent<Camera>();
        world.step(0.02f);
    }
    // The minimum distance of 10 is the base for the expected gains: beyond it the gain is the
    // minimum distance divided by the actual one.
    AudioSource& placed(const char* name, Vec3 at, float minDistance = 10) {
        AudioSource& s = source(name);
        s.spatial = true;
        s.minDistance = minDistance;
        s.transform().setPosition(at);
        return s;
    }
};

TEST_F(PlacedSoundFixture, PlacedSourcesFallOffWithDistanceAndSoundFromTheirSide) {
    struct Case {
        Vec3 at;
        float left, right;
        bool muffled;
    } cases[] = {
        {{0, 0, 5}, 1, 1, false},         // inside the minimum distance: as if at the ear
        {{0, 0, 40}, 0.25f, 0.25f, true}, // straight ahead, four times as far: a quarter
        {{20, 0, 0}, 0.1f, 0.5f, true},   // hard right: the left ear hears a fifth
        {{-20, 0, 0}, 0.5f, 0.1f, true},  // hard left
        {{0, 0, -20}, 0.5f, 0.5f, true},  // behind: centred
    };
    // The gains are asked for without playing anything. At 40 units the result is 10 / 40 = 0.25;
    // at 20 units to the right the near ear gets 10 / 20 = 0.5 and the far ear a fifth of that,
    // 0.1.
    for (const Case& c : cases) {
        AudioSource& s = placed("Enemy", c.at);
        Hearing h = audio.hearingOf(s);
        EXPECT_NEAR(h.left, c.left, 1e-4f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(h.right, c.right, 1e-4f) << c.at.x << "," << c.at.z;
        // A cutoff of zero means no low-pass at all, which here holds only for the source inside
        // its minimum distance.
        EXPECT_EQ(h.cutoff > 0, c.muffled) << c.at.x << "," << c.at.z;
        scene.destroy(s.gameObject());
        world.step(0.02f);
    }
    // Ten times the distance must lower the cutoff, yet not below 2000, so even a remote sound
    // keeps some of its highs.
    Hearing near = audio.hearingOf(placed("Near", {0, 0, 20}));
    Hearing far = audio.hearingOf(placed("Far", {0, 0, 200}));
    EXPECT_LT(far.cutoff, near.cutoff) << "a far shot is duller than a near one";
    EXPECT_GE(far.cutoff, 2000.0f);

    AudioSource& flat = source("Click");
    flat.transform().setPosition({300, 0, 0});
    EXPECT_EQ(audio.hearingOf(flat).left, 1.0f) << "a source that is not spatial ignores where it is";

    AudioSource& rifle = placed("Rifle", {20, 0, 0});
    rifle.volume = 0.5f;
    // The source's volume multiplies the distance gain: 0.5 * 0.5 = 0.25 on the right. Moving it
    // to the other side afterwards swaps the ears of the live voice, while the record already made
    // keeps its own values.
    rifle.play();
    ASSERT_FALSE(audio.plays().empty());
    EXPECT_NEAR(audio.plays().back().right, 0.25f, 1e-4f) << "the record carries the gains the play started with";
    rifle.transform().setPosition({-20, 0, 0});
    auto v = audio.voices();
    // The other sources in this test were only asked how they would be heard and never played, so
    // the rifle's is the only voice.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].mono) << "a placed clip is mixed to one channel before it is panned";
    EXPECT_NEAR(v[0].left, 0.25f, 1e-4f) << "a voice follows its source while it plays";
}

// The far clip takes over only for a placed source beyond its distance from
// the camera; the clip swapped in stays the one its play records and voices.
TEST_F(PlacedSoundFixture, APlacedSourceFartherThanItsFarDistancePlaysItsFarClip) {
    // The names differ from the near clip's, and the checks rely on that, since they compare clip
    // names rather than samples.
    auto rumble = AudioClip::fromTone("Rumble", ToneRecipe{});
    struct Case {
        float z;
        bool spatial;
        std::string heard;
    } cases[] = {
        {50, true, "Shot"},      // within the far distance
        {150, true, "Rumble"},   // beyond it
        {150, false, "Shot"},    // not placed: distance means nothing to it
    };
    for (const Case& c : cases) {
        AudioSource& s = placed("Blast", {0, 0, c.z});
        s.spatial = c.spatial;
        s.farClip = rumble;
        s.farDistance = 100;
        // The choice between near and far clip is made here, so the flag, the far clip and the
        // distance must all be set first.
        s.play();
        EXPECT_EQ(audio.plays().back().clip, c.heard) << c.z << (c.spatial ? " placed" : " flat");
        EXPECT_EQ(s.playingClip()->name(), c.heard);
        EXPECT_EQ(s.clip->name(), "Shot") << "the near clip stays for the next play";
        scene.destroy(s.gameObject());
        world.step(0.02f);
    }
}

// At 500 units a camera at the origin would make this source very faint. With no listener to
// measure from, both gains stay at 1.
TEST_F(AudioFixture, PlacedSourcesWithoutACameraPlayAsIfAtTheEar) {
    AudioSource& s = source("Enemy");
    s.spatial = true;
    s.transform().setPosition({500, 0, 0});
    Hearing h = audio.hearingOf(s);
    EXPECT_EQ(h.left, 1.0f);
    EXPECT_EQ(h.right, 1.0f);
}

TEST_F(AudioFixture, EachBusHasItsOwnVolumeKeptAcrossSceneLoads) {
    AudioSource& music = source("Music_Source");
    music.bus = AudioBus::Music;
    music.loop = true;
    AudioSource& shotSound = source("Sniper_Sound");
    music.play();
    shotSound.play();
    // Set after both plays have begun, so the loop below shows that the volume reaches running
    // voices and leaves the other bus at 1.
    audio.setVolume(AudioBus::Music, 0.4f);
    for (const Voice& v : audio.voices()) {
        float expected = v.bus == AudioBus::Music ? 0.4f : 1.0f;
        EXPECT_FLOAT_EQ(v.left, expected) << audioBusName(v.bus) << ": playing voices follow the bus at once";
        EXPECT_FLOAT_EQ(v.right, expected);
    }
    EXPECT_EQ(audio.plays().front().bus, AudioBus::Music);

    audio.setVolume(AudioBus::Effects, 3);
    EXPECT_EQ(audio.volume(AudioBus::Effects), 1.0f) << "clamped to 0..1";
    audio.setVolume(AudioBus::Effects, -1);
    EXPECT_EQ(audio.volume(AudioBus::Effects), 0.0f);
    // The builder adds nothing, so a voice found after the load could only be left over from the
    // old scene.
    world.setSceneBuilder([](World&, const std::string&) {});
    world.loadSceneNow("SampleScene");
    EXPECT_EQ(audio.volume(AudioBus::Music), 0.4f);
    EXPECT_TRUE(audio.voices().empty()) << "the old scene's voices end with it";
}

// Covers the two ways a clip could be missed or repeated: one clip shared by two sources, and one
// that only a template's child refers to. The expected list has the shared clip once, followed by
// the template's.
TEST_F(AudioFixture, EveryClipOfASceneTemplatesIncludedIsHandedOverOnceAfterEachLoad) {
    auto gun = shot(0.2f), death = shot(0.3f);
    source("Music").clip = death;
    source("Click").clip = death;  // the same clip twice
    GameObject& enemy = scene.createTemplate("Enemy");
    scene.createTemplate("Gun", &enemy).addComponent<AudioSource>().clip = gun;
    std::vector<AssetRef<AudioClip>> clips = audio.takeSceneClips(world);
    EXPECT_EQ(clips, (std::vector<AssetRef<AudioClip>>{death, gun}));
    EXPECT_TRUE(audio.takeSceneClips(world).empty()) << "until the next load";

    Mixer m;
    // Preparing renders each clip ahead of any voice, so the count is already 2 before the first
    // update.
    for (auto& clip : clips) m.prepare(clip);
    EXPECT_EQ(m.renderedCount(), 2u) << "decoded at load, before the first play";

    // The new scene reuses a clip that was handed over before. It must be listed again, because
    // what was taken is remembered per load and not for the life of the system.
    world.setSceneBuilder([this, gun](World&, const std::string&) { source("Shot").clip = gun; });
    world.loadSceneNow("Next");
    EXPECT_EQ(audio.takeSceneClips(world), (std::vector<AssetRef<AudioClip>>{gun}));
}

// ---- the mixer

namespace {

// A clip of constant level: a square wave at a quarter of the sample rate
// runs +, +, -, - at exactly `level`.
std::shared_ptr<AudioClip> steady(float level, float seconds = 1, float hz = 11025) {
    // Every sample has the same magnitude, so the peak over even a handful of frames equals the
    // level. The tests that look at only four frames depend on this.
    return AudioClip::fromTone("Steady", {Waveform::Square, hz, hz, seconds, 0, 0, level});
}

// Stands in for what AudioSystem would list. Tests that update twice pass the same clip and start
// time, which lets the mixer carry on with the running voice instead of starting another.
Voice voiceOf(std::shared_ptr<AudioClip> clip, float start = 0, float left = 1, float right = 1) {
    Voice v;
    v.clip = std::move(clip);
    v.startTime = start;
    v.left = left;
    v.right = right;
    return v;
}

struct Mixed {
    std::vector<float> samples;
    // The range is in frames, not samples, and is cut at the end of the buffer; side 0 is left and
    // side 1 right. An empty range gives 0, so a silence check must pull enough frames to reach
    // its starting point.
    float peak(int side, size_t from = 0, size_t to = SIZE_MAX) const {
        float p = 0;
        for (size_t f = from; f < std::min(to, samples.size() / 2); ++f) p = std::max(p, std::fabs(samples[2 * f + size_t(side)]));
        return p;
    }
};

// Each pull advances the mixer, so consecutive calls on one mixer return consecutive stretches of
// sound.
Mixed pull(Mixer& m, int frames) {
    Mixed out{std::vector<float>(size_t(frames) * 2)};
    m.mix(out.samples.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, VoicesKeepTheirSidesAndGainsAndSpatialOnesArePannedInMono) {
    std::string path = (std::filesystem::temp_directory_path() / "longshot_mixer_test.wav").string();
    std::vector<int16_t> frames;
    for (int i = 0; i < 44100; ++i) {  // left a quarter scale, right silent
        frames.push_back(8192);
        frames.push_back(0);
    }
    writeWav(path, 44100, frames);
    auto sided = AudioClip::fromFile("Sided", path);

    Mixer flat;
    flat.update({voiceOf(sided, 0, 1, 1)}, 0);
    Mixed a = pull(flat, 512);
    EXPECT_NEAR(a.peak(0), 0.25f, 1e-3f);
    EXPECT_EQ(a.peak(1), 0.0f) << "a flat voice keeps the clip's own sides";

    Mixer placed;
    Voice v = voiceOf(sided, 0, 0.2f, 1.0f);
    // The clip's sides are averaged before the gains apply: (0.25 + 0) / 2 = 0.125, then 0.125 on
    // the right and 0.2 * 0.125 = 0.025 on the left.
    v.mono = true;
    placed.update({v}, 0);
    Mixed b = pull(placed, 512);
    EXPECT_NEAR(b.peak(1), 0.125f, 1e-3f) << "mixed to one channel, then heard on the right at full gain";
    EXPECT_NEAR(b.peak(0), 0.025f, 1e-3f);
    // Removed only once both mixers have run, since a clip made from a file can be read from its
    // path again after it was loaded.
    std::filesystem::remove(path);
}

TEST(Mixer, LateVoicesStartWhereTheClockSaysOneShotsEndAndLoopsWrap) {
    // Half a second of tone then half of silence: a voice 0.6 s old is silent.
    auto gap = AudioClip::fromTone("Gap", {Waveform::Square, 11025, 11025, 0.5f, 0, 0, 0.3f});
    Mixer late;
    // The voice started at 0 and the clock says 0.6, past the clip's 0.5 s, so nothing of it may
    // be heard.
    late.update({voiceOf(gap, 0)}, 0.6f);
    EXPECT_EQ(pull(late, 512).peak(0), 0.0f) << "a one-shot that is over by the clock stays silent";

    Mixer oneShot;
    // 0.01 s is 441 frames, which is where the silence check begins. The voice is dropped while
    // mixing, without another update.
    oneShot.update({voiceOf(steady(0.3f, 0.01f), 0)}, 0);
    Mixed c = pull(oneShot, 2000);
    EXPECT_GT(c.peak(0, 0, 400), 0.29f);
    EXPECT_EQ(c.peak(0, 441), 0.0f) << "after its 10 ms the one-shot is silent";
    EXPECT_EQ(oneShot.voiceCount(), 0u);

    Mixer looped;
    Voice loop = voiceOf(steady(0.3f, 0.01f), 0);
    loop.loop = true;
    looped.update({loop}, 0);
    Mixed d = pull(looped, 2000);
    // Frame 1500 falls in the fourth round of the 441-frame clip, so the sound must have wrapped
    // three times by then.
    EXPECT_GT(d.peak(0, 1500), 0.29f) << "a loop starts again from its beginning";
    EXPECT_EQ(looped.voiceCount(), 1u);
}

TEST(Mixer, DistanceDullsHighsAndGainChangesAndStopsAreEasedNotJumped) {
    Mixer open, dulled;
    open.update({voiceOf(steady(0.4f))}, 0);
    Voice far = voiceOf(steady(0.4f));
    far.cutoff = 2500;
    dulled.update({far}, 0);
    // Peaks are taken from frame 500 on, after the filter has had time to settle.
    EXPECT_GT(pull(open, 1000).peak(0, 500), 0.39f);
    EXPECT_LT(pull(dulled, 1000).peak(0, 500), 0.2f) << "an 11 kHz tone mostly lost under a 2.5 kHz low-pass";

    Mixer m;
    auto clip = steady(0.4f);
    m.update({voiceOf(clip, 0, 1, 1)}, 0);
    pull(m, 256);
    // The first four frames after the change must still be near 0.4. By frame 1800, about 41 ms
    // later, the gain has to be almost gone.
    m.update({voiceOf(clip, 0, 0, 0)}, 0);  // the same voice, now silent
    Mixed e = pull(m, 2048);
    EXPECT_GT(e.peak(0, 0, 4), 0.35f) << "no jump to the new gain";
    EXPECT_LT(e.peak(0, 1800), 0.05f) << "reached within a few tens of milliseconds";

    Mixer stopped;
    stopped.update({voiceOf(clip, 0, 1, 1)}, 0);
    pull(stopped, 256);
    // Leaving a voice out of the list is how it is stopped. Only 256 frames of a one-second clip
    // have been played, so the fade has to come from the mixer and not from the clip ending.
    stopped.update({}, 0);  // stopped halfway through its clip
    Mixed f = pull(stopped, 2048);
    EXPECT_GT(f.peak(0, 0, 4), 0.35f) << "no cut";
    EXPECT_LT(f.peak(0, 1800), 0.05f) << "faded out within a few tens of milliseconds";
    // Ten more rounds of 512 frames, about 116 ms, with the voice still missing from each update.
    // This gives the fade time to finish and the voice time to be removed.
    for (int update = 0; update < 10; ++update) {
        stopped.update({}, 0);
        pull(stopped, 512);
    }
    EXPECT_EQ(stopped.voiceCount(), 0u) << "and gone once silent";
}

TEST(Mixer, ManyLoudVoicesAreSqueezedBelowFullScale) {
    Mixer m;
    std::vector<Voice> crowd;
    // Twelve voices at 0.9 would add up to 10.8. The start times differ by a microsecond each to
    // keep the plays distinct, and the largest offset, 11 microseconds, is still less than one
    // frame.
    for (int i = 0; i < 12; ++i) crowd.push_back(voiceOf(steady(0.9f), float(i) * 1e-6f));
    m.update(crowd, 0);
    Mixed out = pull(m, 1024);
    EXPECT_LE(out.peak(0), 1.0f);
    EXPECT_GT(out.peak(0), 0.95f);

    Mixer quiet;
    quiet.update({voiceOf(steady(0.3f))}, 0);
    EXPECT_NEAR(pull(quiet, 256).peak(0), 0.3f, 1e-4f) << "below half scale the mix is left as it is";
}

// Long shipped loops (music, ambience) stream; these two are Ogg Vorbis at
// 44.1 kHz, and a WAV at 22.05 kHz shows the resampling.
const std::string kAmbience = std::string(LONGSHOT_CONTENT_DIR) + "/audio/ambience/Snow.ogg";

TEST(SoundStream, GivesRenderClipsFramesWhileDecodingOnlyALittleAhead) {
    // Named for this process: suites run side by side on one machine must not share it.
    std::string wavPath = (std::filesystem::temp_directory_path() / ("longshot_stream_test_" + std::to_string(::getpid()) + ".wav")).string();
    std::vector<int16_t> ramp;
    for (int i = 0; i < 3 * 22050; ++i) {  // three seconds at 22050 Hz, a different value each frame
        // The two sides run in opposite directions and wrap at different points, so a swapped
        // channel or a slip of one frame changes the values compared.
        ramp.push_back(int16_t(i % 30000));
        ramp.push_back(int16_t(-(i % 20000)));
    }
    writeWav(wavPath, 22050, ramp);
    for (const std::string& path : {kAmbience, wavPath}) {
        SCOPED_TRACE(path);
        // The whole clip rendered at once is the reference. The stream must match it bit for bit,
        // resampling included.
        std::vector<float> whole = renderClip(*AudioClip::fromFile("Loop", path));
        SoundStream stream(SoundDecoder::open(readSoundFile(path), path), AudioClip::kSampleRate);
        ASSERT_EQ(stream.frames(), whole.size() / 2);
        // Stops at the first differing frame and names it, instead of reporting thousands of
        // failures.
        auto same = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                auto [l, r] = stream.at(i);
                if (l != whole[2 * i] || r != whole[2 * i + 1]) return ::testing::AssertionFailure() << "frame " << i << " differs";
            }
            return ::testing::AssertionSuccess();
        };
        EXPECT_TRUE(same(0, 1000));
        // Must come straight after the first short read, because the later jumps decode much more.
        // For the WAV, 3 s give 132300 frames, so fewer than 13230 may be decoded by now.
        EXPECT_LT(stream.decodedFrames(), stream.frames() / 10) << "a second of a 20 s loop is not decoded to start it";
        EXPECT_TRUE(same(1000, 2100));
        EXPECT_TRUE(same(6000, 6100)) << "a little past what was decoded";
        // Frame 100000 is about 2.27 s in, which still lies inside the three-second WAV. The next
        // check then has to go backwards to frame 0.
        EXPECT_TRUE(same(100000, 100100)) << "far ahead: a voice that starts late";
        EXPECT_TRUE(same(0, stream.frames())) << "played through from the start";
        EXPECT_TRUE(same(0, 5000)) << "back to the start, as a loop goes round";
    }
    std::filesystem::remove(wavPath);
}

TEST(Mixer, ALongTrackStartsInTheFrameItIsAskedForAndSoundsAsIfRenderedWhole) {
    auto loop = AudioClip::fromFile("Snow", kAmbience);
    ASSERT_GT(loop->length, Mixer::kStreamLongerThan);
    Voice v = voiceOf(loop, 0, 0.5f, 0.5f);  // below half scale, where the mixer's squeeze leaves samples as they are
    v.loop = true;
    // The second argument is the length in seconds above which clips are streamed. Set this high,
    // it forces the same track to be rendered whole as the reference.
    Mixer streamed, rendered(AudioClip::kSampleRate, 1e9f);
    streamed.update({v}, 0);
    rendered.update({v}, 0);
    EXPECT_EQ(streamed.voiceCount(), 1u) << "heard from the first update";
    EXPECT_EQ(streamed.renderedCount(), 0u) << "not decoded whole";
    EXPECT_EQ(rendered.renderedCount(), 1u);
    // Past the loop's end and round again, in the audio device's blocks.
    size_t blocks = size_t(loop->length * AudioClip::kSampleRate / 1024) + 50;
    for (size_t b = 0; b < blocks; ++b) {
        Mixed heard = pull(streamed, 1024), expected = pull(rendered, 1024);
        ASSERT_EQ(heard.samples, expected.samples) << "block " << b;
        // Six blocks, about 0.14 s, have been mixed by now while the clock says 0.12. The blocks
        // after this one are compared too, so they show whether both mixers carried on alike.
        if (b == 5) {  // a frame later the same voice is still the same play, and keeps its place
            streamed.update({v}, 0.12f);
            rendered.update({v}, 0.12f);
        }
    }

    // A voice that begins after its start time joins where the clock says.
    Mixer late, lateRendered(AudioClip::kSampleRate, 1e9f);
    // The voice should have begun 12.5 s ago, so it joins at about frame 551250, and the stream
    // has to jump there instead of decoding from the start as heard.
    late.update({v}, 12.5f);
    lateRendered.update({v}, 12.5f);
    Mixed heard = pull(late, 4096), expected = pull(lateRendered, 4096);
    EXPECT_EQ(heard.samples, expected.samples);
}

TEST(Mixer, ABrokenLongFileIsSilentAndSaysSo) {
    std::string path = (std::filesystem::temp_directory_path() / "longshot_broken_stream.ogg").string();
    // Starts from an intact copy of a long track, so loading succeeds and the clip is long enough
    // to be streamed.
    std::ifstream in(kAmbience, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary) << bytes;
    auto clip = AudioClip::fromFile("Broken", path);
    std::ofstream(path, std::ios::binary) << "OggS and nothing after it";  // spoilt after loading
    Voice v = voiceOf(clip);
    v.loop = true;
    Mixer m;
    m.update({v}, 0);
    // Asked for again on the next update, as a running scene would do. The failed voice must
    // neither throw nor come back.
    m.update({v}, 0.1f);
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_EQ(pull(m, 512).peak(0), 0.0f);
    std::filesystem::remove(path);
}

// Follows pitch through three layers: how long the source counts as playing, the rate picked for
// each play, and the step the mixer takes through the samples.
TEST_F(AudioFixture, PitchSetsThePlaybackRateAndVariationPicksANewOneEachPlay) {
    AudioSource& s = source("Gun");  // a 0.5 s clip
    s.pitch = 2;
    s.play();
    // At double pitch the clip lasts 0.25 s. Ten steps reach 0.2 and four more reach 0.28, one on
    // either side of the end.
    world.run(10, 0.02f);
    EXPECT_TRUE(s.isPlaying());
    world.run(4, 0.02f);
    EXPECT_FALSE(s.isPlaying()) << "twice as fast, half as long";

    // Run on two fresh worlds. Equal results show that the variation depends on the world and its
    // plays, not on state shared across the process.
    auto pitches = [](World& w) {
        AudioSource& gun = w.scene().createObject("Gun").addComponent<AudioSource>();
        gun.clip = shot();
        gun.pitchVariation = 0.05f;
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            gun.play();
            out.push_back(gun.playingPitch());
        }
        return out;
    };
    World first;
    std::vector<float> heard = pitches(first);
    // Twenty plays must spread over more than 0.02, so a variation that is ignored or picked only
    // once fails here. The next line keeps each within 0.05 of the base pitch.
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()) - *std::min_element(heard.begin(), heard.end()), 0.02f);
    for (float p : heard) EXPECT_NEAR(p, 1.0f, 0.05f + 1e-6f);
    World again;
    EXPECT_EQ(pitches(again), heard) << "the same shots sound the same every run";

    Mixer m;
    Voice fast = voiceOf(steady(0.3f, 0.01f));  // 441 frames
    fast.pitch = 2;
    m.update({fast}, 0);
    Mixed out = pull(m, 1000);
    EXPECT_GT(out.peak(0, 0, 200), 0.29f);
    // At rate 2 the 441 frames are used up after about 221, so from frame 225 on there is silence.
    EXPECT_EQ(out.peak(0, 225), 0.0f) << "the mixer steps through the clip at the voice's rate";
}

TEST(Mixer, SamplesOfClipsThatAreGoneAreLetGo) {
    Mixer m;
    auto kept = steady(0.3f, 0.01f);
    // Made from the same recipe as the other clip but as its own object. The count of 2 below
    // shows that samples are kept per clip and not per content.
    auto dropped = steady(0.3f, 0.01f);
    m.update({voiceOf(kept, 0), voiceOf(dropped, 1)}, 1);
    EXPECT_EQ(m.renderedCount(), 2u);
    // Gives up the test's own reference. Once the next update no longer lists the voice, nothing
    // may keep the samples alive, while the other clip is still held here and stays rendered.
    dropped.reset();
    m.update({}, 2);
    EXPECT_EQ(m.renderedCount(), 1u) << "a reloaded scene's old clips do not stay decoded";
}
