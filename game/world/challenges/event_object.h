#pragma once
// EventObject: Lua class "EventObject" on "Object",
// created by that name through the game's class registry.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class EventObject : public Object {
public:
    EventObject();
    static void registerLuaClass(Kesh::LuaState* state);
};
