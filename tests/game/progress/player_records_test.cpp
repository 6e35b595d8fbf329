// The profile's records in the player store: the hints shown, the upgrade
// records, the unlocked position, the selected day and the wallet are
// written and read back, values of the wrong type are passed over, and the
// queued room and the roaming flow set the queue.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/world/level/level_fixture.h"

namespace {

// Each test gets a fixture whose constructor registers the Player, GameStatistics and
// QXTrophyManager classes on app.lua() before the test body runs, so records built with run() can
// be read by the profile.
class PlayerRecordsTest : public LevelFixture::Test {
protected:
    PlayerRecordsTest() {
        Player::registerLuaClass(&app.lua());
        GameStatistics::registerLuaClass(&app.lua());
        QXTrophyManager::registerLuaClass(&app.lua());
    }
    // A profile set up from the record that the Lua expression gives.
    std::unique_ptr<Player> load(const std::string& record) {
        // The profile starts with an empty name, so any name it has afterwards comes from the
        // record that setup reads.
        auto player = std::make_unique<Player>(Kesh::utf8string());
        // The expression is prefixed with "return" so run yields the table itself; for example, "{
        // _difficulty = 1 }" is run as "return { _difficulty = 1 }".
        player->setup(run("return " + record));
        return player;
    }
};

TEST_F(PlayerRecordsTest, UpgradesAndTheWalletSurviveASaveAndALoad) {
    Player player("Ann");
    player.buyUpgrade("diamond3");
    player.selectUpgradeVariation("bed", "gold", false);
    // The variation state is written straight into the upgrade's record, not through a purchase,
    // so the load must carry it back on its own.
    player.upgradeState("trophy1").variations["upgrade"] = 3;
    player.setCount("challenge_token", 1234);
    // An empty counter name and a negative count are stored like any other; the load below expects
    // -5 back under "".
    player.setCount("", -5);
    // Shift 2, 7 is unlocked while 2, 5 is selected, so the unlocked position and the selected day
    // are checked apart after the load.
    player.unlockShift(2, 7);
    player.setEpisodeAndShiftId(2, 5, false);
    player.markHintShown("CHALLENGE_MAP_START");
    player.markUnlockShown("bed");
    // 0 differs from the 2 that a new profile has (checked below), so reading 0 back shows the
    // value really went through the save.
    player.setMetaDifficulty(0);
    player.setWinningStreak(3);
    player.setLosingStreak(4);
    player.markIntroductionSeen("ward_lamp");
    player.markIntroductionSeen("ilvaradesk");
    Kesh::LuaVar record = run("return {}");
    // saveTo fills the empty Lua table, and the record is expected to name its class as "Player".
    player.saveTo(record);
    EXPECT_EQ(record.get("class").toString().bytes(), "Player");

    std::unique_ptr<Player> loaded = std::make_unique<Player>(Kesh::utf8string());
    loaded->setup(record);
    EXPECT_EQ(loaded->getName().bytes(), "Ann");
    EXPECT_TRUE(loaded->hasUpgrade("diamond3"));
    EXPECT_TRUE(loaded->upgradeState("diamond3").ae);
    EXPECT_EQ(loaded->upgradeState("bed").selectedVariation.bytes(), "gold");
    EXPECT_FALSE(loaded->upgradeState("bed").ae);
    EXPECT_EQ(loaded->upgradeState("trophy1").stateOf("upgrade"), 3);
    EXPECT_EQ(loaded->getCount("challenge_token"), 1234);
    EXPECT_EQ(loaded->getCount(""), -5);
    // A counter that was never set reads as 0.
    EXPECT_EQ(loaded->getCount("gems"), 0);
    EXPECT_TRUE(loaded->isShiftUnlocked(2, 7));
    // Unlocking 2, 7 must not open the shift after it.
    EXPECT_FALSE(loaded->isShiftUnlocked(2, 8));
    EXPECT_EQ(loaded->getEpisode(), 2) << "the selected day, where the map opens";
    EXPECT_EQ(loaded->getShift(), 5);
    EXPECT_FALSE(loaded->canShowHint("CHALLENGE_MAP_START"));
    // A hint that was never marked shown may still be shown.
    EXPECT_TRUE(loaded->canShowHint("FIRST_DIAMONDS_PARTICLES"));
    EXPECT_TRUE(loaded->isUnlockShown("bed")) << "an unlock shown is a hint never to show again";
    EXPECT_FALSE(loaded->isUnlockShown("lamp"));
    EXPECT_EQ(loaded->getMetaDifficulty(), 0);
    EXPECT_EQ(loaded->getWinningStreak(), 3);
    EXPECT_EQ(loaded->getLosingStreak(), 4);
    EXPECT_TRUE(loaded->isIntroductionSeen("ward_lamp"));
    EXPECT_TRUE(loaded->isIntroductionSeen("ilvaradesk"));
    EXPECT_FALSE(loaded->isIntroductionSeen("ward_desk"));
    // In { 5, {}, 'a' } the number 5 is read as the key "5", the table entry is passed over and
    // 'a' is kept.
    EXPECT_TRUE(load("{ seenIntroductionObjects = { 5, {}, 'a' } }")->isIntroductionSeen("5"))
        << "a number is a key in its text form";
    EXPECT_TRUE(load("{ seenIntroductionObjects = { 5, {}, 'a' } }")->isIntroductionSeen("a"));
    EXPECT_EQ(std::make_unique<Player>(Kesh::utf8string())->getMetaDifficulty(), 2) << "a new profile's";
    // A meta difficulty given as the text '1' is still taken as 1.
    EXPECT_EQ(load("{ _metaDifficulty = '1' }")->getMetaDifficulty(), 1);
    // A winning streak given as the text '5' is not taken and reads 0, and the wrong-typed
    // _metaDifficulty beside it does not stop the record being read.
    EXPECT_EQ(load("{ _metaDifficulty = false, _winningStreak = '5' }")->getWinningStreak(), 0);
}

TEST_F(PlayerRecordsTest, ValuesOfAnotherTypeArePassedOver) {
    struct Case {
        const char* record;
        const char* upgrade;
        int state;
        const char* selection;
        int diamonds;
        // The defaults are a new profile's unlocked position, 1, 1, and an empty hintShown means
        // the case checks no hint.
        int unlockedEpisode = 1, unlockedShift = 1;
        const char* hintShown = "";
    };
    // Traced cases: upgrade 2.9 gives 2, 1e300 gives 2147483647 and -1e300 gives INT_MIN; '12'
    // gives 12 diamonds; s = 4 selects nothing while s = 'x' selects "x"; an upgrade keyed [5] is
    // found under "5"; an unlocked episode of 2.9 gives 2, 99 gives 7 and '3' gives 1; and the
    // hint 5 in { 'a', 5 } is kept as "5".
    const Case cases[] = {
        {"{ upgrades = 7, m = 'lots' }", "a", 0, "", 0},
        {"{ upgrades = { a = 5 }, m = { challenge_token = '12' } }", "a", 0, "", 12},
        {"{ upgrades = { a = { s = 4, variations = { upgrade = 'many' } } }, m = { challenge_token = {} } }", "a",
         0, "", 0},
        {"{ upgrades = { a = { s = 'x', variations = { x = '3', upgrade = 2.9 } } } }", "a", 2, "x", 0},
        {"{ upgrades = { [5] = { variations = { upgrade = 1e300 } } }, m = { challenge_token = -1e300 } }", "5",
         2147483647, "", -2147483647 - 1},
        // The unlocked position takes numbers only, kept within the game's
        // (episode 7 and shift 16 stand for "all done"); hint ids are texts.
        {"{ _unlockedEpisode = '3', _unlockedShift = {}, neverShowHints = 'x' }", "a", 0, "", 0, 1, 1},
        {"{ _unlockedEpisode = 2.9, _unlockedShift = 1e300, neverShowHints = { 'a', 5 } }", "a", 0, "", 0, 2, 16,
         "5"},
        {"{ _unlockedEpisode = -1e300, _unlockedShift = 0, neverShowHints = { {}, 'b' } }", "a", 0, "", 0, 1, 1,
         "b"},
        {"{ _unlockedEpisode = 99, _unlockedShift = 3 }", "a", 0, "", 0, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::unique_ptr<Player> player = load(c.record);
        EXPECT_EQ(player->upgradeState(c.upgrade).stateOf("upgrade"), c.state);
        EXPECT_EQ(player->getUnlockedEpisode(), c.unlockedEpisode);
        EXPECT_EQ(player->getUnlockedShift(), c.unlockedShift);
        // A non-empty hintShown is the only case that has a hint to check.
        if (*c.hintShown) {
            EXPECT_FALSE(player->canShowHint(c.hintShown));
        }
        EXPECT_EQ(player->upgradeState(c.upgrade).selectedVariation.bytes(), c.selection);
        EXPECT_EQ(player->getCount("challenge_token"), c.diamonds);
    }
}

TEST_F(PlayerRecordsTest, TheSelectedDayLoadsIntoTheCalendarAndIsOpen) {
    struct Case {
        const char* record;
        int episode, shift;
        int unlockedEpisode, unlockedShift;
    };
    // Episode 9 is clamped to 6 and 0 to 1, shift 40 to 15 and -1 to 1. Selecting the challenge
    // day 2, 2 unlocks 2, 3, and in the last case '2' is passed over (episode 1) and 3.9 becomes
    // 3, a challenge day in episode 1, so the unlocked shift is 4.
    const Case cases[] = {
        {"{ _episodeId = 9, _shiftId = 3 }", 6, 3, 6, 3},
        {"{ _episodeId = 0, _shiftId = 40 }", 1, 15, 1, 15},
        {"{ _episodeId = 2, _shiftId = -1 }", 2, 1, 2, 1},
        // A challenge day selected is open; the unlocked day passes over it.
        {"{ _episodeId = 2, _shiftId = 2 }", 2, 2, 2, 3},
        {"{ _episodeId = 2, _shiftId = 1, _unlockedEpisode = 3, _unlockedShift = 4 }", 2, 1, 3, 4},
        {"{ _episodeId = '2', _shiftId = 3.9 }", 1, 3, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::unique_ptr<Player> player = load(c.record);
        EXPECT_EQ(player->getEpisode(), c.episode);
        EXPECT_EQ(player->getShift(), c.shift);
        EXPECT_EQ(player->getUnlockedEpisode(), c.unlockedEpisode);
        EXPECT_EQ(player->getUnlockedShift(), c.unlockedShift);
    }
}

TEST_F(PlayerRecordsTest, AQueuedLevelRunsTheDifficultyScriptOfTheChosenDifficulty) {
    struct Case {
        const char* difficulty;
        const char* level;
        const char* scripts;
    };
    // Difficulty 0, 1 and 2 pick the level's _1, _2 and _3 script; an empty level gives two empty
    // scripts, which join to a single space.
    const Case cases[] = {
        {"0", "R_4", "script/levels/R_4.lua script/levels/R_4_1.lua"},
        {"1", "R_4", "script/levels/R_4.lua script/levels/R_4_2.lua"},
        {"2", "R_4", "script/levels/R_4.lua script/levels/R_4_3.lua"},
        {"2", "", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " " + c.level);
        std::unique_ptr<Player> player = load(std::string("{ _difficulty = ") + c.difficulty + " }");
        // Passing true queues the level type "game", while false (below) gives "roam".
        player->queueLevel(true, "ward", "desk", "door", c.level);
        const ShiftQueue& queue = player->getShiftQueue();
        // The four fields are joined with spaces so that one comparison checks all of them.
        EXPECT_EQ(queue.queuedLevelType.bytes() + " " + queue.room.bytes() + " " + queue.area.bytes() + " " +
                      queue.arrow.bytes(),
                  "game ward desk door");
        EXPECT_EQ(queue.levelScript.bytes() + " " + queue.difficultyScript.bytes(), c.scripts);
    }
    Player player("Ann");
    player.queueAnimation("script/animations/ep1_anim.lua", "intro_start");
    player.queueLevel(false, "ward", "", "", "e1s1");
    EXPECT_EQ(player.getShiftQueue().queuedLevelType.bytes(), "roam");
    // roamingStart is expected to clear the queued animation and both scripts but keep the room.
    player.roamingStart();
    EXPECT_EQ(player.getQueuedAnimation().bytes(), "");
    EXPECT_EQ(player.getShiftQueue().levelScript.bytes(), "");
    EXPECT_EQ(player.getShiftQueue().difficultyScript.bytes(), "");
    EXPECT_EQ(player.getShiftQueue().room.bytes(), "ward");
}

}  // namespace
