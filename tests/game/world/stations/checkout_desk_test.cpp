// The checkout desk in a shift: whom it takes, how a patient is sent to
// its queue, the click that gives the heroine her work there, and a work
// stint: patients checked out one at a time in queue order with their
// hearts, the combo and gold combo bonuses and the challenge told, and the
// stint's ends. Also a desk without a queue and hostile tuned numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/sprites/bonus_floater.h"
#include "game/world/challenges/challenge.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/world/level/floater_layer.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/checkout_desk.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue_position.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/queue_task.h"
#include "game/world/tasks/start_send_to_station_task.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"

using namespace Kesh;

namespace {

// A challenge that notes the checkout's news and may refuse its scoring.
class CheckoutNotingChallenge : public Challenge {
public:
    // The answer is the shared allows flag, which SetUp resets to true; the "scoring refused" case
    // below shows that a false answer leaves the score at 0, makes no floaters and reports the
    // combo as 0/0.
    bool allowsCheckoutScore(CheckoutDesk*) override { return allows; }
    // Appends one "out <name>;" entry per patient, so a test can compare the whole ordered record
    // as a single string.
    void onPatientCheckedOut(Patient* patient) override { told += "out " + patient->getName().bytes() + ";"; }
    void onCheckoutCombo(int combo, int gold) override {
        told += "combo " + std::to_string(combo) + "/" + std::to_string(gold) + ";";
    }
    // The level makes this challenge itself from the storyChallenges table, so tests have no
    // instance to hold; they read and reset its record through these static fields, which SetUp
    // and each case clear.
    static inline std::string told;
    static inline bool allows = true;
};

class CheckoutDeskTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        CheckoutDesk::registerLuaClass(&app.lua());
        app.registry().registerNode<CheckoutDesk>("CheckoutDesk");
        Task::registerLuaClass(&app.lua());
        app.registry().registerShared<Task>("Task");
        // Registering the challenge by name lets the storyChallenges table in Lua create it.
        app.registry().registerShared<CheckoutNotingChallenge>("CheckoutNotingChallenge");
        CheckoutNotingChallenge::told.clear();
        CheckoutNotingChallenge::allows = true;
        // texts is kept if an earlier script made it, and only the two combo formats are added to
        // it.
        run("storyChallenges = { { { class = 'CheckoutNotingChallenge' } } }"
            "texts = texts or {}; texts.CHECKOUT_COMBO_FMT = '+%s'; texts.GOLD_COMBO_FMT = '+%s'");
    }
    // A shift with the heroine, a desk of four places in one line and
    // four patients; more goes into the level's table.
    void open(const std::string& more = "", const std::string& desk = "") {
        // getDifficultyValue returns its value unchanged, so the tuned values given here reach the
        // desk as written. `more` is spliced in before objects, so it must end with a comma. A
        // non-empty `desk` replaces the default queue of four places on one line running left from
        // the desk; " " gives a desk with no queueDesc at all.
        level = create(
            "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 }," +
            more +
            "  objects = { { class = 'Character', name = 'hero' },"
            "    { class = 'CheckoutDesk', name = 'checkout', x = 500, y = 300" +
            (desk.empty() ? ", queueDesc = { class = 'Queue', positions = { { { 400, 300 }, { 300, 300 }, { 200, 300 }, { 100, 300 } } } }"
                          : desk) +
            " },"
            "    { class = 'Patient', name = 'ann' }, { class = 'Patient', name = 'bo' },"
            "    { class = 'Patient', name = 'cy' }, { class = 'Patient', name = 'di' } } }");
        desk_ = dynamic_cast<CheckoutDesk*>(level->findObject("checkout", true));
        hero = level->getHero();
        ASSERT_TRUE(desk_ && hero);
        // Sizes the desk from its queue, as level initialization does; the queue-station tests
        // show that a queue of 3 + 2 places gives an occupant limit of 5.
        desk_->updateQueueSize();
    }
    Character* patient(const char* name) { return dynamic_cast<Character*>(level->findObject(name, true)); }
    // The patients with those hearts wait at the desk in this order.
    void waitAtDesk(std::vector<std::pair<const char*, int>> patients) {
        // Patients enter in the vector's order, so the first one named takes the queue's front
        // place and is checked out first.
        for (const auto& [name, hearts] : patients) {
            auto* p = dynamic_cast<Patient*>(patient(name));
            ASSERT_TRUE(p);
            // Changes hearts by the difference from the target, e.g. 3 to 9 is +6; the assert
            // below catches a clamp that cut the change short.
            p->clampHeartChange(hearts - p->getHearts());
            ASSERT_EQ(p->getHearts(), hearts) << name;
            ASSERT_TRUE(p->enterQueue(desk_->getQueue()));
            // Sets the arrived state directly, so no walk has to be run before a stint.
            p->setState("waiting at checkout");
        }
    }
    // A work stint of the heroine at the desk, run in frames of dt until it
    // ends (at most frames of them); the frames it took.
    int stint(int dt = 16, int frames = 50) {
        // A new work task aimed at the desk itself is made for each stint, so no state carries
        // over from an earlier one.
        work = std::make_shared<WorkTask>(desk_, Target::ofNode(desk_));
        work->setActor(hero);
        desk_->onWorkStart(*work);
        // Each frame calls the desk's update once; the first true return ends the stint, and
        // onWorkFinish then runs exactly once. Four waiting patients checked out one per frame
        // give 4, and a stint still running after `frames` frames gives -1.
        for (int frame = 1; frame <= frames; ++frame)
            if (desk_->default_onWorkUpdate(*work, dt)) {
                desk_->onWorkFinish(*work);
                return frame;
            }
        return -1;
    }
    // The floaters' tags, in order.
    std::string floaterTags() {
        std::string tags;
        // Only BonusFloater children are counted, and the tags come in the layer's child order,
        // which is the order the floaters were added.
        for (GameNode* child = level->getFloaterLayer()->getFirstChild(); child; child = child->getNextSibling())
            if (dynamic_cast<BonusFloater*>(child)) tags += std::to_string(child->getTag()) + ";";
        return tags;
    }
    // The level owns the desk and the heroine; desk_ and hero are raw pointers that each open()
    // replaces along with the level.
    SmartPtr<GameLevel> level;
    CheckoutDesk* desk_ = nullptr;
    Object* hero = nullptr;
    std::shared_ptr<WorkTask> work;
};

