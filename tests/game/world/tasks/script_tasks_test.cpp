// The task kinds scripts steer: LuaTask (each operation a Lua function of
// its own table) and PlayAnimationTask (an animation on its actor, its end
// after a minimum time and, with "wait", after the animation's cycles).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/sprites/timer.h"
#include "game/world/tasks/lua_task.h"
#include "game/world/tasks/play_animation_task.h"
#include "graphics/image.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

// An actor that takes the animation it is given as it is, showing an
// image of four frames, and counts the plays.
class Performer : public Object {
public:
    // Four frames give the arithmetic used below: a frame time computed as duration / (cycles ×
    // frames).
    Performer() {
        auto strip = std::make_shared<Image>();
        strip->createFrames(4);
        setImage(strip);
    }
    // Stores the animation unchanged, so what the task passes can be read back through
    // currentAnimation().
    void playAnimation(const Animation& animation) override {
        ++plays;
        currentAnimation() = animation;
    }
    int plays = 0;
};

class ScriptTasksTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        LuaTask::registerLuaClass(&app.lua());
        PlayAnimationTask::registerLuaClass(&app.lua());
        app.registry().registerShared<LuaTask>("LuaTask");
        app.registry().registerShared<PlayAnimationTask>("PlayAnimationTask");
    }
    // A task made by the script from the setup, as the global t.
    template <typename T>
    std::shared_ptr<T> made(const std::string& setup) {
        run("t = taskSystem:addTask(" + setup + ")");
        auto* task = dynamic_cast<T*>(run("return t").toCppObject());
        return task ? std::static_pointer_cast<T>(task->self()) : nullptr;
    }
};

// --- LuaTask ---------------------------------------------------------------------------------

TEST_F(ScriptTasksTest, ALuaTasksOperationsAreTheFunctionsOfItsOwnTable) {
    Object* nurse = actor("nurse", 0, 0);
    run("calls = {}\n"
        "function note(...) local s = '' for _, v in ipairs({ ... }) do s = s .. ' ' .. tostring(v) end "
        "calls[#calls + 1] = s end\n"
        "function startIt(task) note('start', task.name) end");
    // The table mixes function forms: start names a global function, update and finish are
    // function values, click is source text, and cancel names something that is not a function.
    const auto task = made<LuaTask>(
        "{ class = 'LuaTask', name = 'job', actor = nurse, start = 'startIt', bogus = 'x',"
        "  update = function(self, dt) note('update', dt) return self.done end,"
        "  finish = function(self) note('finish') end,"
        "  click = 'function(self, x, y) note(\"click\", x, y) return x > 5 end',"
        "  cancel = 'notAFunction' }");
    ASSERT_TRUE(task);
    // After creation, start and click are real functions in the table, cancel has been removed,
    // and the unknown key bogus stays as given.
    EXPECT_TRUE(run("return type(rawget(t, 'start')) == 'function' and type(rawget(t, 'click')) == 'function' and "
                    "rawget(t, 'cancel') == nil and t.bogus == 'x'")
                    .toBool());
    // The first tick only starts the task; the next two call update with 16 and then 20, as the
    // expected call list shows.
    nurse->tick(16);
    nurse->tick(16);
    nurse->tick(20);
    EXPECT_FALSE(task->isDone()) << "until its update says so";
    EXPECT_TRUE(task->click(7.5f, 1));
    EXPECT_FALSE(task->click(2, 1));
    // update returns self.done, so setting it ends the task on the next tick, after which finish
    // is called.
    run("t.done = true");
    nurse->tick(16);
    EXPECT_TRUE(task->isDone());
    EXPECT_EQ(run("return table.concat(calls, ',')").toString(),
              " start job, update 16, update 20, click 7.5 1, click 2 1, update 16, finish");
    // The task's own timer stays at 0 even after several ticks.
    EXPECT_EQ(task->getTimer()->time(), 0) << "the timer is not used";
}

