#pragma once
// ExitTask: a character walks out of the level through an exit and is
// removed (Lua class "ExitTask" on "WorkTask", created by that name
// through the game's class registry). Its work target is its exit point
// when one is given, else one of the shift level's exits: the one at
// "exitIdx", or (an index outside the list) one drawn at random and kept.
// Where there is no exit at all the character leaves from where it
// stands. The start runs the work start (its answer does not matter),
// marks the actor obsolete and answers false: the task system cancels the
// task, which never finishes.
//
// Setup: the WorkTask's, then "exit" ({x, y}: the exit point) or else
// "exitIdx" (a number, truncated and saturated).

#include "game/world/tasks/work_task.h"
#include "geometry/point.h"
#include "script/object_factory.h"

class ExitTask : public WorkTask {
public:
    // An exit coordinate not given.
    static constexpr float kUnset = 3.4028235e38f;

    ExitTask();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    bool onStart() override;
    Target getWorkTarget() override;

    Kesh::PointF getExitPoint() const { return exitPoint_; }
    int getExitIndex() const { return exitIdx_; }

private:
    Kesh::PointF exitPoint_{kUnset, kUnset};
    int exitIdx_ = -1;
};