TEST_F(CheckoutDeskTest, ItTakesPatientsWithNothingLeftToTreatWhileItHasRoom) {
    open();
    Character* ann = patient("ann");
    struct Case {
        const char* what;
        // done is the disease's current step index: the desk takes a patient only when done equals
        // steps, or when the patient has no disease.
        int steps, done;  // -1 steps: no disease
        bool accepted;
    };
    const Case cases[] = {
        {"no disease", -1, 0, true},
        {"steps left", 2, 1, false},
        {"cured", 2, 2, true},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Disease> disease;
        if (c.steps >= 0) {
            disease = std::make_shared<Disease>();
            disease->setStepCount(c.steps);
            disease->setCurrentStepIndex(c.done);
        }
        // A null disease stands for the "no disease" case.
        ann->setDisease(disease);
        EXPECT_EQ(desk_->canAccept(ann), c.accepted) << c.what;
        EXPECT_EQ(desk_->canPlace(ann), c.accepted) << c.what;
    }
    // With no room left, the desk refuses even a patient it would otherwise take.
    desk_->setMaxOccupants(0);
    EXPECT_FALSE(desk_->canAccept(ann)) << "full";
    EXPECT_FALSE(desk_->isCharacterPosRelative());
    // The multiplier is read through the desk's Lua table, as scripts see it.
    EXPECT_TRUE(run("return level:getObject('checkout').valueMultipliers.healthDropTime == 2").toBool());
}

TEST_F(CheckoutDeskTest, APatientSentThereBooksTakesAQueuePlaceAndEndsTheHeroinesChain) {
    open();
    Character* bo = patient("bo");
    EXPECT_TRUE(desk_->sendTo(bo));
    TaskSystem& tasks = *level->getTaskSystem();
    std::vector<std::string> kinds;
    // The record follows the pending-task order: bo's booking, queueing and placing, then the
    // heroine's chain reset.
    for (const std::shared_ptr<Task>& task : tasks.pendingTasks()) {
        const std::string who = task->getActor() == hero ? "hero " : "bo ";
        if (dynamic_cast<StartSendToStationTask*>(task.get())) kinds.push_back(who + "book");
        if (dynamic_cast<QueueTask*>(task.get())) kinds.push_back(who + "queue");
        if (dynamic_cast<PlaceInStationTask*>(task.get())) kinds.push_back(who + "place");
        if (dynamic_cast<ResetTreatmentChainTask*>(task.get())) kinds.push_back(who + "chain");
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"bo book", "bo queue", "bo place", "hero chain"}));
    ASSERT_TRUE(bo->getQueuePosition());
    EXPECT_EQ(bo->getQueuePosition()->getQueue(), desk_->getQueue());

    level->setTreatmentChain(4);
    // The task does its work in onStart: started on a chain of 4, it leaves 0 and returns false.
    EXPECT_FALSE(ResetTreatmentChainTask().onStart()) << "done in its start";
    EXPECT_EQ(level->getTreatmentChain(), 0);
}

