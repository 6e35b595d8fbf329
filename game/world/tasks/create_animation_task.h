#pragma once
// CreateAnimationTask: a step of a script that starts the scripted
// animation of its "animationName" through the current level's task system
// (its script "createAnimation", with no parameters and no root). It ends
// as it starts, through the cancel path ("onTaskCancel").
//
// Lua class "CreateAnimationTask" on "Task", created by that name through
// the game's class registry. Lua: "animationName" (write).

#include "core/utf8string.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class CreateAnimationTask : public Task {
public:
    CreateAnimationTask();
    static void registerLuaClass(Kesh::LuaState* state);

    // The request above; false: the task ends at once.
    bool onStart() override;

    const Kesh::utf8string& getAnimationName() const { return animationName_; }
    void setAnimationName(const Kesh::utf8string& name) { animationName_ = name; }

private:
    Kesh::utf8string animationName_;
};
