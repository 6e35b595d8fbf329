// The task system: one task of an actor at a time from the actor's tick,
// the next a frame later; the start, finish and cancel protocol with its
// callbacks in order; refusals (a listed task is not offered to its actor
// again); actors held by a story animation; the walk before a task whose
// work target lies elsewhere; cancelling, aborting and the queries; a task
// that ends only once; the running list copied for the level; the
// story-skip flag.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/world/characters/character.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/world/stations/station.h"
#include "script/lua_binding.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

// A task that may refuse its start and ends another task when it ends.
class RefusingTask : public Task {
public:
    bool onStart() override { return accept; }
    void onFinish() override {
        ++finished;
        if (system && other) system->finishTask(other, other->getActor());
    }
    bool accept = true;
    int finished = 0;
    TaskSystem* system = nullptr;
    std::shared_ptr<Task> other;
};

// A task that counts how often an actor was asked to take it, and may list
// itself in the system while its actor is asked (as a script's answer may).
class CountedTask : public Task {
public:
    bool onAdd() override {
        ++offered;
        if (const std::shared_ptr<Task> task = listsItself.lock()) {
            listsItself.reset();
            system->addTask(task);
        }
        return true;
    }
    int offered = 0;
    TaskSystem* system = nullptr;
    std::weak_ptr<Task> listsItself;
};

// A task done at a place.
class TaskAtPlace : public Task {
public:
    Target getWorkTarget() override { return place; }
    Target place = Target::ofNode(nullptr);
};

using TaskSystemTest = TasksFixture::Test;

TEST_F(TaskSystemTest, AnActorsTasksStartOneAfterTheOtherEachAFrameAfterThePreviousEnded) {
    Object* nurse = actor("nurse");
    const auto first = task("first"), second = task("second", 16), front = task("front");
    for (const auto& t : {first, second}) EXPECT_EQ(nurse->addTask(t), t);
    front->setActor(nurse);
    EXPECT_TRUE(system->addTaskAtFront(front));

    const char* expected[] = {
        "nurse.onTaskAssigned front | system.onTaskStart front | nurse.onTaskStart front",
        "nurse.onTaskFinishing front | system.onTaskFinish front | nurse.onTaskFinished front",
        "nurse.onTaskAssigned first | system.onTaskStart first | nurse.onTaskStart first",
        "nurse.onTaskFinishing first | system.onTaskFinish first | nurse.onTaskFinished first",
        "nurse.onTaskAssigned second | system.onTaskStart second | nurse.onTaskStart second",
        "nurse.onTaskFinishing second | system.onTaskFinish second | nurse.onTaskFinished second",
        "",
    };
    for (const char* frame : expected) {
        nurse->tick(16);
        EXPECT_EQ(takeLog(), frame);
    }
    EXPECT_TRUE(system->pendingTasks().empty());
    EXPECT_TRUE(system->runningTasks().empty());
    EXPECT_TRUE(nurse->getTasks().empty());
    for (const auto& t : {first, second, front}) EXPECT_TRUE(t->isDone() && t->isObsolete()) << t->getName().c_str();
}

TEST_F(TaskSystemTest, ARefusedStartIsCancelledAndTheNextPendingTaskTriedInTheSameFrame) {
    Object* nurse = actor("nurse");
    auto refusedByTask = task<RefusingTask>("own");
    refusedByTask->accept = false;
    nurse->addTask(refusedByTask);
    nurse->addTask(task("refused"));
    nurse->addTask(task("taken"));
    run("local watched = taskSystem.onTaskStart\n"
        "taskSystem.onTaskStart = function(self, t) watched(self, t) return t.name == 'refused' end");
    nurse->tick(16);
    EXPECT_EQ(takeLog(),
              "nurse.onTaskAssigned own | system.onTaskStart own | nurse.onTaskCancel own | system.onTaskCancel own"
              " | nurse.onTaskAssigned refused | system.onTaskStart refused | nurse.onTaskCancel refused"
              " | system.onTaskCancel refused"
              " | nurse.onTaskAssigned taken | system.onTaskStart taken | nurse.onTaskStart taken");
    ASSERT_EQ(system->runningTasks().size(), 1);
    EXPECT_EQ(system->runningTasks()[0]->getName(), "taken");
    EXPECT_TRUE(system->pendingTasks().empty());
    EXPECT_TRUE(refusedByTask->isDone() && refusedByTask->hasEnded());
}

