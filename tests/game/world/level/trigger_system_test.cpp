// The trigger system: the level script's "triggers" list scheduled on the
// shift clock (delays chained on the latest trigger, the difficulty values'
// stretch and floor, the script's veto), firing into the script's
// "fireTrigger" once the clock has passed a trigger's time plus its offset,
// and hostile numbers from scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shift_fixture.h"

using namespace Kesh;

namespace {

// Fixture for the trigger tests: shift() builds a level in its shift phase from a script table
// holding the given trigger list plus any extra fields, times() prints the scheduled list as the
// tests compare it, and fired() reads back what the script's fireTrigger recorded.
class TriggerSystemTest : public ShiftFixture::Test {
protected:
    // A running shift whose script notes each fired trigger as
    // "name@clock;" in the global "fired".
    SmartPtr<GameLevel> shift(const std::string& triggers, const std::string& more = "") {
        // The Lua global outlives each level, so it is emptied first and each level starts with an
        // empty record.
        run("fired = ''");
        // The script's fireTrigger raises an error for 'boom', which lets a test check that a
        // failing trigger still leaves the list.
        SmartPtr<GameLevel> level = create(
            "{ triggers = " + triggers + more +
            ", fireTrigger = function(self, name, entry)"
            "    fired = fired .. name .. '@' .. self.elapsedTime .. ';'"
            "    if name == 'boom' then error('boom') end end }");
        EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift);
        return level;
    }
    std::string times(GameLevel& level) {
        std::string out;
        for (const auto& t : level.getTriggerSystem()->getTriggers())
            out += std::to_string(t->time) + (t->offset ? "/" + std::to_string(t->offset) : "") + " ";
        return out;
    }
    std::string fired() { return run("return fired").toString().bytes(); }
};

TEST_F(TriggerSystemTest, DelaysChainOnTheLatestTriggerAndEqualTimesFireInListOrder) {
    SmartPtr<GameLevel> level = shift("{ { trigger = 'a', delay = 5000 }, { trigger = 'b', delay = 2000 },"
                                      "  { trigger = 'c', delay = 0 }, { delay = 100, offset = -5000 },"
                                      "  { trigger = 'boom', delay = 0 } }");
    TriggerSystem* triggers = level->getTriggerSystem();
    ASSERT_TRUE(triggers);
    EXPECT_EQ(triggers->getParent(), level->getSystemLayer());
    TriggerSystem* read = nullptr;
    EXPECT_TRUE(run("return level.triggerSystem").getCppObject(read));
    EXPECT_EQ(read, triggers);
    // Each delay counts from the latest time so far: a 5000, b 5000 + 2000 = 7000, c 7000 + 0, the
    // unnamed entry 7000 + 100 = 7100 with offset -5000, boom 7100 + 0; the two 7100 entries keep
    // their list order.
    EXPECT_EQ(times(*level), "5000 7000 7000 7100/-5000 7100 ");
    EXPECT_EQ(triggers->latestTime(), 7100);
    EXPECT_EQ(run("return desc.triggers[4].trigger").toString(), "spawn") << "written into the description";
    EXPECT_EQ(level->getLevelDuration(), 7100) << "the latest trigger, without a close delay";

    tick(*level, 0);
    EXPECT_EQ(fired(), "") << "nothing fires at clock 0";
    tick(*level, 2100);
    // The clock now reads 2100, which is 7100 + (-5000): the spawn entry is due and fires first
    // although its time is the latest in the list, so a trigger is due by its time plus offset,
    // not by its place in the list.
    EXPECT_EQ(fired(), "spawn@2100;") << "a later trigger whose offset makes it due";
    tick(*level, 2900);
    EXPECT_EQ(fired(), "spawn@2100;a@5000;");
    // Clock 6999 is one short of b and c at 7000; the next 1 ms reaches them and they fire in list
    // order.
    tick(*level, 1999);
    EXPECT_EQ(fired(), "spawn@2100;a@5000;");
    tick(*level, 1);
    EXPECT_EQ(fired(), "spawn@2100;a@5000;b@7000;c@7000;");
    tick(*level, 100);
    EXPECT_EQ(fired(), "spawn@2100;a@5000;b@7000;c@7000;boom@7100;");
    EXPECT_EQ(times(*level), "") << "a trigger whose script fails is gone all the same";
    // With the list empty, latestTime reports 0.
    EXPECT_EQ(triggers->latestTime(), 0);
}

TEST_F(TriggerSystemTest, ALongListWithDelaysBackAndForthLoadsInTheOrderOfItsTimes) {
    // Delays of -1000 to 1000 ms, each after the latest trigger so far:
    // times go back and forth and many are equal, which keep the list's
    // order.
    constexpr int kCount = 3000;
    // The same delay formula runs in Lua here and in C++ below; for k = 1 it gives 7919 % 2001 -
    // 1000 = 916, so t1 lands at 916.
    run("list = {} for k = 1, " + std::to_string(kCount) +
        " do list[k] = { trigger = 't' .. k, delay = (k * 7919) % 2001 - 1000 } end");
    SmartPtr<GameLevel> level = shift("list");
    struct Expected {
        std::string name;
        int time;
    };
    std::vector<Expected> expected;
    int latest = 0;
    for (int k = 1; k <= kCount; ++k) {
        const int time = latest + (k * 7919) % 2001 - 1000;
        expected.push_back({"t" + std::to_string(k), time});
        // Chaining is on the running maximum, not on the previous time, so a negative delay can
        // place an entry before earlier ones.
        latest = std::max(latest, time);
    }
    // stable_sort keeps equal times in list order, which the loaded list must match entry by
    // entry.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Expected& a, const Expected& b) { return a.time < b.time; });
    const auto& triggers = level->getTriggerSystem()->getTriggers();
    ASSERT_EQ(triggers.size(), kCount);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(triggers[i]->name.bytes(), expected[i].name) << i;
        ASSERT_EQ(triggers[i]->time, expected[i].time) << i;
    }
    EXPECT_EQ(level->getTriggerSystem()->latestTime(), latest);
}