TEST_F(ScriptTasksTest, ALuaTasksAnswersWithoutFunctionsOrFromFailingOnes) {
    struct Case {
        const char* functions;
        bool start, skip, click, update;
    };
    // Columns are the expected results of start, skip, click and update. With no functions the
    // defaults are true, true, false, false. Lua truthiness applies, so 0 and 'yes' count as true.
    // A start returning nil still yields true. A function that raises an error gives the same
    // answer as a missing one.
    const Case cases[] = {
        {"", true, true, false, false},
        {"start = function() return false end, skip = function() return false end", false, false, false, false},
        {"start = function() return nil end, skip = function() return 0 end, "
         "click = function() return 0 end, update = function() return 'yes' end",
         true, true, true, true},
        {"start = function() error('s') end, skip = function() error('k') end, "
         "click = function() error('c') end, update = function() error('u') end",
         true, true, false, false},
    };
    for (const Case& c : cases) {
        const auto task = made<LuaTask>(std::string("{ class = 'LuaTask', ") + c.functions + " }");
        ASSERT_TRUE(task) << c.functions;
        EXPECT_EQ(task->onStart(), c.start) << c.functions;
        EXPECT_EQ(task->skip(), c.skip) << c.functions;
        EXPECT_EQ(task->click(1, 2), c.click) << c.functions;
        EXPECT_EQ(task->onUpdate(16), c.update) << c.functions;
    }
}

// Both queries give nothing until the Lua table gets functions for them.
TEST_F(ScriptTasksTest, ALuaTasksWorkTargetAndObjectUnderTheMouseComeFromItsFunctions) {
    Character* nurse = add<Character>("nurse", 10, 20);
    setGlobal("nurse", nurse->getLuaTable());
    Object* basin = actor("basin", 300, 300);
    const auto task = made<LuaTask>("{ class = 'LuaTask', name = 'wash', actor = nurse }");
    EXPECT_EQ(task->getWorkTarget().getNode(), nullptr);
    EXPECT_EQ(task->getMouseOverObject(), nullptr);
    // A string work target names a level object, here "basin"; a returned Lua object table
    // resolves to its C++ object.
    run("t.getWorkTarget = function(self) return 'basin' end\n"
        "t.getMouseOverObject = function(self) return basin end");
    EXPECT_EQ(task->getWorkTarget().getNode(), basin);
    EXPECT_EQ(task->getMouseOverObject(), basin);
    // taskSystem is not a level object, so the mouse-over result is nullptr.
    run("t.getMouseOverObject = function(self) return taskSystem end");
    EXPECT_EQ(task->getMouseOverObject(), nullptr) << "no level object";
    // The task system walks her to the basin before the task starts.
    nurse->tick(16);
    EXPECT_FALSE(task->hasEnded());
    ASSERT_EQ(system->runningTasks().size(), 1);
    EXPECT_TRUE(dynamic_cast<WalkToTask*>(system->runningTasks()[0].get())) << "the walk runs first";
}

// --- PlayAnimationTask ------------------------------------------------------------------------

