// Work at an object: how long it runs (timer and work update), the start
// with the level's, the object's and the actor's hooks and the treatment
// chain a refusal or the heroine's unchanged work ends, offers the object
// refuses, clicks, the object that takes the input while worked at, the
// reserved cell, the setup, and the queue task at the place the character
// holds when it starts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/characters/character.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "game/world/tasks/queue_task.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

class WorkTaskTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        // QueueTask is registered here on top of the base fixture, because only the queue test
        // needs its Lua class and its registry entry.
        QueueTask::registerLuaClass(&app.lua());
        app.registry().registerShared<QueueTask>("QueueTask");
        desk = add<Object>("desk", 30, 40);
        setGlobal("desk", desk->getLuaTable());
        // note(who, what) returns a hook that logs "who.what" (plus " " and its third argument,
        // when one is passed) and returns answers["who.what"]. Tests set answers to make a hook
        // refuse or pass a value on.
        run("function note(who, what) return function(self, t, a) log[#log + 1] = who .. '.' .. what ..\n"
            "  (a ~= nil and (' ' .. tostring(a)) or '') return answers[who .. '.' .. what] end end\n"
            "answers = {}\n"
            "desk.onWorkStart = note('desk', 'onWorkStart') desk.onWorkFinish = note('desk', 'onWorkFinish')\n"
            "desk.onWorkCancel = note('desk', 'onWorkCancel')");
    }
    // Work at the desk for the actor, of duration ms.
    std::shared_ptr<WorkTask> work(Object* actor, int duration = 0) {
        // The work target is a node target with no node, so the task reserves no cell; tests that
        // need a reserved cell build their own tasks.
        auto made = std::make_shared<WorkTask>(desk, Target::ofNode(nullptr));
        made->setActor(actor);
        made->setDuration(duration);
        return made;
    }
    Object* desk = nullptr;
};

TEST_F(WorkTaskTest, TheWorkEndsWithItsTimerOrWhenTheObjectSaysItIsDone) {
    Object* nurse = actor("nurse");
    struct Case {
        int duration;
        const char* update;
        int endsAt;
    } cases[] = {
        {0, "return false", 100},
        {-1, "return false", -1},
        {-1, "return elapsed >= 300", 300},
        {2000, "return elapsed >= 500", 500},
    };
    for (const Case& c : cases) {
        // elapsed is reset for every case. The hook adds each dt and returns the case's condition,
        // so it says done once the total reaches the case's limit.
        run(std::string("elapsed = 0 desk.onWorkUpdate = function(self, t, dt) elapsed = elapsed + dt ") + c.update +
            " end");
        const auto task = work(nurse, c.duration);
        int endedAt = -1;
        // The loop gives the work ten 100 ms updates and records the time of the first one that
        // reports the work done.
        for (int t = 100; t <= 1000 && endedAt < 0; t += 100)
            if (task->onUpdate(100)) endedAt = t;
        EXPECT_EQ(endedAt, c.endsAt) << c.duration << " " << c.update;
    }
    // Without its object the work is over at once.
    SmartPtr<Object> gone(new Object());
    auto orphan = std::make_shared<WorkTask>(gone.get(), Target::ofNode(nullptr));
    // Dropping the test's handle leaves the task pointing at an object that no longer exists. The
    // update reports the work done, the start is refused, and the finish calls no hook.
    gone = nullptr;
    EXPECT_TRUE(orphan->onUpdate(0));
    EXPECT_FALSE(orphan->onStart());
    orphan->onFinish();
    EXPECT_EQ(takeLog(), "");
}

TEST_F(WorkTaskTest, AStartTheLevelOrTheObjectRefusesEndsTheTreatmentChain) {
    SmartPtr<GameLevel> shift(new GameLevel());
    setGlobal("shift", shift->getLuaTable());
    Object* nurse = actor("nurse");
    // nurse.onActorWorkStart logs the desk's answer as its third argument, so the log shows what
    // the object's hook returned.
    run("nurse.onActorWorkStart = note('nurse', 'onActorWorkStart')");
    struct Case {
        const char* answers;
        bool starts;
        const char* log;
    } cases[] = {
        {"", true, "desk.onWorkStart | nurse.onActorWorkStart"},
        {"answers['desk.onWorkStart'] = false", false, "desk.onWorkStart | nurse.onActorWorkStart false"},
        {"answers['desk.onWorkStart'] = 0", true, "desk.onWorkStart | nurse.onActorWorkStart 0"},
        {"shift.onWorkStart = note('shift', 'onWorkStart') answers['shift.onWorkStart'] = false", false,
         "shift.onWorkStart"},
        {"shift.onWorkStart = note('shift', 'onWorkStart')", true,
         "shift.onWorkStart | desk.onWorkStart | nurse.onActorWorkStart"},
    };
    for (const Case& c : cases) {
        // Each case first clears answers and shift's hook, so no answer or hook from one case
        // leaks into the next.
        run(std::string("answers = {} shift.onWorkStart = nil ") + c.answers);
        shift->setTreatmentChain(4);
        EXPECT_EQ(work(nurse)->onStart(), c.starts) << c.answers;
        EXPECT_EQ(takeLog(), c.log) << c.answers;
        EXPECT_EQ(shift->getTreatmentChain(), c.starts ? 4 : 0) << c.answers;
    }
}

