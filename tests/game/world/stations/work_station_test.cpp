// The work station in a shift: the steps it can perform by the treatments
// it offers, a sent patient taken in and seated on arrival, and work
// finished there ending the occupant's current step and raising the
// shift's treatments in a row (which the heroine's other work ends); the
// work clock shown while a step is worked on.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/objects/clock_sprite.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "game/world/tasks/entertain_task.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/work_task.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/walk_to_task.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/sprites/timer.h"

using namespace Kesh;

namespace {

// Fixture: a shift level with the heroine, Ann (a patient with four hearts at 5,5), an x-ray
// WorkStation at (100,0) and a plain Object named "sink". The x-ray's treatments list mixes the
// names 'xray' and 'cast' with the number 7, which the first test expects to be dropped. Tests
// that reach the station from Lua set the "xray" global themselves.
class WorkStationTest : public ShiftFixture::Test {
protected:
    // The base SetUp runs first so that app and its Lua state exist. The Station and WorkStation
    // Lua classes and the "WorkStation" registry entry must be in place before create(), because
    // the level table names that class for the x-ray.
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Station::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        app.registry().registerNode<WorkStation>("WorkStation");
        // getDifficultyValue returns its argument unchanged, so any difficulty-scaled value here
        // equals its raw number. characterPos (110,20) becomes Ann's exact seat once a test calls
        // setCharacterPosRelative(false).
        level = create(
            "{ getDifficultyValue = function(self, v) return v end, objects = {"
            "  { class = 'Character', name = 'hero' }, { class = 'Patient', name = 'ann', x = 5, y = 5, hearts = 4 },"
            "  { class = 'WorkStation', name = 'xray', x = 100, y = 0, treatments = { 'xray', 7, 'cast' },"
            "    characterPos = { 110, 20 }, accessPos = { 100, 40 } },"
            "  { class = 'Object', name = 'sink' } } }");
        // dynamic_cast yields null when the found object is not of the asked type. SetUp does not
        // assert this; each test does it with ASSERT_TRUE before using the pointers.
        xray = dynamic_cast<WorkStation*>(level->findObject("xray", true));
        ann = dynamic_cast<Character*>(level->findObject("ann", true));
    }
    // The level is held by a SmartPtr. xray and ann are raw pointers into it and are only valid
    // while level lives.
    SmartPtr<GameLevel> level;
    WorkStation* xray = nullptr;
    // Ann is kept as a Character. Tests that need the Patient API cast her, as patient() in the
    // cycle fixture does.
    Character* ann = nullptr;
};

// Work and minigame steps go by whether the station offers the step's name. Product steps go by
// the treatment of their first wanted product, whatever the step is called: "pills" wanting xray
// first is performed, while "xray" wanting dressing first is not. A product step that wants
// nothing is performed.
TEST_F(WorkStationTest, ItPerformsTheStepsOfItsTreatments) {
    ASSERT_TRUE(xray);
    // Only 'xray' and 'cast' are kept; the 7 in the level table is not a name.
    EXPECT_EQ(xray->getTreatments().size(), 2) << "names only";
    struct Case {
        const char* what;
        TreatmentStep::Type type;
        const char* name;
        std::vector<const char*> wanted;
        bool performed;
    };
    const Case cases[] = {
        {"work it offers", TreatmentStep::Work, "cast", {}, true},
        {"work it does not offer", TreatmentStep::Minigame, "dressing", {}, false},
        {"products of its treatment first", TreatmentStep::Product, "pills", {"xray", "dressing"}, true},
        {"products of another first", TreatmentStep::Product, "xray", {"dressing", "xray"}, false},
        {"a product step that wants nothing", TreatmentStep::Product, "dressing", {}, true},
    };
    // Each case builds a fresh step from its type and name, then adds its wanted products in
    // order, since only the first one's treatment decides.
    for (const Case& c : cases) {
        TreatmentStep step;
        step.setType(c.type);
        step.setName(c.name);
        // The Product aggregate's first member is the treatment that is compared with the
        // station's offers; "dose" only fills the second member.
        for (const char* treatment : c.wanted) step.addWantedProduct(std::make_shared<Product>(Product{treatment, "dose"}));
        EXPECT_EQ(xray->canPerformStep(step), c.performed) << c.what;
    }
    // A base Station offers no treatment, so it performs no step, not even a default-constructed
    // one.
    Station plain;
    EXPECT_FALSE(plain.canPerformStep(TreatmentStep()));
}

