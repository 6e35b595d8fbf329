// The profile's progress as scripts and the game use it: the current shift
// kept within the calendar, the mice found, the difficulty fractions,
// lookups of upgrades that make no record, the trophies collected, and the
// Lua class "Player".

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/trophy.h"
#include "game/world/level/level_fixture.h"

namespace {

class PlayerProgressTest : public LevelFixture::Test {
protected:
    PlayerProgressTest() {
        // The same three classes are registered as in the profile tests, and the profile is made
        // current so Lua scripts see it as "player".
        Player::registerLuaClass(&app.lua());
        GameStatistics::registerLuaClass(&app.lua());
        QXTrophyManager::registerLuaClass(&app.lua());
        player = std::make_shared<Player>("Ann");
        app.setProfile(player);
        // Episode 1's room is "hall" and episodes 2 to 6 use "yard", so level paths show which
        // entry was used.
        run("roomNames = { 'hall', 'yard', 'yard', 'yard', 'yard', 'yard' }");
    }
    std::string lua(const std::string& expression) { return run("return " + expression).toString().bytes(); }
    // The names of the upgrades the profile saves.
    std::string savedUpgrades() {
        Kesh::LuaVar table = run("return {}");
        player->save(table);
        app.lua().getGlobal("saved") = table;
        // The names are sorted so the result does not depend on pairs order.
        return lua("(function() local n = {} for k in pairs(saved.upgrades) do n[#n + 1] = k end "
                   "table.sort(n) return table.concat(n, ',') end)()");
    }

