#pragma once
// JustBrowsingChallenge: Lua class "JustBrowsingChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class JustBrowsingChallenge : public Challenge {
public:
    JustBrowsingChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