TEST_F(TaskSystemTest, CancellingAnActorsTasksTakesThePendingOnesFirstThenItsOwn) {
    Object* nurse = actor("nurse");
    Object* porter = actor("porter");
    const auto started = task("started", -1);
    nurse->addTask(started);
    nurse->tick(16);
    nurse->addTask(task("p1"));
    nurse->addTask(task("p2"));
    porter->addTask(task("other"));
    takeLog();

    run("taskSystem:cancelAllTasksFor(nurse)");
    EXPECT_EQ(takeLog(),
              "nurse.onTaskCancel p1 | system.onTaskCancel p1 | nurse.onTaskCancel p2 | system.onTaskCancel p2"
              " | nurse.onTaskCancel started | system.onTaskCancel started");
    EXPECT_TRUE(system->runningTasks().empty());
    ASSERT_EQ(system->pendingTasks().size(), 1) << "the porter's task stays";
    EXPECT_TRUE(nurse->getTasks().empty());
    run("taskSystem:cancelAllTasksFor(nil) taskSystem:cancelTask(nil) taskSystem:abortWorkTasksFor(nil, nil)");
    EXPECT_EQ(takeLog(), "");

    // Cancelled while pending: never started.
    const auto pending = system->pendingTasks()[0];
    setGlobal("t", pending->getLuaTable());
    run("taskSystem:cancelTask(t)");
    EXPECT_EQ(takeLog(), "porter.onTaskCancel other | system.onTaskCancel other");
    frames(porter, 3);
    EXPECT_EQ(takeLog(), "");

    // Only walks.
    nurse->addTask(task("stays"));
    const auto walk = std::make_shared<WalkToTask>(Target(5, 5), true, 4);
    walk->setName("walk");
    nurse->addTask(walk);
    system->cancelTasksFor(nurse, true);
    EXPECT_EQ(takeLog(), "nurse.onTaskCancel walk | system.onTaskCancel walk");
    EXPECT_EQ(system->pendingTasks().size(), 1);
}

TEST_F(TaskSystemTest, ATaskEndsOnceAndATaskThatEndedOrIsListedIsNotTakenAgain) {
    Object* nurse = actor("nurse");
    const auto done = task("done");
    nurse->addTask(done);
    frames(nurse, 2);
    takeLog();
    setGlobal("done", done->getLuaTable());
    run("taskSystem:cancelTask(done)");
    EXPECT_EQ(takeLog(), "") << "a finished task is not cancelled";
    EXPECT_FALSE(system->addTask(done));
    EXPECT_TRUE(run("return taskSystem:addTask(done) == nil").toBool());

    const auto listed = task<CountedTask>("listed", -1);
    nurse->addTask(listed);
    setGlobal("listed", listed->getLuaTable());
    EXPECT_TRUE(run("return taskSystem:addTask(listed) == nil and taskSystem:addTaskAtFront(listed) == nil").toBool());
    nurse->tick(16);
    EXPECT_FALSE(system->addTask(listed)) << "running";
    EXPECT_EQ(system->pendingTasks().size(), 0);
    EXPECT_EQ(listed->offered, 1) << "a listed task is refused before its actor is asked again";

    // A callback that cancels the finishing task does not stop its finish.
    listed->setDuration(0);
    run("nurse.onTaskFinishing = function(self, t) log[#log + 1] = 'finishing' taskSystem:cancelTask(t) end");
    takeLog();
    nurse->tick(16);
    EXPECT_EQ(takeLog(), "finishing | system.onTaskFinish listed | nurse.onTaskFinished listed");

    // A callback that cancels the starting task ends its start there.
    auto cancelled = task<RefusingTask>("cancelled", -1);
    nurse->addTask(cancelled);
    run("nurse.onTaskAssigned = function(self, t) log[#log + 1] = 'assigned' taskSystem:cancelTask(t) end");
    nurse->tick(16);
    EXPECT_EQ(takeLog(), "assigned | nurse.onTaskCancel cancelled | system.onTaskCancel cancelled");
    EXPECT_TRUE(system->runningTasks().empty()) << "the start does not run on";
    EXPECT_TRUE(nurse->getTasks().empty());
    EXPECT_EQ(cancelled->finished, 0);

    // Listed while its actor was asked: listed once.
    const auto relisted = task<CountedTask>("relisted", -1);
    relisted->setActor(nurse);
    relisted->system = system.get();
    relisted->listsItself = relisted;
    EXPECT_FALSE(system->addTask(relisted)) << "listed by the answer";
    EXPECT_EQ(relisted->offered, 2);
    ASSERT_EQ(system->pendingTasks().size(), 1);
    EXPECT_EQ(system->pendingTasks()[0], relisted);
}

