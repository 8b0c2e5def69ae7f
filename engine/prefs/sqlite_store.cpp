#include "engine/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/log/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMemory = ":memory:";
// Long enough to ride out a short write by another program, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 200;
// An integrity report names at most this many faults; the first says enough.
constexpr const char* kQuickCheck = "PRAGMA quick_check(3)";

bool isDamaged(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
bool isInUse(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

std::string errorOf(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (isInUse(code)) text += ", in use by another program";
    return text;
}

// A write past a file-size limit (ulimit -f) then fails as a write to a full
// disk does, instead of ending the process. A handler someone else set stays.
void ignoreFileSizeSignal() {
#ifdef SIGXFSZ
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
    });
#endif
}

int exec(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) why = message ? message : errorOf(db, code);
    sqlite3_free(message);
    return code;
}

// Runs a pragma and returns its rows as one line ("a; b"), or nullopt on failure.
std::optional<std::string> pragmaLine(sqlite3* db, const char* sql, std::string& why, int& code) {
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) {
        why = errorOf(db, code);
        return std::nullopt;
    }
    std::string line;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!line.empty()) line += "; ";
        line += text ? text : "";
    }
    if (code != SQLITE_DONE) why = errorOf(db, code);
    sqlite3_finalize(stmt);
    if (code != SQLITE_DONE) return std::nullopt;
    code = SQLITE_OK;
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return line;
}

// Looks at an existing file through a read-only connection first: closing a
// read-write connection on a bad file would delete the journal beside it,
// which may hold the player's latest writes.
enum class Probe { Sound, Damaged, Unsure };
Probe probe(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Probe verdict = Probe::Unsure;
    if (code != SQLITE_OK) {
        why = errorOf(db, code);
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (auto check = pragmaLine(db, kQuickCheck, why, code)) {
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

// Reads every row it can into `out`; returns SQLITE_DONE, or the code of the
// step that stopped it (the rows before it are kept).
int readRows(sqlite3* db, const std::string& location, std::map<std::string, std::variant<int, float>>& out, std::string& why) {
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        why = errorOf(db, code);
        return code;
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string name = key ? std::string(key, static_cast<size_t>(sqlite3_column_bytes(select, 0))) : "";
        if (auto value = readValue(select)) out[name] = *value;
        else log::error("preferences: {}: key '{}' holds a value that is neither an int nor a float; it reads as unset",
                        location, name);
    }
    if (code != SQLITE_DONE) why = errorOf(db, code);
    sqlite3_finalize(select);
    return code;
}

// file: URI of a path, for opening it immutable.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20) uri += fmt::format("%{:02X}", c);
        else uri += char(c);
    }
    return uri + "?immutable=1";
}

// The values of a file that cannot be opened for writing. A read-only folder
// lets no reader make the journal's index beside the file, so the last try
// reads the file as it lies, unchanging.
bool readWhatCanBeRead(const std::string& path, std::map<std::string, std::variant<int, float>>& out, std::string& why) {
    const std::pair<std::string, int> tries[] = {
        {path, SQLITE_OPEN_READONLY},
        {fileUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
    };
    for (auto& [name, flags] : tries) {
        sqlite3* db = nullptr;
        int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            std::map<std::string, std::variant<int, float>> read;
            code = readRows(db, path, read, why);
            if (!read.empty() || code == SQLITE_DONE) {
                out = std::move(read);
                sqlite3_close_v2(db);
                return true;
            }
        } else {
            why = errorOf(db, code);
        }
        sqlite3_close_v2(db);
    }
    return false;
}

}  // namespace

SqliteStore::SqliteStore(std::string location) : location_(std::move(location)) {
    ignoreFileSizeSignal();
    std::string why;
    if (attach(why)) return;
    std::string readWhy;
    std::error_code ec;
    std::string values;
    if (location_ == kMemory || !fs::exists(location_, ec)) values = "it holds nothing yet";
    else if (readWhatCanBeRead(location_, values_, readWhy)) values = fmt::format("read its {} values", values_.size());
    else values = "its values cannot be read either (" + readWhy + ")";
    log::error("preferences: cannot open {} for writing ({}); {}; changes are kept for this run and written when the "
               "file can be written",
               location_, why, values);
}

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::attach(std::string& why) {
    Values read;
    Opened opened = openForWriting(read, why);
    bool fresh = false;
    if (opened == Opened::Damaged && location_ != kMemory) {
        std::string failure;
        if (!moveAside(why, failure)) {
            why += "; it cannot be moved aside: " + failure;
            return false;
        }
        fresh = true;
        read.clear();
        opened = openForWriting(read, why);
    }
    if (opened != Opened::Ok) return false;
    if (fresh) {
        // Whatever this run holds goes into the fresh store.
        for (auto& [key, value] : values_) unwritten_.try_emplace(key, value);
    }
    values_ = std::move(read);
    for (auto& [key, value] : unwritten_) values_[key] = value;
    return true;
}