TEST_F(TriggerSystemTest, TheDifficultyValuesStretchDelaysDownToTheirFloor) {
    struct Case {
        const char* values;
        const char* times;
    };
    // Delays are 3000, 1500 and 600. As the expected strings show, halving with no
    // spawnDelayMinimum turns 1500 into 1000 rather than 750 and leaves 600 at 600, a minimum of
    // 200 lets 750 and 300 through, and tripling is not held down.
    const Case cases[] = {
        {"", "3000 4500 5100 "},
        {"valueMultipliers = { spawnDelay = 0.5 }", "1500 2500 3100 "},
        {"valueMultipliers = { spawnDelay = 0.5 }, values = { spawnDelayMinimum = 200 }",
         "1500 2250 2550 "},
        {"valueMultipliers = { spawnDelay = 3 }", "9000 13500 15300 "},
    };
    for (const Case& c : cases) {
        // getDifficultyValue hands each value back unchanged, so only the valueMultipliers and
        // values fields differ between cases.
        SmartPtr<GameLevel> level =
            shift("{ { delay = 3000 }, { delay = 1500 }, { delay = 600 } }",
                  std::string(", getDifficultyValue = function(self, v) return v end") + (*c.values ? ", " : "") +
                      c.values);
        EXPECT_EQ(times(*level), c.times) << c.values;
    }
}

TEST_F(TriggerSystemTest, OnlyAFalseAnswerVetoesAndTheNextChainsOnTheSameStart) {
    SmartPtr<GameLevel> level = shift(
        "{ { trigger = 'a', delay = 1000 }, { trigger = 'no', delay = 5000 }, { trigger = 'nil', delay = 2000 },"
        "  { trigger = 'b', delay = 2000, answer = 'yes' } }",
        ", shouldCreateTrigger = function(self, name, entry)"
        "    asked = (asked or '') .. name .. ';'"
        "    if name == 'no' then return false elseif name == 'b' then return entry.answer end end");
    // a lands at 1000; 'no' is vetoed by false and dropped, so 'nil' chains on 1000 to reach 3000;
    // a nil answer keeps 'nil', and the 'yes' answer keeps b at 5000.
    EXPECT_EQ(times(*level), "1000 3000 5000 ");
    // Every entry is asked once, in list order, the vetoed one included.
    EXPECT_EQ(run("return asked").toString(), "a;no;nil;b;");
}

TEST_F(TriggerSystemTest, HostileNumbersNeitherWrapNorStopTheSchedule) {
    // Delays and offsets past the int range saturate, NaN counts as 0, and
    // so does a delay table whose value is no number; sums saturate instead
    // of wrapping round to an early time. Each hostile value is named.
    Platform::clearDebugOutputRecord();
    SmartPtr<GameLevel> level = shift(
        "{ { trigger = 'nan', delay = 0/0, offset = 0/0 }, { trigger = 'table', delay = { 'x' } },"
        "  { trigger = 'huge', delay = 1e12, offset = 1e12 }, { trigger = 'past', delay = 5 },"
        "  { trigger = 'early', delay = -1e12, offset = -1e12 }, 'not a table' }",
        ", getDifficultyValue = function(self, v) return 'x' end");
    const std::string max = std::to_string(INT_MAX), min = std::to_string(INT_MIN);
    // Worked through: nan gets 0 for both fields; the table delay gives 0; huge is held at INT_MAX
    // for both; past adds 5 to INT_MAX and stays there; early adds INT_MIN to the latest INT_MAX,
    // giving -1, with offset INT_MIN; the string entry is dropped. Sorted, early comes first, and
    // nan precedes table by list order.
    EXPECT_EQ(times(*level), "-1/" + min + " 0 0 " + max + "/" + max + " " + max + " ");
    // Each is named once, with the entry and its key.
    std::string said;
    for (const auto& line : Platform::debugOutputRecord()) said += line;
    for (const std::string& note : std::vector<std::string>{
             "\"triggers[1].delay\" is nan, not a number; 0 is used", "\"triggers[1].offset\" is nan, not a number",
          "\"triggers[2].delay through getDifficultyValue\" is the string \"x\", not a number; 0 is used",
          "\"triggers[3].delay\" is 1000000000000, beyond the milliseconds the game counts; " + max + " is used",
          "\"triggers[3].offset\" is 1000000000000", "\"triggers[5].delay\" is -1000000000000",
          "\"triggers[6]\" is the string \"not a table\", not a table; it is left out"})
        EXPECT_NE(said.find("levelDesc: " + note), std::string::npos) << note << "\n" << said;
    // No note names the well-formed fourth entry or spawnDelay.
    for (const char* sound : {"triggers[4]", "spawnDelay"}) EXPECT_EQ(said.find(sound), std::string::npos) << sound;
    EXPECT_EQ(level->getLevelDuration(), INT_MAX);
    tick(*level, 1);
    // At clock 1, early is due at -1 + INT_MIN held at INT_MIN, and nan and table at 0; the
    // INT_MAX entries stay, their time plus offset held at INT_MAX rather than wrapping to a
    // negative.
    EXPECT_EQ(fired(), "early@1;nan@1;table@1;");
    EXPECT_EQ(times(*level), max + "/" + max + " " + max + " ");
}

}  // namespace
