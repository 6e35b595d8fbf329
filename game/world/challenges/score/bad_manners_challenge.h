#pragma once
// BadMannersChallenge: Lua class "BadMannersChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class BadMannersChallenge : public Challenge {
public:
    BadMannersChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