TEST_F(WorkTaskTest, TheHeroinesWorkThatChangedNoChainEndsIt) {
    SmartPtr<GameLevel> shift(new GameLevel());
    setGlobal("shift", shift->getLuaTable());
    SmartPtr<Character> heroine(new Character());
    shift->setHero(heroine.get());
    Object* patient = actor("patient");
    // raiseChain is bound as a Lua global that raises shift's treatment chain by one, so a desk
    // finish hook can change the chain.
    setLuaFunction(LuaTableRef(app.lua().getGlobals(), LuaVar(&app.lua(), "raiseChain")),
                   [&shift]() { shift->setTreatmentChain(shift->getTreatmentChain() + 1); });
    run("shift.onWorkFinish = note('shift', 'onWorkFinish')");
    struct Case {
        Object* actor;
        const char* finish;
        int chain;
    } cases[] = {
        {heroine.get(), "", 0},
        {patient, "", 3},
        {heroine.get(), "raiseChain()", 4},
    };
    for (const Case& c : cases) {
        run(std::string("desk.onWorkFinish = function(self, t) log[#log + 1] = 'desk.onWorkFinish' ") + c.finish +
            " end");
        shift->setTreatmentChain(3);
        work(c.actor)->onFinish();
        // Shift's finish hook runs before the desk's in every case.
        EXPECT_EQ(takeLog(), "shift.onWorkFinish | desk.onWorkFinish") << c.finish;
        EXPECT_EQ(shift->getTreatmentChain(), c.chain) << c.finish;
    }
}

TEST_F(WorkTaskTest, TheObjectRefusesOffersTakesClicksAndMayTakeAllTheInputWhileWorkedAt) {
    Object* nurse = actor("nurse");
    // A nil or true answer accepts the task, so it is added and is the only pending task. A false
    // answer refuses it.
    for (const char* answer : {"nil", "true", "false"}) {
        run(std::string("desk.onAddWorkTaskOn = function(self, t) return ") + answer + " end");
        EXPECT_EQ(nurse->addTask(work(nurse, -1)) && system->pendingTasks().size() == 1, answer != std::string("false"))
            << answer;
        // Cancelling the nurse's tasks between answers leaves none pending for the next answer's
        // count.
        system->cancelTasksFor(nurse, false);
    }
    // The log from the additions is thrown away so the later checks see only the clicks and the
    // cancel.
    takeLog();
    const auto task = work(nurse, -1);
    // The click hook logs its coordinates and returns whether x is above 5; click passes that
    // result on.
    run("desk.onWorkClick = function(self, t, x, y) log[#log + 1] = 'click ' .. x .. ' ' .. y return x > 5 end");
    EXPECT_FALSE(task->click(1, 2));
    EXPECT_TRUE(task->click(7, 8));
    EXPECT_EQ(takeLog(), "click 1 2 | click 7 8");
    EXPECT_EQ(task->getMouseOverObject(), nullptr);
    run("desk.blockInputDuringWork = true");
    // With blockInputDuringWork set, the desk is the object under the mouse while it is being
    // worked at.
    EXPECT_EQ(task->getMouseOverObject(), desk);
    task->onCancel();
    EXPECT_EQ(takeLog(), "desk.onWorkCancel");
    // The task was built with a node target of no node, yet its work target sits where the desk's
    // own work target does.
    EXPECT_EQ(task->getWorkTarget().getPosition(), desk->workTarget().getPosition());
    setGlobal("t", task->getLuaTable());
    EXPECT_TRUE(run("return t.workObject == desk").toBool());
}