// Both onStart calls return false here; what the test checks is whether Ann ends up seated.
TEST_F(WorkStationTest, ASentPatientIsTakenInOnArrivalAndFinishedWorkMovesItsTreatmentOn) {
    ASSERT_TRUE(xray && ann);
    // With the seat absolute, Ann lands exactly on characterPos (110,20), as the check below
    // shows.
    xray->setCharacterPosRelative(false);
    auto placing = std::make_shared<PlaceInStationTask>(xray);
    placing->setActor(ann);
    // Capacity 0 before the first start, so the refusal comes from lack of room alone.
    xray->setMaxOccupants(0);
    EXPECT_FALSE(placing->onStart());
    EXPECT_EQ(ann->getStation(), nullptr) << "no room, not sent";
    xray->setMaxOccupants(1);
    // Capacity is raised to 1 only around addIncoming and then lowered again. The second start
    // therefore shows that a patient already on her way is taken in even with no free place.
    xray->addIncoming(ann);
    xray->setMaxOccupants(0);
    EXPECT_FALSE(placing->onStart());
    ASSERT_EQ(ann->getStation(), xray) << "one on its way is taken in";
    EXPECT_EQ(ann->getPosition(), PointF(110, 20));

    // Two x-rays without a treatment phase: each finished work ends one
    // at once.
    auto disease = std::make_shared<Disease>();
    for (int i = 0; i < 2; ++i) {
        auto step = std::make_shared<TreatmentStep>();
        step->setName("xray");
        disease->addStep(step);
    }
    ann->setDisease(disease);
    // The chain starts at 3. For done=1 the step index becomes 1 and the chain 4; for done=2 the
    // index becomes 2 (cured) and the chain 5. For done=3 the index stays at 2 (hence min) and the
    // chain drops to 0, because the heroine finished work with nothing left to treat.
    level->setTreatmentChain(3);
    for (int done = 1; done <= 3; ++done) {
        // Each WorkTask is finished without onStart or onUpdate. These steps have no
        // treatmentDuration, so onFinish alone moves the step on.
        auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
        work->setActor(level->getHero());
        work->onFinish();
        EXPECT_EQ(disease->getCurrentStepIndex(), std::min(done, 2));
        EXPECT_EQ(level->getTreatmentChain(), done <= 2 ? 3 + done : 0) << "the heroine's work with nothing to treat";
    }
}

// Placing Ann, whose step wants one product, gives her a RequestBalloon with one slot. The
// station's quickTreatmentDuration becomes her request timer, running and shown on the balloon,
// unless level.introductions holds a quickBonusses entry; then the duration is 0, nothing runs and
// nothing is shown.
TEST_F(WorkStationTest, AnArrivingPatientAsksForItsStepWithTheStationsQuickTreatmentOffer) {
    ASSERT_TRUE(xray && ann);
    auto step = std::make_shared<TreatmentStep>();
    step->setName("xray");
    step->addWantedProduct(std::make_shared<Product>(Product{"xray", "#film"}));
    auto disease = std::make_shared<Disease>();
    disease->addStep(step);
    ann->setDisease(disease);
    setGlobal("xray", xray->getLuaTable());
    // With level.introductions nil, this adder alone produces the 4000 ms expected in the first
    // case.
    run("xray.valueAdders = { quickTreatmentDuration = 4000 }");
    struct Case {
        const char* what;
        const char* introductions;
        int duration;
    };
    const Case cases[] = {
        {"quick bonuses introduced", "nil", 4000},
        {"not yet introduced", "{ quickBonusses = { ep = 9, shift = 1 } }", 0},
    };
    // Each case places Ann, then leaves and removes her overhead. The next place therefore starts
    // without an old balloon.
    for (const Case& c : cases) {
        run(std::string("level.introductions = ") + c.introductions);
        xray->place(ann);
        auto* request = dynamic_cast<RequestBalloon*>(ann->getOverhead());
        ASSERT_TRUE(request) << c.what;
        EXPECT_EQ(request->getSlots().size(), 1) << c.what;
        EXPECT_EQ(ann->getRequestTimer()->getDuration(), c.duration) << c.what;
        EXPECT_EQ(ann->getRequestTimer()->isActive(), c.duration > 0) << c.what;
        EXPECT_EQ(request->getTimerDisplay() != nullptr, c.duration > 0) << c.what;
        xray->leave(ann);
        ann->removeOverhead(false);
    }
    // Cured: nothing to ask for.
    disease->setCurrentStepIndex(1);
    // Index 1 is past the disease's only step: she is cured and gets no balloon.
    xray->place(ann);
    EXPECT_FALSE(ann->getOverhead());
}

// Ann comes for an x-ray, then a check-up done elsewhere.
std::shared_ptr<Disease> xrayThenCheckup() {
    // One step per name: the x-ray first, then the check-up. Tests reuse the same Disease and move
    // through it with setCurrentStepIndex.
    auto disease = std::make_shared<Disease>();
    for (const char* name : {"xray", "checkup"}) {
        auto step = std::make_shared<TreatmentStep>();
        step->setName(name);
        disease->addStep(step);
    }
    return disease;
}

