#pragma once
// TrophyObject: a level object that stands for a trophy; it takes clicks and
// leaves them unhandled. Lua class "TrophyObject" on "Object", created by
// that name through the game's class registry.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class TrophyObject : public Object {
public:
    TrophyObject();
    bool onClick() override { return false; }
    static void registerLuaClass(Kesh::LuaState* state);
};
