// The challenges a level's scripts drive: the event's challenge, whose goal
// and progress come from the event's script through the challenge manager,
// and the mouse hunt, which schedules the appearances of the level's mice
// and counts those found. Both in a challenge shift of ten seconds.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_kinds.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/events/catch_mice_challenge.h"
#include "game/world/level/shift_fixture.h"
#include "geometry/random.h"

using namespace Kesh;

namespace {

class EventChallengesTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        ChallengeManager::registerLuaClass(&app.lua());
        registerChallengeKinds(app.registry());
        Random::global = std::make_shared<Random>(7);
    }
    void TearDown() override {
        level = nullptr;
        Random::global = nullptr;
        ShiftFixture::Test::TearDown();
    }
    // A challenge shift (episode 2, challenge 1) with that challenge, a
    // shift of closeDelay ms and more in the level's table.
    void begin(const std::string& challengeSetup, const std::string& more = "", int closeDelay = 10000) {
        run("challenges = { [2] = { [1] = " + challengeSetup + " } }");
        profile->episode = 2;
        profile->shift = 2;
        profile->challenge = 1;
        level = create("{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = " +
                       std::to_string(closeDelay) + " }" + (more.empty() ? "" : ", " + more) + " }");
        ASSERT_TRUE(level);
        ASSERT_TRUE(level->getChallengeManager());
        challenge = level->getChallengeManager()->getChallenge().get();
        ASSERT_TRUE(challenge);
    }
    ChallengeManager& manager() { return *level->getChallengeManager(); }
    CatchMiceChallenge& mice() { return dynamic_cast<CatchMiceChallenge&>(*challenge); }
    std::string shows() { return run("local s = shows; shows = ''; return s").toString().bytes(); }

    SmartPtr<GameLevel> level;
    Challenge* challenge = nullptr;
};

// --- the event's challenge ---------------------------------------------------------------

TEST_F(EventChallengesTest, TheEventSetsItsChallengeUpBeforeTheShiftAndReportsTheShareItReached) {
    begin("{ class = 'EventChallenge', goal = 2 }",
          "eventDesc = { class = 'Event', setupChallenge = function(self)"
          "  challengeManager:setupEventChallenge(7, true, false, false) end }");
    EXPECT_EQ(challenge->getGoal(), 7) << "set by the event before the shift began";
    EXPECT_TRUE(challenge->showsProgressEffect());
    EXPECT_FALSE(challenge->isCompletedAtShiftEnd());

    // The share of the goal, as a whole number within the int range.
    struct Case {
        const char* fraction;  // Lua
        int progress;
    };
    const Case cases[] = {{"0.5", 3}, {"0.99", 6}, {"-1e12", INT_MIN}, {"0/0", 0}, {"-0.5", -3}};
    for (const Case& c : cases) {
        run(std::string("challengeManager:onEventProgress(") + c.fraction + ")");
        EXPECT_EQ(challenge->getProgress(), c.progress) << c.fraction;
    }
    // Only while the level can be played.
    level->setStoryDepth(1);
    run("challengeManager:onEventProgress(1)");
    EXPECT_EQ(challenge->getProgress(), -3);
    EXPECT_FALSE(manager().isCompletedNow());
    level->setStoryDepth(0);
    run("challengeManager:onEventProgress(1)");
    EXPECT_EQ(challenge->getProgress(), 7);
    EXPECT_TRUE(manager().isCompletedNow()) << "the whole goal completes a challenge that cannot fail";
}

TEST_F(EventChallengesTest, AFailableEventChallengeIsSettledOnlyByTheEvent) {
    for (const char* settle : {"onEventCompleted", "onEventFailed"}) {
        SCOPED_TRACE(settle);
        begin("{ class = 'EventChallenge' }",
              "eventDesc = { class = 'Event', setupChallenge = function(self)"
              "  challengeManager:setupEventChallenge(3, false, true, true) end }");
        EXPECT_TRUE(challenge->isFailable() && challenge->isCompletedAtShiftEnd());
        run("challengeManager:onEventProgress(1e12)");
        EXPECT_EQ(challenge->getProgress(), INT_MAX);
        EXPECT_FALSE(manager().isCompletedNow()) << "the goal reached does not complete it";
        run(std::string("challengeManager:") + settle + "()");
        EXPECT_EQ(manager().isCompletedNow(), std::string(settle) == "onEventCompleted");
        EXPECT_EQ(manager().isFailed(), std::string(settle) == "onEventFailed");
        level = nullptr;
    }
}

// --- the mouse hunt ----------------------------------------------------------------------

// The level's mice: hidden objects of class name "Mouse" that note their
// "doShow" in "shows" and are then showing.
std::string mouse(const char* name) {
    return std::string("{ class = 'Object', name = '") + name +
           "', className = 'Mouse', visible = false, scoreWhenFound = 5, mouseShowTime = 9,"
           "  onTick = function() end,"
           "  doShow = function(self) shows = shows .. self.name .. ';' self.showing = true end }";
}