// canAccept requires a disease whose current step the station offers. Index 2 is past both steps,
// so that case is cured and refused. A Lua acceptsMe overrides the rule both ways: it accepts at
// the check-up step and refuses at the x-ray step. A click with Ann selected gives the same
// answer, because it sends her.
TEST_F(WorkStationTest, ItTakesInOnlyPatientsWhoseStepItTreatsAndAClickSelectsOneWhoseNextStepIsElsewhere) {
    ASSERT_TRUE(xray && ann);
    const std::shared_ptr<Disease> disease = xrayThenCheckup();
    setGlobal("xray", xray->getLuaTable());
    struct Case {
        const char* what;
        bool withDisease;
        int step;
        const char* acceptsMe;
        bool accepted;
    };
    const Case cases[] = {
        {"nothing to treat", false, 0, "nil", false},
        {"its x-ray", true, 0, "nil", true},
        {"a check-up, done elsewhere", true, 1, "nil", false},
        {"cured", true, 2, "nil", false},
        {"the script's own answer", true, 1, "function(self, patient) return patient.name == 'ann' end", true},
        {"the script's refusal", true, 0, "function() return false end", false},
    };
    for (const Case& c : cases) {
        disease->setCurrentStepIndex(c.step);
        ann->setDisease(c.withDisease ? disease : nullptr);
        // Assigning nil clears an earlier case's acceptsMe, so in the nil cases only the built-in
        // rule decides.
        run(std::string("xray.acceptsMe = ") + c.acceptsMe);
        EXPECT_EQ(xray->canAccept(ann), c.accepted) << c.what;
        level->setSelectedObject(ann);
        EXPECT_EQ(xray->onClick(), c.accepted) << c.what << ": sent by a click";
        // Both actors' tasks are cancelled and the selection cleared, so no walk queued by this
        // click carries over into the next case.
        level->getTaskSystem()->cancelTasksFor(ann, false);
        level->getTaskSystem()->cancelTasksFor(level->getHero(), false);
        level->clearSelectedObject();
    }

    // X-rayed, she waits on it for her check-up: a click on the station
    // selects her (and ends the heroine's treatments in a row); while her
    // step is its own the click is the station's (with nobody selected,
    // nothing).
    ann->setDisease(disease);
    // Ann is seated once, and the loop only moves her step index.
    xray->place(ann);
    ann->setClickable(true);
    // At step 0 the x-ray is her own step, so the click is the station's; with nobody selected it
    // selects no one and the chain stays 2. At step 1 the click selects her and resets the chain.
    for (int step : {0, 1}) {
        disease->setCurrentStepIndex(step);
        level->clearSelectedObject();
        level->setTreatmentChain(2);
        xray->onClick();
        EXPECT_EQ(level->getSelectedObject(), step == 1 ? ann : nullptr) << "step " << step;
        // The chain reset is queued as a task, so the chain only drops to 0 once the pending tasks
        // are started here.
        for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks()) task->onStart();
        EXPECT_EQ(level->getTreatmentChain(), step == 1 ? 0 : 2) << "step " << step;
    }
}

