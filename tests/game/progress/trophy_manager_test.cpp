// The trophy manager: the goals, the progress of every trophy measured on
// the current profile, awards (once, saved by a check that awards), what
// scripts call, and the award popup that slides in over the scene graph.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/shift_statistics.h"
#include "game/world/level/level_fixture.h"
#include "modifiers/modifier.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// Every test runs against a new profile made current on the application, so the awards, upgrades
// and saved file checked below all belong to that profile's trophy manager.
class TrophyManagerTest : public LevelFixture::Test {
protected:
    // The Lua classes are registered before any script runs, so the tests' script calls resolve.
    // The global "player" is set to an empty value, and "trophies" is bound to the current
    // profile's manager, which is the object scripts call through.
    TrophyManagerTest() {
        Player::registerLuaClass(&app.lua());
        GameStatistics::registerLuaClass(&app.lua());
        QXTrophyManager::registerLuaClass(&app.lua());
        player = std::make_shared<Player>("Ann");
        app.setProfile(player);
        setGlobal("player", LuaVar());
        app.lua().getGlobals()["trophies"].assignObject(&trophies());
    }
    QXTrophyManager& trophies() { return player->getTrophyManager(); }
    // A profile counts as saved when players.dtt in the saved-data directory has content; an empty
    // read means nothing was written.
    bool saved() const { return !KeshTest::readFile(app.saved.path() + "/players.dtt").empty(); }
    // Every story shift's thresholds 10, 20 and 30.
    void giveStarScores() {
        // Episodes 1 to 6, with shifts 1 to 15 each, get the thresholds target 10, expert 20 and
        // mega 30, which the episode and star measures compare best scores against.
        run("starScores = {} for e = 1, 6 do starScores[e] = {} for s = 1, 15 do "
            "starScores[e][s] = { target = 10, expert = 20, mega = 30 } end end");
    }

    std::shared_ptr<Player> player;
};

TEST_F(TrophyManagerTest, GoalsAndWhatScriptsCall) {
    EXPECT_EQ(trophies().getGoal(12), 40000);
    EXPECT_EQ(trophies().getGoal(17), 17);
    EXPECT_EQ(trophies().getGoal(18), 0);
    EXPECT_EQ(trophies().getGoal(-1), 0);
    // The shop goal counts entries with an upgradeGroup in every table of shopDesc: two in clinic
    // and one in ward give 3, while the string under notes is passed over.
    run("shopDesc = { clinic = { { upgradeGroup = 'bed' }, { upgradeGroup = 'lamp' } }, ward = { { upgradeGroup = "
        "'plant' } }, notes = 'no table' }");
    EXPECT_EQ(run("return trophies:getGoal(4)").toNumber(), 3) << "the shop's items";

    // An award succeeds once and grants the upgrade "trophy" followed by the index plus one (index
    // 3 gives trophy4); a repeat or an out-of-range index returns false.
    EXPECT_TRUE(run("return trophies:awardTrophy(3, false)").toBool());
    EXPECT_TRUE(player->hasUpgrade("trophy4"));
    EXPECT_FALSE(run("return trophies:awardTrophy(3, false)").toBool()) << "awarded once";
    EXPECT_FALSE(trophies().awardTrophy(18, false));
    EXPECT_FALSE(trophies().awardTrophy(-1, false));
    EXPECT_FALSE(saved()) << "an award alone saves nothing";

    // checkTrophyGoalReached returns the measured progress, or -1 for an unknown index. Once 750
    // quick bonuses meet index 5's goal, it awards the quick treatment trophy and, unlike
    // awardTrophy, writes the profiles.
    EXPECT_EQ(run("return trophies:checkTrophyGoalReached(20)").toNumber(), -1);
    player->getStatistics().numTimesQuickBonus = 750;
    EXPECT_EQ(run("return trophies:checkTrophyGoalReached(5)").toNumber(), 750);
    EXPECT_TRUE(trophies().isAwarded(QXTrophyManager::kQuickTreatmentTrophy));
    EXPECT_TRUE(saved()) << "a check that awards saves the profiles";
}

