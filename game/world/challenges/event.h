#pragma once
// Event: Lua class "Event" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Event : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Event();
    static void registerLuaClass(Kesh::LuaState* state);
};
