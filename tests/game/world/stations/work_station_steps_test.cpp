// The kinds of treatment step at a work station: a minigame step plays its
// game and works on only after a game that earned hearts; a gesture step
// opens the gesture dialog beside the level; a product step takes what the
// heroine's tray holds for it, visit after visit, and starts once it has
// everything; and the challenge hears a step's start, its products and its
// end in their order.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/level/sound_ear.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/step_dialog.h"
#include "game/world/stations/tray.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "graphics/graphics_settings.h"
#include "modifiers/anim_tree.h"

using namespace Kesh;

namespace {

// The dialog of a step as the minigames above make it: the test says when
// its play is over and what it earned.
class PlayedStep : public Dialog, public StepDialog {
public:
    static void registerLuaClass(LuaState* state) { registerDerivedLuaClass<Dialog>(state, "Gestures", "Dialog"); }
    bool isStepPlayOver() const override { return over; }
    int getStepHearts() const override { return hearts; }
    void linkStation(WorkStation* station) override { linked = station; }
    bool over = false;
    int hearts = 0;
    WorkStation* linked = nullptr;
};

// The minigame the maker gives next (none when null), and what it was
// asked for.
SmartPtr<PlayedStep> nextMinigame;
std::string minigamesAsked;

SmartPtr<Dialog> makeTestMinigame(const utf8string& name, const LuaVar& parameters) {
    minigamesAsked += name.bytes() + ";";
    if (LuaState* lua = parameters.getState()) lua->getGlobals()["asked"] = parameters;
    return SmartPtr<Dialog>(nextMinigame.get());
}

// A challenge that notes the station's hooks in order.
class StepNotingChallenge : public Challenge {
public:
    void onTreatmentStarted(Patient* p) override { told += "started " + p->getName().bytes() + ";"; }
    void onTreatmentFinished(Patient* p) override { told += "finished " + p->getName().bytes() + ";"; }
    void onPatientCured(Patient* p, const utf8string& at) override {
        told += "cured " + p->getName().bytes() + " at " + at.bytes() + ";";
    }
    void onTreatmentStepDone(Patient* p, const utf8string& at) override {
        told += "step done " + p->getName().bytes() + " at " + at.bytes() + ";";
    }
    void onPatientTrait(Patient* p, const utf8string& type, const utf8string& product) override {
        told += "trait " + p->getName().bytes() + " " + type.bytes() + " " + product.bytes() + ";";
    }
    void onPatientTraitsDone(Patient* p) override { told += "traits done " + p->getName().bytes() + ";"; }
    static inline std::string told;
};

// Ann at the x-ray (work direction "left", a clock over her), the heroine
// with a tray, and a challenge noting the hooks.
class WorkStationStepTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        Station::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        Tray::registerLuaClass(&app.lua());
        TreatmentStep::registerLuaClass(&app.lua());
        app.registry().registerNode<WorkStation>("WorkStation");
        app.registry().registerShared<StepNotingChallenge>("StepNotingChallenge");
        StepNotingChallenge::told.clear();
        StepDialog::setMinigameMaker(&makeTestMinigame);
        nextMinigame = nullptr;
        minigamesAsked.clear();
        run("storyChallenges = { { { class = 'StepNotingChallenge' } } }");
        level = create(
            "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
            "  objects = { { class = 'Character', name = 'hero' }, { class = 'Tray', name = 'tray' },"
            "  { class = 'Patient', name = 'ann', x = 5, y = 5, hearts = 4, traits = 'cold' },"
            "  { class = 'WorkStation', name = 'xray', x = 100, y = 0, treatments = { 'xray' },"
            "    workDirection = 'left', characterPos = { 110, 20 }, clockPos = { 0, -90 } } } }");
        xray = dynamic_cast<WorkStation*>(level->findObject("xray", true));
        ann = dynamic_cast<Patient*>(level->findObject("ann", true));
        tray = dynamic_cast<Tray*>(level->findObject("tray", true));
        hero = dynamic_cast<Character*>(level->getHero());
        ASSERT_TRUE(xray && ann && tray && hero);
        xray->setCharacterPosRelative(false);
        setGlobal("xray", xray->getLuaTable());
        setGlobal("ann", ann->getLuaTable());
        setGlobal("hero", hero->getLuaTable());
        setGlobal("theTray", tray->getLuaTable());
    }
    void TearDown() override {
        StepDialog::setMinigameMaker(nullptr);
        nextMinigame = nullptr;
        ShiftFixture::Test::TearDown();
    }
    // Ann's disease of one x-ray step (Lua code of its setup), and Ann on
    // the x-ray.
    std::shared_ptr<TreatmentStep> seatWithStep(const std::string& setup) {
        auto step = std::make_shared<TreatmentStep>();
        step->setup(run("return " + setup));
        auto disease = std::make_shared<Disease>();
        disease->addStep(step);
        ann->setDisease(disease);
        xray->place(ann);
        return step;
    }
    std::shared_ptr<WorkTask> heroWork() {
        auto work = std::make_shared<WorkTask>(xray, Target::ofNode(xray));
        work->setActor(hero);
        return work;
    }
    void putOnTray(std::initializer_list<const char*> names) {
        for (const char* name : names) tray->findQueue(hero)->createProductSprite(name, LuaVar());
    }
    std::string trayText() {
        std::string text;
        for (const SmartPtr<Sprite>& product : tray->getProducts()) text += product->getName().bytes() + ";";
        return text;
    }
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }

    SmartPtr<GameLevel> level;
    WorkStation* xray = nullptr;
    Patient* ann = nullptr;
    Tray* tray = nullptr;
    Character* hero = nullptr;
    int pass = 0;
};

