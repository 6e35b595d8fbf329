#pragma once
// RoamingLevel: Lua class "RoamingLevel" on "BaseLevel",
// created by that name through the game's class registry.

#include "levels/base_level.h"
#include "script/object_factory.h"

class RoamingLevel : public BaseLevel {
public:
    RoamingLevel();
    bool isRoaming() override { return true; }
    static void registerLuaClass(Kesh::LuaState* state);
    using RoamingLevelFactory = Kesh::NodeFactory<RoamingLevel>;
};
