// Timers: the advance that reports the expiry once, saturation, the time,
// time-left and fraction forms, changing the duration, the Lua members and
// creation by class name.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/shared_class_fixture.h"
#include "game/sprites/timer.h"

namespace {

using Kesh::LuaVar;

class TimerTest : public KeshTest::SharedClassFixture {
protected:
    void SetUp() override {
        SharedClassFixture::SetUp();
        if (HasFatalFailure()) return;
        factory->registerShared<Timer>("Timer", &Timer::makeDefault);
    }
};

// A timer of that duration brought to that time.
Timer runTo(int duration, int time) {
    Timer t(duration, true);
    t.update(time);
    return t;
}

TEST_F(TimerTest, UpdateAnswersTheStepThatReachesTheDuration) {
    struct Step {
        int dt;
        bool answer;
        int time;
    };
    struct Case {
        const char* what;
        int duration;
        bool active;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"counts down once", 1000, true, {{400, false, 400}, {600, true, 1000}, {1, false, 1001}}},
        {"passing the duration", 1000, true, {{999, false, 999}, {5000, true, 5999}, {1000, false, 6999}}},
        {"inactive", 1000, false, {{100, false, 0}, {5000, false, 0}}},
        {"endless", -1, true, {{500, false, 500}, {0, false, 500}}},
        {"duration 0", 0, true, {{0, false, 0}, {10, false, 10}}},
        {"saturates", -1, true, {{2147483000, false, 2147483000}, {1000, false, INT_MAX}, {5, false, INT_MAX}}},
        {"saturates at the duration", INT_MAX, true, {{INT_MAX, true, INT_MAX}, {INT_MAX, false, INT_MAX}}},
        // A step below 0 counts as none: the time neither goes back nor
        // wraps.
        {"negative steps", 1000, true, {{50, false, 50}, {-100, false, 50}, {INT_MIN, false, 50}, {950, true, 1000}}},
        {"negative step when expired", 10, true, {{10, true, 10}, {-5, false, 10}}},
        {"negative step at the top", -1, true, {{INT_MAX, false, INT_MAX}, {-1, false, INT_MAX}}},
    };
    for (const Case& c : cases) {
        Timer t(c.duration, c.active);
        for (const Step& step : c.steps) {
            EXPECT_EQ(t.update(step.dt), step.answer) << c.what << ", step " << step.dt;
            EXPECT_EQ(t.time(), step.time) << c.what << ", step " << step.dt;
        }
    }
}

