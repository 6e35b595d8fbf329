#pragma once
// Challenge: Lua class "Challenge" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Challenge : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Challenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
