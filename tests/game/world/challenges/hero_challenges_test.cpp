// The walking kinds: the heroine's walked distance as the level tells it,
// her standing still and her tiredness on the challenge's clock (she walks
// while a walk is among her tasks), and where she stands when a patient is
// sent or entertained.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/challenges/challenge_kinds_fixture.h"
#include "game/world/challenges/hero/heroine.h"
#include "game/world/challenges/hero/tired_hero_walking_challenge.h"
#include "game/world/stations/work_station.h"
#include "game/world/tasks/walk_to_task.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

// Runs the challenge kinds that follow the heroine. beginWith builds the level and finds her,
// walking toggles her walk task, and at drives one frame of the challenge at a chosen clock time.
class HeroChallengesTest : public ChallengeKindsTest {
protected:
    void beginWith(const std::string& setup, const std::string& values = "") {
        // The extra values text must begin with a comma because it is pasted after the close
        // delay. For example ", heroWalkSpeed = 450" gives "values = { closeDelay = 600000,
        // heroWalkSpeed = 450 }".
        begin(setup, "values = { closeDelay = 600000" + values + " }");
        hero = dynamic_cast<Character*>(level->getHero());
        ASSERT_TRUE(hero);
    }
    // She walks (a walk among her tasks) or stands.
    void walking(bool on) {
        // Appending only while she is not walking keeps the one shared task from being queued
        // twice.
        if (on && !Heroine::isWalking(hero)) hero->appendTask(walk);
        if (!on) hero->removeTask(walk.get());
        ASSERT_EQ(Heroine::isWalking(hero), on);
    }
    // The challenge's frame at that time of its clock.
    void at(int ms, int dt = 100) {
        // The clock is set before the update, so ms is an absolute time and dt only the frame
        // length. The tests pick both to match, as in at(1000, 1000) followed by at(2000, 1000).
        manager().setElapsedTime(float(ms));
        challenge->update(dt);
    }

    Character* hero = nullptr;
    // One task object is shared by every call of walking, so the task that is removed is the one
    // that was appended.
    std::shared_ptr<WalkToTask> walk = std::make_shared<WalkToTask>(Target(0, 0), false, WalkToTask::kNoDirection);
};

TEST_F(HeroChallengesTest, WalkedPixelsCountInWholeMetresByTheGlobalReadAtEachUse) {
    run("pixelsPerMeter = 100");
    beginWith("{ class = 'TravelDistanceChallenge', goal = 50 }");
    // At 100 pixels a metre, 4998.5 + 0.5 = 4999 pixels is 49.99 metres, counted as 49. One more
    // pixel makes 50, the goal.
    level->onHeroWalked(4998.5f);
    level->onHeroWalked(0.5f);
    EXPECT_EQ(challenge->getProgress(), 49);
    level->onHeroWalked(1);
    EXPECT_TRUE(completed());

    level = nullptr;
    beginWith("{ class = 'TravelLessThanXDistanceChallenge', goal = 10 }");
    // 999 pixels at 100 a metre is 9 whole metres, leaving 1 of the 10 allowed. After the measure
    // becomes 50, the next tick reads the same pixels as 19 metres, so the global is read again on
    // each tick.
    level->onHeroWalked(999);
    level->tick(16);
    EXPECT_EQ(challenge->getProgress(), 1);
    EXPECT_FALSE(failed());
    run("pixelsPerMeter = 50");
    level->tick(16);
    EXPECT_TRUE(failed()) << "19 metres by the new measure";

    // A measure that gives no metres: no distance counts, nothing fails,
    // and the global is named once.
    for (const char* measure : {"nil", "0", "-100", "0/0", "1/0", "'100'", "{}"}) {
        SCOPED_TRACE(measure);
        run(std::string("pixelsPerMeter = ") + measure);
        level = nullptr;
        Kesh::Platform::clearDebugOutputRecord();
        beginWith("{ class = 'TravelLessThanXDistanceChallenge', goal = 10 }");
        level->onHeroWalked(1e9f);
        level->tick(16);
        level->tick(16);
        EXPECT_FALSE(failed());
        // With no metres none of the allowance is used, even for a billion pixels, so progress
        // stays at the goal of 10.
        EXPECT_EQ(challenge->getProgress(), 10);
        std::string said;
        for (const std::string& line : Kesh::Platform::debugOutputRecord()) said += line;
        const size_t at = said.find("the Lua global \"pixelsPerMeter\" is ");
        EXPECT_NE(at, std::string::npos) << said;
        if (at != std::string::npos) {
            // Starting 20 characters past the match lands inside the message's own mention of the
            // name. Any later match is therefore a second report over the two ticks.
            EXPECT_EQ(said.find("pixelsPerMeter", at + 20), std::string::npos) << said;
        }
    }
}

TEST_F(HeroChallengesTest, StandingStillCountsDownTheWholeSecondsLeftAndWalkingRestartsIt) {
    beginWith("{ class = 'DontStandStill', goal = 5 }");
    // Progress is the whole seconds left, rounded down, of the 5 allowed since she last walked. At
    // 1001 ms, 3999 ms are left, giving 3. Walking at 2500 restarts the count, so 3500 gives 4 and
    // 6500 gives 1.
    struct Frame {
        int ms;
        bool walks;
        int progress;
    };
    const std::vector<Frame> frames = {{0, false, 5},    {1, false, 4},    {1000, false, 4}, {1001, false, 3},
                                       {2500, true, 5},  {3500, false, 4}, {6500, false, 1}};
    for (const Frame& f : frames) {
        walking(f.walks);
        at(f.ms);
        EXPECT_EQ(challenge->getProgress(), f.progress) << f.ms;
    }
    EXPECT_FALSE(failed());
    // 4001 ms after the walk at 2500 leaves 999 ms, which rounds down to 0, and the challenge
    // fails.
    at(6501);
    EXPECT_EQ(challenge->getProgress(), 0);
    EXPECT_TRUE(failed()) << "more than 4 s after the last walk";
}