SqliteStore::Opened SqliteStore::openForWriting(Values& read, std::string& why) {
    close();
    if (location_ != kMemory) {
        std::error_code ec;
        fs::path parent = fs::path(location_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            why = "cannot create the folder " + parent.string() + ": " + ec.message();
            return Opened::Unavailable;
        }
        // Other trouble of the read-only look is left to the real open below.
        if (fs::exists(location_, ec) && probe(location_, why) == Probe::Damaged) return Opened::Damaged;
    }
    int code = sqlite3_open_v2(location_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto failed = [&](int failure) {
        close();
        return isDamaged(failure) ? Opened::Damaged : Opened::Unavailable;
    };
    if (code != SQLITE_OK) {
        why = errorOf(db_, code);
        return failed(code);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    auto mode = pragmaLine(db_, "PRAGMA journal_mode=WAL", why, code);
    if (!mode) return failed(code);
    if (*mode != "wal" && *mode != "memory") {
        why = "the journal stays in " + *mode + " mode (the file or its folder is read-only)";
        return failed(SQLITE_READONLY);
    }
    // FULL: a write that returned survives a power cut too, not only a killed process.
    if ((code = exec(db_, "PRAGMA synchronous=FULL", why)) != SQLITE_OK) return failed(code);
    if ((code = exec(db_,
                     "CREATE TABLE IF NOT EXISTS prefs ("
                     "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL)",
                     why)) != SQLITE_OK)
        return failed(code);
    if ((code = readRows(db_, location_, read, why)) != SQLITE_DONE) return failed(code);
    if ((code = sqlite3_prepare_v2(db_,
                                   "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                                   "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                   -1, &upsert_, nullptr)) != SQLITE_OK) {
        why = errorOf(db_, code);
        return failed(code);
    }
    return Opened::Ok;
}

bool SqliteStore::moveAside(const std::string& why, std::string& failure) {
    std::string aside = location_ + ".corrupt-" + timeStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = location_ + ".corrupt-" + timeStamp() + "-" + std::to_string(n);
    fs::rename(location_, aside, ec);
    if (ec) {
        failure = ec.message();
        return false;
    }
    // The journal beside a bad file belongs to it, not to the fresh store; the
    // shared-memory index is rebuilt from the journal, so it goes.
    std::error_code ignored;
    if (fs::exists(location_ + "-wal", ignored)) fs::rename(location_ + "-wal", aside + "-wal", ignored);
    fs::remove(location_ + "-shm", ignored);
    log::error("preferences: {} is damaged ({}); moved it to {} and started a fresh store", location_, why, aside);
    return true;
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
    unwritten_[entry.key] = entry.value;
    std::string why;
    bool written = (db_ || attach(why)) && writeUnwritten(why);
    if (!written)
        log::error("preferences: cannot write '{}' to {} ({}); the value is kept for this run and written with the "
                   "next write that succeeds",
                   entry.key, location_, why);
}

bool SqliteStore::writeUnwritten(std::string& why) {
    // One write commits on its own; earlier failed ones go with it in one transaction.
    bool batch = unwritten_.size() > 1;
    int code = SQLITE_OK;
    std::string ignored;
    if (batch) code = exec(db_, "BEGIN IMMEDIATE", why);
    for (auto it = unwritten_.begin(); code == SQLITE_OK && it != unwritten_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto i = std::get_if<int>(&value)) {
            sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert_, 3, *i);
        } else {
            sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
        }
        code = sqlite3_step(upsert_);
        if (code == SQLITE_DONE) code = SQLITE_OK;
        else why = errorOf(db_, code);
        sqlite3_reset(upsert_);
    }
    if (batch && code == SQLITE_OK) code = exec(db_, "COMMIT", why);
    if (code == SQLITE_OK) {
        unwritten_.clear();
        return true;
    }
    if (batch) exec(db_, "ROLLBACK", ignored);
    // Past a busy file the same connection tries again; after any other fault
    // (full, I/O, read-only) the next write opens the file afresh.
    if (!isInUse(code)) close();
    return false;
}

}  // namespace engine