TEST_F(ScriptTasksTest, APlayAnimationTasksPropertiesTakeScriptValuesOfEveryType) {
    struct Case {
        const char* code;
        const char* read;
        const char* expected;
    };
    // Defaults first: empty animation, 0 cycles, frame time -1, whenFinished stay, playDuringStory
    // nil. Cycles are truncated (2.9 → 2) and clamped to the int range; NaN, non-numbers and
    // setInfinite all give -1. 'calculate' gives frame time -2, and an unusable value resets it to
    // -1. An unknown whenFinished keeps the previous value. reversed and wait use Lua truthiness,
    // and playDuringStory can be false, true or nil.
    const Case cases[] = {
        {"", "t.animation, t.cycles, t.frameTime, t.whenFinished, t.reversed, t.playDuringStory, t.wait, t.loopSound",
         ", 0, -1, stay, false, nil, false, "},
        {"t.cycles = 2.9", "t.cycles", "2"},
        {"t.cycles = 1e12", "t.cycles", "2147483647"},
        {"t.cycles = -1e12", "t.cycles", "-2147483648"},
        {"t.cycles = 0/0", "t.cycles", "-1"},
        {"t.cycles = 'three'", "t.cycles", "-1"},
        {"t.cycles = 3; t:setInfinite()", "t.cycles", "-1"},
        {"t.frameTime = 80", "t.frameTime", "80"},
        {"t.frameTime = 'calculate'", "t.frameTime", "-2"},
        {"t.frameTime = 80; t.frameTime = {}", "t.frameTime", "-1"},
        {"t.whenFinished = 'rewind'; t.whenFinished = 'later'", "t.whenFinished", "rewind"},
        {"t.reversed = 0; t.wait = 'yes'", "t.reversed, t.wait", "true, true"},
        {"t.playDuringStory = false", "t.playDuringStory", "false"},
        {"t.playDuringStory = true; t.playDuringStory = nil", "t.playDuringStory", "nil"},
        {"t.animation = 'bow'; t.loopSound = 'hum:sound'", "t.animation, t.loopSound", "bow, hum:sound"},
    };
    for (const Case& c : cases) {
        // Each case rebinds t to a fresh task, so values do not carry over from earlier cases.
        made<PlayAnimationTask>("{ class = 'PlayAnimationTask' }");
        run(c.code);
        // select('#', ...) counts nils in the list, unlike # or ipairs, so a nil property in the
        // middle still appears as "nil".
        const std::string read = std::string("local v = { ") + c.read +
                                 " } local s = {} for i = 1, select('#', " + c.read +
                                 ") do s[i] = tostring(v[i]) end return table.concat(s, ', ')";
        EXPECT_EQ(run(read).toString(), c.expected) << c.code;
    }
    // The setup: the record's keys; NaN cycles are endless too, and an
    // endless animation never waits.
    auto task = made<PlayAnimationTask>(
        "{ class = 'PlayAnimationTask', animation = 'bow', cycles = 0/0, wait = true, whenFinished = 'default' }");
    // The NaN cycles become -1, and wait is off even though the table asked for it, because the
    // animation is endless.
    EXPECT_EQ(task->getCycles(), -1);
    EXPECT_FALSE(task->getWait());
    EXPECT_EQ(task->getAnimation().getWhenFinished(), Animation::Default);
    task = made<PlayAnimationTask>("{ class = 'PlayAnimationTask', cycles = 2, wait = true, frameTime = 'calculate' }");
    EXPECT_TRUE(task->getWait());
    EXPECT_EQ(task->getFrameTime(), Animation::kCalculateFrameTime);
}

