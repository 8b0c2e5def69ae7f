#include "game/core/prefs_keys.h"

#include "engine/prefs/preferences.h"

namespace keys {

std::string indexed(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

FloatKey IndexedFloatKey::operator[](int index) const {
    return {indexed(prefix, index), 0.0f};
}

int read(const IntKey& key) { return engine::prefs().getInt(key.name, key.fallback); }
int read(const IntKey& key, int fallback) { return engine::prefs().getInt(key.name, fallback); }
void write(const IntKey& key, int value) { engine::prefs().setInt(key.name, value); }
float read(const FloatKey& key) { return engine::prefs().getFloat(key.name, key.fallback); }
void write(const FloatKey& key, float value) { engine::prefs().setFloat(key.name, value); }

bool isOn(const IntKey& switchKey) { return read(switchKey) == 0; }

int toggle(const IntKey& switchKey) {
    int value = read(switchKey);
    if (value == 1) write(switchKey, 0);
    else if (value == 0) write(switchKey, 1);
    return read(switchKey);
}

}  // namespace keys
