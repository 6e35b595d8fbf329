// The work station in a shift: the steps it can perform by the treatments
// it offers, a sent patient taken in and seated on arrival, and work
// finished there ending the occupant's current step and raising the
// shift's treatments in a row (which the heroine's other work ends); the
// work clock shown while a step is worked on.

#include <gtest/gtest.h>

#include <algorithm>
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

using namespace Kesh;

namespace {

class WorkStationTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Station::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        app.registry().registerNode<WorkStation>("WorkStation");
        level = create(
            "{ getDifficultyValue = function(self, v) return v end, objects = {"
            "  { class = 'Character', name = 'hero' }, { class = 'Patient', name = 'ann', x = 5, y = 5 },"
            "  { class = 'WorkStation', name = 'xray', x = 100, y = 0, treatments = { 'xray', 7, 'cast' },"
            "    characterPos = { 110, 20 }, accessPos = { 100, 40 } },"
            "  { class = 'Object', name = 'sink' } } }");
        xray = dynamic_cast<WorkStation*>(level->findObject("xray", true));
        ann = dynamic_cast<Character*>(level->findObject("ann", true));
    }
    SmartPtr<GameLevel> level;
    WorkStation* xray = nullptr;
    Character* ann = nullptr;
};

TEST_F(WorkStationTest, ItPerformsTheStepsOfItsTreatments) {
    ASSERT_TRUE(xray);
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
    for (const Case& c : cases) {
        TreatmentStep step;
        step.setType(c.type);
        step.setName(c.name);
        for (const char* treatment : c.wanted) step.addWantedProduct(std::make_shared<Product>(Product{treatment, "dose"}));
        EXPECT_EQ(xray->canPerformStep(step), c.performed) << c.what;
    }
    Station plain;
    EXPECT_FALSE(plain.canPerformStep(TreatmentStep()));
}

TEST_F(WorkStationTest, ASentPatientIsTakenInOnArrivalAndFinishedWorkMovesItsTreatmentOn) {
    ASSERT_TRUE(xray && ann);
    xray->setCharacterPosRelative(false);
    auto placing = std::make_shared<PlaceInStationTask>(xray);
    placing->setActor(ann);
    xray->setMaxOccupants(0);
    EXPECT_FALSE(placing->onStart());
    EXPECT_EQ(ann->getStation(), nullptr) << "no room, not sent";
    xray->setMaxOccupants(1);
    xray->addIncoming(ann);
    xray->setMaxOccupants(0);
    EXPECT_FALSE(placing->onStart());
    ASSERT_EQ(ann->getStation(), xray) << "one on its way is taken in";
    EXPECT_EQ(ann->getPosition(), PointF(110, 20));

    auto disease = std::make_shared<Disease>();
    disease->setStepCount(2);
    ann->setDisease(disease);
    level->setTreatmentChain(3);
    for (int done = 1; done <= 3; ++done) {
        auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
        work->setActor(level->getHero());
        work->onFinish();
        EXPECT_EQ(disease->getCurrentStepIndex(), std::min(done, 2));
        EXPECT_EQ(level->getTreatmentChain(), done <= 2 ? 3 + done : 0) << "the heroine's work with nothing to treat";
    }
}

TEST_F(WorkStationTest, AnArrivingPatientAsksForItsStepWithTheStationsQuickTreatmentOffer) {
    ASSERT_TRUE(xray && ann);
    auto step = std::make_shared<TreatmentStep>();
    step->setName("xray");
    step->addWantedProduct(std::make_shared<Product>(Product{"xray", "#film"}));
    auto disease = std::make_shared<Disease>();
    disease->addStep(step);
    ann->setDisease(disease);
    setGlobal("xray", xray->getLuaTable());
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
    xray->place(ann);
    EXPECT_FALSE(ann->getOverhead());
}

// Ann comes for an x-ray, then a check-up done elsewhere.
std::shared_ptr<Disease> xrayThenCheckup() {
    auto disease = std::make_shared<Disease>();
    for (const char* name : {"xray", "checkup"}) {
        auto step = std::make_shared<TreatmentStep>();
        step->setName(name);
        disease->addStep(step);
    }
    return disease;
}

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
        run(std::string("xray.acceptsMe = ") + c.acceptsMe);
        EXPECT_EQ(xray->canAccept(ann), c.accepted) << c.what;
        level->setSelectedObject(ann);
        EXPECT_EQ(xray->onClick(), c.accepted) << c.what << ": sent by a click";
        level->getTaskSystem()->cancelTasksFor(ann, false);
        level->clearSelectedObject();
    }

    // X-rayed, she waits on it for her check-up: a click on the station
    // selects her (and ends the heroine's treatments in a row); while her
    // step is its own the click is the station's (with nobody selected,
    // nothing).
    ann->setDisease(disease);
    xray->place(ann);
    ann->setClickable(true);
    for (int step : {0, 1}) {
        disease->setCurrentStepIndex(step);
        level->clearSelectedObject();
        level->setTreatmentChain(2);
        xray->onClick();
        EXPECT_EQ(level->getSelectedObject(), step == 1 ? ann : nullptr) << "step " << step;
        for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks()) task->onStart();
        EXPECT_EQ(level->getTreatmentChain(), step == 1 ? 0 : 2) << "step " << step;
    }
}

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
    const std::shared_ptr<Task> pending = level->getTaskSystem()->pendingTasks()[0];
    auto* entertaining = dynamic_cast<EntertainTask*>(pending.get());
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
    auto orphan = std::make_shared<EntertainTask>(doomed.get());
    doomed = nullptr;
    orphan->setActor(clown.get());
    EXPECT_FALSE(orphan->onStart());
    EXPECT_TRUE(orphan->onUpdate(0));
    orphan->onFinish();
    EXPECT_EQ(orphan->getWorkTarget().getKind(), TargetKind::none);
}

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
        {"a step worked on", PointF(0, -90), "{}", false, true},
        {"no clock position", PointF(0, 0), "{}", false, false},
        {"the step shows no clock", PointF(0, -90), "{ showWorkClock = false }", false, false},
        {"nothing to treat", PointF(0, -90), nullptr, false, false},
        {"the entertainer's work", PointF(0, -90), "{}", true, false},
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
        work->setActor(c.byEntertainer ? static_cast<Object*>(clown.get()) : level->getHero());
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
    auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
    work->setActor(level->getHero());
    work->onUpdate(0);
    ASSERT_TRUE(xray->getClock());
    work->onCancel();
    EXPECT_EQ(xray->getClock(), nullptr);
}

}  // namespace

namespace {

// A patient seated relative to the station (its "characterPos" in the
// station's space) keeps her hearts bar over her head: the bar, in the game
// layer, follows her into the station's space.
TEST_F(WorkStationTest, APatientTakenInKeepsHerHeartsBarOverHerHead) {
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
