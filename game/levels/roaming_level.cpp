/*
 * Gives RoamingLevel its Lua class name and registers "RoamingLevel" in Lua as derived from
 * "BaseLevel".
 */
#include "levels/roaming_level.h"

#include "script/lua_binding.h"

RoamingLevel::RoamingLevel() { setLuaClass("RoamingLevel"); }

void RoamingLevel::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<BaseLevel>(state, "RoamingLevel", "BaseLevel");
}
