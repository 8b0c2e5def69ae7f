/*
 * Answers typed reads and writes by key from a single store, opened at the default location on
 * first use unless open() chose one before. A missing key and a value of the other type both read
 * as the caller's default.
 */
#include "engine/prefs/preferences.h"

#include <cstdlib>

#include "engine/prefs/sqlite_store.h"

namespace engine {

Preferences::Preferences() = default;
Preferences::~Preferences() = default;

std::string Preferences::defaultLocation() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A variable set to nothing counts as unset; without HOME either, the path starts at the
    // working directory.
    if (dataHome && *dataHome) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/longshot/prefs.sqlite";
}

void Preferences::open(const std::string& location) {
    store_.reset();  // the old file is closed before the new one opens, even when it is the same one
    store_ = std::make_unique<SqliteStore>(location);
}

const std::string& Preferences::location() { return store().location(); }

SqliteStore& Preferences::store() {
    if (!store_) open(defaultLocation());
    return *store_;
}

int Preferences::getInt(const std::string& key) { return getInt(key, 0); }

int Preferences::getInt(const std::string& key, int defaultValue) {
    auto value = store().find(key);
    // No conversion between types: after setFloat("volume", 0.5f), getInt("volume", 3) gives 3
    // although hasKey is true.
    auto i = value ? std::get_if<int>(value) : nullptr;
    return i ? *i : defaultValue;
}

float Preferences::getFloat(const std::string& key, float defaultValue) {
    auto value = store().find(key);
    auto f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : defaultValue;
}

void Preferences::setInt(const std::string& key, int value) {
    store().put({key, value});
    if (onWritten_) onWritten_();
}

void Preferences::setFloat(const std::string& key, float value) {
    // The argument's type picks the stored type, so a float written over an int key replaces its
    // type too.
    store().put({key, value});
    if (onWritten_) onWritten_();
}
bool Preferences::hasKey(const std::string& key) { return store().find(key) != nullptr; }
std::vector<PrefEntry> Preferences::entries() { return store().entries(); }

}  // namespace engine
