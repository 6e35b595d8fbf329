// The profile's record of each shift: what a new record saves, how stored
// values of the wrong kind are taken or ignored, and the profile keeping its
// 90 records under "sh" through a save and a load.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <lua.hpp>

#include "application/lua_test_classes.h"
#include "game/progress/player.h"
#include "game/progress/shift_statistics.h"

namespace {

// Player is registered only after the base fixture's SetUp, and the early return skips the
// registration when that setup failed fatally.
class ShiftStatisticsTest : public KeshTest::LuaAppFixture {
protected:
    void SetUp() override {
        LuaAppFixture::SetUp();
        if (HasFatalFailure()) return;
        Player::registerLuaClass(state);
    }
    // The record's six keys as Lua text, in a fixed order.
    std::string saved(const ShiftStatistics& record) {
        Kesh::LuaVar table = run("return {}");
        record.save(table);
        // The saved table is put in the global t so the Lua line below can read it; booleans go
        // through tostring because Lua's .. rejects them, while hhs, ntsf and hssa are joined
        // directly, so a save must write all three as numbers.
        state->getGlobal("t") = table;
        return run("return tostring(t.fms)..' '..tostring(t.hcc)..' '..t.hhs..' '..t.ntsf..' '..t.hssa..' '.."
                   "tostring(t.sua)")
            .toString()
            .bytes();
    }
};

TEST_F(ShiftStatisticsTest, StoredValuesAreTakenOnlyInTheirOwnKind) {
    struct Case {
        const char* stored;
        std::string loaded;
    };
    // A record with nothing stored gives false, false, -1, 0, 0, false. 12.9 becomes 12 and -3.5
    // becomes -3; a number where a boolean belongs, a text where a number belongs, or a stored
    // value that is not a table is ignored; 1e300 becomes INT_MAX, -1e300 becomes INT_MIN and 0/0
    // becomes 0.
    const Case cases[] = {
        {"{}", "false false -1 0 0 false"},
        {"{ fms = true, hcc = true, hhs = 800, ntsf = 3, hssa = 2, sua = true }", "true true 800 3 2 true"},
        {"{ hhs = 12.9, ntsf = -3.5 }", "false false 12 -3 0 false"},
        {"{ fms = 1, hcc = 'yes', sua = 0, hhs = '5', hssa = {} }", "false false -1 0 0 false"},
        {"{ hhs = 1e300, hssa = -1e300, ntsf = 0/0 }", "false false " + std::to_string(INT_MAX) + " 0 " +
                                                          std::to_string(INT_MIN) + " false"},
        {"'not a table'", "false false -1 0 0 false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ShiftStatistics record;
        record.load(run(std::string("return ") + c.stored));
        EXPECT_EQ(saved(record), c.loaded);
    }
}

TEST_F(ShiftStatisticsTest, TheProfileKeepsItsNinetyRecordsThroughASaveAndALoad) {
    Player player(Kesh::utf8string("Ada"));
    player.getShiftStatistics(1, 1).highScore = 420;
    player.getShiftStatistics(1, 1).starsPresented = 2;
    player.getShiftStatistics(3, 7).unlockPresented = true;
    player.getShiftStatistics(6, 15).challengeCompleted = true;
    Kesh::LuaVar record = run("return {}");
    player.saveTo(record);
    state->getGlobal("r") = record;
    // #r.sh is 6 and #r.sh[6] is 15, so the records are saved as a Lua array of episodes, each an
    // array of shifts, read here as r.sh[episode][shift].
    EXPECT_EQ(run("return #r.sh .. ' ' .. #r.sh[6] .. ' ' .. r.sh[1][1].hhs .. ' ' .. tostring(r.sh[3][7].sua)")
                  .toString()
                  .bytes(),
              "6 15 420 true");

    Player loaded{Kesh::utf8string()};
    loaded.setup(record);
    EXPECT_EQ(loaded.getName().bytes(), "Ada");
    EXPECT_EQ(loaded.getShiftStatistics(1, 1).highScore, 420);
    EXPECT_EQ(loaded.getShiftStatistics(1, 1).starsPresented, 2);
    EXPECT_TRUE(loaded.getShiftStatistics(3, 7).unlockPresented);
    EXPECT_TRUE(loaded.getShiftStatistics(6, 15).challengeCompleted);
    // A record never touched keeps kNoScore through the save and the load.
    EXPECT_EQ(loaded.getShiftStatistics(2, 2).highScore, ShiftStatistics::kNoScore);
}

TEST_F(ShiftStatisticsTest, TheProfileWritesItsRecordsAsTheTextOfTheSameTableBuiltInLua) {
    // Every key of every record differs with the episode and the shift, so
    // a key, a kind of value or a position out of place changes the text.
    Player player(Kesh::utf8string("Ada"));
    for (int episode = 1; episode <= Player::kRecordEpisodes; ++episode) {
        for (int shift = 1; shift <= Player::kRecordShifts; ++shift) {
            ShiftStatistics& record = player.getShiftStatistics(episode, shift);
            record.mouseFound = (episode + shift) % 2 == 0;
            record.challengeCompleted = shift % 3 == 0;
            // High scores run from -499 (episode 1, shift 1: 1000 + 1 - 1500) to 4515 (episode 6,
            // shift 15: 6000 + 15 - 1500); the search below looks for both ends.
            record.highScore = episode * 1000 + shift - 1500;
            record.timesPlayed = shift;
            record.starsPresented = episode % 4;
            record.unlockPresented = episode == shift;
        }
    }
    Kesh::LuaVar record = run("return {}");
    player.saveTo(record);
    state->getGlobal("r") = record;
    // r.sh is serialized with the same Kesh.serializeText as a table built in Lua, so the two
    // texts match only if every key, value kind and position agrees.
    const std::string saved = run("return Kesh.serializeText(r.sh)").toString().bytes();
    const std::string same =
        run("local sh = {}\n"
            "for e = 1, 6 do\n"
            "    sh[e] = {}\n"
            "    for s = 1, 15 do\n"
            "        sh[e][s] = { fms = (e + s) % 2 == 0, hcc = s % 3 == 0, hhs = e * 1000 + s - 1500,\n"
            "                     ntsf = s, hssa = e % 4, sua = e == s }\n"
            "    end\n"
            "end\n"
            "return Kesh.serializeText(sh)")
            .toString()
            .bytes();
    for (const char* score : {"[\"hhs\"] = -499,", "[\"hhs\"] = 4515,"})
        EXPECT_NE(saved.find(score), std::string::npos) << score;
    EXPECT_EQ(saved, same);
}

TEST_F(ShiftStatisticsTest, ABrokenRecordListLoadsWhatItCanAndOutOfRangeShiftsReachTheNearestRecord) {
    Player player(Kesh::utf8string("Ada"));
    // Episode 1's 'junk' is passed over; episode 2's third entry gives hhs 77, and the number 5
    // that is its fourth entry leaves shift 4 at kNoScore.
    player.setup(run("return { _name = 'Ada', sh = { 'junk', { {}, {}, { hhs = 77 }, 5 }, [9] = {} } }"));
    EXPECT_EQ(player.getShiftStatistics(2, 3).highScore, 77);
    EXPECT_EQ(player.getShiftStatistics(2, 4).highScore, ShiftStatistics::kNoScore);
    // A later setup whose sh is not a table leaves the records already loaded in place, so 2, 3
    // still reads 77.
    player.setup(run("return { sh = 'junk' }"));
    EXPECT_EQ(player.getShiftStatistics(2, 3).highScore, 77);

    player.getShiftStatistics(1, 1).timesPlayed = 1;
    player.getShiftStatistics(6, 15).timesPlayed = 2;
    // Out-of-range arguments reach the nearest record: 0, -4 reaches 1, 1, and 9, 40 reaches 6,
    // 15.
    EXPECT_EQ(player.getShiftStatistics(0, -4).timesPlayed, 1);
    EXPECT_EQ(player.getShiftStatistics(9, 40).timesPlayed, 2);
}

}  // namespace
