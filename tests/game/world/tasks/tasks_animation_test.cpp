// Scripted animations in the level's task system: made by "newAnimation"
// with their actors, started once their actors are free (then holding
// them), stepped each tick over a copy of the list, ended once with their
// callbacks, found and removed by name, asked for by a trigger, and the
// story skip that runs them to their ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/player_manager.h"
#include "game/world/level/level_profile.h"
#include "game/world/tasks/lua_task.h"
#include "game/world/tasks/tasks_animation.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

// Makes TasksAnimation and LuaTask known to Lua and to the app registry under their names, which
// the class = '...' entries given to made:add refer to. It also routes the task system's animation
// start and end callbacks into the shared log, so they appear in takeLog next to the task
// callbacks.
class TasksAnimationTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        TasksAnimation::registerLuaClass(&app.lua());
        LuaTask::registerLuaClass(&app.lua());
        app.registry().registerShared<TasksAnimation>("TasksAnimation");
        app.registry().registerShared<LuaTask>("LuaTask");
        run("function taskSystem:onAnimationStarted(a) log[#log + 1] = 'started ' .. a.name end\n"
            "function taskSystem:onAnimationFinished(a) log[#log + 1] = 'finished ' .. a.name end");
    }
    // A new animation through the script, with the actors given as Lua.
    std::shared_ptr<TasksAnimation> animation(const std::string& setup, const std::string& actors = "{}") {
        // Goes through the script's newAnimation, so the Lua handling of the actor list is what
        // gets tested. Later run() calls reach the result through the global 'made'. The returned
        // animation is the last one in the system's list, which relies on newAnimation appending.
        run("made = taskSystem:newAnimation(" + setup + ", " + actors + ")");
        return system->getAnimations().back();
    }
    // Only the task system ticks here. Actors' own task lists are stepped separately, with tick or
    // frames.
    void ticks(int count, int dt = 16) {
        for (int i = 0; i < count; ++i) system->tick(dt);
    }
};

TEST_F(TasksAnimationTest, AnAnimationWaitsForItsActorsThenHoldsThemUntilItsEndAndReportsBothEndsOnce) {
    Object* nurse = actor("nurse");
    actor("porter");
    const auto errand = task("errand", 32);
    nurse->addTask(errand);
    nurse->tick(16);
    takeLog();
    // The list holds the nurse twice, the porter once as an object and once as a name, and a
    // number. Only two actors remain: duplicates and the values that are not objects are dropped.
    const auto scene =
        animation("{ name = 'scene' }", "{ nurse, porter, nurse, 'porter', 7 }");
    run("made:add({ class = 'Task', name = 'bow', actor = nurse, duration = 40, isScripted = true })");
    EXPECT_EQ(scene->getActors().size(), 2u) << "each object once, other values left out";
    EXPECT_TRUE(system->isActorInAnimation(nurse)) << "not yet started, it counts";

    // With the 32 ms errand still on the nurse, the scene cannot start. Its timer stays at zero,
    // so waiting time does not count.
    ticks(1);
    EXPECT_FALSE(scene->hasStarted()) << "the nurse still has her errand";
    EXPECT_EQ(scene->getTimer()->time(), 0);
    // Two of her own 16 ms frames finish the 32 ms errand.
    nurse->tick(16);
    nurse->tick(16);
    EXPECT_TRUE(errand->isDone());
    takeLog();

    // Now that she is free, the scene starts. Its start report comes before bow is assigned, and
    // the nurse gets one lock.
    ticks(1);
    EXPECT_EQ(takeLog(), "started scene | nurse.onTaskAssigned bow | system.onTaskStart bow | nurse.onTaskStart bow");
    EXPECT_EQ(nurse->getLockable()->getLockCount(), 1);
    // Held: her own list waits, and a scripted task is not hers to step.
    nurse->addTask(task("later"));
    // Her own frames start nothing: 'later' waits while she is locked, and the scripted bow is
    // stepped only by the animation. The animation timer shows just the single system tick of 16.
    frames(nurse, 3);
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(scene->getTimer()->time(), 16);

    // Two more system ticks end the 40 ms bow. Its finish comes before the scene's, and the lock
    // is released.
    ticks(2);
    EXPECT_EQ(takeLog(),
              "nurse.onTaskFinishing bow | system.onTaskFinish bow | nurse.onTaskFinished bow | finished scene");
    EXPECT_TRUE(system->getAnimations().empty());
    EXPECT_EQ(nurse->getLockable()->getLockCount(), 0);
    // Now that she is unlocked, her own frame starts the waiting 'later'.
    nurse->tick(16);
    EXPECT_EQ(takeLog(), "nurse.onTaskAssigned later | system.onTaskStart later | nurse.onTaskStart later");
    // The ended scene has left the list, so nothing is reported again.
    ticks(2);
    EXPECT_EQ(takeLog(), "") << "reported once";
}

