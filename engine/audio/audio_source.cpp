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
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

void AudioSource::play() {
    if (!activeAndEnabled() || !clip) return;
    World& w = world();
    playing_ = true;
    playingClip_ = clip;
    startTime_ = w.clock().unscaledTime;
    auto& audio = w.system<AudioSystem>();
    playingPitch_ = std::max(0.01f, pitch * (1 + pitchVariation * audio.nextVariation()));
    audio.addPlaying(*this);
    audio.updateListener(w);
    Hearing h = audio.hearingOf(*this);
    audio.recordPlay({clip->name(), gameObject().path(), w.clock().time, transform().position(), bus, h.left, h.right});
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_ || !playingClip_) return false;
    return loop || world().clock().unscaledTime - startTime_ < playingClip_->length / playingPitch_;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { playing_ = false; }

}  // namespace engine
