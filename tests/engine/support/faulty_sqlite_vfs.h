#pragma once
// A SQLite VFS over the system's own that fails chosen calls, so tests can
// give the preferences store a full disk, an I/O error or a read-only file
// without root or a real full disk.
//   FaultySqliteVfs vfs;                   // the default VFS while it lives
//   vfs.writes = SQLITE_FULL;              // every write now fails as on a full disk
//   vfs.writableOpens = SQLITE_IOERR;      // opens for writing of a database fail
//   vfs.readOnlyOpens = true;              // databases open read-only, as in a read-only folder
// Header only: the engine tests that include it link SQLite themselves.
#include <sqlite3.h>

#include <cstring>

class FaultySqliteVfs {
public:
    int writes = SQLITE_OK;         // what every write, truncate and sync returns, when not OK
    int writableOpens = SQLITE_OK;  // what an open of a main database for writing returns, when not OK
    bool readOnlyOpens = false;     // main databases open read-only, as a read-only file would
    int failedCalls = 0;            // how many calls a fault answered

    // The trouble passes: every call goes through again.
    void heal() {
        writes = writableOpens = SQLITE_OK;
        readOnlyOpens = false;
    }

    FaultySqliteVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty";
        vfs_.pAppData = this;
        vfs_.xOpen = &open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultySqliteVfs() {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    FaultySqliteVfs(const FaultySqliteVfs&) = delete;
    FaultySqliteVfs& operator=(const FaultySqliteVfs&) = delete;

private:
    // Every file of this VFS shares the real file's methods but for the faulty ones.
    struct Methods {
        const sqlite3_io_methods* real;
        sqlite3_io_methods faulty;
    };
    static inline FaultySqliteVfs* current_ = nullptr;
    static inline Methods methods_[4];

    static FaultySqliteVfs& self(sqlite3_vfs* vfs) { return *static_cast<FaultySqliteVfs*>(vfs->pAppData); }
    static const sqlite3_io_methods* realOf(sqlite3_file* f) {
        for (auto& m : methods_)
            if (&m.faulty == f->pMethods) return m.real;
        return f->pMethods;
    }
    static bool fault(int& code) {
        if (!current_ || current_->writes == SQLITE_OK) return false;
        current_->failedCalls++;
        code = current_->writes;
        return true;
    }
    static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        int code;
        return fault(code) ? code : realOf(f)->xWrite(f, data, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        int code;
        return fault(code) ? code : realOf(f)->xTruncate(f, size);
    }
    static int sync(sqlite3_file* f, int flags) {
        int code;
        return fault(code) ? code : realOf(f)->xSync(f, flags);
    }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        FaultySqliteVfs& me = self(vfs);
        current_ = &me;
        bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (mainDb && (flags & SQLITE_OPEN_READWRITE) && me.writableOpens != SQLITE_OK) {
            me.failedCalls++;
            file->pMethods = nullptr;
            return me.writableOpens;
        }
        if (mainDb && me.readOnlyOpens && (flags & SQLITE_OPEN_READWRITE)) {
            me.failedCalls++;
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int code = me.real_->xOpen(me.real_, name, file, flags, outFlags);
        if (code != SQLITE_OK || !file->pMethods) return code;
        for (auto& m : methods_) {
            if (m.real && m.real != file->pMethods) continue;
            if (!m.real) {
                m.real = file->pMethods;
                m.faulty = *file->pMethods;
                m.faulty.xWrite = &write;
                m.faulty.xTruncate = &truncate;
                m.faulty.xSync = &sync;
            }
            file->pMethods = &m.faulty;
            break;
        }
        return code;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};
