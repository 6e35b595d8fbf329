#pragma once
// TaskSystem: the level's task scheduler, a node named "TASKSYSTEM" that the
// level ticks. It keeps the running tasks in start order; the level walks a
// copy of them to offer clicks and to ask for the object under the cursor.
//
// Lua class "TaskSystem" on "GameNode", created by that name through the
// game's class registry.

#include <memory>

#include "characters/task.h"
#include "core/kesh_vector.h"
#include "levels/level_task_system.h"
#include "script/object_factory.h"

class TaskSystem : public LevelTaskSystem {
public:
    TaskSystem();
    static void registerLuaClass(Kesh::LuaState* state);
    using TaskSystemFactory = Kesh::NodeFactory<TaskSystem>;

    // The task's own start: accepted, it joins the running list; refused,
    // it is marked obsolete. Whether it started.
    bool startTask(const std::shared_ptr<Task>& task);
    // The task's own finish; it is marked obsolete and leaves the list.
    void finishTask(const std::shared_ptr<Task>& task);

    std::vector<std::shared_ptr<LevelTask>> getRunningTasks() override;
    const Kesh::KeshVector<std::shared_ptr<Task>>& runningTasks() const { return running_; }

private:
    Kesh::KeshVector<std::shared_ptr<Task>> running_;
};
