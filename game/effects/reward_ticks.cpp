/*
 * Each tick compares the counters' texts with the copies kept from the last look and plays a
 * single sound however many visible ones differ.
 */
#include "game/effects/reward_ticks.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"

LONGSHOT_REGISTER_COMPONENT(Reward_Ticks) {
    type.field("Counters", &Reward_Ticks::Counters)
        .field("Tick", &Reward_Ticks::Tick)
        .field("Min_Gap", &Reward_Ticks::Min_Gap);
}

void Reward_Ticks::onTick() {
    shown_.resize(Counters.size());
    bool changed = false;
    for (size_t k = 0; k < Counters.size(); ++k) {
        engine::Text* counter = Counters[k].get();
        if (!counter) continue;
        // A label that changes out of view is taken as it stands when it shows.
        if (counter->text != shown_[k] && counter->gameObject().activeInTree()) changed = true;
        shown_[k] = counter->text;
    }
    if (!changed || !Tick || !keys::isOn(world(), keys::Sound)) return;
    float now = world().clock().unscaledTime;
    // A change inside the gap is dropped, not queued, because shown_ already holds it: after a
    // tick at 2.00, a change at 2.05 stays silent and one at 2.13 sounds.
    if (now - lastTick_ < Min_Gap) return;
    lastTick_ = now;
    Tick->play();
}
