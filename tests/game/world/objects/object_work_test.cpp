// Level objects at work: the callbacks' native defaults under their Lua
// names (and their second names), the per-frame hooks, the stock sequence
// a work start records, the tasks an object is given and the queries about
// them, the input group from scripts, the reserved cell, the work clock and
// the disease record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/player_manager.h"
#include "game/world/characters/character.h"
#include "game/world/level/level_profile.h"
#include "game/sprites/threshold_sprite.h"
#include "game/world/objects/clock_sprite.h"
#include "game/world/stations/disease.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "modifiers/modifier.h"
#include "objects_fixture.h"

using namespace Kesh;

namespace {

// A native kind of object that answers the work hooks itself and notes
// what it hears in the Lua global "heard".
class WorkBench : public Object {
public:
    // Each hook records its name in "heard" and returns a fixed answer, so a test can tell from
    // both the list and the result which code ran. This start answers false, unlike the plain
    // object's default of true.
    bool onWorkStart(WorkTask&) override { return note("start", false); }
    // The answer is true only when dt exceeds 20: dt 16 gives false and dt 40 gives true, which is
    // what the per-frame case table checks.
    bool default_onWorkUpdate(WorkTask&, int dt) override { return note("update " + std::to_string(dt), dt > 20); }
    void onWorkFinish(WorkTask&) override { note("finish", false); }
    bool onClick() override { return note("click", true); }
    bool default_onTaskUpdate(Task&, int dt) override { return note("task " + std::to_string(dt), true); }
    // refuse lets a test make this object turn tasks down, while the base class's own rule still
    // decides every other case.
    bool acceptsTask(Task& task) override { return !refuse && Object::acceptsTask(task); }

    // The Lua global "heard" is created as an empty table in SetUp, so calling this earlier would
    // have no list to append to.
    bool note(const std::string& what, bool answer) {
        LuaState* lua = Application::instance->getLuaState().get();
        lua->getGlobals()["heard"].toLuaVar().append(LuaVar(lua, what.c_str()));
        return answer;
    }
    bool refuse = false;
};

// A profile that keeps the sequences recorded.
struct SequenceProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    // The walk distance and unlock queries are stubs. Only the recorded sequences matter to these
    // tests.
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    // Names are kept as byte strings so tests can compare them with plain std::string vectors.
    void addSuccessfulSequence(const utf8string& name) override { sequences.push_back(name.bytes()); }
    std::vector<std::string> sequences;
};

class ObjectWorkTest : public ObjectsFixture::Test {
protected:
    void SetUp() override {
        ObjectsFixture::Test::SetUp();
        // "heard" starts empty for each test, and the three classes are registered so scripts can
        // pass disease and task objects to methods.
        run("heard = {}");
        Disease::registerLuaClass(&app.lua());
        Task::registerLuaClass(&app.lua());
        WorkTask::registerLuaClass(&app.lua());
    }
    // Returns the notes in order, joined with ", ", then clears them, so each check sees only what
    // happened since the last call. No notes gives "".
    std::string heard() {
        std::string text = run("return table.concat(heard, ', ')").toString().bytes();
        run("heard = {}");
        return text;
    }
    // A work task at the object, for the actor.
    static std::shared_ptr<WorkTask> workAt(Object* object, Object* actor) {
        // The actor may be nullptr, as in the pending-task test, where addTask fills it in.
        auto task = std::make_shared<WorkTask>();
        task->setWorkObject(object);
        task->setActor(actor);
        return task;
    }
};

