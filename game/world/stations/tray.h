#pragma once
// Tray: Lua class "Tray" on "Object",
// created by that name through the game's class registry.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class Tray : public Object {
public:
    Tray();
    static void registerLuaClass(Kesh::LuaState* state);
};