TEST_F(CheckoutDeskTest, APatientArrivingAtTheDeskWaitsAndLosesItsNextHeartOnlyAFullTimeLater) {
    open();
    auto* ann = dynamic_cast<Patient*>(patient("ann"));
    ASSERT_TRUE(ann);
    // Already counted as waiting (its queue collapsed before it arrived),
    // with most of its heart's time gone.
    ann->setState("waiting at checkout");
    // Of a 10000 ms heart, 9000 have passed; had the timer not been reset on arrival, the next
    // heart would be lost 1000 ms later instead of 10000.
    ann->getHeartDropTimer().setDuration(10000);
    ann->getHeartDropTimer().update(9000);
    ASSERT_EQ(ann->getHeartDropTimer().time(), 9000);
    desk_->updateArrivalState(ann);
    EXPECT_EQ(ann->getState(), "waiting at checkout");
    EXPECT_EQ(ann->getHeartDropTimer().time(), 0);
}

TEST_F(CheckoutDeskTest, AClickWithoutASelectedPatientGivesTheHeroinePreparationAndWork) {
    for (bool scripted : {false, true}) {
        // The definition stays in the Lua state, so the second open() sees a SetTask class while
        // the first does not.
        if (scripted) run("defineClass('SetTask', 'Task')");
        open();
        EXPECT_TRUE(desk_->createWorkTask(nullptr));
        std::string kinds;
        for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks()) {
            if (task->getActor() != hero) continue;
            auto* atDesk = dynamic_cast<WorkTask*>(task.get());
            // A desk work task counts as "work;"; any other task of the heroine whose Lua
            // positionLock is the desk's table counts as "set;".
            kinds += atDesk ? (atDesk->getWorkObject() == desk_ ? "work;" : "other work;")
                            : LuaVar(task->luaMember("positionLock")).equals(desk_->getLuaTable()) ? "set;" : "task;";
        }
        EXPECT_EQ(kinds, scripted ? "set;work;" : "work;") << "a SetTask only where scripts define it";
    }
}

TEST_F(CheckoutDeskTest, AStintChecksOutTheWaitingPatientsInOrderWithAGrowingCombo) {
    open();
    waitAtDesk({{"ann", 3}, {"bo", 4}, {"cy", 5}, {"di", 6}});
    EXPECT_EQ(stint(), 4) << "one a frame while nothing holds the next";
    for (const char* name : {"ann", "bo", "cy", "di"}) EXPECT_EQ(patient(name)->getState(), "leaving") << name;
    // Hearts 3 + 4 + 5 + 6 = 18, plus 1 at the second checkout and 2 at each later one, gives 23;
    // the first checkout earns no combo bonus.
    EXPECT_EQ(level->getScore(), 3 + 4 + 1 + 5 + 2 + 6 + 2) << "the combo adds 1, then 2 for each";
    // One floater per checkout after the first, tagged 65538, 65539 and 65540 in turn.
    EXPECT_EQ(floaterTags(), std::to_string(65536 + 2) + ";" + std::to_string(65536 + 3) + ";" +
                                 std::to_string(65536 + 4) + ";");
    // Each checkout is told as it happens, and the combo (4, gold 0) is told once, at the stint's
    // end.
    EXPECT_EQ(CheckoutNotingChallenge::told, "out ann;out bo;out cy;out di;combo 4/0;");
    EXPECT_EQ(desk_->getStintNumber(), 1);
    EXPECT_EQ(desk_->getWorkAnimation(), "checkout");
}

TEST_F(CheckoutDeskTest, GoldenPatientsScoreAGoldComboAndAChallengeMayRefuseTheScore) {
    struct Case {
        const char* what;
        const char* more;
        int hearts;
        bool allows;
        int score;
        int floaters;
        const char* told;
    };
    const Case cases[] = {
        {"two golden", "", 9, true, 10 + 10 + 1 + 1, 2, "out ann;out bo;combo 2/2;"},
        {"eight hearts are not golden", "", 8, true, 8 + 8 + 1, 1, "out ann;out bo;combo 2/0;"},
        {"only the bonus", "onlyBonusScore = true,", 9, true, 1 + 1, 2, "out ann;out bo;combo 2/2;"},
        {"scoring refused", "", 9, false, 0, 0, "out ann;out bo;combo 0/0;"},
        {"no challenge to refuse it", "noChallenge = true,", 9, false, 10 + 10 + 1 + 1, 2, ""},
    };
    for (const Case& c : cases) {
        // allows only matters while a challenge exists; with noChallenge the full score is given
        // whatever it is set to.
        CheckoutNotingChallenge::allows = c.allows;
        CheckoutNotingChallenge::told.clear();
        open(c.more);
        // Ties the cases together: a challenge exists exactly when some news is expected, so the
        // noChallenge case has an empty record.
        ASSERT_EQ(level->currentChallenge() != nullptr, *c.told != 0) << c.what;
        waitAtDesk({{"ann", c.hearts}, {"bo", c.hearts}});
        stint();
        EXPECT_EQ(level->getScore(), c.score) << c.what;
        const std::string tags = floaterTags();
        // Counts the ';' separators to get the number of floaters.
        EXPECT_EQ(int(std::count(tags.begin(), tags.end(), ';')), c.floaters) << c.what;
        EXPECT_EQ(patient("bo")->getState(), "leaving") << c.what;
        EXPECT_EQ(CheckoutNotingChallenge::told, c.told) << c.what;
    }
}