// The clown is added to the game layer and made the level's entertainer. While it is selected, Ann
// is never accepted, and a click is handled and clears the selection. An EntertainTask is queued
// only when the entertain position is not (0,0).
TEST_F(WorkStationTest, TheSelectedEntertainerIsSentToEntertainTheOccupant) {
    ASSERT_TRUE(xray && ann);
    SmartPtr<StationaryCharacter> clown(new StationaryCharacter());
    clown->setName("clown");
    level->getGameLayer()->addChild(clown.get());
    level->setEntertainer(clown.get());
    xray->place(ann);
    struct Case {
        PointF at;
        bool sent;
    };
    for (const Case& c : {Case{PointF(0, 0), false}, Case{PointF(0, 40), true}}) {
        xray->setEntertainPosition(c.at);
        level->setSelectedObject(clown.get());
        EXPECT_FALSE(xray->canAccept(ann)) << "nobody is sent while the entertainer is selected";
        EXPECT_TRUE(xray->onClick());
        EXPECT_EQ(level->getSelectedObject(), nullptr);
        EXPECT_EQ(clown->hasActorTasks(), c.sent);
    }
    // The first EntertainTask among the pending tasks is taken; only the (0,40) click queued one.
    EntertainTask* entertaining = nullptr;
    for (const std::shared_ptr<Task>& pending : level->getTaskSystem()->pendingTasks())
        if (!entertaining) entertaining = dynamic_cast<EntertainTask*>(pending.get());
    ASSERT_TRUE(entertaining);
    EXPECT_EQ(entertaining->getWorkTarget().getPosition(), PointF(0, 40));

    // The entertainment: its facing ("down" unless the station says), the
    // station's duration, the occupant's entertainer until it ends.
    clown->setDirection(2);
    setGlobal("xray", xray->getLuaTable());
    run("xray.entertainDirection = nil xray.valueAdders = {}");
    ASSERT_TRUE(entertaining->onStart());
    EXPECT_EQ(clown->getDirection(), 0);
    EXPECT_EQ(entertaining->getDuration(), 4000);
    EXPECT_EQ(ann->getEntertainer(), clown.get());
    run("xray.entertainDirection = 'left' xray.valueAdders.entertainDuration = 500");
    ASSERT_TRUE(entertaining->onStart());
    EXPECT_EQ(clown->getDirection(), 1);
    EXPECT_EQ(entertaining->getDuration(), 4500);
    EXPECT_FALSE(entertaining->onUpdate(4000));
    EXPECT_TRUE(entertaining->onUpdate(500));
    entertaining->onFinish();
    EXPECT_EQ(ann->getEntertainer(), nullptr);

    // Without its station the task neither starts nor lasts.
    SmartPtr<Station> doomed(new Station());
    // The only SmartPtr to the station is released before the task starts. The test expects the
    // task to treat it as gone: no start, over at once, and a work target of kind none.
    auto orphan = std::make_shared<EntertainTask>(doomed.get());
    doomed = nullptr;
    orphan->setActor(clown.get());
    EXPECT_FALSE(orphan->onStart());
    EXPECT_TRUE(orphan->onUpdate(0));
    orphan->onFinish();
    EXPECT_EQ(orphan->getWorkTarget().getKind(), TargetKind::none);
}

// The clock is expected only when clockPos is not (0,0), a step exists, the step does not set
// showWorkClock = false, and the heroine rather than the entertainer works. onUpdate runs without
// onStart. The clock shows the work's own timer, stays the same object and goes on finish.
// Finishing advances the step only in the heroine's cases that have a step.
TEST_F(WorkStationTest, WorkOnAStepShowsTheStationsClockForTheWorksTimerUntilItEndsAndEndsTheStep) {
    ASSERT_TRUE(xray && ann);
    SmartPtr<StationaryCharacter> clown(new StationaryCharacter());
    level->getGameLayer()->addChild(clown.get());
    level->setEntertainer(clown.get());
    struct Case {
        const char* what;
        PointF clockPos;
        const char* step;  // the step's setup; none when null
        bool byEntertainer;
        bool shown;
    };
    const Case cases[] = {
        {"a step worked on", PointF(0, -90), "{ name = 'xray' }", false, true},
        {"no clock position", PointF(0, 0), "{ name = 'xray' }", false, false},
        {"the step shows no clock", PointF(0, -90), "{ name = 'xray', showWorkClock = false }", false, false},
        {"nothing to treat", PointF(0, -90), nullptr, false, false},
        {"the entertainer's work", PointF(0, -90), "{ name = 'xray' }", true, false},
    };
    for (const Case& c : cases) {
        xray->setClockPos(c.clockPos);
        auto disease = std::make_shared<Disease>();
        if (c.step) {
            auto step = std::make_shared<TreatmentStep>();
            step->setup(run(std::string("return ") + c.step));
            disease->addStep(step);
        }
        ann->setDisease(disease);
        xray->place(ann);
        auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
        // The cast to Object* gives both branches of the conditional one type.
        work->setActor(c.byEntertainer ? static_cast<Object*>(clown.get()) : level->getHero());
        // A 6000 ms duration keeps the two 1500 ms updates short of the end, so the clock is
        // checked while the work still runs.
        work->setDuration(6000);
        EXPECT_FALSE(work->onUpdate(1500)) << c.what;
        ClockSprite* clock = xray->getClock();
        ASSERT_EQ(clock != nullptr, c.shown) << c.what;
        if (clock) {
            EXPECT_EQ(clock->getTimer(), work->getTimer()) << "the work's own timer";
            EXPECT_EQ(clock->getPosition(), c.clockPos);
            EXPECT_FALSE(work->onUpdate(1500));
            EXPECT_EQ(xray->getClock(), clock) << "one clock for the work";
        }
        work->onFinish();
        EXPECT_EQ(xray->getClock(), nullptr) << c.what << ": gone with the work";
        EXPECT_EQ(disease->getCurrentStepIndex(), c.step && !c.byEntertainer ? 1 : 0)
            << c.what << ": the step is done, but not by the entertainer";
        xray->leave(ann);
    }
    // Cancelled work takes its clock too.
    xray->setClockPos(PointF(0, -90));
    auto disease = std::make_shared<Disease>();
    disease->addStep(std::make_shared<TreatmentStep>());
    ann->setDisease(disease);
    xray->place(ann);
    // A default TreatmentStep with no setup still shows the clock after onUpdate(0), and onCancel
    // is expected to remove it just as onFinish does.
    auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
    work->setActor(level->getHero());
    work->onUpdate(0);
    ASSERT_TRUE(xray->getClock());
    work->onCancel();
    EXPECT_EQ(xray->getClock(), nullptr);
}

