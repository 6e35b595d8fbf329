// The small tasks of a shift: a call that runs a script's (or native)
// function, a turn to a facing, the walk out through an exit, and the
// resident's work at a drooling patient with the patient's way out.

#include <gtest/gtest.h>

#include <string>

#include "game/world/characters/patient.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/direction_task.h"
#include "game/world/tasks/drool_task.h"
#include "game/world/tasks/exit_task.h"
#include "game/world/tasks/task_system.h"

using namespace Kesh;

namespace {

class SimpleTasksTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        LuaState* lua = &app.lua();
        Task::registerLuaClass(lua);
        WorkTask::registerLuaClass(lua);
        DirectionTask::registerLuaClass(lua);
        ExitTask::registerLuaClass(lua);
        app.registry().registerShared<CallTask>("CallTask");
        app.registry().registerShared<DirectionTask>("DirectionTask");
        app.registry().registerShared<ExitTask>("ExitTask");
        giveCallTasksTheirStart();
        run("log = {}");
    }
    // A running shift with those exits, the resident "nurse" (walking at
    // 250), a bench and the patients "ann" and "bob"; every task callback of
    // the task system is logged.
    SmartPtr<GameLevel> ward(const std::string& exits) {
        SmartPtr<GameLevel> made = create(
            "{ noShop = true, getDifficultyValue = function(self, value) return value end, exitList = " + exits +
            ", objects = { { class = 'Character', name = 'nurse', values = { walkSpeed = 250 } },"
            "  { class = 'Patient', name = 'ann', x = 300, y = 300 }, { class = 'Patient', name = 'bob' },"
            "  { class = 'Station', name = 'bench' } } }");
        setGlobal("taskSystem", made->getTaskSystem()->getLuaTable());
        run("for _, name in ipairs({ 'onTaskFinish', 'onTaskCancel' }) do"
            "  taskSystem[name] = function(self, task) log[#log + 1] = name end end");
        return made;
    }
    std::string takeLog() { return run("local text = table.concat(log, ' ') log = {} return text").toString().c_str(); }
    Patient* patient(GameLevel& level, const char* name) { return dynamic_cast<Patient*>(level.findObject(name, true)); }
    // The kinds of the actor's pending tasks.
    static std::string pendingOf(GameLevel& level, Object* actor) {
        std::string out;
        for (const std::shared_ptr<Task>& task : level.getTaskSystem()->pendingTasks()) {
            if (task->getActor() != actor) continue;
            Task* t = task.get();
            out += dynamic_cast<CallTask*>(t)   ? "call "
                   : dynamic_cast<ExitTask*>(t) ? "exit "
                                                : "wait" + std::to_string(t->getDuration()) + " ";
        }
        return out;
    }
};

TEST_F(SimpleTasksTest, ACallStartsUnlessItsStartAnswersFalseAndRunsItsFunction) {
    SmartPtr<GameLevel> level = ward("{}");
    Object* nurse = level->findObject("nurse", true);
    TaskSystem& tasks = *level->getTaskSystem();
    struct Case {
        const char* start;  // the task's own "start", Lua
        bool started;
    };
    const Case cases[] = {
        {"function(self) end", true},           {"function(self) return nil end", true},
        {"function(self) return 1 end", true},  {"function(self) return false end", false},
        {"nil", true},  // the class's: no "func", nothing to run
    };
    for (const Case& c : cases) {
        auto call = std::make_shared<CallTask>();
        call->luaMember("start") = run(std::string("return ") + c.start);
        EXPECT_EQ(tasks.startTask(call, nurse), c.started) << c.start;
        if (c.started) {
            EXPECT_TRUE(tasks.stepTask(*call, nurse, 16)) << "ends at its first step";
            tasks.finishTask(call, nurse);
        }
        EXPECT_EQ(takeLog(), c.started ? "onTaskFinish" : "onTaskCancel") << c.start;
    }

    // Native code's function runs through the script's start, once.
    int calls = 0;
    auto native = std::make_shared<CallTask>([&calls] { ++calls; });
    EXPECT_TRUE(LuaVar(native->luaMember("func")).isFunction());
    EXPECT_TRUE(tasks.startTask(native, nurse));
    EXPECT_EQ(calls, 1);
}