TEST_F(CheckoutDeskTest, AStintEndsWithThePatientsItCountedOrWhenTheHeroineIsWanted) {
    // Begun on an empty queue or with ann waiting: bo, who came after the
    // stint began, is not checked out in it.
    for (bool annFirst : {false, true}) {
        // A 100 ms wait between checkouts keeps a second patient from being checked out within the
        // same 16 ms update.
        open("values = { closeDelay = 1000, nextCheckoutDuration = 100 },");
        if (annFirst) waitAtDesk({{"ann", 3}});
        work = std::make_shared<WorkTask>(desk_, Target::ofNode(desk_));
        work->setActor(hero);
        desk_->onWorkStart(*work);
        // A stint has no fixed length; it ends by its own count of patients.
        EXPECT_EQ(work->getDuration(), -1);
        waitAtDesk({{"bo", 3}});
        // The stint counts its patients when it starts, so it ends after the first update: at once
        // on an empty queue, or after checking out ann for her 3 hearts.
        EXPECT_TRUE(desk_->default_onWorkUpdate(*work, 16)) << "bo came after the stint began";
        EXPECT_EQ(patient("bo")->getState(), "waiting at checkout") << (annFirst ? "after ann" : "on an empty queue");
        EXPECT_EQ(level->getScore(), annFirst ? 3 : 0);
    }

    // Between two checkouts the heroine's other work breaks the stint only
    // where the script says so.
    desk_->onWorkStart(*work);
    // After the previous loop, bo is still waiting and the 100 ms delay has not passed, so this
    // update keeps the stint going.
    EXPECT_FALSE(desk_->default_onWorkUpdate(*work, 16)) << "between two checkouts";
    // Other work for the heroine does not break the stint while doBreakAtCheckout is unset.
    hero->addTask(std::make_shared<WorkTask>(level->findObject("ann", true), Target()));
    EXPECT_FALSE(desk_->default_onWorkUpdate(*work, 16));
    run("doBreakAtCheckout = true");
    EXPECT_TRUE(desk_->default_onWorkUpdate(*work, 16));
}

TEST_F(CheckoutDeskTest, ADeskWithoutAQueueCountsAsEmptyAndHostileNumbersSaturate) {
    // The " " desk text replaces the default queueDesc, so the desk gets no queue.
    open("", " ");
    EXPECT_EQ(desk_->getQueue(), nullptr);
    // Sending a patient still succeeds without a queue.
    EXPECT_TRUE(desk_->sendTo(patient("ann")));
    EXPECT_EQ(stint(), 1) << "nobody to check out";
    EXPECT_EQ(desk_->getRemainingCheckouts(), 0);

    struct Case {
        const char* value;
        int timer;
    };
    // An overflowing value saturates the timer at INT_MAX, a negative one at INT_MIN, and 0/0 (NaN
    // in Lua) gives 0; in each case ann is still checked out in the first update.
    for (const Case& c : {Case{"1e12", INT_MAX}, Case{"0/0", 0}, Case{"-1e12", INT_MIN}}) {
        open(std::string("values = { closeDelay = 1000, nextCheckoutDuration = ") + c.value + ", workCycles = " +
             c.value + " },");
        waitAtDesk({{"ann", 3}, {"bo", 3}});
        work = std::make_shared<WorkTask>(desk_, Target::ofNode(desk_));
        work->setActor(hero);
        desk_->onWorkStart(*work);
        desk_->default_onWorkUpdate(*work, 16);
        EXPECT_EQ(desk_->getNextCheckoutTimer(), c.timer) << c.value;
        EXPECT_EQ(patient("ann")->getState(), "leaving") << c.value;
    }
}

}  // namespace