TEST_F(EventChallengesTest, TheMouseHuntSpreadsItsAppearancesOverTheShift) {
    struct Case {
        const char* setup;
        int closeDelay;
        int count;
        int64_t first, last;  // before the random delay
        int deviation;
    };
    const Case cases[] = {
        {"", 10000, 1, 0, 0, 0},
        {"appear = 1, deviation = 400", 10000, 1, 0, 0, 400},
        {"appear = 2, deviation = 400, show = 600", 10000, 2, 0, 9000, 400},
        {"appear = 5, show = 2000", 10000, 5, 0, 8000, 0},
        {"appear = 0", 10000, 0, 0, 0, 0},
        {"appear = 2.9, deviation = '5'", 10000, 2, 0, 10000, 0},
        // A long shift: the spread is worked out in 64 bits.
        {"appear = 100000", 2000000000, 100000, 0, 2000000000, 0},
        // At most one appearance a millisecond of the shift.
        {"appear = 1e9", 1000, 1000, 0, 1000, 0},
        // Delays beyond the shift: every appearance is due at once.
        {"appear = 3, show = 20000", 10000, 3, 0, -10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        begin(std::string("{ class = 'CatchMiceChallenge', ") + c.setup + " }", "", c.closeDelay);
        const KeshVector<int>& schedule = mice().getSchedule();
        ASSERT_EQ(schedule.size(), c.count);
        if (c.count == 0) continue;
        const int64_t span = c.last - c.first;
        for (int i = 0; i < c.count; ++i) {
            const int64_t base = c.count == 1 ? c.first : c.first + int64_t(i) * span / (c.count - 1);
            EXPECT_GE(schedule[i], base) << i;
            EXPECT_LT(schedule[i], base + std::max(c.deviation, 1)) << i;
        }
        level = nullptr;
    }
}

TEST_F(EventChallengesTest, TheMouseHuntShowsAFreeMouseForEachDueAppearanceAndCountsThoseFound) {
    // Both appearances are due at the start (the show time fills the shift).
    run("shows = ''");
    begin("{ class = 'CatchMiceChallenge', goal = 3, appear = 2, show = 10000 }",
          "objects = { " + mouse("m1") + ", { class = 'Object', name = 'rat', className = 'Rat', visible = false } }");
    Object* m1 = level->findObject("m1", true);
    ASSERT_TRUE(m1);
    setGlobal("m1", m1->getLuaTable());
    EXPECT_EQ(mice().miceCount(), 1) << "only the Mouse";
    EXPECT_TRUE(run("return m1.scoreWhenFound == 0 and m1.mouseShowTime == 10000 and m1.onTick == nil "
                    "and m1:pickNewShowDelay() == nil")
                    .toBool());

    level->tick(16);
    EXPECT_EQ(shows(), "m1;") << "the second finds the mouse showing";
    EXPECT_EQ(mice().getNextAppearance(), 1) << "and stays due";
    level->tick(16);
    EXPECT_EQ(shows(), "");
    // Hidden again: the last mouse shown is taken when it is the only one.
    run("m1.showing = false");
    level->tick(16);
    EXPECT_EQ(shows(), "m1;");
    EXPECT_EQ(mice().getNextAppearance(), 2);

    EXPECT_TRUE(run("return challengeManager:onMouseFound(m1)").toBool());
    EXPECT_EQ(challenge->getProgress(), 1);
    EXPECT_EQ(mice().miceCount(), 0) << "a found mouse takes no further part";
    EXPECT_TRUE(run("return challengeManager:onMouseFound(m1)").toBool()) << "a mouse not listed still counts";
    EXPECT_EQ(challenge->getProgress(), 2);
}

TEST_F(EventChallengesTest, TheMouseHuntPrefersAnotherMouseAndPassesOverMiceTheLevelLetGo) {
    // An appearance every 2 s, each after all mice have hidden again.
    run("shows = ''");
    begin("{ class = 'CatchMiceChallenge', appear = 6 }",
          "objects = { " + mouse("m1") + ", " + mouse("m2") + ", " + mouse("m3") + " }");
    for (const char* name : {"m1", "m2", "m3"}) setGlobal(name, level->findObject(name, true)->getLuaTable());
    level->tick(0);
    std::string last = shows();
    EXPECT_EQ(last.size(), 3u) << last;
    // Never the same mouse twice in a row while another is free.
    for (int i = 0; i < 3; ++i) {
        run("for _, m in ipairs({ m1, m2, m3 }) do m.showing = false end");
        level->tick(2000);
        const std::string shown = shows();
        EXPECT_EQ(shown.size(), 3u) << shown;
        EXPECT_NE(shown, last);
        last = shown;
    }
    // m3 leaves the level, m2 is gone for good: m1 alone is shown.
    Object* m3 = level->findObject("m3", true);
    m3->getParent()->removeChild(m3);
    level->findObject("m2", true)->setObsolete(true);
    for (int i = 0; i < 2; ++i) {
        run("m1.showing = false");
        level->tick(2000);
        EXPECT_EQ(shows(), "m1;");
    }

    // A level without mice never shows one.
    level = nullptr;
    begin("{ class = 'CatchMiceChallenge', appear = 3 }");
    level->tick(20000);
    EXPECT_EQ(mice().getNextAppearance(), 0);
    EXPECT_EQ(challenge->getProgress(), 0);
}

}  // namespace
