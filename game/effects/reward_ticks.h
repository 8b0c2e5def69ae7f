#pragma once
// The win screen's reward heard as it changes: a coin tick each time a shown
// reward label takes a new value (the multiplier bar sweeping its fields, the
// watched ad multiplying the total). Ticks come no closer than `Min_Gap`
// seconds of real time, so a fast sweep clicks rather than rattles; a label
// out of view or the sound switch off stays silent. It only listens: no rule
// of the game reads it.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

class Reward_Ticks : public engine::Component {
public:
    engine::List<engine::Ref<engine::Text>> Counters;
    engine::Ref<engine::AudioSource> Tick;
    float Min_Gap = 0.12f;  // seconds of real time between ticks

    void onTick() override;

private:
    std::vector<std::string> shown_;  // each counter's text when last looked at
    float lastTick_ = -1e9f;
};