TEST_F(WorkStationTest, NumberedTreatmentsAreReadToTheFirstGapAndScriptsSeeItsFlags) {
    // createFromTable builds the couch outside the level, held by its own SmartPtr. treatment1..3
    // are read, treatment4 is missing, so 'nap' in treatment5 is ignored. The repeated 'rest'
    // counts once, which gives the size 2.
    SmartPtr<WorkStation> couch(app.registry().createFromTable<WorkStation>(
        run("return { class = 'WorkStation', name = 'couch', treatment1 = 'rest', treatment2 = 'rest',"
            "  treatment3 = 'massage', treatment5 = 'nap', workDirection = 'left' }")));
    ASSERT_TRUE(couch);
    EXPECT_EQ(couch->getTreatments().size(), 2) << "rest once, then massage; nap after the gap is not read";
    EXPECT_TRUE(couch->offersTreatment("massage"));
    EXPECT_FALSE(couch->offersTreatment("nap"));
    EXPECT_EQ(couch->getWorkDirection(), "left");
    setGlobal("couch", couch->getLuaTable());
    // The station's Lua table exposes autoStart and waitingForPatient as false by default. Setting
    // autoStart and needsPatient from Lua reaches the C++ getters.
    EXPECT_TRUE(run("return couch.autoStart == false and couch.waitingForPatient == false").toBool());
    run("couch.autoStart = true couch.needsPatient = false");
    EXPECT_TRUE(couch->getAutoStart());
    EXPECT_FALSE(couch->getNeedsPatient());
    EXPECT_FALSE(couch->canPlace(ann)) << "a station that needs no patient takes none in";
}

// The heroine's work at the x-ray on Ann's x-ray (work 1500 ms, treatment
// 1000 ms times the station's multiplier), then a check-up done elsewhere
// or a second x-ray done here.
class WorkStationCycleTest : public WorkStationTest {
protected:
    // The onCureStart and onCureFinish hooks append to the Lua string cures. Tests read both the
    // order of the hooks and the milliseconds passed to the start.
    void SetUp() override {
        WorkStationTest::SetUp();
        giveCallTasksTheirStart();
        setGlobal("xray", xray->getLuaTable());
        xray->setCharacterPosRelative(false);
        run("cures = '' function xray:onCureStart(ms) cures = cures .. 'start ' .. ms .. ';' end "
            "function xray:onCureFinish() cures = cures .. 'finish;' end");
    }
    // Builds two steps, the x-ray and then `second`, each with 1500 ms of work and a 1000 ms
    // treatment, gives them to Ann and returns the disease. Passing "xray" makes her next step one
    // that is also done here.
    std::shared_ptr<Disease> disease(const char* second) {
        auto made = std::make_shared<Disease>();
        for (const char* name : {"xray", second}) {
            auto step = std::make_shared<TreatmentStep>();
            step->setup(run(std::string("return { name = '") + name + "', duration = 1500, treatmentDuration = 1000, workIcon = 'xray' }"));
            made->addStep(step);
        }
        ann->setDisease(made);
        return made;
    }
    std::shared_ptr<WorkTask> heroWork() {
        auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
        work->setActor(level->getHero());
        return work;
    }
    // The static_cast holds because the level creates ann with class 'Patient'.
    Patient* patient() { return static_cast<Patient*>(ann); }
};