TEST_F(WorkTaskTest, EachTaskReservesItsCellForItsWholeLife) {
    Grid* grid = makeGrid(10, 10);
    auto first = std::make_shared<WorkTask>(desk, Target(35, 45));
    auto second = std::make_shared<WorkTask>(desk, Target(31, 49));
    auto none = std::make_shared<WorkTask>(desk, Target::ofNode(nullptr));
    // (35, 45) and (31, 49) both fall in cell (3, 4) of this 10-unit grid. Each task reserves that
    // cell once as it is made.
    EXPECT_EQ(grid->getNode(3, 4)->reserveCount, 2);
    EXPECT_EQ(none->getPositionLock(), nullptr);
    // Destroying the second task gives its reservation back.
    second.reset();
    EXPECT_EQ(grid->getNode(3, 4)->reserveCount, 1);
    // lockPosition moves the first task's reservation from cell (3, 4) to cell (0, 0), the cell
    // holding (5, 5).
    first->lockPosition(Target(5, 5));
    EXPECT_EQ(grid->getNode(3, 4)->reserveCount, 0);
    EXPECT_EQ(grid->getNode(0, 0)->reserveCount, 1);

    // From a setup table: the work object from an object target only.
    add<SpriteExt>("poster", 0, 0);
    const auto made = std::dynamic_pointer_cast<WorkTask>(
        Modifier::createFromLua(run("return { class = 'WorkTask', target = 'desk', positionLock = { 95, 95 } }")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getWorkObject(), desk);
    EXPECT_EQ(grid->getNode(9, 9)->reserveCount, 1);
    const auto poster = std::dynamic_pointer_cast<WorkTask>(
        Modifier::createFromLua(run("return { class = 'WorkTask', target = 'poster' }")));
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->getWorkObject(), nullptr);
    EXPECT_FALSE(poster->onStart());
}

TEST_F(WorkTaskTest, AQueueTaskWorksAtTheObjectOfThePlaceHeldWhenItStarts) {
    add<Object>("chair", 20, 0)->setWorkPosition(PointF(20, 0));
    // The chair is published as a Lua global so its work hooks can be set by script.
    setGlobal("chair", level->findObject("chair", true)->getLuaTable());
    run("chair.onWorkStart = note('chair', 'onWorkStart') chair.onWorkFinish = note('chair', 'onWorkFinish')");
    auto queue = std::make_shared<Queue>();
    setGlobal("q", queue->getLuaTable());
    // The queue's one line has the chair as its head place and a bare point at (40, 0) behind it.
    run("q.positions = { { 'chair', { 40, 0 } } }");
    queue->loadPositions();
    const auto& line = queue->getPositions()[0];
    Character* patient = add<Character>("patient", 0, 0);
    setGlobal("patient", patient->getLuaTable());
    // watch makes the patient's task callbacks write to the log as well.
    run("watch(patient, 'patient')");

    // At a bare point the start fails without an object's hook.
    ASSERT_TRUE(patient->enterQueue(queue.get()));
    patient->setQueuePosition(line[1]);
    const auto atPoint = std::dynamic_pointer_cast<QueueTask>(system->pendingTasks()[0]);
    ASSERT_TRUE(atPoint);
    EXPECT_EQ(atPoint->getWorkTarget().getQueuePosition(), line[1].get());
    // At a bare point there is no object to work at, so the start is refused and nothing is
    // logged.
    EXPECT_FALSE(atPoint->onStart());
    EXPECT_EQ(takeLog(), "");
    // Cancelling clears the task before the next part, and its log lines are thrown away.
    system->cancelTasksFor(patient, false);
    takeLog();

    // Made at the point, moved up to the chair before it starts.
    auto task = std::make_shared<QueueTask>();
    patient->addTask(task);
    // The place is changed before any tick, so the task starts at the chair's place and not at the
    // point.
    patient->setQueuePosition(line[0]);
    // Up to twenty ticks of 100 ms are given for the patient to walk to the chair, work there and
    // finish.
    for (int i = 0; i < 20 && !task->isDone(); ++i) patient->tick(100);
    EXPECT_EQ(patient->getPosition(), PointF(20, 0));
    const std::string log = takeLog();
    // The chair's start hook runs before the patient hears of the task's start, and the chair's
    // finish hook before the task's finish.
    EXPECT_NE(log.find("chair.onWorkStart | patient.onTaskStart"), std::string::npos) << log;
    EXPECT_NE(log.find("chair.onWorkFinish | patient.onTaskFinished"), std::string::npos) << log;
    EXPECT_EQ(task->getWorkObject(), level->findObject("chair", true));
}

}  // namespace
