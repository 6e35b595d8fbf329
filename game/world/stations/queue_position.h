#pragma once
// QueuePosition: Lua class "QueuePosition" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class QueuePosition : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    QueuePosition();
    static void registerLuaClass(Kesh::LuaState* state);
};
