#pragma once
// Hero: Lua class "Hero" on "Character",
// created by that name through the game's class registry.

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class Hero : public Character {
public:
    Hero();
    static void registerLuaClass(Kesh::LuaState* state);
};