TEST_F(TaskSystemTest, TheActorWalksToATaskThatIsDoneElsewhereFirst) {
    Character* nurse = add<Character>("nurse", 10, 20);
    Object* desk = add<Object>("desk", 300, 300);
    desk->setWorkPosition(PointF(40, 20));
    struct Case {
        const char* name;
        Target place;
        bool walks;
    } cases[] = {
        {"here", Target(10, 20), false},
        {"a unit off", Target(11, 20), true},
        {"at the desk", Target::ofNode(desk), true},
        {"nowhere", Target::ofNode(nullptr), false},
        {"nothing", Target(), false},
    };
    for (const Case& c : cases) {
        nurse->setPosition(PointF(10, 20));
        auto t = task<TaskAtPlace>(c.name, -1);
        t->place = c.place;
        nurse->addTask(t);
        nurse->tick(16);
        ASSERT_EQ(system->runningTasks().size(), 1) << c.name;
        const bool walking = dynamic_cast<WalkToTask*>(system->runningTasks()[0].get()) != nullptr;
        EXPECT_EQ(walking, c.walks) << c.name;
        if (walking) {
            EXPECT_EQ(system->pendingTasks().size(), 1) << c.name << ": waits for the walk";
            frames(nurse, 8);
            EXPECT_EQ(nurse->getPosition(), c.place.getPosition()) << c.name;
            EXPECT_EQ(system->runningTasks()[0], t) << c.name << ": starts after it";
        }
        system->cancelTasksFor(nurse, false);
    }
    takeLog();

    // Scripts give a walk its target as any value a target is made from.
    const auto walk = task<WalkToTask>("walk");
    setGlobal("walk", walk->getLuaTable());
    run("walk.target = 'desk'");
    EXPECT_EQ(walk->getTarget().getObject(), desk);
    run("walk.target = { 5, 6 }");
    EXPECT_EQ(walk->getTarget().getPosition(), PointF(5, 6));
}

// A character seated in a station as its child stands where the station's
// work target is: the work there starts without a walk, which would take
// it out of the station. The place is compared in the room's coordinates,
// not the station's nor the screen's (the room is shifted on the screen).
TEST_F(TaskSystemTest, ACharacterSeatedInAStationAsItsChildIsWorkedWhereItSits) {
    Station::registerLuaClass(&app.lua());
    level->getGameLayer()->setPosition(PointF(50, 30));
    struct Case {
        const char* name;
        PointF workPos;  // of the station, in the room
        bool walks;
    } cases[] = {
        {"where it sits", PointF(340, 320), false},
        {"a unit off", PointF(341, 320), true},
        {"at the station's own place", PointF(300, 300), true},
    };
    for (const Case& c : cases) {
        Station* bed = add<Station>("bed", 300, 300);
        Character* ann = add<Character>("ann", 340, 320);
        bed->place(ann);
        GameNode::reparentKeepingPosition(bed, ann);
        ASSERT_EQ(ann->getPosition(), PointF(40, 20)) << c.name << ": seated relatively";
        bed->setWorkPosition(c.workPos);
        auto work = std::make_shared<WorkTask>(bed, Target::ofNode(bed));
        work->setDuration(-1);
        ann->addTask(work);
        ann->tick(16);
        ASSERT_EQ(system->runningTasks().size(), 1) << c.name;
        EXPECT_EQ(system->runningTasks()[0] == work, !c.walks) << c.name;
        EXPECT_EQ(ann->getStation() == bed, !c.walks) << c.name << ": a walk leaves the station";
        system->cancelTasksFor(ann, false);
    }
    takeLog();
}

