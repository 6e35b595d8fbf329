/*
 * Sets the Lua class name "Character" and registers that class under "Object" in Lua.
 */
#include "characters/character.h"

#include "script/lua_binding.h"

Character::Character() { setLuaClass("Character"); }

void Character::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "Character", "Object");
}
