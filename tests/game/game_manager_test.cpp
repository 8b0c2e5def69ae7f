// The game manager and the stored settings it reads: level label, switches,
// music rotation, kill labels, enemy alert and the haptic impulse.
#include <gtest/gtest.h>

#include "engine/services/haptics.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "support/sniper_scene.h"

using fixture::SniperScene;

namespace {

// The switches are stored the other way round from what their names suggest: 0 means on. A store
// with nothing written reads 0, so a new player starts with all three switches on.
TEST(PrefsKeys, FreshStoreHasEverySwitchOnAndLevelZero) {
    SniperScene s;
    EXPECT_TRUE(keys::isOn(s.world, keys::BG_Music));
    EXPECT_TRUE(keys::isOn(s.world, keys::Sound));
    EXPECT_TRUE(keys::isOn(s.world, keys::Vibration));
    EXPECT_EQ(keys::read(s.world, keys::Set_Level), 0);
    EXPECT_EQ(keys::read(s.world, keys::Next_Level), 0);
    EXPECT_EQ(keys::read(s.world, keys::Ad_Count), 0);
    EXPECT_EQ(keys::read(s.world, keys::Player_Health[0]), 0.0f);
}

TEST(PrefsKeys, IndexedKeysAppendPlainDigitsAndNeverCollide) {
    SniperScene s;
    EXPECT_EQ(keys::Player_Health[10].name, "Player_Health10");
    EXPECT_EQ(keys::Damage_Sniper[12].name, "Damage_Sniper12");
    EXPECT_EQ(keys::Magazine_Pistol[0].name, "Magazine_Pistol0");
    keys::write(s.world, keys::Player_Health[1], 3.5f);
    // Player_Health1 is a prefix of Player_Health10, so this write is the one that would spoil the
    // first value if keys were matched loosely. The 3.5 must still be there afterwards.
    keys::write(s.world, keys::Player_Health[10], 7.0f);
    EXPECT_EQ(keys::read(s.world, keys::Player_Health[1]), 3.5f);
    EXPECT_EQ(keys::read(s.world, keys::Player_Health[10]), 7.0f);
}

TEST(PrefsKeys, ToggleFlipsZeroAndOneAndLeavesOtherValues) {
    SniperScene s;
    struct Case { int stored; int after; bool on; };
    // The return value is the number now stored. Only 0 reads as on, so 0 becomes 1 (off) and 1
    // becomes 0 (on), while a stray 7 stays 7 and keeps reading as off.
    for (Case c : {Case{0, 1, false}, Case{1, 0, true}, Case{7, 7, false}}) {
        keys::write(s.world, keys::Sound, c.stored);
        EXPECT_EQ(keys::toggle(s.world, keys::Sound), c.after) << c.stored;
        EXPECT_EQ(keys::isOn(s.world, keys::Sound), c.on) << c.stored;
    }
}

TEST(GameManager, LevelLabelShowsTheStoredLevelPlusOne) {
    for (auto [stored, label] : {std::pair{0, "Level=1"}, std::pair{9, "Level=10"}}) {
        SniperScene s;
        if (stored) keys::write(s.world, keys::Set_Level, stored);
        s.start();
        EXPECT_EQ(s.gm->Level, stored);
        EXPECT_EQ(s.gm->Level_Text->text, label);
        // Both names must refer to one shared list, not to two equal copies, so that an enemy
        // removed through either name is gone from the other.
        EXPECT_TRUE(s.gm->Enemy.sameList(s.gm->All_Enemy));
    }
}

TEST(GameManager, MusicAndClickPlayOnlyWhileTheirSwitchReadsZero) {
    {
        SniperScene s;
        s.start();
        EXPECT_TRUE(s.gm->BG_Music_Main_Screen->activeSelf());
        EXPECT_TRUE(s.gm->Music_Source->isPlaying());
        s.gm->Sound_Play();
        EXPECT_TRUE(s.gm->BG_Sound->activeSelf());
        EXPECT_TRUE(s.gm->Sound->isPlaying());
    }
    {
        SniperScene s;
        // Both switches are written before start(), because the main screen music is started
        // there. The empty sound list at the end covers the start as well as the click.
        keys::write(s.world, keys::BG_Music, 1);
        keys::write(s.world, keys::Sound, 1);
        s.start();
        s.gm->Sound_Play();
        EXPECT_FALSE(s.gm->BG_Music_Main_Screen->activeSelf());
        EXPECT_FALSE(s.gm->BG_Sound->activeSelf());
        EXPECT_TRUE(s.takeSounds().empty());
    }
}

TEST(GameManager, TracksRotateThroughThreeWhateverTheListLength) {
    SniperScene s;
    s.start();
    std::vector<std::shared_ptr<engine::AudioClip>> tracks;
    for (const char* name : {"Track 0", "Track 1", "Track 2", "Track 3"}) {
        tracks.push_back(engine::AudioClip::fromTone(name, {}));
        s.gm->BG_Music_Change_Main_Screen_.add(tracks.back());
        s.gm->BG_Music_Change_Play_Area_.push_back(tracks.back());
    }
    // Drops the sounds made by start(), so that the lists compared below hold the rotated tracks
    // alone.
    s.takeSounds();
    for (int k = 0; k < 4; ++k) s.gm->BG_Music_Change_Main_Screen();
    EXPECT_EQ(s.takeSounds(), (std::vector<std::string>{"Track 0", "Track 1", "Track 2", "Track 0"}));
    // The index steps 0, 1, 2 and back to 0, so after four calls the next track is 1. Track 3 is
    // in the list but is not reached.
    EXPECT_EQ(s.gm->Music_Id, 1);
    for (int k = 0; k < 4; ++k) s.gm->BG_Music_Change_Play_Area();
    // Beginning again at Track 0 while Music_Id stands at 1 shows that the play area keeps its own
    // place in the rotation.
    EXPECT_EQ(s.takeSounds(), (std::vector<std::string>{"Track 0", "Track 1", "Track 2", "Track 0"}));
}

TEST(GameManager, KillLabelsCountPerKind) {
    SniperScene s;
    s.start();
    engine::Text& first = s.world.scene().createObject("Kind 0").addComponent<engine::Text>();
    engine::Text& second = s.world.scene().createObject("Kind 1").addComponent<engine::Text>();
    s.gm->Terrorist_Count = engine::List<engine::Ref<engine::Text>>{&first, &second};
    s.gm->Terrorist_TotalCount = engine::List<int>{3, 2};
    s.gm->Total_Terrorist_Count();
    EXPECT_EQ(first.text, "0/3");
    EXPECT_EQ(second.text, "0/2");
    // The argument is the index of the kind, so the second label alone moves, from 0/2 to 1/2.
    s.gm->After_Kill_Enemy(1);
    EXPECT_EQ(first.text, "0/3");
    EXPECT_EQ(second.text, "1/2");
}

TEST(GameManager, AlertReachesEveryListedEnemyButNotOneRemovedFromEnemy) {
    SniperScene s;
    auto& a = s.addEnemy("A", {0, 0, 20}, 100);
    auto& b = s.addEnemy("B", {3, 0, 20}, 100);
    s.start();
    // The enemy itself stays alive in the scene; being off this list is what must keep the alert
    // from it.
    s.gm->Enemy.remove(engine::Ref<engine::GameObject>(b.root));
    s.gm->Check_Terrrist_Alert();
    EXPECT_TRUE(a.move->Is_Alert);
    EXPECT_FALSE(b.move->Is_Alert);
}

TEST(GameManager, VibrationGivesOneHeavyImpulse) {
    SniperScene s;
    s.start();
    s.gm->Vibration();
    // A fresh store has the vibration switch on, so the call goes through. The check is on the
    // number of impulses.
    EXPECT_EQ(s.world.system<engine::Haptics>().takeEvents().size(), 1u);
}

}  // namespace
