#pragma once
// Keeps the record of every play (tests, the headless runner's events), the
// voices playing now (the player's mixer), the bus volumes and the listener.
//   auto& audio = world.system<engine::AudioSystem>();
//   audio.setVolume(engine::AudioBus::Music, 0.6f);   // the settings page
//   for (const Voice& v : audio.voices()) ...         // the mixer, each frame
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/spatial.h"
#include "engine/math/vec.h"
#include "engine/scene/system.h"

namespace engine {

class AudioSource;
class Component;

struct AudioPlay {
    std::string clip;    // clip name
    std::string source;  // path of the source's object
    float time = 0;      // game time
    Vec3 position;
    AudioBus bus = AudioBus::Effects;
    float left = 1, right = 1;  // gains it started with: volume, bus, distance and pan
};

struct Voice {
    const AudioSource* source = nullptr;
    AssetRef<AudioClip> clip;
    float startTime = 0;  // real time (Clock::unscaledTime)
    bool loop = false;
    AudioBus bus = AudioBus::Effects;
    // What the mixer applies, all included: source volume, bus volume,
    // distance and pan.
    float left = 1, right = 1;
    bool mono = false;  // a spatial source: its clip is mixed to one channel, then panned
    float cutoff = 0;   // Hz of the distance low-pass, 0 for none
    float pitch = 1;    // playback rate
};

class AudioSystem : public System {
public:
    // Kept until taken; beyond this many the oldest are dropped.
    static constexpr size_t kMaxRecords = 100000;

    int order() const override { return order::kAudio; }
    void endFrame(World&) override;
    void sceneUnloading(World&) override {
        sources_.clear();
        sceneLoaded_ = true;
    }

    const std::vector<AudioPlay>& plays() const { return plays_; }
    // The plays since the last call, oldest first.
    std::vector<AudioPlay> takePlays();
    // Voices playing now, heard from the listener of the last frame's end.
    // Main thread only: the player takes a copy each frame and hands the
    // clips (shared, immutable) and start times to its audio thread; `source`
    // is an identity for matching voices across frames, not for use off the
    // main thread. A voice's play position is Clock::unscaledTime - startTime.
    std::vector<Voice> voices() const;

    // Every clip the scene can play (clipsInScene), once after each scene
    // load, for the mixer to decode then; empty otherwise.
    std::vector<AssetRef<AudioClip>> takeSceneClips(World& world);

    // 0..1 (clamped), 1 at start; kept across scene loads. Takes effect on
    // playing voices too.
    void setVolume(AudioBus bus, float volume);
    float volume(AudioBus bus) const { return volumes_[size_t(bus)]; }

    const Listener& listener() const { return listener_; }
    void updateListener(World& world) { listener_ = Listener::of(world); }

    // How the source sounds from the listener now, its volume and bus included.
    Hearing hearingOf(const AudioSource& s) const;

    void recordPlay(AudioPlay p);
    void addPlaying(AudioSource& s);
    // -1..1 for pitch variation, from a stream of its own so sound never moves
    // the game's random numbers; the same sequence every run.
    float nextVariation();

private:
    std::vector<AudioPlay> plays_;
    std::vector<std::weak_ptr<Component>> sources_;
    std::array<float, kAudioBusCount> volumes_{1, 1};
    Listener listener_;
    uint32_t variation_ = 0x9E3779B9u;
    bool sceneLoaded_ = true;  // the scene there is when the system is made counts as loaded
};

}  // namespace engine
