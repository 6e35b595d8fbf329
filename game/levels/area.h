#pragma once
// Area: Lua class "Area" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Area : public Kesh::BaseObject, public Kesh::RefCount, public Kesh::LuaObject {
public:
    Area();
    static void registerLuaClass(Kesh::LuaState* state);
    using AreaFactory = Kesh::SharedObjectFactory<Area>;
};
