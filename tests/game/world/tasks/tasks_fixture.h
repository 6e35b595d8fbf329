#pragma once
// The task tests: the characters' level with a task system of its own
// (published as the Lua global "taskSystem"), the task classes registered,
// actors in its game layer, and a Lua log that callbacks write to.

#include <memory>
#include <string>

#include "game/world/characters/characters_fixture.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/task_group.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "game/world/tasks/work_task.h"
#include "modifiers/modifier.h"

namespace TasksFixture {

class Test : public CharactersFixture::Test {
protected:
    void SetUp() override {
        CharactersFixture::Test::SetUp();
        Kesh::LuaState* lua = &app.lua();
        TaskSystem::registerLuaClass(lua);
        Task::registerLuaClass(lua);
        TaskGroup::registerLuaClass(lua);
        WalkToTask::registerLuaClass(lua);
        WorkTask::registerLuaClass(lua);
        app.registry().registerShared<Task>("Task");
        app.registry().registerShared<TaskGroup>("TaskGroup");
        app.registry().registerShared<WorkTask>("WorkTask");
        system = new TaskSystem();
        level->setTaskSystem(system.get());
        setGlobal("taskSystem", system->getLuaTable());
        run("log = {}\n"
            "function watch(t, who)\n"
            "  for _, name in ipairs({ 'onTaskAssigned', 'onTaskStart', 'onTaskFinishing', 'onTaskFinished',\n"
            "                          'onTaskFinish', 'onTaskCancel' }) do\n"
            "    t[name] = function(self, task) log[#log + 1] = who .. '.' .. name .. ' ' .. task.name end\n"
            "  end\n"
            "end\n"
            "watch(taskSystem, 'system')");
    }

    // A level object named name at (x, y) whose callbacks write to the log.
    Object* actor(const char* name, float x = 0, float y = 0) {
        Object* object = add<Object>(name, x, y);
        setGlobal(name, object->getLuaTable());
        run(std::string("watch(") + name + ", '" + name + "')");
        return object;
    }
    // A task of duration ms named name.
    template <typename T = Task>
    std::shared_ptr<T> task(const char* name, int duration = 0) {
        auto made = std::make_shared<T>();
        made->setName(name);
        made->setDuration(duration);
        return made;
    }
    // The log's lines joined by " | ", then emptied.
    std::string takeLog() {
        return run("local text = table.concat(log, ' | ') log = {} return text").toString().c_str();
    }
    // Frames of the actor's tick.
    static void frames(Object* actor, int count, int dt = 16) {
        for (int i = 0; i < count; ++i) actor->tick(dt);
    }

    Kesh::SmartPtr<TaskSystem> system;
};

}  // namespace TasksFixture