// A station takes no tasks of its own: work given to it stays pending
// until a script lets it take tasks ("acceptingTasks"). Then it works by
// itself where it stands; a work place elsewhere asks for a walk that an
// object that is no character cannot make, and the work starts where it is.
TEST_F(TaskSystemTest, AStationWorksByItselfOnlyOnceAScriptLetsItTakeTasks) {
    Station::registerLuaClass(&app.lua());
    for (const PointF workPos : {PointF(300, 300), PointF(340, 320)}) {
        Station* bench = add<Station>("bench", 300, 300);
        setGlobal("bench", bench->getLuaTable());
        run("watch(bench, 'bench')");
        bench->setWorkPosition(workPos);
        auto work = std::make_shared<WorkTask>(bench, Target::ofNode(bench));
        work->setName("work");
        work->setDuration(-1);
        bench->addTask(work);
        frames(bench, 2);
        EXPECT_TRUE(system->runningTasks().empty());
        EXPECT_EQ(system->pendingTasks().size(), 1) << "a station takes no tasks by itself";
        run("bench.acceptingTasks = true");
        bench->tick(16);
        ASSERT_EQ(system->runningTasks().size(), 1);
        EXPECT_EQ(system->runningTasks()[0], work);
        EXPECT_EQ(bench->getPosition(), PointF(300, 300));
        const std::string refusedWalk =
            "bench.onTaskAssigned  | system.onTaskStart  | bench.onTaskCancel  | system.onTaskCancel  | ";
        EXPECT_EQ(takeLog(), (workPos == PointF(300, 300) ? "" : refusedWalk) +
                                 "bench.onTaskAssigned work | system.onTaskStart work | bench.onTaskStart work");
        system->cancelTasksFor(bench, false);
        takeLog();
    }
}

TEST_F(TaskSystemTest, AnActorThatTakesNoTasksOrRunsAScriptedOneKeepsItsPendingTasks) {
    Object* nurse = actor("nurse");
    nurse->setAcceptingTasks(false);
    const auto waiting = task("waiting");
    nurse->addTask(waiting);
    frames(nurse, 3);
    EXPECT_EQ(system->pendingTasks().size(), 1);
    EXPECT_FALSE(run("return taskSystem:hasAnyTaskFor(nurse)").toBool());
    EXPECT_FALSE(system->hasFlowBreakingPendingTaskFor(nurse));
    nurse->setAcceptingTasks(true);
    EXPECT_TRUE(run("return taskSystem:hasAnyTaskFor(nurse)").toBool());
    EXPECT_TRUE(run("return taskSystem:hasFlowBreakingPendingTaskFor(nurse)").toBool());

    // A scripted task that a modifier tree runs blocks the actor.
    const auto scripted = task("scripted", -1);
    scripted->setScripted(true);
    ASSERT_TRUE(system->startTask(scripted, nurse));
    frames(nurse, 3, 1000);
    EXPECT_EQ(system->pendingTasks().size(), 1);
    EXPECT_EQ(scripted->getTimer()->time(), 0) << "stepped by its tree only";
    system->finishTask(scripted, nurse);
    takeLog();
    nurse->tick(16);
    EXPECT_EQ(takeLog(), "nurse.onTaskAssigned waiting | system.onTaskStart waiting | nurse.onTaskStart waiting");
}

// A story animation holds its actors: their queued tasks wait for its end
// unless the level lets actors work through it ("alwaysExecuteActorTasks").
TEST_F(TaskSystemTest, AnActorInAStoryAnimationStartsNoQueuedTaskUnlessTheLevelAlwaysRunsThem) {
    Object* nurse = actor("nurse");
    struct Case {
        const char* what;
        bool inAnimation, always, started;
    } cases[] = {
        {"free", false, false, true},
        {"in an animation", true, false, false},
        {"in an animation on a level that always runs them", true, true, true},
    };
    for (const Case& c : cases) {
        level->setAlwaysExecuteActorTasks(c.always);
        if (c.inAnimation) system->newAnimation(run("return { name = 'scene' }"), run("return { nurse }"));
        nurse->addTask(task("waiting", -1));
        nurse->tick(16);
        EXPECT_EQ(system->runningTasks().size(), c.started ? 1 : 0) << c.what;
        EXPECT_EQ(system->pendingTasks().size(), c.started ? 0 : 1) << c.what;
        system->cancelTasksFor(nurse, false);
        system->removeAnimation("scene");
        system->tick(16);
        ASSERT_FALSE(system->isActorInAnimation(nurse)) << c.what;
    }
}