TEST_F(TasksAnimationTest, AnExclusiveAnimationWaitsWhileAnyTaskRunsAndAnEmptyOneEndsAsItStarts) {
    Object* porter = actor("porter");
    porter->addTask(task("errand", 16));
    porter->tick(16);
    takeLog();
    // 'quiet' is exclusive and has no actors, yet it waits while the porter's errand runs. 'empty'
    // is not exclusive and has no tasks, so it starts and ends in one tick.
    animation("{ name = 'quiet', exclusive = true }");
    animation("{ name = 'empty' }");
    ticks(1);
    EXPECT_EQ(takeLog(), "started empty | finished empty");
    EXPECT_EQ(system->getAnimations().size(), 1);
    // The porter's 16 ms errand ends on his tick, so the next system tick lets 'quiet' start and
    // end at once.
    porter->tick(16);
    takeLog();
    ticks(1);
    EXPECT_EQ(takeLog(), "started quiet | finished quiet");
    EXPECT_TRUE(system->getAnimations().empty());
    // A nil actor list gives an animation with no actors.
    EXPECT_EQ(run("return #taskSystem:newAnimation({}, nil):getActors()").toInt(), 0);
}

TEST_F(TasksAnimationTest, ATickStepsACopyOfTheList) {
    // The first animation's start makes a third and removes the second:
    // the third waits for the next tick; the second, removed before it
    // began, ends without starting.
    run("function taskSystem:onAnimationStarted(a)\n"
        "  log[#log + 1] = 'started ' .. a.name\n"
        "  if a.name == 'first' then taskSystem:newAnimation({ name = 'third' }, {}) "
        "taskSystem:removeAnimation('second') end\n"
        "end");
    animation("{ name = 'first' }");
    animation("{ name = 'second' }");
    // Only 'first' runs in this tick. 'third', made during the tick, is not in the copy being
    // stepped. 'second', removed before it began, gets neither start nor finish reports. 'third'
    // is the one left.
    ticks(1);
    EXPECT_EQ(takeLog(), "started first | finished first");
    ASSERT_EQ(system->getAnimations().size(), 1);
    ticks(1);
    EXPECT_EQ(takeLog(), "started third | finished third");
}

TEST_F(TasksAnimationTest, RemovingByNameTakesTheFirstOfThatNameAndCancelsItsUnfinishedTasks) {
    Object* nurse = actor("nurse");
    const auto first = animation("{ name = 'twin' }", "{ nurse }");
    run("made:add({ class = 'Task', name = 'stare', actor = nurse, duration = -1, isScripted = true })");
    const auto second = animation("{ name = 'twin' }");
    // The second twin's only entry is a Lua function, and it keeps that animation running through
    // the ticks below.
    run("made:add(function() return -1 end)");
    ticks(1);
    takeLog();
    // The lookup by name finds the first 'twin' made, not 'made', which holds the second.
    EXPECT_EQ(run("return taskSystem:getScriptedAnimation('twin') == made").toBool(), false);

    // Only the first animation of the name is marked obsolete. An unknown name changes nothing.
    run("taskSystem:removeAnimation('twin') taskSystem:removeAnimation('nobody')");
    EXPECT_TRUE(first->isObsolete());
    EXPECT_FALSE(second->isObsolete());
    // The next tick drops the obsolete animation. Its running task is cancelled, not finished, and
    // the nurse's lock is freed. No 'finished twin' is reported.
    ticks(1);
    // No end is reported for a removed animation; the task it left running
    // would hold the nurse for good.
    EXPECT_EQ(takeLog(), "nurse.onTaskCancel stare | system.onTaskCancel stare");
    EXPECT_TRUE(nurse->getTasks().empty());
    EXPECT_EQ(nurse->getLockable()->getLockCount(), 0);
    EXPECT_TRUE(system->runningTasks().empty());
    // The second twin is now the first of its name. The lookup is case-sensitive.
    EXPECT_EQ(run("return taskSystem:getScriptedAnimation('twin') == made").toBool(), true);
    EXPECT_TRUE(run("return taskSystem:getScriptedAnimation('Twin') == nil").toBool());
    nurse->addTask(task("free"));
    nurse->tick(16);
    EXPECT_EQ(takeLog(), "nurse.onTaskAssigned free | system.onTaskStart free | nurse.onTaskStart free");
}

TEST_F(TasksAnimationTest, AnActorThatIsGoneDropsOutEvenWhenTheLevelCouldNotTellTheAnimation) {
    // Made while the level had no task system: its end does not find the
    // animations to leave them.
    level->setTaskSystem(nullptr);
    // The ghost is made while the level has no task system, so its end cannot reach the animations
    // to leave them.
    SmartPtr<Object> ghost(new Object());
    level->setTaskSystem(system.get());
    Object* nurse = actor("nurse");
    const auto scene = animation("{ name = 'scene' }");
    scene->addActor(ghost.get());
    scene->addActor(nurse);
    // Releasing the last SmartPtr ends the ghost. The animation still drops it, keeping only the
    // nurse, and nullptr never counts as an actor.
    ghost = nullptr;
    EXPECT_EQ(scene->getActors(), std::vector<Object*>{nurse});
    EXPECT_FALSE(scene->hasActor(nullptr));
    ticks(1);
    EXPECT_EQ(takeLog(), "started scene | finished scene");
}

// A profile that chose "blue" for the upgrade group "bed".
struct BedProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    // Answers "blue" only for the group "bed".
    utf8string getUpgradeSelection(const utf8string& group) override { return group == "bed" ? "blue" : ""; }
};

TEST_F(TasksAnimationTest, ATriggerAsksTheScriptForTheAnimationOfItsName) {
    // Records each name with its params and root. It returns an animation only for 'made', and the
    // task system itself for 'group'.
    run("asked = {}\n"
        "function taskSystem:createAnimation(name, params, root)\n"
        "  asked[#asked + 1] = name .. ' ' .. tostring(params) .. ' ' .. tostring(root)\n"
        "  if name == 'made' then return taskSystem:newAnimation({ name = name }, {}) end\n"
        "  if name == 'group' then return taskSystem end\n"
        "end");
    struct Case {
        const char* call;
        bool answer;
        const char* asked;
    };
    // The answer is true for any 'animation' trigger with a string name, even though the script
    // makes nothing for 'greet'. A string upgradeGroup adds '-' and the profile's selection to the
    // name; there is no selection yet. A group that is not a string is ignored, and a name that is
    // not a string or a bare string argument gets no call.
    const Case cases[] = {
        {"'animation', { name = 'greet' }", true, "greet nil nil"},
        {"'animation', { name = 'greet', params = 1, root = 'r' }", true, "greet 1 r"},
        {"'animation', { name = 'greet', upgradeGroup = 'bed' }", true, "greet- nil nil"},
        {"'animation', { name = 'greet', upgradeGroup = 5 }", true, "greet nil nil"},
        {"'animation', { name = 5 }", false, ""},
        {"'animation', 'greet'", false, ""},
        {"'spawn', { name = 'greet' }", false, ""},
    };
    for (const Case& c : cases) {
        run("asked = {}");
        EXPECT_EQ(run(std::string("return taskSystem:handleTrigger(") + c.call + ")").toBool(), c.answer) << c.call;
        EXPECT_EQ(run("return table.concat(asked, ', ')").toString(), c.asked) << c.call;
    }
    // With a profile choosing blue for 'bed', the name asked for becomes greet-blue.
    app.setProfile(std::make_shared<BedProfile>("p"));
    run("asked = {} taskSystem:handleTrigger('animation', { name = 'greet', upgradeGroup = 'bed' })");
    EXPECT_EQ(run("return asked[1]").toString(), "greet-blue nil nil");

    // Only an animation counts as one made.
    EXPECT_NE(system->createAnimation("made", LuaVar(), LuaVar()), nullptr);
    EXPECT_EQ(system->createAnimation("group", LuaVar(), LuaVar()), nullptr);
    EXPECT_EQ(system->createAnimation("other", LuaVar(), LuaVar()), nullptr);
    run("taskSystem.createAnimation = nil");
    EXPECT_EQ(system->createAnimation("made", LuaVar(), LuaVar()), nullptr);
}

TEST_F(TasksAnimationTest, EndingAllAnimationsReportsEachOnceWhileTheyRunOn) {
    actor("nurse");
    animation("{ name = 'a' }", "{ nurse }");
    run("made:add({ class = 'Task', name = 'ta', actor = nurse, duration = 32, isScripted = true })");
    animation("{ name = 'b' }");
    run("made:add({ class = 'Task', name = 'tb', duration = 32 })");
    ticks(1);
    takeLog();
    // Each end is reported at once, in list order, but the tasks keep running. The 32 ms tasks
    // finish over the next ticks with no second 'finished' report. Then the animations leave the
    // list.
    system->endAllAnimations();
    EXPECT_EQ(takeLog(), "finished a | finished b");
    ticks(3);
    EXPECT_EQ(takeLog(),
              "nurse.onTaskFinishing ta | system.onTaskFinish ta | nurse.onTaskFinished ta | system.onTaskFinish tb");
    EXPECT_TRUE(system->getAnimations().empty());
}

TEST_F(TasksAnimationTest, TheStorySkipWaitsForTheFirstSecondAndRunsEveryAnimationToItsEnd) {
    Object* nurse = actor("nurse");
    // A walk that would take a minute; a task that cannot be cut short
    // running elsewhere holds the skip back.
    const auto walk = animation("{ name = 'walk' }", "{ nurse }");
    run("made:add({ class = 'Task', name = 'long', actor = nurse, duration = 60000, isScripted = true })");
    animation("{ name = 'after' }");
    run("made:add({ class = 'Task', name = 'wait', duration = 60000 })");
    ticks(1);
    takeLog();
    // The skip is refused in the first second. After 62 more ticks the timer reads 16 + 62 × 16 =
    // 1008 ms.
    EXPECT_FALSE(system->isSkippable()) << "in its first second";
    ticks(62);
    EXPECT_TRUE(walk->isSkippable());
    EXPECT_TRUE(system->isSkippable());
    Object* porter = actor("porter");
    // A task that cannot be skipped, running on the porter outside any animation, makes the whole
    // system unskippable.
    const auto firm = task("firm", -1);
    firm->setSkippable(false);
    porter->addTask(firm);
    porter->tick(16);
    EXPECT_FALSE(system->isSkippable());
    system->cancelTaskInternal(firm, porter);
    takeLog();

    // Every animation runs to its end in order. The minute-long tasks finish, each end is reported
    // after its tasks, the lock is freed, and app.skipping stays set.
    system->skipAllAnimations();
    EXPECT_EQ(takeLog(),
              "nurse.onTaskFinishing long | system.onTaskFinish long | nurse.onTaskFinished long | finished walk | "
              "system.onTaskFinish wait | finished after");
    EXPECT_TRUE(system->getAnimations().empty());
    EXPECT_EQ(nurse->getLockable()->getLockCount(), 0);
    EXPECT_TRUE(app.skipping) << "left set after a complete skip";
}

TEST_F(TasksAnimationTest, ASkipEndsAtTheFirstAnimationThatRefusesItAndClearsTheFlag) {
    actor("nurse");
    animation("{ name = 'one' }");
    run("made:add({ class = 'Task', name = 'w1', duration = 5000 })");
    // Its task keeps going while it is skipped: a thousand steps, then it
    // gives up.
    const auto stubborn = animation("{ name = 'stubborn' }", "{ nurse }");
    // Its skip answers false, so skipping does not end this LuaTask.
    run("made:add({ class = 'LuaTask', actor = nurse, isScripted = true, "
        "skip = function() return false end })");
    animation("{ name = 'shy', animSkippable = false }");
    run("made:add(function() return -1 end)");
    ticks(1);
    takeLog();
    // In their first second none may be skipped.
    app.skipping = true;
    system->skipAllAnimations();
    EXPECT_FALSE(app.skipping);
    EXPECT_EQ(system->getAnimations().size(), 3);
    // The timer now reads 16 + 69 × 16 = 1120 ms: past the first second, but short of w1's 5000.
    ticks(69);

    // 'one' is run to its end. The skip then ends at 'stubborn', which refuses; 'shy' also stays,
    // and the flag is cleared.
    system->skipAllAnimations();
    EXPECT_EQ(takeLog(), "system.onTaskFinish w1 | finished one");
    EXPECT_FALSE(app.skipping);
    ASSERT_EQ(system->getAnimations().size(), 2);
    EXPECT_EQ(system->getAnimations()[0], stubborn);
    EXPECT_FALSE(stubborn->isDone()) << "it runs on";

    // Skipped alone, the flag comes back as it was.
    app.skipping = true;
    // Skipped alone, both refuse. app.skipping comes back as it was, set or not, and stubborn's
    // task keeps running.
    EXPECT_FALSE(TasksAnimation::skipToEnd(*system->getAnimations()[1]));
    EXPECT_TRUE(app.skipping);
    app.skipping = false;
    EXPECT_FALSE(TasksAnimation::skipToEnd(*stubborn));
    EXPECT_FALSE(app.skipping);
    EXPECT_EQ(system->runningTasks().size(), 1) << "its task is still running";
}

}  // namespace