TEST_F(TrophyManagerTest, EachTrophyMeasuresItsOwnRecords) {
    giveStarScores();
    run("shopDesc = { clinic = { { upgradeGroup = 'bed' }, { upgradeGroup = 'lamp' } } }");
    // Each case measures one trophy on a fresh profile before and after a single change to its
    // records, so no case sees another's records.
    struct Case {
        const char* what;
        int type;
        std::function<void(Player&)> change;
        int before, after;
    };
    const Case cases[] = {
        {"episode 1: shift 15 at its first star", QXTrophyManager::kEpisode1Trophy,
         [](Player& p) { p.getShiftStatistics(1, 15).highScore = 10; }, 0, 10},
        {"episode 6 below the first star", QXTrophyManager::kEpisode6Trophy,
         [](Player& p) { p.getShiftStatistics(6, 15).highScore = 9; }, 0, 0},
        {"challenges", QXTrophyManager::kChallengesTrophy,
         [](Player& p) {
             p.getShiftStatistics(1, 3).challengeCompleted = true;
             p.getShiftStatistics(6, 14).challengeCompleted = true;
         },
         0, 2},
        {"shop items", QXTrophyManager::kShopTrophy, [](Player& p) { p.buyUpgrade("lamp"); }, 0, 1},
        {"minigames", QXTrophyManager::kMinigamesTrophy,
         [](Player& p) {
             p.getStatistics().addMasteredMinigame("a");
             p.getStatistics().addMasteredMinigame("b");
         },
         0, 2},
        {"entertained", QXTrophyManager::kEntertainingTrophy,
         [](Player& p) { p.getStatistics().patientsEntertained = 7; }, 0, 7},
        {"third stars of story shifts only", QXTrophyManager::kThirdStarsTrophy,
         [](Player& p) {
             // Of these four best scores only 30 and 31 reach the mega threshold on story shifts,
             // so progress is 2.
             p.getShiftStatistics(1, 1).highScore = 30;
             p.getShiftStatistics(2, 15).highScore = 31;
             p.getShiftStatistics(3, 14).highScore = 99;  // a challenge shift
             p.getShiftStatistics(4, 15).highScore = 29;
         },
         0, 2},
        {"mice", QXTrophyManager::kMouseTrophy, [](Player& p) { p.getShiftStatistics(2, 4).mouseFound = true; }, 0,
         1},
        {"presents", QXTrophyManager::kPresentsTrophy,
         [](Player& p) {
             p.buyUpgrade("diamond1");
             p.buyUpgrade("diamond13");
             p.buyUpgrade("diamond14");
         },
         0, 2},
        {"full house without a level", QXTrophyManager::kFullHouseTrophy, [](Player&) {}, 0, 0},
    };
    for (const Case& c : cases) {
        auto fresh = std::make_shared<Player>("Bo");
        app.setProfile(fresh);
        QXTrophyManager& manager = fresh->getTrophyManager();
        EXPECT_EQ(manager.checkTrophyProgress(c.type, false), c.before) << c.what;
        c.change(*fresh);
        EXPECT_EQ(manager.checkTrophyProgress(c.type, false), c.after) << c.what;
    }
}

// With only a target of 0 set for episode 1 shift 15 and no score recorded, progress stays 0 and
// asking for awards awards nothing.
TEST_F(TrophyManagerTest, ANeverPlayedShiftReachesNoThresholdNotEvenZero) {
    run("starScores = { [1] = { [15] = { target = 0 } } }");
    EXPECT_EQ(trophies().checkTrophyProgress(QXTrophyManager::kEpisode1Trophy, true), 0);
    EXPECT_FALSE(trophies().isAwarded(QXTrophyManager::kEpisode1Trophy));
}

TEST_F(TrophyManagerTest, AShopWithoutItemsAwardsNothing) {
    // A missing shopDesc, an empty one and a shop whose only group is empty all give a goal of 0,
    // and progress 0 against it is not counted as reached, so nothing is awarded or saved.
    for (const char* shop : {"shopDesc = nil", "shopDesc = {}", "shopDesc = { clinic = {} }"}) {
        run(shop);
        EXPECT_EQ(trophies().getGoal(QXTrophyManager::kShopTrophy), 0) << shop;
        EXPECT_EQ(trophies().checkTrophyProgress(QXTrophyManager::kShopTrophy, true), 0) << shop;
        EXPECT_FALSE(trophies().isAwarded(QXTrophyManager::kShopTrophy)) << shop;
    }
    EXPECT_FALSE(saved());
}

TEST_F(TrophyManagerTest, SeventeenTrophiesAwardTheEighteenthInTheSamePass) {
    // Indices 0 to 16 are awarded directly. Checking every index with awarding on then awards the
    // all-trophies trophy in that same pass, and its progress afterwards counts 18, itself
    // included.
    for (int type = 0; type < 17; ++type) EXPECT_TRUE(trophies().awardTrophy(type, false));
    for (int type = 0; type < QXTrophyManager::kTrophyCount; ++type) trophies().checkTrophyProgress(type, true);
    EXPECT_TRUE(trophies().isAwarded(QXTrophyManager::kAllTrophiesTrophy));
    EXPECT_TRUE(player->hasUpgrade("trophy18"));
    EXPECT_EQ(trophies().checkTrophyProgress(QXTrophyManager::kAllTrophiesTrophy, false), 18) << "itself among them";
}

// A second popup does not replace the first: its modifier becomes the chain's newest and is
// parented to the earlier one, so it starts after it. Both boxes are added under the root at once
// and wait at x ≤ 0.
TEST_F(TrophyManagerTest, PopupsQueueOneBehindTheOther) {
    app.makeSceneManager(&app.registry());
    SmartPtr<GameNode> root(new GameNode());
    trophies().showAwardPopup(QXTrophyManager::kWalkingTrophy, root.get());
    const ModifierPtr first = trophies().getPopupChain();
    ASSERT_TRUE(first);
    trophies().showAwardPopup(QXTrophyManager::kMouseTrophy, root.get());
    const ModifierPtr second = trophies().getPopupChain();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getParent(), first) << "the second waits for the first";
    int boxes = 0;
    for (GameNode* box = root->getFirstChild(); box; box = box->getNextSibling(), ++boxes)
        EXPECT_LE(box->getX(), 0.0f) << "left of the screen until it slides in";
    EXPECT_EQ(boxes, 2) << "both made at once";
}

}  // namespace
