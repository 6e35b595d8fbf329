#pragma once
// TaskGroup: Lua class "TaskGroup" on "ModifierGroup",
// created by that name through the game's class registry.

#include "modifiers/modifier_group.h"
#include "script/object_factory.h"

class TaskGroup : public Kesh::ModifierGroup {
public:
    TaskGroup();
    static void registerLuaClass(Kesh::LuaState* state);
};