TEST_F(TaskSystemTest, NineHundredNinetyNineRefusalsAFrameLeaveTheNextTaskForTheNextFrame) {
    Object* nurse = actor("nurse");
    run("taskSystem.onTaskCancel = nil nurse.onTaskCancel = nil nurse.onTaskAssigned = nil");
    for (int i = 0; i < TaskSystem::kMaxStartAttempts; ++i) {
        auto refused = task<RefusingTask>("refused");
        refused->accept = false;
        nurse->addTask(refused);
    }
    const auto last = task("last", -1);
    nurse->addTask(last);
    nurse->tick(16);
    EXPECT_EQ(system->pendingTasks().size(), 1);
    EXPECT_TRUE(system->runningTasks().empty());
    nurse->tick(16);
    ASSERT_EQ(system->runningTasks().size(), 1);
    EXPECT_EQ(system->runningTasks()[0], last);
}

TEST_F(TaskSystemTest, StartingATaskThatMayNotBeSkippedEndsTheStorySkip) {
    Object* nurse = actor("nurse");
    for (bool skippable : {true, false}) {
        app.skipping = true;
        const auto t = task("t", -1);
        t->setSkippable(skippable);
        ASSERT_TRUE(system->startTask(t, nurse));
        EXPECT_EQ(app.skipping, skippable);
    }
    // While skipping, a scripted task's step asks its skip.
    app.skipping = true;
    const auto scripted = task("scripted", -1), plain = task("plain", -1);
    scripted->setScripted(true);
    EXPECT_TRUE(system->stepTask(*scripted, nurse, 16));
    EXPECT_FALSE(system->stepTask(*plain, nurse, 16));
    app.skipping = false;
    EXPECT_FALSE(system->stepTask(*scripted, nurse, 16));
    run("nurse.onTaskUpdate = function(self, t, dt) return dt == 16 end");
    EXPECT_TRUE(system->stepTask(*plain, nurse, 16)) << "the actor's word ends it";
    EXPECT_FALSE(system->stepTask(*plain, nurse, 17));
}

TEST_F(TaskSystemTest, QueriesCountFindAndAbortWorkTasks) {
    Object* nurse = actor("nurse");
    Object* porter = actor("porter");
    Object* desk = add<Object>("desk", 0, 0);
    Object* shelf = add<Object>("shelf", 0, 0);
    auto atDesk = task<WorkTask>("desk work", -1), atShelf = task<WorkTask>("shelf work", -1),
         pendingAtDesk = task<WorkTask>("desk later", -1), porterAtDesk = task<WorkTask>("porter work", -1);
    atDesk->setWorkObject(desk);
    atShelf->setWorkObject(shelf);
    pendingAtDesk->setWorkObject(desk);
    porterAtDesk->setWorkObject(desk);
    nurse->addTask(atDesk);
    nurse->tick(16);
    nurse->addTask(atShelf);
    nurse->addTask(pendingAtDesk);
    porter->addTask(porterAtDesk);
    nurse->addTask(std::make_shared<ResetTreatmentChainTask>());

    using std::placeholders::_1;
    EXPECT_EQ(system->countTasks(std::bind(&TaskSystem::isWorkTaskOn, _1, desk)), 3);
    EXPECT_EQ(system->countTasks(std::bind(&TaskSystem::isWorkTaskOn, _1, porter)), 0);
    EXPECT_EQ(system->countTasks(std::bind(&TaskSystem::isWorkTaskOfActor, _1, nurse)), 3);
    EXPECT_EQ(system->findRunningTask(std::bind(&TaskSystem::isWorkTaskOn, _1, desk)), atDesk);
    EXPECT_EQ(system->findPendingTask(std::bind(&TaskSystem::isWorkTaskOn, _1, desk)), pendingAtDesk);
    EXPECT_EQ(system->findRunningTask(std::bind(&TaskSystem::isWorkTaskOn, _1, shelf)), nullptr);
    EXPECT_THROW(system->countTasks(TaskSystem::Predicate()), std::bad_function_call);

    takeLog();
    setGlobal("desk", desk->getLuaTable());
    run("taskSystem:abortWorkTasksFor(nurse, desk)");
    EXPECT_EQ(takeLog(), "nurse.onTaskCancel desk later | system.onTaskCancel desk later"
                         " | nurse.onTaskCancel desk work | system.onTaskCancel desk work");
    EXPECT_EQ(system->countTasks(std::bind(&TaskSystem::isWorkTaskOn, _1, desk)), 1) << "the porter's";

    // Only the reset of the treatment chain is left for the porter...
    EXPECT_TRUE(system->hasFlowBreakingPendingTaskFor(nurse)) << "the shelf work";
    system->cancelTasksFor(porter, false);
    porter->addTask(std::make_shared<ResetTreatmentChainTask>());
    EXPECT_FALSE(system->hasFlowBreakingPendingTaskFor(porter));
    EXPECT_TRUE(system->hasAnyTaskFor(porter));
    EXPECT_FALSE(system->hasAnyTaskFor(nullptr));

    // ...and no list to search asks no predicate.
    SmartPtr<TaskSystem> empty(new TaskSystem());
    EXPECT_EQ(empty->countTasks(TaskSystem::Predicate()), 0);
}

