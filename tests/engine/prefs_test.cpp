#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log/log.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        log::takeCaptured();
        char pattern[] = "/tmp/longshot-prefs-XXXXXX";
        dir = mkdtemp(pattern);
        path = (dir / "nested" / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& line : log::takeCaptured())
            if (line.level == log::Level::Error) out.push_back(line.text);
        return out;
    }

    fs::path dir;
    std::string path;
};

TEST(Prefs, ReadsOfMissingOrMistypedKeysGiveTheDefault) {
    World world;
    prefs().open(":memory:");
    Preferences& p = world.system<Preferences>();
    EXPECT_EQ(&p, &prefs());

    p.setFloat("F", 2.5f);
    p.setInt("I", 3);
    EXPECT_EQ(p.getInt("Missing"), 0);
    EXPECT_EQ(p.getInt("Missing", 5), 5);
    EXPECT_EQ(p.getFloat("Missing"), 0.0f);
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
        p.setInt("Low", INT_MIN);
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
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "Low");
    EXPECT_STREQ(entries[1].typeName(), "float");
    EXPECT_EQ(entries[1].key, "Player_Health1");
    EXPECT_EQ(entries[3].key, "Set_Level");
    EXPECT_STREQ(entries[3].typeName(), "int");

    sqlite3* db = nullptr;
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
        Preferences p;
        p.open(path);
        p.setInt("Next Level", 7);
        p.setFloat("Aim", 0.75f);
        ASSERT_TRUE(fs::exists(path + "-wal"));
        fs::copy_file(path, copy);
        fs::copy_file(path + "-wal", copy + "-wal");
    }
    Preferences p;
    p.open(copy);
    EXPECT_EQ(p.getInt("Next Level"), 7);
    EXPECT_EQ(p.getFloat("Aim"), 0.75f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsFile, KeysAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "Robert'); DELETE FROM prefs; --", "a\"b", "?1", "", "Next Level", "клавиша",
        std::string("nul\0inside", 10),
    };
    {
        Preferences p;
        p.open(path);
        for (size_t i = 0; i < keys.size(); ++i) p.setInt(keys[i], static_cast<int>(i) + 1);
    }
    Preferences p;
    p.open(path);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(p.getInt(keys[i]), static_cast<int>(i) + 1) << i;
    EXPECT_FALSE(p.hasKey("nul"));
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
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(".corrupt-"), std::string::npos) << lines[0];

    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 2u);  // the file and its journal, both as they were
    std::sort(aside.begin(), aside.end());
    std::ifstream kept(aside[0]);
    std::string first;
    std::getline(kept, first);
    EXPECT_EQ(first, "this is not a preferences store, just some garbage bytes");
    EXPECT_TRUE(aside[1].string().ends_with("-wal"));
    EXPECT_EQ(fs::file_size(aside[1]), 13u);

    Preferences p;
    p.open(path);
    EXPECT_EQ(p.getInt("Total Coin"), 40);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PrefsFile, DamagedStoreIsMovedAside) {
    {
        Preferences p;
        p.open(path);
        for (int i = 0; i < 2000; ++i) p.setInt("Player_Health" + std::to_string(i), i);
    }
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 2 + 16);
        f << std::string(3000, '\x5a');
    }
    Preferences p;
    p.open(path);
    EXPECT_EQ(errors().size(), 1u);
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
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    p.setInt("Sound", 1);
    p.setFloat("Damage_Sniper0", 2.5f);
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(p.getInt("Sound"), 1);
    EXPECT_EQ(p.getFloat("Damage_Sniper0"), 2.5f);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    p.setInt("After", 3);
    EXPECT_TRUE(errors().empty());

    Preferences reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("Before"), 1);
    EXPECT_EQ(reopened.getInt("Sound"), 1);
    EXPECT_EQ(reopened.getFloat("Damage_Sniper0"), 2.5f);
    EXPECT_EQ(reopened.getInt("After"), 3);
}

TEST(Prefs, DefaultLocationFollowsTheDataDirectory) {
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    std::string xdg = savedXdg ? savedXdg : "";

    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Preferences::defaultLocation(), "/data/home/longshot/prefs.sqlite");
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Preferences::defaultLocation(), "/home/player/.local/share/longshot/prefs.sqlite");

    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace
