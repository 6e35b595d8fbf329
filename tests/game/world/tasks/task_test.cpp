// The task: its timer, its Lua surface (duration, actor by object or name,
// the timer, the work target, "update"), its weak links to actor and task
// system, and tasks and task groups run by a modifier tree with the data's
// "condition" test.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "game/sprites/timer.h"
#include "game/world/characters/character.h"
#include "game/world/tasks/play_animation_task.h"
#include "game/world/tasks/walk_to_task.h"
#include "game/world/tasks/work_task.h"
#include "modifiers/anim_tree.h"
#include "support/test_support.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

// A task whose own step always ends it.
class EagerTask : public Task {
public:
    bool onUpdate(int) override { return true; }
};

class TaskTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        Timer::registerLuaClass(&app.lua());
        tree->setRootRecursive(tree);
    }
    // One pass of the animation tree.
    void pass(int dt) { tree->runPass(dt); }

    std::shared_ptr<AnimTree> tree = std::make_shared<AnimTree>();
};

TEST_F(TaskTest, APlainTaskWaitsForItsDuration) {
    struct Case {
        int duration;
        int step;
        int finishingStep;  // 0: never within ten steps
    } cases[] = {{0, 16, 1}, {1500, 500, 3}, {1500, 700, 3}, {-1, 1000, 0}};
    for (const Case& c : cases) {
        const auto t = task("t", c.duration);
        int finished = 0;
        for (int i = 1; i <= 10 && !finished; ++i)
            if (t->onUpdate(c.step)) finished = i;
        EXPECT_EQ(finished, c.finishingStep) << c.duration << " by " << c.step;
    }

    // Scripts give the duration as any number.
    const auto t = task<EagerTask>("eager");
    setGlobal("t", t->getLuaTable());
    struct Written {
        const char* lua;
        int duration;
    } written[] = {{"1500.9", 1500}, {"-1", -1}, {"1e12", INT_MAX}, {"-1e12", INT_MIN}, {"0/0", 0}, {"'250'", 250}};
    for (const Written& w : written) {
        run(std::string("t.duration = ") + w.lua);
        EXPECT_EQ(t->getDuration(), w.duration) << w.lua;
        EXPECT_EQ(run("return t.duration").toInt(), w.duration) << w.lua;
    }
    // The eager task's own frame step is another; its advance is the timer.
    run("t.duration = 100");
    EXPECT_FALSE(run("return t:update(60)").toBool());
    EXPECT_TRUE(run("return t:update(60)").toBool());
    EXPECT_EQ(dynamic_cast<Timer*>(run("return t.timer").toCppObject()), t->getTimer().get());
    EXPECT_EQ(t->getTimer()->time(), 120);
    EXPECT_TRUE(t->onUpdate(0));
}