TEST_F(ScriptTasksTest, APlayAnimationTaskEndsAfterItsTimeAndWithWaitAfterTheActorsCycles) {
    Performer* dancer = add<Performer>("dancer", 0, 0);
    setGlobal("dancer", dancer->getLuaTable());
    struct Case {
        const char* setup;
        int cyclesLeftAfterTwoSteps;  // what the sprite still has to play
        int endsAtStep;               // 1-based step of 16 ms that ends it
        float frameTime;              // the actor's at the start
        bool waitAtStart;
    };
    // Each step is onUpdate(16), and before step 3 the sprite's remaining cycles are overwritten.
    // With wait, one cycle left never ends the task, so 0 is recorded; zero left ends it at step
    // 3. With endless cycles wait is off and duration 40 ends at step 3, since 48 ≥ 40. Duration
    // 3000 ends at step 188 (3008 ms; 187 steps are 2992). 'calculate' gives 3000 / (3 cycles × 4
    // frames) = 250.
    const Case cases[] = {
        {"animation = 'bow'", 5, 1, -1.0f, false},
        {"animation = 'bow', cycles = 2, wait = true", 1, 0, -1.0f, true},
        {"animation = 'bow', cycles = 2, wait = true", 0, 3, -1.0f, true},
        {"animation = 'bow', cycles = -1, wait = true, duration = 40", -1, 3, -1.0f, false},
        {"animation = 'bow', cycles = 3, frameTime = 'calculate', duration = 3000", 3, 188, 250.0f, false},
        {"animation = 'bow', cycles = 3, frameTime = 80, duration = 3000", 3, 188, 80.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        auto task = made<PlayAnimationTask>(std::string("{ class = 'PlayAnimationTask', ") + c.setup + " }");
        task->setActor(dancer);
        const int plays = dancer->plays;
        ASSERT_TRUE(task->onStart());
        EXPECT_EQ(dancer->plays, plays + 1);
        EXPECT_EQ(dancer->currentAnimation().getName(), "bow");
        EXPECT_EQ(dancer->currentAnimation().getFrameTime(), c.frameTime);
        EXPECT_EQ(task->getWait(), c.waitAtStart);
        int ended = 0;
        // The 200-step limit (3200 ms) covers the longest expected end, step 188.
        for (int step = 1; step <= 200 && !ended; ++step) {
            if (step == 3) dancer->currentAnimation().setCycles(c.cyclesLeftAfterTwoSteps);
            if (task->onUpdate(16)) ended = step;
        }
        EXPECT_EQ(ended, c.endsAtStep);
    }
}

TEST_F(ScriptTasksTest, APlayAnimationTasksEndSkipAndLoopSoundReachTheActor) {
    Performer* dancer = add<Performer>("dancer", 0, 0);
    setGlobal("dancer", dancer->getLuaTable());
    // Replaces the actor's loopSample with a recorder; volume and pitch come from the table and
    // pan is nil because none is given.
    run("function dancer:loopSample(sound, volume, pan, pitch) "
        "looped = sound .. ' ' .. tostring(volume) .. ' ' .. tostring(pan) .. ' ' .. tostring(pitch) end");
    // With wait, the end closes the animation: its whenFinished applies.
    auto task = made<PlayAnimationTask>(
        "{ class = 'PlayAnimationTask', actor = dancer, animation = 'bow', cycles = 2, wait = true, "
        "whenFinished = 'rewind', loopSound = 'hum:sound', volume = 0.5, pitch = 2 }");
    frames(dancer, 1);
    EXPECT_EQ(run("return looped").toString(), "hum:sound 0.5 nil 2");
    // Setting frame 2 and zero remaining cycles lets the rewind be seen: the end sets the frame
    // back to 0.
    dancer->setFrame(2);
    dancer->currentAnimation().setCycles(0);
    frames(dancer, 1);
    EXPECT_TRUE(task->isDone());
    EXPECT_EQ(dancer->getFrame(), 0) << "rewound";

    // A skip brings a finite animation to its end; an endless one of
    // several frames plays on.
    for (int cycles : {3, -1}) {
        task = made<PlayAnimationTask>("{ class = 'PlayAnimationTask', animation = 'bow', whenFinished = 'stay' }");
        task->setActor(dancer);
        task->setCycles(cycles);
        task->onStart();
        EXPECT_TRUE(task->skip());
        EXPECT_EQ(dancer->currentAnimation().getCycles(), cycles > 0 ? 0 : -1) << cycles;
    }
    // Without an actor nothing plays, and the time alone decides, wait or not.
    const auto alone = std::make_shared<PlayAnimationTask>(Animation("bow", 2, Animation::Stay, 80.0f, false));
    EXPECT_TRUE(alone->getWait());
    EXPECT_EQ(alone->getDuration(), -1);
    EXPECT_TRUE(alone->onStart());
    EXPECT_TRUE(alone->skip());
    EXPECT_TRUE(alone->onUpdate(16));
    alone->onFinish();
}

}  // namespace
