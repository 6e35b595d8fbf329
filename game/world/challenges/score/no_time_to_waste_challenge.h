#pragma once
// NoTimeToWasteChallenge: Lua class "NoTimeToWasteChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class NoTimeToWasteChallenge : public Challenge {
public:
    NoTimeToWasteChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};
