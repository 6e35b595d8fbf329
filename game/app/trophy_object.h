#pragma once
// TrophyObject: Lua class "TrophyObject" on "Object",
// created by that name through the game's class registry.

#include "objects/object.h"
#include "script/object_factory.h"

class TrophyObject : public Object {
public:
    TrophyObject();
    static void registerLuaClass(Kesh::LuaState* state);
    using TrophyObjectFactory = Kesh::NodeFactory<TrophyObject>;
};