TEST_F(TimerTest, TimeLeftAndFractionForms) {
    struct Case {
        int duration, time;
        int clampedTime, timeLeft, clampedTimeLeft;
        float fraction, clampedFraction;
        bool expired, infinite;
    };
    const Case cases[] = {
        {1000, 250, 250, 750, 750, 0.25f, 0.25f, false, false},
        {1000, 1100, 1000, -100, 0, 1100.0f / 1000.0f, 1.0f, true, false},
        {-1, 500, 500, 0, 0, 1.0f, 1.0f, false, true},
        {0, 0, 0, 0, 0, 1.0f, 1.0f, true, false},
        {0, 30, 0, -30, 0, 1.0f, 1.0f, true, false},
        {INT_MAX, INT_MAX, INT_MAX, 0, 0, 1.0f, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        const Timer t = runTo(c.duration, c.time);
        SCOPED_TRACE(std::to_string(c.duration) + " at " + std::to_string(c.time));
        EXPECT_EQ(t.time(), c.time);
        EXPECT_EQ(t.clampedTime(), c.clampedTime);
        EXPECT_EQ(t.timeLeft(), c.timeLeft);
        EXPECT_EQ(t.clampedTimeLeft(), c.clampedTimeLeft);
        EXPECT_EQ(t.fraction(), c.fraction);
        EXPECT_EQ(t.clampedFraction(), c.clampedFraction);
        EXPECT_EQ(t.expired(), c.expired);
        EXPECT_EQ(t.infinite(), c.infinite);
    }
}

TEST_F(TimerTest, ChangingTheDurationOrResetting) {
    // Lowered to the time: expired without any step answering true.
    Timer t = runTo(1000, 500);
    t.setDuration(300);
    EXPECT_TRUE(t.expired());
    EXPECT_FALSE(t.update(10));
    EXPECT_EQ(t.time(), 510);
    // Raised above the time: the step that reaches it answers again.
    t.setDuration(600);
    EXPECT_FALSE(t.expired());
    EXPECT_TRUE(t.update(90));
    // Reset after the expiry: running again, and reported again.
    t.reset();
    EXPECT_EQ(t.time(), 0);
    EXPECT_FALSE(t.expired());
    EXPECT_FALSE(t.update(599));
    EXPECT_TRUE(t.update(1));
    // Endless from any state.
    t.setInfinite();
    EXPECT_EQ(t.getDuration(), -1);
    EXPECT_FALSE(t.expired());
    EXPECT_TRUE(t.isActive());
}

TEST_F(TimerTest, CopyTakesTheValuesAndHasItsOwnTable) {
    Timer t = runTo(1000, 400);
    t.setActive(false);
    runOn(t, "o.note = 'mine'");
    Timer copy(t);
    EXPECT_EQ(copy.getDuration(), 1000);
    EXPECT_EQ(copy.time(), 400);
    EXPECT_FALSE(copy.isActive());
    EXPECT_FALSE(copy.getLuaTable().equals(t.getLuaTable()));
    EXPECT_TRUE(runOn(copy, "return o.note").isNil());
    EXPECT_EQ(runOn(copy, "return o.time").toInt(), 400);
}

TEST_F(TimerTest, ScriptTimer) {
    EXPECT_TRUE(run("return classes.Timer.__base == classes.LuaObject").isTrue());
    // By class name: duration 0 (expired), time 0, active.
    std::shared_ptr<Timer> t = create<Timer>("Timer", "{}");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getDuration(), 0);
    EXPECT_EQ(t->time(), 0);
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(runOn(*t, "return o.expired").isTrue());

    // Numbers are truncated toward zero; flags go by Lua truth.
    EXPECT_TRUE(runOn(*t, "o.duration = 1000.9; return o:update(400.7)") == false);
    EXPECT_EQ(t->getDuration(), 1000);
    EXPECT_EQ(t->time(), 400);
    runOn(*t, "o.active = false; o:update(100)");
    EXPECT_EQ(t->time(), 400);
    EXPECT_TRUE(runOn(*t, "o.active = 1; return o:update(700)") == true);

    // Every reading form, at time 1100 of 1000.
    const char* read =
        "return table.concat({ o.duration, o.time, o.clampedTime, o.timeLeft, o.clampedTimeLeft,"
        "  o.fraction, o.clampedFraction, tostring(o.expired), tostring(o.infinite), tostring(o.active) }, '|')";
    EXPECT_EQ(runOn(*t, read).toString().bytes(), "1000|1100|1000|-100|0|1.1000000238419|1|true|false|true");
    runOn(*t, "o:setInfinite()");
    EXPECT_EQ(runOn(*t, read).toString().bytes(), "-1|1100|1100|0|0|1|1|false|true|true");
    runOn(*t, "o:reset()");
    EXPECT_EQ(t->time(), 0);
    // The time can't be written.
    runOn(*t, "o.time = 5");
    EXPECT_EQ(t->time(), 0);

    // Hostile steps: backwards, not a number, beyond the int range.
    EXPECT_TRUE(runOn(*t, "return o:update(-5)") == false);
    EXPECT_TRUE(runOn(*t, "return o:update(0/0)") == false);
    EXPECT_TRUE(runOn(*t, "return o:update('soon')") == false);
    EXPECT_EQ(t->time(), 0);
    runOn(*t, "o:update(1e300)");
    EXPECT_EQ(t->time(), INT_MAX);
    runOn(*t, "o.duration = 'long'");
    EXPECT_EQ(t->getDuration(), 0);

    // The setup table goes through the properties.
    std::shared_ptr<Timer> set = create<Timer>("Timer", "{ duration = 250, active = false, label = 'x' }");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->getDuration(), 250);
    EXPECT_FALSE(set->isActive());
    EXPECT_EQ(runOn(*set, "return o.label").toString().bytes(), "x");
}

}  // namespace