TEST_F(ObjectWorkTest, TheCallbackDefaultsRunTheNativeOperationsUnderBothNames) {
    SmartPtr<WorkBench> bench(new WorkBench());
    SmartPtr<Object> plain = object();
    auto task = std::make_shared<WorkTask>();
    setGlobal("bench", bench->getLuaTable());
    setGlobal("plain", plain->getLuaTable());
    setGlobal("task", task->getLuaTable());

    // The plain object's defaults.
    EXPECT_TRUE(run("return plain:onWorkStart(task) == true and plain:cpp_onWorkClick(task, 1, 2) == false and "
                    "plain:default_onWorkUpdate(task, 16) == false and plain:default_onTaskUpdate(task, 16) == false "
                    "and plain:onTaskStart(task) == false and plain:onMouseDown() == false and plain:onMouseUp() == "
                    "false and plain:onClick() == false and plain:onMessageClick('a', 'b') == false and "
                    "plain:cpp_getWorkCharacter() == nil and plain:onStockChange() == nil")
                    .toBool());
    // The cpp_ names and the plain names fetch one function from the Object class table. rawget
    // shows that onWorkUpdate, onTaskUpdate and onDisplayStockChange have no class entry, so only
    // a value a script sets on an instance is found under those names.
    EXPECT_TRUE(run("local c = getClass('Object') return c.onWorkStart == c.cpp_onWorkStart and c.onWorkFinish == "
                    "c.cpp_onWorkFinish and c.onWorkCancel == c.cpp_onWorkCancel and c.onWorkClick == "
                    "c.cpp_onWorkClick and rawget(c, 'onWorkUpdate') == nil and rawget(c, 'onTaskUpdate') == nil and "
                    "rawget(c, 'onDisplayStockChange') == nil")
                    .toBool())
        << "one function under both names; the per-frame hooks have no entry";

    // A native kind answers through the class's defaults.
    EXPECT_TRUE(run("return bench:onWorkStart(task) == false and bench:onClick() == true").toBool());
    // onWorkFinish returns nothing, so it is run only for its note. The three notes arrive in call
    // order.
    run("bench:onWorkFinish(task)");
    EXPECT_EQ(heard(), "start, click, finish");

    // A script that replaces the hook still reaches the native one.
    run("function bench:onWorkStart(t) heard[#heard + 1] = 'script' return self:cpp_onWorkStart(t) end");
    EXPECT_TRUE(run("return bench:onWorkStart(task) == false").toBool());
    EXPECT_EQ(heard(), "script, start");
    // The class table is untouched by the instance override.
    EXPECT_TRUE(run("local c = getClass('Object') return c.onWorkStart == c.cpp_onWorkStart").toBool());
    // With a nil task the native hook answers false and notes nothing, which is why the next check
    // expects an empty string.
    EXPECT_TRUE(run("return bench:cpp_onWorkStart(nil) == false").toBool()) << "no task: nothing runs";
    EXPECT_EQ(heard(), "");
}

