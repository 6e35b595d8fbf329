#pragma once
// HeroArrivedFirst: Lua class "HeroArrivedFirst" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class HeroArrivedFirst : public Challenge {
public:
    HeroArrivedFirst();
    static void registerLuaClass(Kesh::LuaState* state);
};
