#pragma once
// WalkToTask: walks its actor to a target (Lua class "WalkToTask" on
// "Task", created by that name through the game's class registry; Lua:
// "target", written as any value a target is made from). The
// task system starts one before a task whose work target lies elsewhere.
// For now the actor arrives at its first step: it is placed exactly on the
// target's position, and may play its default animation (the facing at
// the end, 0 down to 3 right or 4 for none, comes with the characters'
// directions). A walk to where the actor already stands (its target's
// rounded position) does not start.

#include "game/world/characters/target.h"
#include "game/world/tasks/task.h"
#include "script/object_factory.h"

class WalkToTask : public Task {
public:
    WalkToTask();
    WalkToTask(const Target& target, bool playDefaultOnFinish, int directionOnFinish);
    static void registerLuaClass(Kesh::LuaState* state);

    bool onStart() override;
    void onFinish() override;
    bool skip() override;
    // The walk arrives at its first step.
    bool onUpdate(int dt) override;

    const Target& getTarget() const { return target_; }
    void setTarget(const Target& target) { target_ = target; }

private:
    Target target_{Target::ofNode(nullptr)};
    bool playDefaultOnFinish_ = false;
};
