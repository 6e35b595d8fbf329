#pragma once
// TasksAnimation: Lua class "TasksAnimation" on "ModifierGroup",
// created by that name through the game's class registry.

#include "modifiers/modifier_group.h"
#include "script/object_factory.h"

class TasksAnimation : public Kesh::ModifierGroup {
public:
    TasksAnimation();
    static void registerLuaClass(Kesh::LuaState* state);
};