// The heroine starts before Ann arrives, so her work has no end, the station waits for Ann, and
// the heroine's early arrival is recorded. Seating Ann and one update make Ann work;
// profile->firstAtStation counts the early arrival and the flag clears. After 1500 ms the work
// ends and the finish starts the 1000 ms treatment. The step moves on, with a heart, only when the
// cure ends.
TEST_F(WorkStationCycleTest, TheHeroineWaitsForHerPatientWorksTheStepAndThePatientIsTreatedBeforeGoingOn) {
    const std::shared_ptr<Disease> plan = disease("checkup");
    xray->addIncoming(ann);
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_TRUE(work->getTimer()->infinite()) << "the station ends the work";
    EXPECT_FALSE(work->onUpdate(100));
    EXPECT_TRUE(xray->isWaitingForPatient());
    EXPECT_TRUE(xray->getHeroArrivedFirst()) << "she came before Ann";
    ASSERT_TRUE(xray->place(static_cast<Object*>(ann)));
    EXPECT_EQ(ann->getState(), "waiting in station");
    EXPECT_FALSE(work->onUpdate(100));
    EXPECT_EQ(ann->getState(), "working in station");
    EXPECT_EQ(profile->firstAtStation, 1);
    EXPECT_FALSE(xray->getHeroArrivedFirst());
    EXPECT_EQ(work->getDuration(), 1500) << "the step's duration";
    EXPECT_FALSE(work->onUpdate(1400));
    EXPECT_TRUE(work->onUpdate(100));
    const int hearts = patient()->getHearts();
    work->onFinish();
    EXPECT_TRUE(xray->getTreatmentTimer()->isActive());
    EXPECT_EQ(run("return cures").toString().bytes(), "start 1000;");
    EXPECT_EQ(plan->getCurrentStepIndex(), 0) << "treated first";
    auto refused = heroWork();
    EXPECT_FALSE(refused->onStart()) << "no work during the treatment";
    // The tick that reaches the timer's 1000 ms does not end the treatment; the following 16 ms
    // tick does.
    xray->tick(1000);
    EXPECT_TRUE(xray->getTreatmentTimer()->isActive()) << "the expiry is seen on the next tick";
    xray->tick(16);
    EXPECT_FALSE(xray->getTreatmentTimer()->isActive());
    EXPECT_EQ(run("return cures").toString().bytes(), "start 1000;finish;");
    EXPECT_EQ(plan->getCurrentStepIndex(), 1);
    EXPECT_EQ(ann->getState(), "unassigned") << "her check-up is elsewhere";
    EXPECT_EQ(patient()->getHearts(), hearts + 1) << "a heart for the step";
}

// Her last heart lost between the heroine's start and her first update:
// Ann drools for good (the shift's end waits for no drooling patient), and
// the work is over; a new work does not start on her.
TEST_F(WorkStationCycleTest, APatientWhoRanOutOfHeartsAsTheWorkBeganIsLeftDrooling) {
    // Ann's hearts are emptied after onStart but before any update, so the heroine's task meets a
    // drooling patient on its first update.
    disease("checkup");
    ASSERT_TRUE(xray->place(static_cast<Object*>(ann)));
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    // Adding the negative of her current hearts brings her to exactly zero.
    patient()->addHearts(-patient()->getHearts());
    ASSERT_EQ(ann->getState(), "drool");
    EXPECT_TRUE(work->onUpdate(100)) << "the work is over";
    EXPECT_EQ(ann->getState(), "drool");
    EXPECT_FALSE(heroWork()->onStart());
    EXPECT_EQ(ann->getState(), "drool");
}

// The treatment lasts 1000 ms times treatmentDropTimeMultiplier: 0.5 gives 500; 0 or -2 end it at
// once with only onCureFinish; NaN is ignored and leaves 1000; 1e12 is capped at INT_MAX. In every
// case her next x-ray is here, so she waits again with a fresh balloon and a heart reward of 1.
TEST_F(WorkStationCycleTest, ANextStepDoneHereIsOfferedAgainAndTheTreatmentTimeFollowsItsMultiplier) {
    struct Case {
        const char* what;
        const char* multiplier;
        int cure;  // the treatment's duration; 0: ended at once without onCureStart
    };
    const Case cases[] = {
        {"as the step says", "1", 1000},
        {"halved", "0.5", 500},
        {"nothing", "0", 0},
        {"below nothing", "-2", 0},
        {"not a number: left out, the step's own time", "0/0", 1000},
        {"beyond the int range", "1e12", 2147483647},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Disease> plan = disease("xray");
        run(std::string("cures = '' xray.valueMultipliers = { treatmentDropTimeMultiplier = ") + c.multiplier + " }");
        xray->place(ann);
        // The heart reward is set to 3 before the cure, so the 1 expected afterwards shows that
        // her re-entry reset it.
        xray->setHeartReward(3);
        xray->startCure();
        EXPECT_EQ(xray->getTreatmentTimer()->isActive(), c.cure > 0) << c.what;
        EXPECT_EQ(run("return cures").toString().bytes(), c.cure > 0 ? "start " + std::to_string(c.cure) + ";" : "finish;")
            << c.what;
        // finishCure is called by hand in place of ticking the treatment timer to its end.
        if (c.cure > 0) xray->finishCure();
        EXPECT_EQ(plan->getCurrentStepIndex(), 1) << c.what;
        EXPECT_EQ(ann->getState(), "waiting in station") << c.what << ": her next x-ray is here";
        EXPECT_EQ(xray->getHeartReward(), 1) << c.what << ": entered again";
        EXPECT_TRUE(dynamic_cast<RequestBalloon*>(ann->getOverhead())) << c.what << ": she asks again";
        xray->leave(ann);
    }
}

