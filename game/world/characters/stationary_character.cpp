#include "game/world/characters/stationary_character.h"

#include "script/lua_binding.h"

StationaryCharacter::StationaryCharacter() { setLuaClass("StationaryCharacter"); }

void StationaryCharacter::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Character>(state, "StationaryCharacter", "Character");
}
