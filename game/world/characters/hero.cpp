#include "game/world/characters/hero.h"

#include "script/lua_binding.h"

Hero::Hero() { setLuaClass("Hero"); }

void Hero::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Character>(state, "Hero", "Character");
}