    std::shared_ptr<Player> player;
};

TEST_F(PlayerProgressTest, TheCurrentShiftStaysWithinTheCalendar) {
    struct Case {
        int episode, shift, unlockedShift;
        int storedShift, current;
        const char* level;
    };
    // A script's shift outside 1..15 would queue a level that does not
    // exist; -1 (the next shift to play) stays, and is at least the first.
    const Case cases[] = {
        {2, 40, 1, 15, 15, "script/levels/yard_10.lua"}, {2, 0, 1, 1, 1, "script/levels/yard_1.lua"},
        {1, -1, 1, -1, 1, "script/levels/hall_1.lua"},   {1, -1, 9, -1, 8, "script/levels/hall_6.lua"},
        {1, -1, 16, -1, 15, "script/levels/hall_10.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        Player fresh("Bo");
        fresh.getShiftQueue().unlockedShift = c.unlockedShift;
        fresh.setEpisodeAndShiftId(c.episode, c.shift, true);
        EXPECT_EQ(fresh.getShiftQueue().shiftId, c.storedShift);
        EXPECT_EQ(fresh.shift(), c.current);
        EXPECT_EQ(fresh.getShiftQueue().levelScript.bytes(), c.level);
    }
}

TEST_F(PlayerProgressTest, AFoundMouseIsKeptForItsShiftAndCounted) {
    player->setEpisodeAndShiftId(2, 4, false);
    player->foundMouse();
    // A second find in the same shift adds nothing; the count of 2 comes from shift 2, 4 and shift
    // 6, 15.
    player->foundMouse();
    player->setEpisodeAndShiftId(6, 15, false);
    run("player:foundMouse()");
    EXPECT_TRUE(player->getShiftStatistics(2, 4).mouseFound);
    EXPECT_TRUE(player->getShiftStatistics(6, 15).mouseFound);
    EXPECT_EQ(player->countFoundMice(), 2);
    EXPECT_FALSE(player->canShowHint("mouse"));
    // Episode 7 is set directly, because setEpisodeAndShiftId would clamp it.
    player->getShiftQueue().episodeId = 7;
    player->foundMouse();
    EXPECT_EQ(player->countFoundMice(), 2) << "no record outside the calendar";
}

TEST_F(PlayerProgressTest, LookingUpAnUpgradeMakesNoRecord) {
    player->buyUpgrade("bed");
    run(R"(
        for i = 1, 50 do
            player:hasUpgrade('made' .. i)
            player:getUpgradeVariations('made' .. i)
        end)");
    EXPECT_FALSE(player->hasUpgrade("lamp"));
    EXPECT_EQ(player->getUpgradeSelection("lamp").bytes(), "");
    EXPECT_FALSE(player->getUpgradeFlag("lamp"));
    EXPECT_EQ(player->getUpgradeState("lamp", "gold"), 0);
    EXPECT_EQ(player->countCollectedTrophies(), 0);
    EXPECT_EQ(Trophy(4).getState(), 0);
    // Only the bought upgrade is saved, so none of the hundred Lua lookups or the lookups above
    // left an entry.
    EXPECT_EQ(savedUpgrades(), "bed");
    EXPECT_EQ(lua("tostring(player:hasUpgrade('bed')) .. player:getUpgradeVariations('bed')"), "trueupgrade");
}

TEST_F(PlayerProgressTest, ATrophyIsCollectedWhenItsSelectedVariationIsOwned) {
    struct Case {
        const char* selected;
        int state;
        bool counts;
    };
    // The bought "trophy3" always counts once; "trophy5" adds a second only when its selected
    // variation holds 2, not 3 or 0.
    const Case cases[] = {{"upgrade", 2, true}, {"upgrade", 3, false}, {"shiny", 2, true}, {"shiny", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " " + std::to_string(c.state));
        Player fresh("Cy");
        fresh.buyUpgrade("trophy3");
        UpgradeState& trophy = fresh.upgradeState("trophy5");
        trophy.variations["upgrade"] = 2;
        trophy.selectedVariation = c.selected;
        trophy.variations[c.selected] = c.state;
        EXPECT_EQ(fresh.countCollectedTrophies(), c.counts ? 2 : 1);
    }
}

TEST_F(PlayerProgressTest, ScriptsReadTheProfileAndSteerIt) {
    player->getShiftQueue().unlockedShift = 2;
    player->setCount("", 250);
    // Selecting shift 4 with only shift 2 unlocked raises the unlock to it; the expected "3430" is
    // episode 3, shift 4, day 3 and no challenge.
    run("player:setEpisodeAndShiftId(3, 4, true)");
    EXPECT_EQ(lua("player.episode .. player.shift .. player.day .. player.challenge"), "3430");
    EXPECT_EQ(lua("player.unlockedEpisode .. ',' .. player.unlockedShift"), "3,4") << "unlocked up to it";
    EXPECT_EQ(lua("player.room .. ' ' .. player.queuedLevelType"), "yard game") << "and queued";
    // The money is the count stored under the empty key, set above to 250.
    EXPECT_EQ(lua("player.money .. ' ' .. player.difficultyFrac .. ' ' .. player.metaDifficultyFrac"), "250 0.5 1");
    EXPECT_EQ(lua("player.name"), "Ann");
    EXPECT_EQ(lua("tostring(player.gameStats == nil) .. tostring(player.trophyManager == nil)"), "falsefalse");
    run("player.shiftStats.seen = true");
    // Writing through the script and reading it back shows shiftStats returns the same table each
    // time, not a copy.
    EXPECT_EQ(lua("tostring(player.shiftStats.seen)"), "true") << "the same record's table";
    player->getShiftQueue().episodeId = 7;
    // With the episode set outside the calendar, there is no record and the property reads nil.
    EXPECT_EQ(lua("tostring(player.shiftStats)"), "nil");

    run("player:selectUpgradeVariation('bed', 'gold', false)");
    EXPECT_EQ(player->getUpgradeSelection("bed").bytes(), "gold");
    EXPECT_FALSE(player->getUpgradeFlag("bed"));
    player->markHintShown("hint");
    // The hint becomes showable again only after its name is removed from the never-show list.
    run("player:removeNeverShowHint('hint')");
    EXPECT_TRUE(player->canShowHint("hint"));
}

}  // namespace
