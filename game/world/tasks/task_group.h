#pragma once
// TaskGroup: a modifier group of tasks (and other modifiers) that run side
// by side. Its start takes the inherited client, then tests the group's
// "condition" as a task does: when it fails, every member is dropped and
// the group ends without running any of them.
//
// Lua class "TaskGroup" on "ModifierGroup", created by that name through
// the game's class registry.

#include "modifiers/modifier_group.h"
#include "script/object_factory.h"

class TaskGroup : public Kesh::ModifierGroup {
public:
    TaskGroup();
    static void registerLuaClass(Kesh::LuaState* state);

    void start() override;
};