TEST_F(WorkStationCycleTest, StepsInARowEarnTheChainBonusAndAQuickStartTheDoubleHeart) {
    // The quick start: the offer running when the step starts.
    run("level.values = { quickTreatmentBonus = 2 } xray.values = { quickTreatmentDuration = 3000 }");
    // The quick case starts the work while the 3000 ms offer is still running: she gains
    // quickTreatmentBonus (2) hearts and profile->quickBonuses rises by 1. The other case runs the
    // request timer through its full 3000 ms first, and gains nothing.
    for (bool quick : {true, false}) {
        disease("checkup");
        xray->place(ann);
        if (!quick) ann->getRequestTimer()->update(3000);
        const int hearts = patient()->getHearts();
        const int bonuses = profile->quickBonuses;
        std::shared_ptr<WorkTask> work = heroWork();
        ASSERT_TRUE(work->onStart());
        work->onUpdate(16);
        EXPECT_EQ(patient()->getHearts(), hearts + (quick ? 2 : 0)) << quick;
        EXPECT_EQ(profile->quickBonuses, bonuses + (quick ? 1 : 0)) << quick;
        work->onCancel();
        xray->leave(ann);
    }

    // Steps in a row.
    struct Case {
        const char* what;
        const char* values;
        int chainBefore;
        int bonus;  // hearts flown to the score
    };
    // The cases fit bonus = (chain before + treatmentChainStart) × treatmentChainBonus, with
    // defaults 0 and 1. A chain of 2 with bonus 5 gives 10, and a start of 1 with chain 0 gives 1.
    // A NaN start is ignored, and an overflowing bonus is capped at INT_MAX, as is the score.
    const Case cases[] = {
        {"the first of a chain", "", 0, 0},
        {"the second", "", 1, 1},
        {"the fourth", "", 3, 3},
        {"a chain from the first", "treatmentChainStart = 1,", 0, 1},
        {"a larger bonus", "treatmentChainBonus = 5,", 2, 10},
        {"a start that is not a number: left out, the first step starts none", "treatmentChainStart = 0/0,", 0, 0},
        {"a bonus beyond the int range", "treatmentChainBonus = 1e12,", 2, 2147483647},
    };
    for (const Case& c : cases) {
        run(std::string("level.values = { ") + c.values + " }");
        disease("checkup");
        xray->place(ann);
        level->setTreatmentChain(c.chainBefore);
        const int score = level->getScore();
        std::shared_ptr<WorkTask> work = heroWork();
        // onFinish alone raises the chain and the score. finishCure then ends the treatment that
        // the finish started, so the station is free for the next case.
        work->onFinish();
        EXPECT_EQ(level->getTreatmentChain(), c.chainBefore + 1) << c.what;
        EXPECT_EQ(level->getScore(), std::min<int64_t>(int64_t(score) + c.bonus, INT_MAX)) << c.what;
        xray->finishCure();
        xray->leave(ann);
    }
}

// With the station empty and the heroine away, the click queues a reset, a walk and a call, and no
// WorkTask because nobody is there to work on. Once Ann is seated, the last queued task is a
// WorkTask. An autoStart station or a level without a heroine queues nothing.
TEST_F(WorkStationCycleTest, AClickWithNobodySelectedSendsTheHeroineAndAnEmptyStationPutsHerOnItsWorkTarget) {
    xray->setWorkPosition(PointF(130, 40));
    Object* hero = level->getHero();
    hero->setPosition(PointF(0, 0));
    EXPECT_FALSE(xray->isHeroAtWorkTarget());
    ASSERT_TRUE(xray->createWorkTask(nullptr));
    std::string kinds;
    // Builds a string of the pending task kinds in queue order.
    for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks()) {
        Task* t = task.get();
        kinds += dynamic_cast<ResetTreatmentChainTask*>(t) ? "reset;"
                 : dynamic_cast<WalkToTask*>(t)            ? "walk;"
                 : dynamic_cast<CallTask*>(t)              ? "call;"
                 : dynamic_cast<WorkTask*>(t)              ? "work;"
                                                           : "other;";
    }
    EXPECT_EQ(kinds, "reset;walk;call;") << "no SetTask where scripts define none";
    // Only the last pending task, the call, is started, and that alone is expected to put her at
    // the work position (130,40).
    level->getTaskSystem()->pendingTasks().back()->onStart();
    EXPECT_TRUE(xray->isHeroAtWorkTarget());
    level->getTaskSystem()->cancelTasksFor(hero, false);

    disease("checkup");
    xray->place(ann);
    ASSERT_TRUE(xray->createWorkTask(nullptr));
    EXPECT_TRUE(dynamic_cast<WorkTask*>(level->getTaskSystem()->pendingTasks().back().get())) << "work on her";
    level->getTaskSystem()->cancelTasksFor(hero, false);

    xray->setAutoStart(true);
    EXPECT_FALSE(xray->createWorkTask(nullptr)) << "an autoStart station works without her";
    xray->setAutoStart(false);
    level->setHero(nullptr);
    EXPECT_FALSE(xray->createWorkTask(nullptr)) << "no heroine";
    EXPECT_FALSE(xray->isHeroAtWorkTarget());
}

