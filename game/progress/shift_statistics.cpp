/*
 * Copies a shift record to and from a Lua table under six short keys. The LuaVar overloads push
 * the table, hand its absolute stack index to the stack-based versions, and let the guard restore
 * the stack.
 */
#include "game/progress/shift_statistics.h"

#include <utility>

#include <lua.hpp>

#include "game/progress/stored_table.h"
#include "script/lua_state.h"

void ShiftStatistics::load(const StoredTable& table) {
    table.readBool("fms", mouseFound);
    table.readBool("hcc", challengeCompleted);
    table.readInt("hhs", highScore);
    table.readInt("ntsf", timesPlayed);
    table.readInt("hssa", starsPresented);
    table.readBool("sua", unlockPresented);
}

void ShiftStatistics::load(const Kesh::LuaVar& table) {
    lua_State* L = table.interpreter();
    // Without an interpreter, with a value that is not a table, or without stack room, the record
    // is left unchanged.
    if (!L || !table.isTable() || !lua_checkstack(L, 4)) return;
    Kesh::LuaStackGuard guard(L);
    table.pushOn(L);
    // A null skipped list means values of the wrong type are ignored without being reported.
    load(StoredTable(L, lua_gettop(L), nullptr));
}

void ShiftStatistics::save(lua_State* L, int table) const {
    StoredTable::setBool(L, table, "fms", mouseFound);
    StoredTable::setBool(L, table, "hcc", challengeCompleted);
    // The int fields are written as Lua numbers.
    StoredTable::setNumber(L, table, "hhs", highScore);
    StoredTable::setNumber(L, table, "ntsf", timesPlayed);
    StoredTable::setNumber(L, table, "hssa", starsPresented);
    StoredTable::setBool(L, table, "sua", unlockPresented);
}

void ShiftStatistics::save(const Kesh::LuaVar& table) const {
    lua_State* L = table.interpreter();
    if (!L || !table.isTable() || !lua_checkstack(L, 4)) return;
    Kesh::LuaStackGuard guard(L);
    table.pushOn(L);
    save(L, lua_gettop(L));
}

const Kesh::LuaVar& ShiftStatistics::luaObject() {
    // The Lua table is made lazily on the first call and reused afterward.
    if (!luaTable.isTrue()) createLuaTable();
    return luaTable;
}
