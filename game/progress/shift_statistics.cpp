#include "game/progress/shift_statistics.h"

#include <utility>

#include <lua.hpp>

void ShiftStatistics::load(const Kesh::LuaVar& table) {
    if (!table.isTable()) return;
    table.getBool("fms", mouseFound);
    table.getBool("hcc", challengeCompleted);
    table.getInt("hhs", highScore);
    table.getInt("ntsf", timesPlayed);
    table.getInt("hssa", starsPresented);
    table.getBool("sua", unlockPresented);
}

void ShiftStatistics::save(lua_State* L) const {
    // The table is new, without a metatable: setting a field runs no code.
    lua_createtable(L, 0, 6);
    for (const auto& [key, flag] :
         {std::pair{"fms", mouseFound}, {"hcc", challengeCompleted}, {"sua", unlockPresented}}) {
        lua_pushboolean(L, flag);
        lua_setfield(L, -2, key);
    }
    for (const auto& [key, number] : {std::pair{"hhs", highScore}, {"ntsf", timesPlayed}, {"hssa", starsPresented}}) {
        lua_pushnumber(L, number);
        lua_setfield(L, -2, key);
    }
}
