/*
 * Maps typed keys onto the preferences store of the given world. The key's type selects the int or
 * float accessor, and the switch helpers are built on the int versions.
 */
#include "game/core/prefs_keys.h"

#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"

namespace keys {

std::string indexed(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

// Builds a fresh key on each call; its fallback is 0, so a value never written reads as 0.
FloatKey IndexedFloatKey::operator[](int index) const {
    return {indexed(prefix, index), 0.0f};
}

namespace {
engine::Preferences& prefs(engine::World& world) { return world.system<engine::Preferences>(); }
}  // namespace

int read(engine::World& world, const IntKey& key) { return prefs(world).getInt(key.name, key.fallback); }
// The caller's default replaces key.fallback entirely.
int read(engine::World& world, const IntKey& key, int fallback) { return prefs(world).getInt(key.name, fallback); }
void write(engine::World& world, const IntKey& key, int value) { prefs(world).setInt(key.name, value); }
float read(engine::World& world, const FloatKey& key) { return prefs(world).getFloat(key.name, key.fallback); }
void write(engine::World& world, const FloatKey& key, float value) { prefs(world).setFloat(key.name, value); }

bool isOn(engine::World& world, const IntKey& switchKey) { return read(world, switchKey) == 0; }

// A switch never written reads its fallback of 0, so the first toggle stores 1, which is off.
int toggle(engine::World& world, const IntKey& switchKey) {
    int value = read(world, switchKey);
    if (value == 1) write(world, switchKey, 0);
    else if (value == 0) write(world, switchKey, 1);
    return read(world, switchKey);
}

}  // namespace keys
