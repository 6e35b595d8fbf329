#pragma once
// Station: Lua class "Station" on "Object",
// created by that name through the game's class registry.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class Station : public Object {
public:
    Station();
    static void registerLuaClass(Kesh::LuaState* state);
};
