/*
 * Gives GameLevel its Lua class name and registers "GameLevel" in Lua as derived from "BaseLevel".
 */
#include "levels/game_level.h"

#include "script/lua_binding.h"

GameLevel::GameLevel() { setLuaClass("GameLevel"); }

void GameLevel::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<BaseLevel>(state, "GameLevel", "BaseLevel");
}
