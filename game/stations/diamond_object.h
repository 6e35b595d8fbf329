#pragma once
// DiamondObject: Lua class "DiamondObject" on "Object",
// created by that name through the game's class registry.

#include "objects/object.h"
#include "script/object_factory.h"

class DiamondObject : public Object {
public:
    DiamondObject();
    static void registerLuaClass(Kesh::LuaState* state);
    using DiamondObjectFactory = Kesh::NodeFactory<DiamondObject>;
};
