#include "game/world/characters/follow_character.h"

#include "script/lua_binding.h"

FollowCharacter::FollowCharacter() { setLuaClass("FollowCharacter"); }

void FollowCharacter::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<StationaryCharacter>(state, "FollowCharacter", "StationaryCharacter");
}
