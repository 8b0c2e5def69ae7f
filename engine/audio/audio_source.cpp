/*
 * Starts and stops clips and tells whether one is still sounding. Each play fixes its clip, start
 * time and rate, and isPlaying works the answer out from these, so a new `clip` or `pitch` waits
 * for the next play, while `loop` is read live. Nothing here clears the playing flag when a clip
 * runs out; the elapsed time alone ends it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(AudioSource) {
    type.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("bus", &AudioSource::bus)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("pitch", &AudioSource::pitch)
        .field("pitchVariation", &AudioSource::pitchVariation)
        .field("farClip", &AudioSource::farClip)
        .field("farDistance", &AudioSource::farDistance)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

void AudioSource::play() {
    if (!activeAndEnabled() || !clip) return;
    World& w = world();
    auto& audio = w.system<AudioSystem>();
    // Goes first because the choice of clip below depends on the listener's position.
    audio.updateListener(w);
    playing_ = true;
    playingClip_ = heardFromAfar(audio.listener()) ? farClip : clip;
    startTime_ = w.clock().unscaledTime;
    // The lower bound keeps the rate above zero, since isPlaying divides by it.
    playingPitch_ = std::max(0.01f, pitch * (1 + pitchVariation * audio.nextVariation()));
    audio.addPlaying(*this);
    Hearing h = audio.hearingOf(*this);
    audio.recordPlay({playingClip_->name(), gameObject().path(), w.clock().time, transform().position(), bus, h.left, h.right});
}

bool AudioSource::heardFromAfar(const Listener& ear) const {
    // Without a listener there is no distance to measure, so the near clip plays.
    if (!spatial || !farClip || farDistance <= 0 || !ear.present) return false;
    return distance(transform().position(), ear.position) > farDistance;
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_ || !playingClip_) return false;
    // A 2 second clip at rate 2 counts as playing for 1 second.
    return loop || world().clock().unscaledTime - startTime_ < playingClip_->length / playingPitch_;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { playing_ = false; }

}  // namespace engine
