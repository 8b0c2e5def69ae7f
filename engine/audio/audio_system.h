#pragma once
// Keeps the record of every play (tests, the headless runner's events) and
// the voices playing now (the player's mixer).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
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
};

struct Voice {
    const AudioSource* source = nullptr;
    AssetRef<AudioClip> clip;
    float startTime = 0;  // real time (Clock::unscaledTime)
    float volume = 1;
    bool loop = false;
};

class AudioSystem : public System {
public:
    // Kept until taken; beyond this many the oldest are dropped.
    static constexpr size_t kMaxRecords = 100000;

    int order() const override { return order::kAudio; }
    void endFrame(World&) override;
    void sceneUnloading(World&) override { sources_.clear(); }

    const std::vector<AudioPlay>& plays() const { return plays_; }
    // The plays since the last call, oldest first.
    std::vector<AudioPlay> takePlays();
    // Voices playing now, with each source's current volume. Main thread
    // only: the player takes a copy each frame and hands the clips (shared,
    // immutable) and start times to its audio thread; `source` is an identity
    // for matching voices across frames, not for use off the main thread. A
    // voice's play position is Clock::unscaledTime - startTime.
    std::vector<Voice> voices() const;

    void recordPlay(AudioPlay p);
    void addPlaying(AudioSource& s);

private:
    std::vector<AudioPlay> plays_;
    std::vector<std::weak_ptr<Component>> sources_;
};

}  // namespace engine