TEST_F(SimpleTasksTest, ADirectionTaskTurnsACharacterToANamedFacingAndIsAlwaysCancelled) {
    SmartPtr<GameLevel> level = ward("{}");
    auto* nurse = dynamic_cast<Character*>(level->findObject("nurse", true));
    Object* bench = level->findObject("bench", true);
    struct Case {
        const char* direction;
        Object* actor;
        int facing;
    };
    const Case cases[] = {
        {"'left'", nurse, 1}, {"'right'", nurse, 3}, {"1", nurse, 0}, {"'Left'", nurse, 0}, {"nil", nurse, 0},
        {"'up'", bench, 0},
    };
    for (const Case& c : cases) {
        nurse->setDirection(0);
        const std::shared_ptr<Task> turn = std::dynamic_pointer_cast<Task>(
            app.registry().createSharedFromTable(run(std::string("return { class = 'DirectionTask', direction = ") +
                                                     c.direction + " }")));
        ASSERT_TRUE(turn);
        EXPECT_FALSE(level->getTaskSystem()->startTask(turn, c.actor)) << c.direction;
        EXPECT_EQ(takeLog(), "onTaskCancel") << c.direction;
        EXPECT_EQ(nurse->getDirection(), c.facing) << c.direction;
    }
}

TEST_F(SimpleTasksTest, AnExitIsTheGivenPointTheNumberedExitOrOneDrawnAndKept) {
    SmartPtr<GameLevel> level = ward("{ { 10, 20 }, { 30, 40 }, { 50, 60 } }");
    auto exitOf = [this](const std::string& setup) {
        auto made = std::dynamic_pointer_cast<ExitTask>(
            app.registry().createSharedFromTable(run("return { class = 'ExitTask'" + setup + " }")));
        EXPECT_TRUE(made);
        return made;
    };
    struct Case {
        const char* setup;
        float x, y;
    };
    const Case cases[] = {
        {", exit = { x = 100, y = 200 }", 100, 200},
        {", exit = { x = 100, y = 200 }, exitIdx = 1", 100, 200},
        {", exitIdx = 1", 30, 40},
        {", exitIdx = 2.9", 50, 60},
    };
    for (const Case& c : cases) {
        const Target target = exitOf(c.setup)->getWorkTarget();
        EXPECT_EQ(target.getKind(), TargetKind::point) << c.setup;
        EXPECT_EQ(target.getPosition(), PointF(c.x, c.y)) << c.setup;
    }
    for (const char* outside : {", exitIdx = 7", "", ", exitIdx = -1e12"}) {
        const std::shared_ptr<ExitTask> drawn = exitOf(outside);
        const PointF first = drawn->getWorkTarget().getPosition();
        EXPECT_GE(drawn->getExitIndex(), 0) << outside;
        EXPECT_LT(drawn->getExitIndex(), 3) << outside;
        EXPECT_EQ(level->getExits()[drawn->getExitIndex()], first) << outside;
        EXPECT_EQ(drawn->getWorkTarget().getPosition(), first) << outside << ": the same exit every time";
    }

    // A level without exits: the character leaves where it stands (no walk
    // to the unset point).
    SmartPtr<GameLevel> closed = ward("{}");
    EXPECT_EQ(exitOf("")->getWorkTarget().getKind(), TargetKind::none);
    EXPECT_EQ(exitOf(", exitIdx = 0")->getWorkTarget().getKind(), TargetKind::none);
}

