#include "engine/audio/audio_system.h"

#include <utility>

#include "engine/audio/audio_source.h"

namespace engine {

std::vector<AudioPlay> AudioSystem::takePlays() { return std::exchange(plays_, {}); }

void AudioSystem::recordPlay(AudioPlay p) {
    if (plays_.size() >= kMaxRecords) plays_.erase(plays_.begin(), plays_.begin() + long(plays_.size() / 2));
    plays_.push_back(std::move(p));
}

void AudioSystem::addPlaying(AudioSource& s) {
    for (auto& w : sources_)
        if (w.lock().get() == &s) return;
    sources_.push_back(s.weak_from_this());
}

std::vector<Voice> AudioSystem::voices() const {
    std::vector<Voice> out;
    for (auto& w : sources_) {
        auto c = w.lock();
        if (!c) continue;
        auto* s = static_cast<const AudioSource*>(c.get());
        if (s->isPlaying()) out.push_back({s, s->playingClip(), s->startTime(), s->volume, s->loop});
    }
    return out;
}

void AudioSystem::endFrame(World&) {
    std::erase_if(sources_, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        return !c || !static_cast<const AudioSource*>(c.get())->isPlaying();
    });
}

}  // namespace engine
