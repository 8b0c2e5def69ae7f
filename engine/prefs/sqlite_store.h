#pragma once
// SQLite behind the preferences: one table of (key, type, value), WAL, every
// write committed before it returns. All values are also held in memory, so
// reads never touch the file and a write that fails is kept for the run and
// written again with the next one. A file that cannot be read as a store is
// moved aside and a fresh one begins.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/pref_entry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore {
public:
    // A file path, or ":memory:".
    explicit SqliteStore(std::string location);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::string& location() const { return location_; }
    const std::variant<int, float>* find(const std::string& key) const;
    void put(const PrefEntry& entry);
    std::vector<PrefEntry> entries() const;
    // Writes made in memory that the file does not hold yet.
    size_t unwrittenCount() const { return unwritten_.size(); }

private:
    enum class OpenResult { Ok, Unreadable, InUse };
    OpenResult tryOpen(std::string& why);
    void moveAside(const std::string& why);
    void openInMemoryOnly();
    bool writeUnwritten(std::string& why);
    void close();

    std::string location_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, std::variant<int, float>> values_;
    std::map<std::string, std::variant<int, float>> unwritten_;
};

}  // namespace engine