// The pending tasks are found by actor through an index kept beside the
// list: it follows tasks put in front, tasks that leave, a pending task
// given to another actor (as a script may) and an actor that is gone.
TEST_F(TaskSystemTest, AnActorsPendingTasksAreFoundInOrderWhateverChangesHands) {
    Object* nurse = actor("nurse");
    Object* porter = actor("porter");
    auto later = task("later"), first = task("first"), handed = task("handed");
    nurse->addTask(later);
    first->setActor(nurse);
    system->addTaskAtFront(first);
    EXPECT_EQ(system->nextPendingFor(nurse), first);
    EXPECT_EQ(nurse->pendingWorkTaskWithCount(), 0) << "no work tasks";
    EXPECT_FALSE(porter->hasActorTasks());

    system->cancelTaskInternal(first, nurse);
    EXPECT_EQ(system->nextPendingFor(nurse), later);

    // Handed over while pending: now the porter's, no longer the nurse's.
    nurse->addTask(handed);
    later->setActor(porter);
    EXPECT_EQ(system->nextPendingFor(porter), later);
    EXPECT_EQ(system->nextPendingFor(nurse), handed);
    EXPECT_TRUE(porter->hasActorTasks());

    // A work task pending at the desk for the porter: counted for the porter.
    Object* desk = add<Object>("desk", 0, 0);
    auto work = task<WorkTask>("desk work", -1);
    work->setWorkObject(desk);
    porter->addTask(work);
    EXPECT_EQ(porter->pendingWorkTaskWithCount(), 1);
    EXPECT_EQ(nurse->pendingWorkTaskWithCount(), 0);

    // The nurse goes with a task still pending: nobody else is given it.
    level->getGameLayer()->removeChild(nurse);
    nurse = nullptr;
    Object* newcomer = actor("newcomer");
    EXPECT_EQ(system->nextPendingFor(newcomer), nullptr);
    EXPECT_EQ(system->nextPendingFor(porter), later);
    system->cancelTaskInternal(handed, nullptr);
    EXPECT_EQ(system->pendingTasks().size(), 2);
}

TEST_F(TaskSystemTest, ScriptsAddTasksMadeFromTheirValues) {
    actor("nurse");
    struct Case {
        const char* value;
        bool taken;
    } cases[] = {
        {"{ class = 'Task', name = 'made', actor = 'nurse', duration = 40 }", true},
        {"{ class = 'WorkTask', name = 'work' }", true},
        {"function() end", false},
        {"5", false},
        {"{ class = 'TaskGroup' }", false},
    };
    for (const Case& c : cases) {
        const std::string added = "return taskSystem:addTask(" + std::string(c.value) + ")";
        EXPECT_EQ(run(added).isTable(), c.taken) << c.value;
        const std::string front = "return taskSystem:addTaskAtFront(" + std::string(c.value) + ")";
        EXPECT_EQ(run(front).isTable(), c.taken) << c.value;
    }
    ASSERT_EQ(system->pendingTasks().size(), 4);
    EXPECT_EQ(system->pendingTasks()[0]->getName(), "work");
    EXPECT_EQ(system->pendingTasks()[3]->getName(), "work");
    const std::shared_ptr<Task> made = system->pendingTasks()[2];
    EXPECT_EQ(made->getName(), "made");
    EXPECT_EQ(made->getActor(), level->findObject("nurse", true));
    EXPECT_EQ(made->getDuration(), 40);
}

