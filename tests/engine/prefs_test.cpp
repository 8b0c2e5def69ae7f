/*
 * Exercises the SQLite-backed Preferences store from outside: typed reads and writes, reopening,
 * damage, refused writes, killed writers and the default location. File tests run in the PrefsFile
 * fixture, which gives each one a temporary folder and a path inside a subfolder that does not
 * exist yet. The usual route is to write through one Preferences, then read the same path through
 * a second, so that values come from disk and not from memory. The captured log is shared state:
 * errors() empties it, so each check sees just what was logged since the one before. Tests that
 * change user, set a process limit or kill the writer do so in a forked child.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/log/log.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "support/faulty_sqlite_vfs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // Drops lines that earlier tests left in the capture, since the tests below count errors
        // exactly.
        log::takeCaptured();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/longshot-prefs-XXXXXX";
        dir = mkdtemp(pattern);
        // "nested" is deliberately not created: opening the store has to make it, and the
        // blocked-folder test puts a file in its place.
        path = (dir / "nested" / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Taking the captured lines clears them, lines of other levels included, so a second call
    // right after the first returns nothing. Call it once and keep the result when several checks
    // need the same lines.
    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& line : log::takeCaptured())
            if (line.level == log::Level::Error) out.push_back(line.text);
        return out;
    }

    // Files beside the store that a damaged one was moved to.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> out;
        // With an error code a missing folder yields an empty range instead of an exception, so
        // the answer is then "nothing moved".
        std::error_code ec;
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path(), ec))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) out.push_back(e.path());
        return out;
    }

    fs::path dir;
    std::string path;
};

TEST(Prefs, ReadsOfMissingOrMistypedKeysGiveTheDefault) {
    World world;
    Preferences& p = world.system<Preferences>();
    // SQLite keeps a database of this name in memory, so this test leaves no file behind.
    p.open(":memory:");

    p.setFloat("F", 2.5f);
    p.setInt("I", 3);
    EXPECT_EQ(p.getInt("Missing"), 0);
    EXPECT_EQ(p.getInt("Missing", 5), 5);
    EXPECT_EQ(p.getFloat("Missing"), 0.0f);
    // A stored 2.5 is not cut down to 2 for an integer read. The type has to match, or the
    // caller's default comes back; the int 3 below is likewise not widened to 3.0.
    EXPECT_EQ(p.getInt("F"), 0);
    EXPECT_EQ(p.getInt("F", 7), 7);
    EXPECT_EQ(p.getFloat("I", 1.5f), 1.5f);
    EXPECT_EQ(p.getInt("I", 9), 3);
    EXPECT_TRUE(p.hasKey("F"));
    EXPECT_FALSE(p.hasKey("Missing"));

    // A key takes the type of its last write.
    p.setInt("F", 4);
    EXPECT_EQ(p.getInt("F"), 4);
    EXPECT_EQ(p.getFloat("F", -1.0f), -1.0f);
}

TEST_F(PrefsFile, ValuesSurviveReopeningInWalMode) {
    {
        Preferences p;
        p.open(path);
        p.setInt("Set_Level", 3);
        p.setInt("Set_Level", 4);
        // The lowest int shows that the full negative range survives storage.
        p.setInt("Low", INT_MIN);
        // 0.1 has no exact binary form, so the exact comparison after reopening would catch a
        // value rounded on its way through the file.
        p.setFloat("Player_Health10", 0.1f);
        p.setFloat("Player_Health1", -3.25f);
    }
    Preferences p;
    p.open(path);
    EXPECT_EQ(p.getInt("Set_Level"), 4);
    EXPECT_EQ(p.getInt("Low"), INT_MIN);
    EXPECT_EQ(p.getFloat("Player_Health10"), 0.1f);
    EXPECT_EQ(p.getFloat("Player_Health1"), -3.25f);

    auto entries = p.entries();
    // Five writes went to four keys, because the second Set_Level replaced the first.
    ASSERT_EQ(entries.size(), 4u);
    // Entries come sorted by key, not in the order written: Low, Player_Health1, Player_Health10,
    // Set_Level. A key that is a prefix of another comes first.
    EXPECT_EQ(entries[0].key, "Low");
    EXPECT_STREQ(entries[1].typeName(), "float");
    EXPECT_EQ(entries[1].key, "Player_Health1");
    EXPECT_EQ(entries[3].key, "Set_Level");
    EXPECT_STREQ(entries[3].typeName(), "int");

    sqlite3* db = nullptr;
    // Write-ahead mode is recorded in the database file itself, so an independent plain connection
    // can report it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsFile, WritesSurviveAKilledProcess) {
    // Copying the files while the store is open is what a kill leaves behind:
    // the database, its journal, and (dropped here) no shared-memory index.
    std::string copy = (dir / "copy.sqlite").string();
    {
        // The copies must be made before this scope ends: SQLite normally folds the journal into
        // the database and deletes it when the last connection closes.
        Preferences p;
        p.open(path);
        p.setInt("Next Level", 7);
        p.setFloat("Aim", 0.75f);
        ASSERT_TRUE(fs::exists(path + "-wal"));
        fs::copy_file(path, copy);
        // SQLite finds a journal by adding "-wal" to the database name, so the copy has to follow
        // the copied name.
        fs::copy_file(path + "-wal", copy + "-wal");
    }
    Preferences p;
    p.open(copy);
    EXPECT_EQ(p.getInt("Next Level"), 7);
    EXPECT_EQ(p.getFloat("Aim"), 0.75f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsFile, KeysAreStoredLiterally) {
    // These keys hold SQL text, quotes, a parameter mark, non-ASCII letters and an embedded NUL.
    // The last is built with an explicit length of 10 (3 + 1 + 6), since a plain literal would end
    // at the NUL.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs; --", "a\"b", "?1", "", "Next Level", "клавиша",
        std::string("nul\0inside", 10),
    };
    {
        Preferences p;
        p.open(path);
        // Values start at 1 because a missing key reads as 0, so a lost key cannot pass for the
        // first one.
        for (size_t i = 0; i < keys.size(); ++i) p.setInt(keys[i], static_cast<int>(i) + 1);
    }
    Preferences p;
    p.open(path);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(p.getInt(keys[i]), static_cast<int>(i) + 1) << i;
    // A key cut at its NUL would have been stored as "nul".
    EXPECT_FALSE(p.hasKey("nul"));
    // An equal count shows that no key merged with another and that none of the SQL text ran.
    EXPECT_EQ(p.entries().size(), keys.size());
}

TEST_F(PrefsFile, GarbageFileIsMovedAsideWithItsJournalAndAFreshStoreBegins) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "this is not a preferences store, just some garbage bytes\n";
    std::ofstream(path + "-wal") << "stale journal";

    {
        Preferences p;
        p.open(path);
        EXPECT_EQ(p.getInt("Total Coin", 12), 12);
        p.setInt("Total Coin", 40);
    }
    auto lines = errors();
    // One report covers both files; it names the store's path and where it went.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(".corrupt-"), std::string::npos) << lines[0];

    std::vector<fs::path> aside = movedAside();
    ASSERT_EQ(aside.size(), 2u);  // the file and its journal, both as they were
    // Directory order is unspecified. Sorting puts the database before its journal, whose longer
    // name ends in "-wal".
    std::sort(aside.begin(), aside.end());
    std::ifstream kept(aside[0]);
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "this is not a preferences store, just some garbage bytes");
    EXPECT_TRUE(aside[1].string().ends_with("-wal"));
    EXPECT_EQ(fs::file_size(aside[1]), 13u);

    // The fresh store must itself reopen without complaint and hold the value written after the
    // move.
    Preferences p;
    p.open(path);
    EXPECT_EQ(p.getInt("Total Coin"), 40);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsFile, DamagedStoreIsMovedAside) {
    {
        Preferences p;
        p.open(path);
        // Enough keys to spread the table over many pages, so the overwrite below lands in real
        // content.
        for (int i = 0; i < 2000; ++i) p.setInt("Player_Health" + std::to_string(i), i);
    }
    {
        // Opening for both input and output keeps the existing bytes; output alone would empty the
        // file.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 8208 plus 3000 bytes ends at 11208, inside the third 4096-byte block. The header
        // at the start stays intact, so the file still looks like a database and the damage has to
        // be found in its contents.
        f.seekp(4096 * 2 + 16);
        f << std::string(3000, '\x5a');
    }
    Preferences p;
    p.open(path);
    auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is damaged ("), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos) << "the integrity report is one line: " << lines[0];
    EXPECT_FALSE(movedAside().empty());
    // Nothing is carried over from the damaged file: the store starts empty, yet accepts writes at
    // once.
    EXPECT_FALSE(p.hasKey("Player_Health5"));
    p.setInt("Set_Level", 1);
    EXPECT_EQ(p.getInt("Set_Level"), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsFile, FailedWriteIsKeptAndWrittenWithTheNextOne) {
    Preferences p;
    p.open(path);
    p.setInt("Before", 1);

    // Another program holds the write lock, so the store cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p.setInt("Sound", 1);
    p.setFloat("Damage_Sniper0", 2.5f);
    // Each refused write reports its own error, yet both values stay readable from memory.
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(p.getInt("Sound"), 1);
    EXPECT_EQ(p.getFloat("Damage_Sniper0"), 2.5f);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // This write is for a different key, but it must also carry the two that are still waiting.
    p.setInt("After", 3);
    EXPECT_TRUE(errors().empty());

    // Opened while the first store is still alive, so the values must already be in the file and
    // not saved by its closing.
    Preferences reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("Before"), 1);
    EXPECT_EQ(reopened.getInt("Sound"), 1);
    EXPECT_EQ(reopened.getFloat("Damage_Sniper0"), 2.5f);
    EXPECT_EQ(reopened.getInt("After"), 3);
}

// What a store on a full disk, a read-only file or a failing device must do:
// keep the file, read what it holds, keep new values for the run and write
// them once a write succeeds. Only damage moves a file aside.
TEST_F(PrefsFile, TroubleOtherThanDamageKeepsTheFileAndWritesLater) {
    struct Case {
        const char* name;
        void (*fault)(FaultySqliteVfs&);
    };
    const Case cases[] = {
        {"disk full on write", [](FaultySqliteVfs& v) { v.writes = SQLITE_FULL; }},
        {"I/O error on write", [](FaultySqliteVfs& v) { v.writes = SQLITE_IOERR_WRITE; }},
        {"I/O error on open", [](FaultySqliteVfs& v) { v.writableOpens = SQLITE_IOERR; }},
        {"cannot open", [](FaultySqliteVfs& v) { v.writableOpens = SQLITE_CANTOPEN; }},
        {"permission denied", [](FaultySqliteVfs& v) { v.writableOpens = SQLITE_PERM; }},
        {"read-only file", [](FaultySqliteVfs& v) { v.readOnlyOpens = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a store, so nothing from the previous fault remains. On the
        // first round there is no folder yet, and remove_all accepts that.
        fs::remove_all(fs::path(path).parent_path());
        {
            Preferences p;
            p.open(path);
            p.setInt("Next Level", 6);
            p.setFloat("Aim", 0.5f);
        }
        {
            // Declared before the store so that it outlives it: locals are destroyed in reverse
            // order, and the store still uses its files while closing.
            FaultySqliteVfs vfs;
            c.fault(vfs);
            Preferences p;
            p.open(path);
            EXPECT_EQ(p.getInt("Next Level"), 6);
            EXPECT_EQ(p.getFloat("Aim"), 0.5f);
            p.setInt("Total Coin", 90);
            // Overwrites a stored key, so the value kept in memory must hide the 6 that is still
            // on disk.
            p.setInt("Next Level", 7);
            EXPECT_EQ(p.getInt("Total Coin"), 90);
            EXPECT_EQ(p.getInt("Next Level"), 7);
            // Guards against a case that passes because its fault was never met.
            EXPECT_GT(vfs.failedCalls, 0);
            auto lines = errors();
            ASSERT_FALSE(lines.empty());
            for (auto& l : lines) EXPECT_EQ(l.find("moved"), std::string::npos) << l;

            // The trouble passes (space is freed, the device recovers): the next write takes all.
            vfs.heal();
            // Aim is the key written here, but Total Coin and Next Level must reach the disk with
            // it, as the reopened store checks.
            p.setFloat("Aim", 0.25f);
            EXPECT_TRUE(errors().empty());
        }
        EXPECT_TRUE(movedAside().empty());
        Preferences reopened;
        reopened.open(path);
        EXPECT_EQ(reopened.getInt("Next Level"), 7);
        EXPECT_EQ(reopened.getInt("Total Coin"), 90);
        EXPECT_EQ(reopened.getFloat("Aim"), 0.25f);
        EXPECT_TRUE(errors().empty());
    }
}

TEST_F(PrefsFile, AFolderThatCannotBeMadeIsSaidSoAndWrittenOnceItCanBe) {
    // A file where the folder should be stops even root from making it.
    std::ofstream(dir / "nested") << "in the way";
    Preferences p;
    p.open(path);
    auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot create the folder " + (dir / "nested").string()), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("moved aside"), std::string::npos) << lines[0];

    // The value 0 is read back with a default of 1, so a lost write cannot look like a stored one.
    p.setInt("Music", 0);
    EXPECT_EQ(p.getInt("Music", 1), 0);
    EXPECT_EQ(errors().size(), 1u);
    // With the obstacle gone, the next write has to create the folder, open the store and save
    // Music as well as Sound.
    fs::remove(dir / "nested");
    p.setInt("Sound", 0);
    EXPECT_TRUE(errors().empty());
    Preferences reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("Music", 1), 0);
    EXPECT_EQ(reopened.getInt("Sound", 1), 0);
}

TEST_F(PrefsFile, AReadOnlyFolderStillShowsTheStoredValues) {
    {
        Preferences p;
        p.open(path);
        p.setInt("Next Level", 9);
        p.setFloat("Aim", 0.5f);
    }
    // A player who cannot write there: another user, since root writes anywhere.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(fs::path(path).parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Giving up the user id cannot be undone, so a child does it and the parent keeps the rights
    // it needs to clean up.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because a process that is no longer root may not change it. Exit
        // code 77 tells the parent that the test cannot run here.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        if (getuid() != 0 && access(path.c_str(), W_OK) == 0) _exit(77);
        Preferences p;
        p.open(path);
        bool read = p.getInt("Next Level") == 9 && p.getFloat("Aim") == 0.5f;
        p.setInt("Total Coin", 40);
        // _exit leaves without running destructors or the fixture's TearDown, which would
        // otherwise act on the parent's folder.
        _exit(read && p.getInt("Total Coin") == 40 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Permissions come back before any check can return early, because TearDown must be able to
    // delete the folder.
    fs::permissions(fs::path(path).parent_path(), fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no other user to be";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stored values were hidden, or the new one lost for the run";
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(PrefsFile, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Preferences p;
        p.open(path);
        p.setInt("Before", 1);
        // Applies to the child alone. Passing the limit raises SIGXFSZ, which by default ends a
        // process, so the store has to survive that and see a failed write instead.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Long keys grow the journal past the limit within a few writes.
        for (int i = 0; i < 200; ++i) p.setInt(std::string(2000, 'k') + std::to_string(i), i);
        _exit(p.getInt(std::string(2000, 'k') + "199") == 199 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Preferences p;
    p.open(path);
    EXPECT_EQ(p.getInt("Before"), 1);
    EXPECT_TRUE(movedAside().empty());
}

// A writer killed at random instants: every write it was told had been made
// must be there afterwards. LONGSHOT_PREFS_KILLS sets how many kills (the
// soak run asks for a thousand).
TEST_F(PrefsFile, EveryAcknowledgedWriteSurvivesAKillAtAnyInstant) {
    const char* wanted = std::getenv("LONGSHOT_PREFS_KILLS");
    const int kills = wanted ? std::atoi(wanted) : 30;
    // A fixed seed repeats the same delays on each run, though where a kill lands in the child
    // still depends on scheduling.
    std::mt19937 random(20261224);
    int acknowledged = 0;  // the last write any writer was told had been made
    int lost = 0;
    for (int k = 0; k < kills; ++k) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            Preferences p;
            p.open(path);
            // Carries on after the last stored count. If a kill fell between the two writes below,
            // the same number is simply written again.
            for (int i = p.getInt("Count") + 1;; ++i) {
                // The numbered key goes before Count, so a stored Count of i implies that "Write
                // i" was made too.
                p.setInt("Write " + std::to_string(i), i);
                p.setInt("Count", i);
                // Sent only after both writes have returned. An int is far below the size up to
                // which pipe writes are atomic, so the parent never reads half of one.
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent's copy of the write end must be closed, or the read loop below would wait
        // forever for the end of the pipe.
        close(pipeFds[1]);
        usleep(std::uniform_int_distribution<int>(2000, 60000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Numbers left in the pipe outlive their writer. If the child died before sending any, the
        // value from earlier rounds stands.
        for (int i; read(pipeFds[0], &i, sizeof i) == sizeof i;) acknowledged = i;
        close(pipeFds[0]);

        // Closed at the end of each round, before the next fork, because an SQLite connection must
        // not be carried into a child.
        Preferences p;
        p.open(path);
        // Count may be ahead: a kill can fall after the commit but before the number is sent. It
        // may never be behind.
        ASSERT_GE(p.getInt("Count"), acknowledged) << "after kill " << k;
        for (int i = 1; i <= acknowledged; ++i)
            if (p.getInt("Write " + std::to_string(i)) != i) ++lost;
        ASSERT_EQ(lost, 0) << "after kill " << k;
    }
    EXPECT_TRUE(errors().empty());
    std::printf("preferences crash test: %d kills survived, %d acknowledged writes, %d lost\n", kills, acknowledged, lost);
}

TEST(Prefs, DefaultLocationFollowsTheDataDirectory) {
    // Copied into strings because setenv can invalidate what getenv returned. Later the savedXdg
    // pointer is just tested for null, to tell a set variable from an unset one.
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    std::string xdg = savedXdg ? savedXdg : "";

    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Preferences::defaultLocation(), "/data/home/longshot/prefs.sqlite");
    setenv("XDG_DATA_HOME", "", 1);
    // With no folder given by XDG_DATA_HOME, the path is built from HOME instead.
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Preferences::defaultLocation(), "/home/player/.local/share/longshot/prefs.sqlite");

    // The environment belongs to the whole test process, so both variables are put back for the
    // tests that follow.
    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace
