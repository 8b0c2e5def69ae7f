#pragma once
// The game's persistent settings and progress: ints and floats by text key.
// Reads come from memory; every write is committed to the store before it
// returns. Reachable from components as world().system<Preferences>().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/pref_entry.h"
#include "engine/scene/system.h"

namespace engine {

class SqliteStore;

class Preferences : public System {
public:
    Preferences();
    ~Preferences() override;

    // Chooses the store: a file path, or ":memory:" for a store that lives
    // only as long as this object. Without a call, the first use opens
    // defaultLocation(). Calling it again closes the old store.
    void open(const std::string& location);
    const std::string& location();
    // $XDG_DATA_HOME/longshot/prefs.sqlite, else ~/.local/share/longshot/prefs.sqlite.
    static std::string defaultLocation();

    int getInt(const std::string& key);
    int getInt(const std::string& key, int defaultValue);
    void setInt(const std::string& key, int value);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    void setFloat(const std::string& key, float value);
    bool hasKey(const std::string& key);

    // Every stored key in key order.
    std::vector<PrefEntry> entries();

    // Called after every write has gone to the store: the browser build copies
    // the store's files to the browser's persistent storage then.
    void setOnWritten(std::function<void()> callback) { onWritten_ = std::move(callback); }

private:
    SqliteStore& store();

    std::unique_ptr<SqliteStore> store_;
    std::function<void()> onWritten_;
};

}  // namespace engine
