#pragma once
// Plays a clip. A source plays only while its object is active in the
// hierarchy: Play on an inactive object does nothing, and deactivating the
// object stops it. With playOnAwake it starts whenever it becomes active.
// A `spatial` source is heard from where its object is (see spatial.h); the
// others play the same on both sides whatever their position.
#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/spatial.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;  // 0..1, times the bus volume
    bool loop = false;
    bool playOnAwake = false;  // content turns it on where a holder object switches its sound
    AudioBus bus = AudioBus::Effects;
    bool spatial = false;      // panned and attenuated from the listener
    float minDistance = 10;    // metres: full loudness this close (spatial only)
    float maxDistance = 500;   // metres: no quieter beyond (spatial only)
    float pitch = 1;           // playback rate: 2 is an octave up and twice as short
    // Each play picks its rate within pitch * (1 ± pitchVariation), so a gun
    // fired again and again does not sound like one recording.
    float pitchVariation = 0;
    // A spatial source farther than farDistance from the listener when it
    // starts plays farClip instead, if it has one: far off, a blast reaches
    // the ear as a low rumble, not the crack heard close by.
    AssetRef<AudioClip> farClip;
    float farDistance = 0;

    // From the start of the clip; again from the start when already playing.
    void play();
    void stop();
    // Until the clip's length has passed in real time (sound is not slowed by
    // the time scale); a looping source plays until stopped.
    bool isPlaying() const;
    // Real time (Clock::unscaledTime) of the last Play.
    float startTime() const { return startTime_; }
    // The playback rate the last Play picked.
    float playingPitch() const { return playingPitch_; }
    // The clip the current play started with (a clip swapped in meanwhile
    // sounds from the next Play; farClip when it was heard from afar).
    const AssetRef<AudioClip>& playingClip() const { return playingClip_; }

    void onEnable() override;
    void onDisable() override;

private:
    bool heardFromAfar(const Listener& ear) const;

    bool playing_ = false;
    AssetRef<AudioClip> playingClip_;
    float startTime_ = 0;
    float playingPitch_ = 1;
};

}  // namespace engine