TEST_F(WorkStationStepTest, AMinigameStepWorksOnOnlyAfterAGameThatEarnedHearts) {
    LevelFixture::SoundEar ear(app, {"scan", "hum"});
    struct Case {
        const char* what;
        int hearts;
        const char* heroWrong;  // the heroine's "doWrongAnimation"
        bool workEnds;          // at once, once the game is over
        int wrongs;
    };
    const Case cases[] = {
        {"won", 3, "nil", false, 0},
        {"lost: her script reacts", 0, "function(self, task) wrongs = wrongs + 1 end", false, 1},
        {"lost, and she has no reaction: her work ends", 0, "nil", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(std::string("wrongs = 0 hero.doWrongAnimation = ") + c.heroWrong);
        nextMinigame = new PlayedStep();
        PlayedStep* game = nextMinigame.get();
        minigamesAsked.clear();
        const std::shared_ptr<TreatmentStep> step =
            seatWithStep("{ name = 'xray', minigame = 'pairs', variation = { 'easy' }, duration = 1500,"
                         "  workSound = 'scan:sound', startTreatmentSound = 'hum:sound' }");
        std::shared_ptr<WorkTask> work = heroWork();
        ASSERT_TRUE(work->onStart());
        EXPECT_FALSE(work->onUpdate(16));
        EXPECT_EQ(ear.heard(), "scan;") << "the work's sound, and no more";
        EXPECT_TRUE(work->getTimer()->infinite()) << "the game decides the end";
        EXPECT_EQ(minigamesAsked, "pairs;");
        EXPECT_TRUE(run("return asked.variationChoices[1] == 'easy' and asked.patient == ann").toBool());
        EXPECT_EQ(game->linked, xray);
        EXPECT_TRUE(scene->hasDialogObject(game)) << "opened in the scene";
        EXPECT_EQ(xray->getClock(), nullptr) << "no work clock while the game runs";
        EXPECT_FALSE(work->onUpdate(5000));
        EXPECT_EQ(minigamesAsked, "pairs;") << "made once";

        game->over = true;
        game->hearts = c.hearts;
        EXPECT_EQ(work->onUpdate(16), c.workEnds);
        if (!c.workEnds) {
            EXPECT_FALSE(work->onUpdate(16)) << "the reaction is given once";
        }
        EXPECT_EQ(run("return wrongs").toNumber(), c.wrongs);
        EXPECT_EQ(ear.heard(), c.hearts > 0 ? "hum;" : "") << "no work sound again";
        if (c.hearts > 0) {
            EXPECT_EQ(work->getDuration(), 1500) << "now the step's work";
            EXPECT_EQ(hero->getDirection(), Character::directionByName("left"));
        } else {
            EXPECT_TRUE(work->getTimer()->infinite());
        }
        work->onCancel();
        xray->leave(ann);
        scene->removeDialog(game);
    }

    // None made: the work ends as if the step was done.
    nextMinigame = nullptr;
    seatWithStep("{ name = 'xray', minigame = 'pairs' }");
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_TRUE(work->onUpdate(16));
}

TEST_F(WorkStationStepTest, AGestureStepOpensItsDialogBesideTheLevelAndWorksOnWhenItIsDone) {
    app.registry().registerNode<PlayedStep>("Gestures");
    seatWithStep("{ name = 'xray', gestures = { 'swipe', 'tap' }, stepCompleteSound = 'done:sound',"
                 "  actionSound = 'rub:sound', actionSoundInterval = 300, duration = 800 }");
    hero->setDirection(0);
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_FALSE(work->onUpdate(16));
    auto* gestures = dynamic_cast<PlayedStep*>(xray->getGestureDialog());
    ASSERT_TRUE(gestures);
    EXPECT_EQ(hero->getDirection(), Character::directionByName("left")) << "she faces her work";
    EXPECT_EQ(gestures->linked, xray);
    EXPECT_FALSE(gestures->isModal()) << "the level keeps its input";
    EXPECT_TRUE(scene->hasDialogObject(gestures));
    setGlobal("g", gestures->getLuaTable());
    EXPECT_TRUE(run("return g.gestures[2] == 'tap' and g.stepCompleteSound == 'done:sound' and "
                    "g.actionSound == 'rub:sound' and g.actionSoundInterval == 300 and g.playDefaultOnFinish")
                    .toBool());
    EXPECT_TRUE(work->getTimer()->infinite());
    gestures->over = true;
    EXPECT_FALSE(work->onUpdate(16));
    EXPECT_EQ(work->getDuration(), 800);
    EXPECT_FALSE(work->onUpdate(700));
    EXPECT_TRUE(work->onUpdate(100)) << "the step's work, then its end";
    EXPECT_EQ(xray->getGestureDialog(), gestures) << "one dialog for the visit";
    work->onCancel();
    xray->leave(ann);

    // What the registry makes is no gesture dialog: as if none was made.
    app.registry().registerNode<Dialog>("Gestures");
    seatWithStep("{ name = 'xray', gestures = true }");
    work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_TRUE(work->onUpdate(16));
}

// Ann's x-ray wants pills, water and pills, the heroine's visits bring
// what her tray holds.
TEST_F(WorkStationStepTest, AProductStepTakesWhatTheTrayHoldsForItAndStartsOnceItHasEverything) {
    const std::shared_ptr<TreatmentStep> step = seatWithStep(
        "{ name = 'xray', duration = 1000, products = { { name = '#pill', treatment = 'xray' }, '#water', '#pill' } }");
    run("wrongs = 0 function ann:doWrongAnimation(task) wrongs = wrongs + 1 end");
    ASSERT_TRUE(xray->canPerformStep(*step));

    // Water and a pill: both fly to her, she asks again for the rest, the
    // heroine's work ends.
    putOnTray({"#gauze", "#water", "#pill"});
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_TRUE(work->onUpdate(16));
    EXPECT_EQ(trayText(), "#gauze;");
    EXPECT_EQ(step->getWantedProducts().size(), 1);
    EXPECT_EQ(StepNotingChallenge::told, "trait ann cold #water;trait ann cold #pill;traits done ann;");
    EXPECT_TRUE(dynamic_cast<RequestBalloon*>(ann->getOverhead())) << "a fresh request";
    EXPECT_EQ(ann->getState(), "waiting in station");
    EXPECT_TRUE(xray->getClickableFlag());
    work->onFinish();
    EXPECT_EQ(ann->getDisease()->getCurrentStepIndex(), 0) << "not done yet";
    EXPECT_EQ(run("return wrongs").toNumber(), 0);

    // Nothing she wants: her balloon flashes red, 200 ms each way, and she
    // shows her disappointment while the heroine has nothing else to do.
    StepNotingChallenge::told.clear();
    for (bool busy : {false, true}) {
        if (busy) hero->addTask(std::make_shared<WorkTask>(xray, Target()));
        work = heroWork();
        ASSERT_TRUE(work->onStart());
        EXPECT_TRUE(work->onUpdate(16));
        EXPECT_EQ(run("return wrongs").toNumber(), 1) << "busy: " << busy;
        auto* balloon = dynamic_cast<GraphicsSettings*>(ann->getOverhead());
        ASSERT_TRUE(balloon);
        animate(200);
        EXPECT_FLOAT_EQ(balloon->color.g, 0) << "red";
        animate(200);
        EXPECT_FLOAT_EQ(balloon->color.g, 1) << "white again";
        animate(1000);
        work->onFinish();
    }
    level->getTaskSystem()->cancelTasksFor(hero, false);
    EXPECT_EQ(trayText(), "#gauze;");
    EXPECT_EQ(StepNotingChallenge::told, "");

    // The last pill starts the step.
    putOnTray({"#pill"});
    work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_FALSE(work->onUpdate(16));
    EXPECT_EQ(StepNotingChallenge::told, "trait ann cold #pill;traits done ann;started ann;");
    EXPECT_EQ(work->getDuration(), 1000);
    EXPECT_FALSE(work->onUpdate(900));
    EXPECT_TRUE(work->onUpdate(100));
}

// A script told of a delivery may take another product off the tray: that
// one is not taken.
TEST_F(WorkStationStepTest, AProductTheDeliveryScriptsTakeOffTheTrayIsNotTaken) {
    const std::shared_ptr<TreatmentStep> step =
        seatWithStep("{ name = 'xray', products = { { name = '#water', treatment = 'xray' }, '#pill' } }");
    run("function level:fireTrigger(name, delivered)"
        "  if delivered == '#water' then theTray.removeProductsToTarget(theTray, { theTray.products[2] }, nil) end "
        "end");
    putOnTray({"#water", "#pill"});
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_TRUE(work->onUpdate(16)) << "the pill is still wanted";
    ASSERT_EQ(step->getWantedProducts().size(), 1);
    EXPECT_EQ(step->getWantedProducts()[0]->name, "#pill");
    EXPECT_EQ(trayText(), "");
}

TEST_F(WorkStationStepTest, PlainWorkWithRoomLeftEndsAtOnceAndTheEndOfTheLastStepIsToldInOrder) {
    seatWithStep("{ name = 'xray', duration = 500, treatmentDuration = 300 }");
    xray->setMaxOccupants(2);
    std::shared_ptr<WorkTask> work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_TRUE(work->onUpdate(16)) << "room for another: nobody to work on";
    xray->setMaxOccupants(1);

    StepNotingChallenge::told.clear();
    work = heroWork();
    ASSERT_TRUE(work->onStart());
    EXPECT_FALSE(work->onUpdate(16));
    EXPECT_TRUE(work->onUpdate(500));
    work->onFinish();
    xray->tick(300);
    xray->tick(16);
    EXPECT_EQ(StepNotingChallenge::told, "started ann;finished ann;cured ann at xray;step done ann at xray;");
}

}  // namespace

namespace {

// The station's values change the step's work time ("workDuration"); a
// time below nothing leaves the work to end otherwise.
TEST_F(WorkStationStepTest, TheWorkLastsTheStepsTimeAsTheStationsValuesMakeIt) {
    struct Case {
        const char* values;
        int duration;  // -1: never ends by itself
    };
    const Case cases[] = {
        {"", 1500},
        {"valueAdders = { workDuration = 500 }", 2000},
        {"valueMultipliers = { workDuration = 0.5 }", 750},
        {"valueAdders = { workDuration = -2000 }", -1},
        {"valueMultipliers = { workDuration = 1e12 }", 2147483647},
        {"valueMultipliers = { workDuration = 0/0 }", 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        run(std::string("xray.valueAdders = nil xray.valueMultipliers = nil xray.") + (c.values[0] ? c.values : "x = 0"));
        seatWithStep("{ name = 'xray', duration = 1500 }");
        std::shared_ptr<WorkTask> work = heroWork();
        ASSERT_TRUE(work->onStart());
        EXPECT_FALSE(work->onUpdate(16));
        EXPECT_EQ(work->getDuration(), c.duration);
        work->onCancel();
        xray->leave(ann);
    }
}

}  // namespace