// The Lua "update" runs the kind's own advance, as a frame of the task
// system does: a walk steps its walker, a work asks its object's work
// update, a played animation waits for the actor's cycles.
TEST_F(TaskTest, TheLuaUpdateRunsTheKindsOwnAdvance) {
    PlayAnimationTask::registerLuaClass(&app.lua());
    run("function level:getDifficultyValue(v) return v end");
    Character* nurse = add<Character>("nurse", 0, 0);
    setGlobal("nurse", nurse->getLuaTable());
    run("nurse.walkSpeed = 1000");
    Object* desk = actor("desk", 300, 0);
    run("desk.onWorkUpdate = function(self, task, dt) return dt >= 50 end");
    const auto walk = std::make_shared<WalkToTask>(Target(100, 0), false, WalkToTask::kNoDirection);
    walk->setActor(nurse);
    ASSERT_TRUE(walk->onStart());
    const auto work = std::make_shared<WorkTask>(desk, Target::ofNode(nullptr));
    work->setActor(nurse);
    const auto bow = task<PlayAnimationTask>("bow");
    bow->setActor(desk);
    bow->setWait(true);
    struct Case {
        const char* what;
        std::shared_ptr<Task> task;
        int duration;
        std::function<void()> before;
        int dt;
        bool over;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {"half the walk", walk, 10000, [] {}, 50, false, [&] { return nurse->getPosition() == PointF(50, 0); }},
        {"the rest of the walk", walk, 10000, [] {}, 60, true, [&] { return nurse->getPosition() == PointF(100, 0); }},
        {"work the desk calls unfinished", work, 10000, [] {}, 20, false, [] { return true; }},
        {"work the desk calls done", work, 10000, [] {}, 50, true, [] { return true; }},
        {"its time passed, the desk still bowing", bow, 0, [&] { desk->currentAnimation().setCycles(2); }, 16, false,
         [] { return true; }},
        {"the bow played", bow, 0, [&] { desk->currentAnimation().setCycles(0); }, 16, true, [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.task->setDuration(c.duration);
        c.before();
        setGlobal("t", c.task->getLuaTable());
        EXPECT_EQ(run("return t:update(" + std::to_string(c.dt) + ")").toBool(), c.over);
        EXPECT_TRUE(c.check());
    }
}

// A task that starts a counted animation on its actor and has the cursor
// come over it.
class CountedAnimationTask : public Task {
public:
    bool onStart() override {
        getActor()->currentAnimation().setCycles(2);
        getActor()->setHighlightState(1);
        return true;
    }
};

// An object's frame runs its tasks before its glow and its idle timer:
// both see what the tasks did in the same frame. The animation a task
// starts holds the idle delay from that frame on, and the glow the task
// asked for begins to rise at once.
TEST_F(TaskTest, TheActorsTasksRunBeforeItsGlowAndIdleTimer) {
    Object* nurse = actor("nurse");
    run("function level:getDifficultyValue(v) return v end");
    run("nurse.idleAnimTimeoutMin = 100 nurse.idleAnimTimeoutMax = 100 nurse.playIdleAnimations = true");
    nurse->resetIdleTimer();
    nurse->tick(40);
    EXPECT_EQ(nurse->getIdleTimer().time(), 40) << "no animation yet: the delay counts";
    EXPECT_FLOAT_EQ(nurse->getHighlightAlpha(), 0.0f);
    nurse->addTask(task<CountedAnimationTask>("bow", -1));
    nurse->tick(40);
    EXPECT_EQ(nurse->currentAnimation().getCycles(), 2) << "the task started";
    EXPECT_EQ(nurse->getIdleTimer().time(), 40) << "the animation it started holds the idle delay";
    EXPECT_GT(nurse->getHighlightAlpha(), 0.0f) << "the glow rises in the frame the task asked for it";
}

TEST_F(TaskTest, TheActorIsAnObjectOrANameOfTheLevel) {
    Object* nurse = actor("nurse");
    SmartPtr<SpriteExt> lamp(new SpriteExt());
    setGlobal("lamp", lamp->getLuaTable());
    const auto t = task("t");
    setGlobal("t", t->getLuaTable());

    run("t.actor = nurse");
    EXPECT_EQ(t->getActor(), nurse);
    run("t.actor = ''");
    EXPECT_EQ(t->getActor(), nurse) << "the empty name changes nothing";
    run("t.actor = lamp");
    EXPECT_EQ(t->getActor(), nullptr) << "no level object";
    run("t.actor = 'nurse'");
    EXPECT_EQ(t->getActor(), nurse);

    // A name the level does not know yet is kept and looked up again.
    run("t.actor = 'porter'");
    EXPECT_EQ(t->getActor(), nullptr);
    EXPECT_EQ(run("return rawget(t, 'actorName')").toString(), "porter");
    EXPECT_TRUE(run("return t.actor == nil").toBool());
    Object* porter = actor("porter");
    EXPECT_TRUE(run("return t.actor == porter").toBool());
    EXPECT_EQ(t->getActor(), porter);

    // A helper the level lacks ends the task, its actor kept.
    for (const char* helper : {"entertainer", "cleaner"}) {
        const auto skipped = task("skipped");
        skipped->setActor(nurse);
        setGlobal("s", skipped->getLuaTable());
        run(std::string("s.actor = '") + helper + "'");
        EXPECT_TRUE(skipped->isDone()) << helper;
        EXPECT_EQ(skipped->getActor(), nurse) << helper;
    }

    // Actor and task system are watched, not held.
    const auto held = task("held");
    held->setActor(nurse);
    nurse->setObsolete(true);
    level->getGameLayer()->removeChild(nurse);
    EXPECT_EQ(held->getActor(), nullptr);
    EXPECT_EQ(held->getTaskSystem(), system.get());
    level->setTaskSystem(nullptr);
    setGlobal("taskSystem", LuaVar());
    system = nullptr;
    EXPECT_EQ(held->getTaskSystem(), nullptr);
}

TEST_F(TaskTest, TheBaseTaskTakesNoClickNamesNoObjectAndWorksAnywhere) {
    const auto t = task("t");
    EXPECT_FALSE(t->click(10, 20));
    EXPECT_EQ(t->getMouseOverObject(), nullptr);
    EXPECT_TRUE(t->skip());
    EXPECT_TRUE(t->onAdd());
    setGlobal("t", t->getLuaTable());
    EXPECT_TRUE(run("return t.workTarget == nil").toBool());
    EXPECT_TRUE(run("local before = t.skippable t.skippable = false return before == true and t.skippable == false")
                    .toBool());
    EXPECT_FALSE(t->isSkippable());
    run("t.skipped = true t.isScripted = true");
    EXPECT_TRUE(t->isSkipped());
    EXPECT_TRUE(t->isScripted());
}

TEST_F(TaskTest, ATreeStartsAndEndsItsTasksThroughTheTaskSystem) {
    Object* nurse = actor("nurse");
    const auto group = std::make_shared<TaskGroup>();
    const auto first = task("first", 32), second = task("second", 16), after = task("after");
    for (const auto& t : {first, second, after}) t->setActor(nurse);
    group->add(first);
    group->add(second);
    tree->add(group)->atEnd(after);

    // The second member ends in the pass it starts; the task after the
    // group starts with the time the first left over.
    pass(16);
    EXPECT_EQ(takeLog(), "nurse.onTaskAssigned first | system.onTaskStart first | nurse.onTaskStart first"
                         " | nurse.onTaskAssigned second | system.onTaskStart second | nurse.onTaskStart second"
                         " | nurse.onTaskFinishing second | system.onTaskFinish second | nurse.onTaskFinished second");
    ASSERT_EQ(system->runningTasks().size(), 1);
    EXPECT_EQ(system->runningTasks()[0], first);
    pass(16);
    EXPECT_EQ(takeLog(), "nurse.onTaskFinishing first | system.onTaskFinish first | nurse.onTaskFinished first"
                         " | nurse.onTaskAssigned after | system.onTaskStart after | nurse.onTaskStart after"
                         " | nurse.onTaskFinishing after | system.onTaskFinish after | nurse.onTaskFinished after");
    EXPECT_TRUE(system->runningTasks().empty());
    EXPECT_TRUE(nurse->getTasks().empty());

    // Ending a task twice finishes it once.
    const auto twice = task("twice", -1);
    tree->add(twice);
    pass(16);
    takeLog();
    twice->finish();
    twice->finish();
    EXPECT_EQ(takeLog(), "system.onTaskFinish twice");
}

TEST_F(TaskTest, ATaskOrGroupWhoseConditionFailsEndsWithoutACallback) {
    app.lua().runFile((KeshTest::sourceDir() + "/data/engine/engine_classes.lua").c_str(), true, -1.0f);
    Object* nurse = actor("nurse");
    run("nurse.onShift = true nurse.away = false function nurse:ready() return self.onShift end");
    struct Case {
        const char* condition;
        bool runs;
    } cases[] = {{"nil", true},          {"false", true},  {"'onShift'", true},
                 {"'away'", false},      {"'ready'", true}, {"'missing'", false},
                 {"function(t, a) return a == nurse end", true},
                 {"function() error('broken') end", false}, {"0", true}};
    for (const Case& c : cases) {
        const auto t = task("t", -1);
        t->setActor(nurse);
        setGlobal("t", t->getLuaTable());
        run(std::string("t.condition = ") + c.condition);
        tree->add(t);
        pass(16);
        EXPECT_EQ(!takeLog().empty(), c.runs) << c.condition;
        EXPECT_EQ(t->isDone(), !c.runs) << c.condition;
        t->setObsolete(true);
        system->cancelTaskInternal(t, nurse);
        takeLog();
    }

    // A group whose condition fails drops its members unstarted.
    for (bool runs : {false, true}) {
        const auto group = std::make_shared<TaskGroup>();
        const auto member = task("member", -1);
        member->setActor(nurse);
        group->add(member);
        setGlobal("g", group->getLuaTable());
        run(std::string("g.actor = nurse g.condition = ") + (runs ? "'onShift'" : "'away'"));
        tree->add(group);
        pass(16);
        EXPECT_EQ(takeLog().empty(), !runs);
        EXPECT_EQ(group->hasContents(), runs);
        EXPECT_EQ(member->getStatus() != 0, runs);
        system->cancelTasksFor(nurse, false);
        group->setObsolete(true);
        takeLog();
    }

    // Without a task system a task in a tree ends at its start.
    level->setTaskSystem(nullptr);
    const auto alone = std::make_shared<Task>(-1);
    EXPECT_EQ(alone->getTaskSystem(), nullptr);
    tree->add(alone);
    pass(16);
    EXPECT_TRUE(alone->isDone());
}

}  // namespace
