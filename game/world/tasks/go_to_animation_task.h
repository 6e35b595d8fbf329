#pragma once
// GoToAnimationTask: a step of a script that moves on to a story animation
// of another list: the profile loads the list "script/animations/" +
// animationFile + ".lua" ("roaming" for none) and queues the level of its
// entry animationName, and the scene of the queued level type ("game" or
// "roam") follows. Without a profile nothing happens. It ends as it starts,
// through the cancel path.
//
// Lua class "GoToAnimationTask" on "Task", created by that name through the
// game's class registry. Lua: "animationFile", "animationName" (write).

#include "core/utf8string.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class GoToAnimationTask : public Task {
public:
    GoToAnimationTask();
    static void registerLuaClass(Kesh::LuaState* state);

    // The move above; false: the task ends at once.
    bool onStart() override;

    void setAnimationFile(const Kesh::utf8string& file) { animationFile_ = file; }
    void setAnimationName(const Kesh::utf8string& name) { animationName_ = name; }
    // The list's path for the file name.
    static Kesh::utf8string listPath(const Kesh::utf8string& file);

private:
    Kesh::utf8string animationFile_, animationName_;
};
