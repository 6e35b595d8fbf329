#pragma once
// DontStandStill: Lua class "DontStandStill" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class DontStandStill : public Challenge {
public:
    DontStandStill();
    static void registerLuaClass(Kesh::LuaState* state);
    using DontStandStillFactory = Kesh::SharedObjectFactory<DontStandStill>;
};