// With autoStart, placing Ann gives her a PatientInStationTask of her own, with no work target and
// no request balloon. It lasts the step's 1500 ms: 16 + 1484 ms leave it running and 16 more end
// it. Its finish starts the treatment just as the heroine's work would.
TEST_F(WorkStationCycleTest, AnAutoStartStationGivesThePatientHerOwnWorkWhereSheIs) {
    disease("checkup");
    xray->setAutoStart(true);
    xray->setMaxOccupants(1);
    ASSERT_TRUE(xray->place(static_cast<Object*>(ann)));
    std::shared_ptr<Task> own;
    for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks())
        if (task->getActor() == ann) own = task;
    auto* work = dynamic_cast<PatientInStationTask*>(own.get());
    ASSERT_TRUE(work);
    EXPECT_FALSE(work->getWorkTarget().isValid()) << "she walks nowhere";
    EXPECT_FALSE(ann->getOverhead()) << "no offer";
    ASSERT_TRUE(work->onStart());
    EXPECT_FALSE(work->onUpdate(16));
    EXPECT_FALSE(work->onUpdate(1500 - 16));
    EXPECT_TRUE(work->onUpdate(16));
    work->onFinish();
    EXPECT_TRUE(xray->getTreatmentTimer()->isActive());
}

TEST_F(WorkStationCycleTest, ScriptsThatTakeThePatientAwayMidwayStopTheStation) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"a status object on her entering", "xray.statusObjects = { { status_onPatientEntered = function() "
                                            "xray:leave(xray.occupant) end } }"},
        {"the treatment's end", "function xray:onCureFinish() self:leave(self.occupant) end"},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Disease> plan = disease("xray");
        // Both hooks are cleared before each case's script, so the first case's hook cannot act in
        // the second.
        run(std::string("xray.statusObjects = nil xray.onCureFinish = nil ") + c.script);
        xray->place(ann);
        // The cure is only run if she is still seated after place. The status-object case removes
        // her on entry, so it never reaches the cure.
        if (xray->isOccupant(ann)) {
            xray->startCure();
            xray->finishCure();
        }
        EXPECT_FALSE(xray->isOccupant(ann)) << c.what;
        EXPECT_EQ(plan->getCurrentStepIndex(), 0) << c.what << ": nothing moves on for her";
        EXPECT_FALSE(xray->getTreatmentTimer()->isActive()) << c.what;
    }
}

}  // namespace

namespace {

// A patient seated relative to the station (its "characterPos" in the
// station's space) keeps her hearts bar over her head: the bar, in the game
// layer, follows her into the station's space.
TEST_F(WorkStationTest, APatientTakenInKeepsHerHeartsBarOverHerHead) {
    // The station's seat is relative by default, as asserted below. Ann is taken in through
    // addIncoming and a PlaceInStationTask, and she is reparented to the station. Her hearts bar
    // stays under its own parent; its position must equal her overhead point converted from her
    // space into the bar's parent's space.
    auto* patient = dynamic_cast<Patient*>(ann);
    ASSERT_TRUE(xray && patient && patient->getHealthSprite());
    ASSERT_TRUE(xray->isCharacterPosRelative());
    xray->addIncoming(ann);
    auto placing = std::make_shared<PlaceInStationTask>(xray);
    placing->setActor(ann);
    placing->onStart();
    ASSERT_EQ(ann->getStation(), xray);
    ASSERT_EQ(ann->getParent(), xray);
    HealthSprite* bar = patient->getHealthSprite();
    const PointF overHead = GameNode::convertPoint(ann->getOverheadPosition(), ann, bar->getParent());
    EXPECT_FLOAT_EQ(bar->getX(), overHead.x);
    EXPECT_FLOAT_EQ(bar->getY(), overHead.y);
}

}  // namespace
