/*
 * Tracks which audio sources are sounding and turns them into voices with finished gains. Sources
 * are held weakly in one list: addPlaying enters each once, voices() reads it without changing it,
 * and endFrame drops the destroyed and the finished before it refreshes the listener. Gains are
 * worked out on each call from that listener and the bus volumes, so a volume change reaches
 * voices already playing.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/audio/scene_clips.h"
#include "engine/scene/world.h"

namespace engine {

const char* audioBusName(AudioBus bus) { return bus == AudioBus::Music ? "Music" : "Effects"; }

std::vector<AudioPlay> AudioSystem::takePlays() { return std::exchange(plays_, {}); }

void AudioSystem::recordPlay(AudioPlay p) {
    // A full record loses its older half at once, 50000 of 100000, so the vector is not shifted on
    // every later play.
    if (plays_.size() >= kMaxRecords) plays_.erase(plays_.begin(), plays_.begin() + long(plays_.size() / 2));
    plays_.push_back(std::move(p));
}

void AudioSystem::addPlaying(AudioSource& s) {
    for (auto& w : sources_)
        if (w.lock().get() == &s) return;
    sources_.push_back(s.weak_from_this());
}

float AudioSystem::nextVariation() {
    // The state wraps modulo 2^32; its top 24 bits over 2^23 run from 0 to just under 2, so the
    // result runs from -1 to just under 1.
    variation_ = variation_ * 1664525u + 1013904223u;
    return float(variation_ >> 8) / float(1u << 23) - 1.0f;
}

std::vector<AssetRef<AudioClip>> AudioSystem::takeSceneClips(World& world) {
    if (!std::exchange(sceneLoaded_, false)) return {};
    return clipsInScene(world.scene());
}

void AudioSystem::setVolume(AudioBus bus, float volume) { volumes_[size_t(bus)] = std::clamp(volume, 0.0f, 1.0f); }

Hearing AudioSystem::hearingOf(const AudioSource& s) const {
    Hearing h = s.spatial ? hear(listener_, s.transform().position(), {s.minDistance, s.maxDistance}) : Hearing{};
    float gain = std::max(0.0f, s.volume) * volume(s.bus);
    h.left *= gain;
    h.right *= gain;
    return h;
}

std::vector<Voice> AudioSystem::voices() const {
    std::vector<Voice> out;
    for (auto& w : sources_) {
        auto c = w.lock();
        if (!c) continue;
        // The cast holds because addPlaying, which alone fills the list, takes an AudioSource.
        auto* s = static_cast<const AudioSource*>(c.get());
        if (!s->isPlaying()) continue;
        Hearing h = hearingOf(*s);
        out.push_back({s, s->playingClip(), s->startTime(), s->loop, s->bus, h.left, h.right, s->spatial, h.cutoff,
                       s->playingPitch()});
    }
    return out;
}

void AudioSystem::endFrame(World& world) {
    std::erase_if(sources_, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        return !c || !static_cast<const AudioSource*>(c.get())->isPlaying();
    });
    updateListener(world);
}

}  // namespace engine
