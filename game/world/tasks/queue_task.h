#pragma once
// QueueTask: a character's wait at its queue position (Lua class
// "QueueTask" on "WorkTask", created by that name through the game's class
// registry). Its work target is the place the character holds when asked,
// so the task system walks it there first; its work object is the object
// that place stands on (a chair, a gurney) when the task starts, whose
// work start seats the character. At a plain point, or without a place,
// the start fails.

#include "game/world/tasks/work_task.h"
#include "script/object_factory.h"

class QueueTask : public WorkTask {
public:
    QueueTask();
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;
    Target getWorkTarget() override;
};
