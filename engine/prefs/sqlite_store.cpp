#include "engine/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/log/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMemory = ":memory:";
// Long enough to ride out a short write by another program, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 200;

bool exec(sqlite3* db, const char* sql, std::string& why, int* code = nullptr) {
    char* message = nullptr;
    int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code) *code = result;
    if (result == SQLITE_OK) return true;
    why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Runs a one-row pragma and returns its text, or nullopt on failure.
std::optional<std::string> pragmaText(sqlite3* db, const char* sql, std::string& why, int& code) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return std::nullopt;
    }
    std::optional<std::string> result;
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result = text ? text : "";
    } else {
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

bool isDamaged(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
bool isInUse(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// Looks at an existing file through a read-only connection first: closing a
// read-write connection on a bad file would delete the journal beside it,
// which may hold the player's latest writes.
enum class Probe { Sound, Damaged, Unsure };
Probe probe(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Probe verdict = Probe::Unsure;
    if (code != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (auto check = pragmaText(db, "PRAGMA quick_check", why, code)) {
            verdict = *check == "ok" ? Probe::Sound : Probe::Damaged;
            if (verdict == Probe::Damaged) why = "damaged: " + *check;
        } else if (isDamaged(code)) {
            verdict = Probe::Damaged;
        }
    }
    sqlite3_close_v2(db);
    return verdict;
}

std::string timeStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::optional<std::variant<int, float>> readValue(sqlite3_stmt* row) {
    auto type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    int storage = sqlite3_column_type(row, 2);
    std::string kind = type ? type : "";
    if (kind == "int" && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (kind == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER))
        return static_cast<float>(sqlite3_column_double(row, 2));
    return std::nullopt;
}

}  // namespace

SqliteStore::SqliteStore(std::string location) : location_(std::move(location)) {
    std::string why;
    OpenResult result = tryOpen(why);
    if (result == OpenResult::Unreadable && location_ != kMemory) {
        moveAside(why);
        result = tryOpen(why);
    }
    if (result == OpenResult::InUse) {
        log::error("preferences: {} is in use by another program ({}); this run keeps its settings in memory only",
                   location_, why);
        openInMemoryOnly();
    } else if (result != OpenResult::Ok) {
        log::error("preferences: cannot open {} ({}); this run keeps its settings in memory only", location_, why);
        openInMemoryOnly();
    }
}

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStore::OpenResult SqliteStore::tryOpen(std::string& why) {
    close();
    values_.clear();
    if (location_ != kMemory) {
        std::error_code ec;
        fs::path parent = fs::path(location_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            why = "cannot create " + parent.string() + ": " + ec.message();
            return OpenResult::Unreadable;
        }
    }
    if (location_ != kMemory && fs::exists(location_)) {
        // Other trouble of the read-only look is left to the real open below.
        if (probe(location_, why) == Probe::Damaged) return OpenResult::Unreadable;
    }
    int code = sqlite3_open_v2(location_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        close();
        return OpenResult::Unreadable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    int last = SQLITE_OK;
    auto failed = [&]() {
        OpenResult r = isInUse(last) ? OpenResult::InUse : OpenResult::Unreadable;
        close();
        return r;
    };
    if (!pragmaText(db_, "PRAGMA journal_mode=WAL", why, last)) return failed();
    // FULL: a write that returned survives a power cut too, not only a killed process.
    if (!exec(db_, "PRAGMA synchronous=FULL", why, &last)) return failed();
    if (!exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs ("
              "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)",
              why, &last))
        return failed();

    sqlite3_stmt* select = nullptr;
    if ((last = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return failed();
    }
    int step;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string name = key ? std::string(key, static_cast<size_t>(sqlite3_column_bytes(select, 0))) : "";
        if (auto value = readValue(select)) values_[name] = *value;
        else log::error("preferences: {}: key '{}' holds a value that is neither an int nor a float; it reads as unset",
                        location_, name);
    }
    if (step != SQLITE_DONE) why = sqlite3_errmsg(db_);
    sqlite3_finalize(select);
    if (step != SQLITE_DONE) {
        last = step;
        values_.clear();
        return failed();
    }

    if ((last = sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert_, nullptr)) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return failed();
    }
    return OpenResult::Ok;
}

void SqliteStore::moveAside(const std::string& why) {
    std::string aside = location_ + ".corrupt-" + timeStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = location_ + ".corrupt-" + timeStamp() + "-" + std::to_string(n);
    fs::rename(location_, aside, ec);
    if (ec) {
        log::error("preferences: {} cannot be read ({}) nor moved aside ({})", location_, why, ec.message());
        return;
    }
    // The journal beside a bad file belongs to it, not to the fresh store; the
    // shared-memory index is rebuilt from the journal, so it goes.
    std::error_code ignored;
    if (fs::exists(location_ + "-wal", ignored)) fs::rename(location_ + "-wal", aside + "-wal", ignored);
    fs::remove(location_ + "-shm", ignored);
    log::error("preferences: {} cannot be read ({}); moved it to {} and started a fresh store", location_, why, aside);
}

void SqliteStore::openInMemoryOnly() {
    close();
    values_.clear();
    unwritten_.clear();
    // No file: values live in values_ alone, so writes have nowhere to fail.
}

const std::variant<int, float>* SqliteStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::vector<PrefEntry> SqliteStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

void SqliteStore::put(const PrefEntry& entry) {
    values_[entry.key] = entry.value;
    if (!db_) return;
    unwritten_[entry.key] = entry.value;
    std::string why;
    if (!writeUnwritten(why))
        log::error("preferences: cannot write '{}' to {} ({}); the value is kept for this run and written again "
                   "with the next change",
                   entry.key, location_, why);
}

bool SqliteStore::writeUnwritten(std::string& why) {
    // One write commits on its own; earlier failed ones go with it in one transaction.
    bool batch = unwritten_.size() > 1;
    if (batch && !exec(db_, "BEGIN IMMEDIATE", why)) return false;
    for (const auto& [key, value] : unwritten_) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto i = std::get_if<int>(&value)) {
            sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert_, 3, *i);
        } else {
            sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
        }
        int code = sqlite3_step(upsert_);
        if (code != SQLITE_DONE) why = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        if (code != SQLITE_DONE) {
            if (batch) {
                std::string ignored;
                exec(db_, "ROLLBACK", ignored);
            }
            return false;
        }
    }
    if (batch && !exec(db_, "COMMIT", why)) {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        return false;
    }
    unwritten_.clear();
    return true;
}

}  // namespace engine