TEST_F(SimpleTasksTest, TheExitRunsTheWorkStartRemovesTheActorAndIsCancelled) {
    SmartPtr<GameLevel> level = ward("{}");
    run("level.onWorkStart = function(self, task) log[#log + 1] = 'work' end");
    Patient* ann = patient(*level, "ann");
    EXPECT_FALSE(level->getTaskSystem()->startTask(std::make_shared<ExitTask>(), ann));
    EXPECT_TRUE(ann->isObsolete());
    EXPECT_EQ(takeLog(), "work onTaskCancel");
    // Without an actor nothing is removed; the task is still cancelled.
    auto alone = std::make_shared<ExitTask>();
    EXPECT_FALSE(alone->onStart());

    // Given to a patient standing on the spot of a level without exits, it
    // removes her at once.
    Patient* bob = patient(*level, "bob");
    bob->addTask(std::make_shared<ExitTask>());
    for (int frame = 0; frame < 3 && !bob->isObsolete(); ++frame) bob->tick(16);
    EXPECT_TRUE(bob->isObsolete());
}

TEST_F(SimpleTasksTest, TheResidentWorksOnlyAtADroolingPatientWhoIsThenLedOut) {
    SmartPtr<GameLevel> level = ward("{ { 900, 10 } }");
    Object* nurse = level->findObject("nurse", true);
    Patient* ann = patient(*level, "ann");
    TaskSystem& tasks = *level->getTaskSystem();

    // Not drooling (any more): cancelled after the work start's hooks, and
    // the patient gets nothing.
    ann->luaMember("onWorkStart") = run("return function(self) log[#log + 1] = 'asked' end");
    auto early = std::make_shared<DroolTask>(ann);
    EXPECT_EQ(early->getWorkObject(), ann);
    EXPECT_FALSE(tasks.startTask(early, nurse));
    EXPECT_EQ(takeLog(), "asked onTaskCancel");
    EXPECT_EQ(pendingOf(*level, ann), "");

    // Drooling on the bench: after the work she takes the resident's speed,
    // and waits, is released from the bench and walks out, in that order.
    auto* bench = dynamic_cast<Station*>(level->findObject("bench", true));
    bench->place(ann);
    ann->setState("drool");
    auto work = std::make_shared<DroolTask>(ann);
    ASSERT_TRUE(tasks.startTask(work, nurse));
    EXPECT_TRUE(tasks.stepTask(*work, nurse, 16));
    tasks.finishTask(work, nurse);
    EXPECT_EQ(LuaVar((*ann)["walkSpeed"]).toInt(), 250);
    EXPECT_EQ(pendingOf(*level, ann), "wait400 call exit ");
    std::shared_ptr<Task> release = tasks.pendingTasks()[1];
    EXPECT_TRUE(release->onStart());
    EXPECT_EQ(ann->getStation(), nullptr) << "released";

    // The release holds neither: a station gone by then is left alone, and
    // a patient gone at the work's end gets nothing.
    Patient* bob = patient(*level, "bob");
    SmartPtr<Station> spare(new Station());
    spare->place(bob);
    DroolTask::leadOut(bob);
    EXPECT_EQ(pendingOf(*level, bob), "wait400 call exit ");
    release = tasks.pendingTasks()[tasks.pendingTasks().size() - 2];
    const WeakRef<Station> spareHeld(spare.get());
    spare->leave(bob);
    spare = nullptr;
    ASSERT_FALSE(spareHeld.alive());
    EXPECT_TRUE(release->onStart());

    SmartPtr<Patient> cid = app.registry().createFromTable<Patient>(run("return { class = 'Patient', name = 'cid' }"));
    cid->setState("drool");
    auto orphan = std::make_shared<DroolTask>(cid.get());
    cid = nullptr;
    const int before = tasks.pendingTasks().size();
    orphan->onFinish();
    EXPECT_EQ(tasks.pendingTasks().size(), before);
    EXPECT_EQ(orphan->getPatient(), nullptr);
}

}  // namespace