// Cases run in order on one bench, so each script overwrites what the earlier ones set on it.
TEST_F(ObjectWorkTest, PerFrameHooksCallTheScriptWhenItHoldsATrueValue) {
    SmartPtr<WorkBench> bench(new WorkBench());
    auto task = std::make_shared<WorkTask>();
    setGlobal("bench", bench->getLuaTable());
    struct Case {
        const char* script;  // run before the frames; "" for none
        int dt;
        bool work, taskAnswer;
        const char* heard;
    };
    // Trace: with no script the native defaults answer. Update gives dt > 20, and task gives true.
    // false and nil are not true values, so the natives still run. Script functions replace the
    // natives: onWorkUpdate returns t ~= nil, which is true, and onTaskUpdate returns nil, which
    // is false. 5 and 'x' are true values but not functions, so both hooks answer false and
    // nothing is noted.
    const std::vector<Case> cases = {
        {"", 16, false, true, "update 16, task 16"},
        {"", 40, true, true, "update 40, task 40"},
        {"bench.onWorkUpdate = false bench.onTaskUpdate = nil", 16, false, true, "update 16, task 16"},
        {"function bench:onWorkUpdate(t, dt) heard[#heard + 1] = 'w ' .. dt return t ~= nil end "
         "function bench:onTaskUpdate(t, dt) heard[#heard + 1] = 't ' .. dt return nil end",
         7, true, false, "w 7, t 7"},
        {"bench.onWorkUpdate = 5 bench.onTaskUpdate = 'x'", 16, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // An empty script does nothing, so the first two cases see the natives.
        run(c.script);
        EXPECT_EQ(bench->onWorkUpdate(*task, c.dt), c.work);
        EXPECT_EQ(bench->onTaskUpdate(*task, c.dt), c.taskAnswer);
        EXPECT_EQ(heard(), c.heard);
    }
}

TEST_F(ObjectWorkTest, AWorkStartRecordsTheStockSequenceWhileTheNamedObjectIsShort) {
    auto profile = std::make_shared<SequenceProfile>("p");
    SmartPtr<Object> worker = object("name = 'counter', notifyObjectId = 'shelf'");
    auto task = std::make_shared<WorkTask>();
    // No level or profile exists yet, but the start still answers true.
    EXPECT_TRUE(worker->onWorkStart(*task)) << "without a level or profile nothing is recorded";
    gridLevel();
    // getDifficultyValue returns its input, so the cases below read against the shelf's
    // initialMaxStock of 5.
    run("function level:getDifficultyValue(v) return v end");
    app.setProfile(profile);
    SmartPtr<Object> shelf = object("name = 'shelf', initialMaxStock = 5");
    // The shelf is put into the level's game layer, so the level holds the object that
    // notifyObjectId names.
    level->getGameLayer()->addChild(shelf.get());
    struct Case {
        int display;
        bool recorded;
    };
    // Stock 5 equals the maximum, so nothing is recorded. Stock 4 is short, so "Stock" plus the
    // worker's name is recorded. Stock 7 is above the maximum, so nothing is recorded.
    for (const Case& c : {Case{5, false}, Case{4, true}, Case{7, false}}) {
        shelf->setStock(c.display);
        // Cleared for each case, so each compares only its own record.
        profile->sequences.clear();
        EXPECT_TRUE(worker->onWorkStart(*task));
        EXPECT_EQ(profile->sequences, c.recorded ? std::vector<std::string>{"Stockcounter"} : std::vector<std::string>{})
            << c.display;
    }
    // No such object: nothing.
    worker->getLuaTable()["notifyObjectId"] = "nobody";
    profile->sequences.clear();
    EXPECT_TRUE(worker->onWorkStart(*task));
    EXPECT_TRUE(profile->sequences.empty());
    // The profile is dropped so the application does not carry it into later tests.
    app.setProfile(nullptr);
}

TEST_F(ObjectWorkTest, TasksAreGivenToTheActorThroughTheTaskSystem) {
    SmartPtr<WorkBench> loose(new WorkBench());
    auto early = std::make_shared<Task>();
    // Without a task system the task is handed straight back, with the object set as its actor.
    EXPECT_EQ(loose->addTask(early), early) << "without a task system the task comes back";
    EXPECT_EQ(early->getActor(), loose.get());
    // A null task gives null back.
    EXPECT_EQ(loose->addTask(nullptr), nullptr);
    EXPECT_FALSE(loose->hasActorTasks()) << "no level: false";
    EXPECT_EQ(loose->workTaskCount(), 0);
    EXPECT_EQ(loose->pendingWorkTaskWithCount(), 0);

    gridLevel();
    SmartPtr<TaskSystem> system(new TaskSystem());
    level->setTaskSystem(system.get());
    SmartPtr<WorkBench> actor(new WorkBench()), station(new WorkBench());
    // The object finds the task system through the level, not through a field of its own.
    EXPECT_EQ(actor->getTaskSystem(), system.get());

    auto pending = workAt(station.get(), nullptr);
    // The task was built with no actor, so addTask makes the adding object its actor and queues
    // the task as pending.
    actor->addTask(pending);
    EXPECT_EQ(pending->getActor(), actor.get());
    EXPECT_EQ(system->pendingTasks().size(), 1u);
    EXPECT_TRUE(actor->hasActorTasks()) << "a pending task counts";
    EXPECT_FALSE(station->hasActorTasks());
    // pendingWorkTaskWithCount counts from the actor's side (1). workTaskCount is keyed on the
    // work object: the station counts 1, and the actor counts 0 although it holds the task.
    EXPECT_EQ(actor->pendingWorkTaskWithCount(), 1);
    EXPECT_EQ(station->workTaskCount(), 1);
    EXPECT_EQ(actor->workTaskCount(), 0) << "work at another object";

    actor->refuse = true;
    auto refused = std::make_shared<Task>();
    // A refused task is still returned to the caller. The unchanged pending count of 1 shows it
    // never reached the system.
    EXPECT_EQ(actor->addTask(refused), refused) << "a refused task still comes back";
    EXPECT_EQ(system->pendingTasks().size(), 1u);
    actor->refuse = false;

    // Taking a task: accepting tasks, and being its actor.
    EXPECT_TRUE(actor->canTakeTask(*pending));
    // The station accepts tasks but is not this task's actor, so it cannot take it.
    EXPECT_FALSE(station->canTakeTask(*pending));
    actor->setAcceptingTasks(false);
    // Its own actor is turned away too once it stops accepting tasks.
    EXPECT_FALSE(actor->canTakeTask(*pending));
    actor->setAcceptingTasks(true);
}

TEST_F(ObjectWorkTest, ALockedActorStepsItsTasksOnlyWhileTheLevelLetsLockedActorsWork) {
    gridLevel();
    SmartPtr<TaskSystem> system(new TaskSystem());
    level->setTaskSystem(system.get());
    SmartPtr<Object> actor = object();
    struct Row {
        bool locked, always, started;
    };
    // A free actor starts the task. A locked actor leaves it pending unless the level lets locked
    // actors work. "always" alone changes nothing for a free actor.
    for (const Row& row : {Row{false, false, true}, Row{true, false, false}, Row{true, true, true},
                           Row{false, true, true}}) {
        SCOPED_TRACE(std::string(row.locked ? "locked" : "free") + (row.always ? ", always" : ""));
        level->setAlwaysExecuteActorTasks(row.always);
        // Declared inside the loop so each row holds its own handle. Free rows leave it empty.
        LockHandle animation;
        if (row.locked) animation = actor->lock();
        auto task = std::make_shared<Task>(-1);
        actor->addTask(task);
        actor->tick(16);
        // A started task moves from the system's pending queue into the actor's own list, so the
        // two counts always mirror each other.
        EXPECT_EQ(actor->getTasks().size(), row.started ? 1 : 0);
        EXPECT_EQ(system->pendingTasks().size(), row.started ? 0 : 1);
        // Both the actor's list and the system's queue are cleared, so the next row starts with no
        // tasks anywhere.
        actor->cancelTasks();
        system->cancelTasksFor(actor.get(), false);
    }
}

TEST_F(ObjectWorkTest, TheTaskListDropsDeadEntriesAndCancelsOverACopy) {
    gridLevel();
    SmartPtr<TaskSystem> system(new TaskSystem());
    level->setTaskSystem(system.get());
    SmartPtr<Object> actor = object();
    auto a = workAt(actor.get(), actor.get());
    auto b = std::make_shared<Task>();
    auto gone = std::make_shared<Task>();
    actor->appendTask(a);
    actor->appendTask(gone);
    actor->appendTask(b);
    // a is appended twice, so the list holds four entries: a, gone, b, a.
    actor->appendTask(a);
    EXPECT_TRUE(actor->hasWorkTask());
    // This drops the only strong reference, so the list's entry for gone no longer locks to a
    // task.
    gone.reset();
    // Removing a takes both of its entries and the dead one with them, leaving only b out of the
    // four.
    actor->removeTask(a.get());
    ASSERT_EQ(actor->getTasks().size(), 1u) << "every entry of the task and every dead one";
    EXPECT_EQ(actor->getTasks()[0].lock(), b);
    // b is a plain Task, so no work task remains.
    EXPECT_FALSE(actor->hasWorkTask());

    actor->appendTask(a);
    // Cancelling empties the list and marks every task it held obsolete, including a, which was
    // appended again.
    actor->cancelTasks();
    EXPECT_TRUE(actor->getTasks().empty());
    EXPECT_TRUE(a->isObsolete());
    EXPECT_TRUE(b->isObsolete());
}

TEST_F(ObjectWorkTest, ScriptsMoveObjectsBetweenGroups) {
    SmartPtr<Object> a = object("name = 'a'"), b = object("name = 'b'"), c = object("name = 'c'");
    setGlobal("a", a->getLuaTable());
    setGlobal("b", b->getLuaTable());
    setGlobal("c", c->getLuaTable());
    // nil arguments are ignored, so the group holds exactly a, b and c.
    run("a:addObjectToController(b) a:addObjectToController(c) a:addObjectToController(nil)");
    EXPECT_EQ(a->getController(), b->getController());
    EXPECT_EQ(a->getController(), c->getController());
    ASSERT_EQ(a->getController()->members().size(), 3u);
    // c asks, but b is the one that leaves. The nil call changes nothing, so 3 becomes 2.
    run("c:removeObjectFromController(b) c:removeObjectFromController(nil)");
    EXPECT_EQ(a->getController()->members().size(), 2u) << "the object given leaves; the caller plays no part";
    EXPECT_NE(b->getController(), a->getController()) << "a group of its own on next use";
    // b, now outside a's group, leads a group of its own.
    EXPECT_EQ(b->getController()->leader(), b.get());
    // The setting on a reaches c, which is still in its group, but not b.
    run("a.clickable = true");
    EXPECT_TRUE(c->clickable());
    EXPECT_FALSE(b->clickable());
}

TEST_F(ObjectWorkTest, TheReservedCellIsReplacedAsAWhole) {
    SmartPtr<Object> o = object();
    setGlobal("o", o->getLuaTable());
    run("o.positionLock = { 40, 40 }");
    // Without a level there is no grid, so no cell is reserved.
    EXPECT_EQ(o->getPositionLock(), nullptr) << "no level: no cell";
    gridLevel();
    run("o.positionLock = { 40, 40 }");
    // The cell is reserved but not occupied, so reservation and occupancy are counted apart.
    EXPECT_EQ(reserved(1, 1), 1);
    EXPECT_EQ(occupied(1, 1), 0);
    // The keyed form is read too. Setting a new cell frees (1,1) before reserving (3,1), so the
    // object never holds two cells.
    run("o.positionLock = { x = 100, y = 40 }");
    EXPECT_EQ(reserved(1, 1), 0);
    EXPECT_EQ(reserved(3, 1), 1);
    // A value that names no cell clears the reservation instead of keeping the old cell.
    run("o.positionLock = true");
    EXPECT_EQ(o->getPositionLock(), nullptr) << "no cell: the reservation goes";
    EXPECT_EQ(reserved(3, 1), 0);
    run("o.positionLock = { 40, 40 }");
    // Dropping the last reference to the object gives its reserved cell back to the grid.
    o = nullptr;
    EXPECT_EQ(reserved(1, 1), 0) << "given back with the object";
}

TEST_F(ObjectWorkTest, TheClockStandsUnderTheObjectOrInTheLevelAndFadesOut) {
    SmartPtr<Object> o = object("x = 200, y = 100, clockPos = { 10, -40 }");
    auto timer = std::make_shared<Timer>(6000);
    o->showClock(timer);
    SmartPtr<ClockSprite> first(o->getClock());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getParent(), o.get());
    // Under the object, clockPos is used as the offset from the object.
    EXPECT_EQ(first->getPosition(), PointF(10, -40));
    o->removeClock();
    EXPECT_EQ(o->getClock(), nullptr);
    EXPECT_TRUE(first->isObsolete()) << "without a level the clock goes at once";

    gridLevel();
    o->setClockInLevel(true);
    o->showClock(timer);
    SmartPtr<ClockSprite> second(o->getClock());
    EXPECT_EQ(second->getParent(), level->getGameLayer());
    // In the level, clockPos is added to the object's position: (200 + 10, 100 - 40) = (210, 60).
    EXPECT_EQ(second->getPosition(), PointF(210, 60));
    o->showClock(timer);
    EXPECT_NE(o->getClock(), second.get()) << "a new clock replaces the old one";
    EXPECT_FALSE(second->isObsolete()) << "which fades out first";
    // After 150 the old clock's alpha is halfway (0.5). After another 150 it is gone, so the fade
    // runs for 300 in all.
    level->getAnimationRoot()->tickChildren(150, 1);
    EXPECT_NEAR(second->color.a, 0.5f, 1e-3);
    EXPECT_FALSE(second->isObsolete());
    level->getAnimationRoot()->tickChildren(150, 2);
    EXPECT_TRUE(second->isObsolete());
}

