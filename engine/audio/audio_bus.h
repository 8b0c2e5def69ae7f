#pragma once
// The two mixing buses. Every source plays on one; each bus has its own
// volume (AudioSystem::setVolume), which the settings page sets.
#include <string>
#include <vector>

#include "engine/scene/field_traits.h"

namespace engine {

enum class AudioBus { Effects, Music };
inline constexpr int kAudioBusCount = 2;

template <>
struct EnumNames<AudioBus> {
    static std::vector<std::string> get() { return {"Effects", "Music"}; }
};

const char* audioBusName(AudioBus bus);

}  // namespace engine
