// The timed kinds on the shift's clock: the level ticks in large steps
// (the clock runs only with the level), and the hooks come at the moments
// between them, as the stations, queues and checkout desk raise them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/challenges/challenge_kinds_fixture.h"
#include "game/world/challenges/timed/checkout_rush_challenge.h"
#include "game/world/challenges/timed/spend_x_time_on_treatment_challenge.h"
#include "game/world/challenges/timed/treat_within_time_challenge.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"

using namespace Kesh;

namespace {

// Each test case below first sets level to nullptr and then calls beginWith again, so it starts on
// a new level whose clock begins at zero and keeps nothing from the case before.
class TimedChallengesTest : public ChallengeKindsTest {
protected:
    // A shift of that kind whose clock runs for ten minutes.
    void beginWith(const std::string& setup) { begin(setup, "values = { closeDelay = 600000 }"); }
    // The patient's current step is one of that name.
    Patient* underStep(const char* name, const char* step) {
        // Gives the patient a one-step disease whose only step bears the given name, so a
        // challenge that checks step names sees exactly that name; any disease the patient had
        // before is replaced.
        auto disease = std::make_shared<Disease>();
        auto treatment = std::make_shared<TreatmentStep>();
        treatment->setName(step);
        disease->addStep(treatment);
        patient(name)->setDisease(disease);
        return patient(name);
    }
    float now() const { return level->getElapsedTime(); }
};

TEST_F(TimedChallengesTest, TooManyTreatmentsStartedWithinTheWindowFail) {
    struct Case {
        int thirdAfter;  // ms after the first start (the second starts after 30 s)
        int progress;
        bool fails;
    };
    // Traced: ann starts at 0 and bo at 30000. The tick(1) brings the clock to 30001, and
    // tick(thirdAfter - 30001) brings it to thirdAfter. At 59000 all three starts lie within the
    // 60 s window, which reaches the goal of 3, so progress is 0 and the shift fails. At 61000
    // ann's start is over a minute old, which leaves two and one free place.
    for (const Case& c : std::vector<Case>{{59000, 0, true}, {61000, 1, false}}) {
        SCOPED_TRACE(c.thirdAfter);
        level = nullptr;
        beginWith("{ class = 'OnlyServeXPatientsInTimeChallenge', goal = 3, numTime = 60 }");
        challenge->onTreatmentStarted(patient("ann"));
        level->tick(30000);
        challenge->onTreatmentStarted(patient("bo"));
        // The one-ms tick after a hook is where the challenge's progress is read, since the hooks
        // come between the level's ticks.
        level->tick(1);
        EXPECT_EQ(challenge->getProgress(), 1) << "one more may start";
        level->tick(c.thirdAfter - 30001);
        challenge->onTreatmentStarted(patient("cy"));
        level->tick(1);
        EXPECT_EQ(challenge->getProgress(), c.progress);
        EXPECT_EQ(failed(), c.fails);
    }
}

TEST_F(TimedChallengesTest, StepsOfTheLastMinuteCountAndOlderOnesDropOut) {
    beginWith("{ class = 'ServePatientsInAMinuteChallenge', goal = 4 }");
    // The three steps are done at 1 s, 2 s and 3 s on the clock.
    for (int i = 0; i < 3; ++i) {
        level->tick(1000);
        challenge->onTreatmentStepDone(patient("ann"), "couch");
    }
    // The clock is at 53 s, so all three steps are still inside the minute and bo's step makes
    // four, the goal.
    level->tick(50000);
    EXPECT_EQ(challenge->getProgress(), 3) << "nothing expires in the first minute";
    challenge->onTreatmentStepDone(patient("bo"), "xray");
    EXPECT_TRUE(completed());

    level = nullptr;
    beginWith("{ class = 'ServePatientsInAMinuteChallenge', goal = 4 }");
    for (int i = 0; i < 3; ++i) {
        level->tick(1000);
        challenge->onTreatmentStepDone(patient("ann"), "couch");
    }
    // The clock is at 61000, so the step done at 1000 is exactly 60 s old and still counts; one
    // more ms drops it. After the tick to 71001, all three steps (1 s, 2 s, 3 s) are over a minute
    // old and progress is 0.
    level->tick(58000);
    EXPECT_EQ(challenge->getProgress(), 3) << "at 61 s the first is a minute old, not older";
    level->tick(1);
    EXPECT_EQ(challenge->getProgress(), 2);
    level->tick(10000);
    EXPECT_EQ(challenge->getProgress(), 0);
    challenge->onTreatmentStepDone(patient("bo"), "xray");
    EXPECT_EQ(challenge->getProgress(), 1);
    EXPECT_FALSE(completed());
}

TEST_F(TimedChallengesTest, TrackedPatientsMustBeTreatedBeforeTheyWaitTooLong) {
    // Without "enter_queue" nobody is tracked, but every patient's arrival
    // is written down.
    beginWith("{ class = 'TreatWithinTimeChallenge', goal = 10 }");
    level->tick(500);
    challenge->onPatientEnteredQueue(underStep("ann", "dose"));
    // enterTime is the level clock in ms at the moment of entering, here 500.
    EXPECT_EQ(patient("ann")->getLuaTable().get("enterTime").toNumber(), 500);
    level->tick(100000);
    EXPECT_FALSE(failed());
    // With nobody tracked, no wait runs down, so progress stays at the goal of 10 however long the
    // clock runs.
    EXPECT_EQ(challenge->getProgress(), 10);

    struct Case {
        const char* what;
        int waited;
        bool fails;
    };
    // Ann enters at 500. A wait of exactly 10000 ms (the 10 s goal) passes and 10001 fails. A
    // patient in another queue, with no disease left or leaving is not held to the limit. An
    // enterTime far in the past fails after a single ms.
    for (const Case& c : std::vector<Case>{{"waits", 10000, false},
                                           {"waits", 10001, true},
                                           {"other queue", 20000, false},
                                           {"no steps left", 20000, false},
                                           {"leaving", 20000, false},
                                           {"arrived long ago", 1, true}}) {
        const std::string what = c.what;
        SCOPED_TRACE(what + " " + std::to_string(c.waited));
        level = nullptr;
        beginWith("{ class = 'TreatWithinTimeChallenge', goal = 10, enter_queue = 'entrance' }");
        level->tick(500);
        Patient* ann = underStep("ann", "dose");
        // The patient's own enter_queue must match the challenge's enter_queue for her to be
        // tracked.
        ann->getLuaTable()["enter_queue"] = what == "other queue" ? "side" : "entrance";
        challenge->onPatientEnteredQueue(ann);
        if (what == "no steps left") ann->setDisease(nullptr);
        if (what == "leaving") ann->setState("leaving");
        // A script's time: far in the past, beyond the int range.
        if (what == "arrived long ago") ann->getLuaTable()["enterTime"].assignNumber(-1e15);
        level->tick(c.waited);
        EXPECT_EQ(failed(), c.fails);
    }
    // The bar: the seconds left to the longest waiting one.
    level = nullptr;
    beginWith("{ class = 'TreatWithinTimeChallenge', goal = 10, enter_queue = 'entrance' }");
    for (const char* name : {"ann", "bo"}) patient(name)->getLuaTable()["enter_queue"] = "entrance";
    challenge->onPatientEnteredQueue(underStep("ann", "dose"));
    // Ann enters at 0 and bo at 3000. At 7500 ann has waited 7.5 s, so 2.5 s are left and the bar
    // shows 3 with no warning. At 8500 1.5 s are left, the bar shows 2 and the warning is on.
    level->tick(3000);
    challenge->onPatientEnteredQueue(underStep("bo", "dose"));
    level->tick(4500);
    EXPECT_EQ(challenge->getProgress(), 3);
    EXPECT_FALSE(challenge->isBarWarningShown());
    level->tick(1000);
    EXPECT_EQ(challenge->getProgress(), 2);
    EXPECT_TRUE(challenge->isBarWarningShown());
}

TEST_F(TimedChallengesTest, TheGapBetweenFinishedTreatmentsCountsFromTheFirst) {
    beginWith("{ class = 'TreatNextPatientWithinTimeChallenge', goal = 30 }");
    // Before the first finished treatment no gap is timed, so even 200 s pass without failing.
    level->tick(200000);
    EXPECT_FALSE(failed()) << "nothing finished yet";
    EXPECT_EQ(challenge->getProgress(), 30);
    challenge->onTreatmentFinished(patient("ann"));
    level->tick(20000);
    // Ann finishes at 200000 and bo at 220000, which restarts the gap. 500 ms later 29.5 s are
    // left, shown as 29. At exactly 30000 ms after bo, progress is 0 but the shift still runs; one
    // ms more fails it.
    challenge->onTreatmentFinished(patient("bo"));
    level->tick(500);
    EXPECT_EQ(challenge->getProgress(), 29) << "the timer restarted; whole seconds left";
    level->tick(29500);
    EXPECT_FALSE(failed());
    EXPECT_EQ(challenge->getProgress(), 0);
    level->tick(1);
    EXPECT_TRUE(failed());
}

TEST_F(TimedChallengesTest, TimeOnTheNamedStepsAddsUpForEachPatientUnderThem) {
    beginWith("{ class = 'SpendXTimeOnTreatmentChallenge', goal = 10, ids = { 'dose', 'wrap' } }");
    auto* kind = dynamic_cast<SpendXTimeOnTreatmentChallenge*>(challenge);
    ASSERT_TRUE(kind);
    // Cy's step "rest" is not in ids, and ann's second start is a repeat, so only ann and bo are
    // timed, once each.
    challenge->onTreatmentStarted(underStep("ann", "dose"));
    challenge->onTreatmentStarted(underStep("bo", "wrap"));
    challenge->onTreatmentStarted(underStep("cy", "rest"));
    challenge->onTreatmentStarted(patient("ann"));
    level->tick(1000);
    // 1000 ms for each of two patients makes 2000 ms, and the bar shows 10 - 2 = 8 seconds left.
    EXPECT_EQ(kind->getTimeSpent(), 2000) << "two patients at once, each once";
    EXPECT_EQ(challenge->getProgress(), 8);
    challenge->onTreatmentFinished(patient("ann"));
    challenge->onTreatmentFinished(patient("cy"));
    patient("bo")->setState("leaving");
    level->tick(1000);
    EXPECT_EQ(kind->getTimeSpent(), 2000) << "finished, or on the way out";
    // Ann starts again at 2000 ms spent; after 7999 ms the total is 9999, and one ms more reaches
    // the 10000 ms goal, which for this kind is a failure.
    challenge->onTreatmentStarted(patient("ann"));
    level->tick(7999);
    EXPECT_FALSE(failed());
    level->tick(1);
    EXPECT_TRUE(failed()) << "the goal reached";

    // An empty list tracks nothing; an empty name every step.
    struct Case {
        const char* ids;
        double spent;
    };
    // With "{}" ann's "rest" step is not timed (0 ms). With "{ '' }" it is, giving 1000 ms.
    for (const Case& c : std::vector<Case>{{"{}", 0}, {"{ '' }", 1000}}) {
        SCOPED_TRACE(c.ids);
        level = nullptr;
        beginWith(std::string("{ class = 'SpendXTimeOnTreatmentChallenge', goal = 10, ids = ") + c.ids + " }");
        challenge->onTreatmentStarted(underStep("ann", "rest"));
        level->tick(1000);
        EXPECT_EQ(dynamic_cast<SpendXTimeOnTreatmentChallenge*>(challenge)->getTimeSpent(), c.spent);
    }
}

TEST_F(TimedChallengesTest, AWaitAtTheCheckoutFailsWhenItReachesTheGoal) {
    struct Case {
        const char* what;
        int waited;
        bool fails;
    };
    // A wait of 19999 ms passes and one of 20000 fails, so reaching the goal is enough. Paying or
    // leaving ends the wait. Coming back after 10 s starts the wait again, so 15000 ms more stays
    // under 20 s.
    for (const Case& c : std::vector<Case>{{"waits", 19999, false},
                                           {"waits", 20000, true},
                                           {"paid", 30000, false},
                                           {"left unpaid", 30000, false},
                                           {"waits again", 15000, false}}) {
        const std::string what = c.what;
        SCOPED_TRACE(what + " " + std::to_string(c.waited));
        level = nullptr;
        beginWith("{ class = 'CheckoutRushChallenge', goal = 20 }");
        challenge->onPatientWaitingAtCheckout(patient("ann"));
        if (what == "paid") challenge->onPatientCheckedOut(patient("ann"));
        if (what == "left unpaid") patient("ann")->setState("leaving");
        if (what == "waits again") {
            level->tick(10000);
            challenge->onPatientWaitingAtCheckout(patient("ann"));
        }
        level->tick(c.waited);
        EXPECT_EQ(failed(), c.fails);
    }
    // A patient that is gone is no longer waited for, and a newcomer at its
    // address waits afresh.
    level = nullptr;
    beginWith("{ class = 'CheckoutRushChallenge', goal = 20 }");
    auto* kind = dynamic_cast<CheckoutRushChallenge*>(challenge);
    // The passerby is owned only by this SmartPtr, so setting it to nullptr destroys the patient
    // while the challenge still has it listed.
    SmartPtr<Patient> passerby(new Patient());
    challenge->onPatientWaitingAtCheckout(passerby.get());
    level->tick(15000);
    // After 15 s of the 20 s goal, the bar shows 5 seconds left.
    EXPECT_EQ(challenge->getProgress(), 5);
    passerby = nullptr;
    level->tick(1);
    // On the next tick the challenge drops the destroyed patient: none are waiting and the bar is
    // back at the full goal.
    EXPECT_EQ(kind->getWaitingCount(), 0);
    EXPECT_EQ(challenge->getProgress(), 20);
    level->tick(10000);
    EXPECT_FALSE(failed());
}

}  // namespace
