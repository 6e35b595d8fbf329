#pragma once
// Task: Lua class "Task" on "Modifier",
// created by that name through the game's class registry.

#include "modifiers/modifier.h"
#include "script/object_factory.h"

class Task : public Kesh::Modifier {
public:
    Task();
    static void registerLuaClass(Kesh::LuaState* state);
    using TaskFactory = Kesh::SharedObjectFactory<Task>;
};