TEST_F(HeroChallengesTest, WalkingTiresTheHeroineAndStandingRestsHer) {
    // Her speed before: the room's value for the heroine.
    for (const int speed : {450, 520}) {
        SCOPED_TRACE(speed);
        level = nullptr;
        beginWith("{ class = 'TiredHeroWalkingChallenge', goal = 3, inc = 0.5, incTired = 0, walkSpeed = 250.9 }",
                  ", heroWalkSpeed = " + std::to_string(speed));
        auto* kind = dynamic_cast<TiredHeroWalkingChallenge*>(challenge);
        ASSERT_TRUE(kind);
        // The goal of 3 from the table is replaced. A full fatigue of 1.0 shows as 10000, so 0.5
        // shows as 5000.
        EXPECT_EQ(challenge->getGoal(), 10000);
        EXPECT_EQ(kind->getNormalSpeed(), speed);
        walking(true);
        // At inc 0.5 a second, each 1000 ms frame of walking adds 0.5 fatigue, and reaching 1.0
        // makes her tired.
        at(1000, 1000);
        EXPECT_FALSE(kind->isTired());
        EXPECT_EQ(challenge->getProgress(), 5000);
        at(2000, 1000);
        EXPECT_TRUE(kind->isTired()) << "2 s of walking at 0.5 a second";
        EXPECT_EQ(challenge->getProgress(), 10000);
        EXPECT_EQ(hero->getLuaTable().get("walkSpeed").toNumber(), 250);
        EXPECT_EQ(hero->getAppearance("tired"), "tired");
        EXPECT_EQ(hero->getWalkSpeed(), 250.0f);
        at(5000, 3000);
        EXPECT_EQ(kind->getFatigue(), 1.0f) << "no rise while tired, still full";

        walking(false);
        // Standing lowers fatigue at the default 1.0 a second. She is still tired at 0.5 after 500
        // ms and recovers only at 0, when her own speed and plain appearance return.
        at(5500, 500);
        EXPECT_TRUE(kind->isTired());
        at(6000, 500);
        EXPECT_FALSE(kind->isTired()) << "1 s of standing at 1.0 a second";
        EXPECT_EQ(challenge->getProgress(), 0);
        EXPECT_EQ(hero->getAppearance("tired"), "");
        EXPECT_EQ(hero->getWalkSpeed(), float(speed)) << "her own speed again";
        EXPECT_FALSE(manager().checkCompletedAtShiftEnd()) << "rested at the end";
    }
    // A rate that is no number leaves the default; without a heroine nothing
    // tires.
    level = nullptr;
    // A NaN inc and a string drop are both ignored. The default rates show as 0.5 after 500 ms of
    // walking and 0.4 after 100 ms of standing.
    beginWith("{ class = 'TiredHeroWalkingChallenge', inc = 0/0, drop = 'fast' }");
    auto* kind = dynamic_cast<TiredHeroWalkingChallenge*>(challenge);
    walking(true);
    at(500, 500);
    EXPECT_FLOAT_EQ(kind->getFatigue(), 0.5f);
    walking(false);
    at(600, 100);
    EXPECT_FLOAT_EQ(kind->getFatigue(), 0.4f);
    level->setHero(nullptr);
    at(2000, 1400);
    EXPECT_FLOAT_EQ(kind->getFatigue(), 0.4f);
    EXPECT_TRUE(manager().checkScoreGoal(1)) << "the first star wins it";
}

TEST_F(HeroChallengesTest, WhereTheHeroineStandsWhenPatientsAreSentOrEntertained) {
    beginWith("{ class = 'HeroArrivedFirst', goal = 5 }");
    SmartPtr<WorkStation> desk(new WorkStation());
    desk->setWorkPosition(PointF(300, 200));
    hero->setPosition(PointF(300, 200));
    // Only the desk counts, a WorkStation whose work position is exactly where she stands. The
    // couch, a null station and the desk with her one pixel off add nothing.
    challenge->onPatientAssigned(desk.get());
    challenge->onPatientAssigned(station("couch"));
    challenge->onPatientAssigned(nullptr);
    hero->setPosition(PointF(301, 200));
    challenge->onPatientAssigned(desk.get());
    EXPECT_EQ(challenge->getProgress(), 1) << "at its work target, and only a work station";

    level = nullptr;
    beginWith("{ class = 'EntertainSameStationAsHeroXTimesChallenge', goal = 5 }");
    Station* couch = station("couch");
    const PointF work = couch->getWorkPosition();
    struct Case {
        float dx, dy;
        bool counts;
    };
    // The cases straddle a distance of 64 from the couch's work position. 63.9 and (45, 45), about
    // 63.64, count; 64 and (46, 46), about 65.05, do not.
    for (const Case& c : std::vector<Case>{{64, 0, false}, {0, -63.9f, true}, {45, 45, true}, {46, 46, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
        const int before = challenge->getProgress();
        hero->setPosition(PointF(work.x + c.dx, work.y + c.dy));
        challenge->onEntertainedAt(couch);
        EXPECT_EQ(challenge->getProgress() - before, c.counts ? 1 : 0);
    }
    challenge->onEntertainedAt(nullptr);
    level->setHero(nullptr);
    challenge->onEntertainedAt(couch);
    EXPECT_EQ(challenge->getProgress(), 2) << "no station, no heroine: nothing";
}

}  // namespace
