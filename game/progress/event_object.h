#pragma once
// EventObject: Lua class "EventObject" on "Object",
// created by that name through the game's class registry.

#include "objects/object.h"
#include "script/object_factory.h"

class EventObject : public Object {
public:
    EventObject();
    static void registerLuaClass(Kesh::LuaState* state);
    using EventObjectFactory = Kesh::NodeFactory<EventObject>;
};
