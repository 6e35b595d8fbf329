#pragma once
// WorkTask: an actor's work at a level object (Lua class "WorkTask" on
// "Task", created by the names "WorkTask" and "EntertainTask" through the
// game's class registry). The task system walks the actor to the object's
// work target first; then the task turns its life into the work hooks of
// the object, the actor and the current level, each raised as a method
// when the table holds it:
// - offered: the object's "onAddWorkTaskOn"(task); exactly false refuses;
// - start: the level's "onWorkStart"(task), then (unless it answered
//   exactly false) the object's "onWorkStart"(task) and the actor's
//   "onActorWorkStart"(task, the object's answer); exactly false from the
//   level or the object refuses the start, and a refused start ends the
//   shift level's treatment chain. Without a work object the start fails;
// - each step: the task's timer (a duration of 0 ends the work at its
//   first step, -1 never), and the object's "onWorkUpdate"(task, dt), whose
//   true ends it;
// - finish: the level's, the object's "onWorkFinish"(task), the actor's
//   "onActorWorkFinish"(task); the heroine's work that none of them
//   changed the treatment chain for ends the chain;
// - cancel: the object's "onWorkCancel"(task); a click: its
//   "onWorkClick"(task, x, y), true when it used it;
// - while it runs, an object whose "blockInputDuringWork" is true takes
//   every hover and click of the level.
// A work object that is gone counts as none. The task may reserve one
// cell of the walk grid (its position lock) for as long as it exists.
//
// Setup: "target" (an object target names the work object), "positionLock"
// (a value a target is made from: the cell reserved). Lua: "workObject"
// (read).

#include <memory>

#include "core/object_model.h"
#include "game/world/objects/grid_node_lock.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class WorkTask : public Task {
public:
    WorkTask();
    // Work at the object, the cell of a valid target reserved.
    WorkTask(Object* workObject, const Target& target);
    ~WorkTask() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    bool onAdd() override;
    bool onStart() override;
    bool advance(int dt) override;
    void onFinish() override;
    void onCancel() override;
    bool click(float x, float y) override;
    Target getWorkTarget() override;
    Object* getMouseOverObject() override;

    // The object worked at, while it lives.
    virtual Object* getWorkObject() const;
    void setWorkObject(Object* object);
    // Reserves the target's cell in place of the earlier one; a target
    // without a cell only gives the earlier one back.
    void lockPosition(const Target& target);
    const std::shared_ptr<GridNodeLock>& getPositionLock() const { return positionLock_; }

protected:
    // The work start (the level's, the object's and the actor's hooks).
    bool startWork();

private:
    Kesh::WeakRef<Object> workObject_;
    std::shared_ptr<GridNodeLock> positionLock_;
};
