#pragma once
// Disease: Lua class "Disease" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Disease : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    Disease();
    static void registerLuaClass(Kesh::LuaState* state);
};
