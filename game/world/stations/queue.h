#pragma once
// Queue: Lua class "Queue" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Queue : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Queue();
    static void registerLuaClass(Kesh::LuaState* state);
};
