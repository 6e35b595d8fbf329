#include "progress/game_statistics.h"

#include "script/lua_binding.h"

GameStatistics::GameStatistics() { setLuaClass("GameStatistics"); }

void GameStatistics::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "GameStatistics", "LuaObject");
}