TEST_F(ObjectWorkTest, TheClockHandTurnsOnceAndTheFillGrowsOverTheTimersDuration) {
    const float turn = 6.2831853f;
    struct Case {
        int duration, elapsed;
        float rotation, fill;
    };
    // 1500 of 6000 is a quarter: the hand is at turn/4 and the fill at 0.25. Elapsed past the
    // duration stops at one turn and full fill. A duration of 0 or -1 reads as done. Nothing
    // elapsed leaves both at 0.
    for (const Case& c : {Case{6000, 1500, turn / 4, 0.25f}, Case{6000, 9000, turn, 1}, Case{0, 0, turn, 1},
                          Case{-1, 50, turn, 1}, Case{6000, 0, 0, 0}}) {
        auto timer = std::make_shared<Timer>(c.duration);
        timer->update(c.elapsed);
        SmartPtr<ClockSprite> clock(new ClockSprite(0, 0, timer));
        // The fill is only set on the first tick, so a new clock shows nothing even if its timer
        // has run.
        EXPECT_EQ(clock->getFill()->getProgress(), 0.0f) << "nothing of the fill shows before the first frame";
        clock->tick(16);
        EXPECT_NEAR(clock->getPointer()->rotation, c.rotation, 1e-4) << c.duration << " " << c.elapsed;
        EXPECT_NEAR(clock->getFill()->getProgress(), c.fill, 1e-6) << c.duration << " " << c.elapsed;
        // A fill that stays at 0 is not marked dirty. Only a changed value asks for a new reveal.
        EXPECT_EQ(clock->getFill()->isDirty(), c.fill != 0) << "a new reveal only for a new value";
        // The hand lies over the fill.
        EXPECT_EQ(clock->getFirstChild(), clock->getFill());
        EXPECT_EQ(clock->getFill()->getNextSibling(), clock->getPointer());
    }
    // Wherever it stands, a clock stands on the same floor line.
    SmartPtr<ClockSprite> high(new ClockSprite(0, 100, nullptr)), low(new ClockSprite(0, 400, nullptr));
    EXPECT_EQ(high->getWorldFloor(), low->getWorldFloor());
}