TEST_F(TaskSystemTest, ACallbackThatDropsTheTaskSystemLetsTheStartEndSoundly) {
    Object* nurse = actor("nurse");
    const auto first = task("first", -1);
    nurse->addTask(first);
    nurse->addTask(task("second"));
    setLuaFunction(LuaTableRef(app.lua().getGlobals(), LuaVar(&app.lua(), "dropTaskSystem")), [this]() {
        level->setTaskSystem(nullptr);
        system = nullptr;
    });
    run("nurse.onTaskAssigned = function(self, t) dropTaskSystem() log[#log + 1] = 'dropped' end");
    const WeakRef<TaskSystem> watch(system.get());
    nurse->tick(16);
    EXPECT_EQ(takeLog(), "dropped | system.onTaskStart first | nurse.onTaskStart first");
    EXPECT_FALSE(watch.alive()) << "gone once the step is over";
    EXPECT_EQ(nurse->getTaskSystem(), nullptr);
    EXPECT_EQ(first->getTaskSystem(), nullptr);
    frames(nurse, 2);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(TaskSystemTest, RunningTasksAreCopiedForTheLevel) {
    EXPECT_EQ(system->getName(), "TASKSYSTEM");
    auto first = std::make_shared<RefusingTask>(), second = std::make_shared<RefusingTask>(),
         refused = std::make_shared<RefusingTask>();
    refused->accept = false;
    EXPECT_TRUE(system->startTask(first, nullptr));
    EXPECT_FALSE(system->startTask(refused, nullptr));
    EXPECT_TRUE(refused->isObsolete());
    EXPECT_TRUE(system->startTask(second, nullptr));
    std::vector<std::shared_ptr<Task>> running = system->getRunningTasks();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0], first);
    EXPECT_EQ(running[1], second);

    // A task that ends another while the level walks the copy: both stay
    // alive until the walk is over.
    first->system = system.get();
    first->other = second;
    std::weak_ptr<Task> watchSecond = second;
    second.reset();
    system->finishTask(first, nullptr);
    first->other.reset();
    EXPECT_TRUE(system->runningTasks().empty());
    EXPECT_FALSE(watchSecond.expired()) << "the copy keeps it";
    running.clear();
    EXPECT_TRUE(watchSecond.expired());
    EXPECT_FALSE(system->isSkippable()) << "no scripted animation to skip";
}

}  // namespace

// An actor steps and starts its own tasks: once it has died (a patient who
// walked out, her last call started), nothing would, and the lists would
// keep its tasks for the rest of the level, one more for every patient.
// The system's next tick cancels them; a task never given an actor waits.
TEST_F(TaskSystemTest, TheTasksOfAnActorThatDiedAreCancelledAtTheNextTick) {
    const auto unassigned = task("unassigned");
    EXPECT_TRUE(system->addTask(unassigned));
    for (int i = 0; i < 50; ++i) {
        Object* patient = add<Object>("patient", 0, 0);
        patient->addTask(task("call", -1));
        patient->tick(16);
        patient->addTask(task("exit"));
        level->getGameLayer()->removeChild(patient);
    }
    EXPECT_EQ(system->runningTasks().size(), 50);
    takeLog();
    system->tick(16);
    EXPECT_TRUE(system->runningTasks().empty());
    ASSERT_EQ(system->pendingTasks().size(), 1);
    EXPECT_EQ(system->pendingTasks()[0], unassigned);
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += std::string(i ? " | " : "") + "system.onTaskCancel call";
    for (int i = 0; i < 50; ++i) expected += " | system.onTaskCancel exit";
    EXPECT_EQ(takeLog(), expected);
}
