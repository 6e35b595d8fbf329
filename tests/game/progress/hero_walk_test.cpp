// The hero's walk as the profile counts it: the level hands each distance to
// the current profile, whose statistics add it and whose trophy manager
// awards the walking trophy when its goal in metres is reached, with the
// Lua global "pixelsPerMeter" converting; and the trophy of a product
// carried that a patient asked for, whose flag the profile saves.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/world/level/level_fixture.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// Fixture whose constructor registers the Player, GameStatistics and QXTrophyManager Lua classes,
// then makes "Ann" the app's profile, so that level calls in each test reach her statistics and
// trophies.
class HeroWalkTest : public LevelFixture::Test {
protected:
    HeroWalkTest() {
        Player::registerLuaClass(&app.lua());
        GameStatistics::registerLuaClass(&app.lua());
        QXTrophyManager::registerLuaClass(&app.lua());
        player = std::make_shared<Player>("Ann");
        app.setProfile(player);
    }
    // True once the profiles file under the save path reads as non-empty, which is how the tests
    // tell whether the profiles were written.
    bool saved() const { return !KeshTest::readFile(app.saved.path() + "/players.dtt").empty(); }

    std::shared_ptr<Player> player;
};

TEST_F(HeroWalkTest, TheLevelCountsTheWalkOnTheCurrentProfile) {
    run("pixelsPerMeter = 100");
    SmartPtr<BaseLevel> level(new BaseLevel());
    // Two walks of 12.5 pixels make 25 pixels, which is 0.25 metres at 100 pixels per metre: far
    // below the goal, so there is no progress, no award and no save.
    level->onHeroWalked(12.5f);
    level->onHeroWalked(12.5f);
    EXPECT_EQ(player->getStatistics().pixelsTraveled, 25.0f);
    EXPECT_FLOAT_EQ(player->getStatistics().getMetersTraveled(), 0.25f);
    EXPECT_EQ(player->getTrophyManager().checkTrophyProgress(QXTrophyManager::kWalkingTrophy, false), 0);
    EXPECT_FALSE(player->getTrophyManager().isAwarded(QXTrophyManager::kWalkingTrophy));
    EXPECT_FALSE(saved());
}

TEST_F(HeroWalkTest, TheWalkingTrophyIsAwardedOnceAtItsGoal) {
    run("pixelsPerMeter = 100");
    SmartPtr<BaseLevel> level(new BaseLevel());
    // 3999999 pixels at 100 per metre are 39999.99 metres, just under the 40000 that the progress
    // reports below; one more pixel makes exactly 4000000, the goal.
    level->onHeroWalked(3999999.0f);
    EXPECT_FALSE(player->hasUpgrade("trophy13")) << "39999 metres";
    level->onHeroWalked(1.0f);
    EXPECT_TRUE(player->hasUpgrade("trophy13"));
    EXPECT_TRUE(player->getTrophyManager().isAwarded(QXTrophyManager::kWalkingTrophy));
    EXPECT_TRUE(saved()) << "a new award saves the profiles";
    EXPECT_EQ(player->getTrophyManager().checkTrophyProgress(QXTrophyManager::kWalkingTrophy, true), 40000);
    // A second award of the same trophy returns false.
    EXPECT_FALSE(player->getTrophyManager().awardTrophy(QXTrophyManager::kWalkingTrophy, true)) << "awarded once";
    // Trophy types 18 and -1 both report -1 as their progress, not a count.
    EXPECT_EQ(player->getTrophyManager().checkTrophyProgress(18, true), -1);
    EXPECT_EQ(player->getTrophyManager().checkTrophyProgress(-1, true), -1);
}

TEST_F(HeroWalkTest, WithoutAUsablePixelsPerMeterNoDistanceCounts) {
    // Each value is unusable as a divisor: missing, zero, negative, NaN or a string. The 1e9
    // pixels would otherwise be 10 million metres, far past the walking goal.
    const char* globals[] = {"pixelsPerMeter = nil", "pixelsPerMeter = 0", "pixelsPerMeter = -100",
                             "pixelsPerMeter = 0/0", "pixelsPerMeter = 'far'"};
    for (const char* global : globals) {
        run(global);
        // A fresh profile for each global, so pixels counted in one case do not carry into the
        // next.
        auto fresh = std::make_shared<Player>("Bo");
        app.setProfile(fresh);
        SmartPtr<BaseLevel> level(new BaseLevel());
        level->onHeroWalked(1.0e9f);
        EXPECT_EQ(fresh->getStatistics().pixelsTraveled, 1.0e9f) << global;
        EXPECT_EQ(fresh->getStatistics().getMetersTraveled(), 0.0f) << global;
        EXPECT_FALSE(fresh->hasUpgrade("trophy13")) << global << ": not the walking trophy at once";
    }
    // Read again while the value read last is no more than 1.
    auto later = std::make_shared<Player>("Cy");
    app.setProfile(later);
    run("pixelsPerMeter = 0");
    // The 900 pixels are added while the divisor is 0; at 100 per metre they read as 9 metres, so
    // metres come from the pixels each time they are read.
    later->addHeroWalkDistance(900.0f);
    run("pixelsPerMeter = 100");
    EXPECT_FLOAT_EQ(later->getStatistics().getMetersTraveled(), 9.0f);
}

TEST_F(HeroWalkTest, TheCarriedProductTrophyCountsTheFlagWhichIsSaved) {
    QXTrophyManager& trophies = player->getTrophyManager();
    const int type = QXTrophyManager::kCarriedProductTrophy;
    EXPECT_EQ(trophies.checkTrophyProgress(type, true), 0);
    EXPECT_FALSE(trophies.isAwarded(type));
    // The flag alone sets progress to 1; a check passed false leaves the trophy unawarded, and a
    // check passed true grants "trophy7".
    player->setCarriedProduct();
    EXPECT_EQ(trophies.checkTrophyProgress(type, false), 1);
    EXPECT_FALSE(trophies.isAwarded(type)) << "not without awarding";
    EXPECT_EQ(trophies.checkTrophyProgress(type, true), 1);
    EXPECT_TRUE(player->hasUpgrade("trophy7"));

    // An empty Lua table that saveTo fills and a new Player then reads back through setup.
    LuaVar record = run("return {}");
    player->saveTo(record);
    auto reloaded = std::make_shared<Player>("Ann");
    reloaded->setup(record);
    EXPECT_TRUE(reloaded->hasCarriedProduct()) << "stored as m_HasFemaleIntuition";
    EXPECT_TRUE(reloaded->hasUpgrade("trophy7")) << "the trophy itself is kept";
}

}  // namespace