TEST_F(ObjectWorkTest, ADiseaseIsMadeFromItsSetupAndReplacedAsAWhole) {
    SmartPtr<Object> o = object();
    setGlobal("o", o->getLuaTable());
    EXPECT_TRUE(run("return o.disease == nil").toBool());
    // createDisease builds the disease from the setup table, stores it as o.disease, and returns
    // it.
    EXPECT_TRUE(run("local d = o:createDisease({ steps = 3 }) return d == o.disease and d.steps == 3").toBool());
    std::weak_ptr<Disease> first = o->getDisease();
    run("o:createDisease({ steps = 1 })");
    // The weak pointer expiring shows nothing else kept the replaced disease alive.
    EXPECT_TRUE(first.expired()) << "the earlier one is released";
    run("o:removeDisease()");
    EXPECT_EQ(o->getDisease(), nullptr);
}

TEST_F(ObjectWorkTest, TheWorkCharacterIsTheLevelsHero) {
    SmartPtr<Object> o = object();
    setGlobal("o", o->getLuaTable());
    // Without a level there is no hero, so the call gives nil.
    EXPECT_TRUE(run("return o:cpp_getWorkCharacter() == nil").toBool());
    gridLevel();
    SmartPtr<Character> hero(new Character());
    level->setHero(hero.get());
    // Once the level has a hero, that hero is the work character, from C++ and from Lua alike.
    EXPECT_EQ(o->cpp_getWorkCharacter(), hero.get());
    EXPECT_TRUE(run("return o:cpp_getWorkCharacter() == hero").toBool());
}

}  // namespace
