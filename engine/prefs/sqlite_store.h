#pragma once
// SQLite behind the preferences: one table of (key, type, value), WAL, every
// write committed before it returns. All values are also held in memory, so
// reads never touch the file.
//
// Only a verdict of damage (not a database, corrupt, a failed integrity check)
// moves a file aside for a fresh store. Any other trouble — a full disk, an
// I/O error, a read-only file or folder, a folder that cannot be made — leaves
// the file where it is: its values are read if they can be, and writes are
// kept in memory and written with the next one that succeeds.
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
    // Whether the file is open for writing.
    bool isOpen() const { return db_ != nullptr; }

private:
    using Values = std::map<std::string, std::variant<int, float>>;
    enum class Opened { Ok, Damaged, Unavailable };
    bool attach(std::string& why);
    Opened openForWriting(Values& read, std::string& why);
    bool moveAside(const std::string& why, std::string& failure);
    bool writeUnwritten(std::string& why);
    void close();

    std::string location_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    Values values_;
    Values unwritten_;
};

}  // namespace engine
