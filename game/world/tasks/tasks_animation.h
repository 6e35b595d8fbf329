#pragma once
// TasksAnimation: a scripted animation of the level's characters, a group
// of their tasks (Lua class "TasksAnimation" on "ModifierGroup", created by
// that name through the game's class registry).

#include "modifiers/modifier_group.h"
#include "script/object_factory.h"

class TasksAnimation : public Kesh::ModifierGroup {
public:
    TasksAnimation();
    static void registerLuaClass(Kesh::LuaState* state);
    // Runs an animation to its end at once, in steps of 16777215 ms, at most
    // 1000 of them; whether it ended (obsolete, or nothing of it runs on; it
    // is then finished).
    static bool skipToEnd(Kesh::ModifierGroup& animation);
};
