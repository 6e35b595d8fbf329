#pragma once
// StationaryCharacter: Lua class "StationaryCharacter" on "Character",
// created by that name through the game's class registry.

#include "game/world/characters/character.h"
#include "script/object_factory.h"

class StationaryCharacter : public Character {
public:
    StationaryCharacter();
    static void registerLuaClass(Kesh::LuaState* state);
};
