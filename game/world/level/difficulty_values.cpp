// Every call walks up to thirteen tables and nothing is cached, so the walk
// stays on the Lua stack instead of taking a registry reference per value.

#include "game/world/level/difficulty_values.h"

#include <lua.hpp>

#include "script/lua_object.h"
#include "script/lua_safe.h"

using namespace Kesh;

namespace {

// Stack: ... key. Replaces the key with t[key] read as Lua reads it (the
// metatables only for a field the table lacks); nil when t is no table.
void getField(lua_State* L, int t) {
    if (lua_type(L, t) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, t);
    if (!lua_isnil(L, -1) || !lua_getmetatable(L, t)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 2);
    LuaSafe::getTable(L, t);
}

// Neither nil nor false.
bool isPresent(lua_State* L, int index) {
    return !lua_isnil(L, index) && !(lua_isboolean(L, index) && !lua_toboolean(L, index));
}

// The Lua values one calculation works on, at fixed stack indexes.
struct ValueWalk {
    lua_State* L;
    int level;     // the level's table
    int name;      // the value name
    int object;    // the object's table, or nil
    int resolver;  // the level's "getDifficultyValue"
    bool callable;

    // Pushes holder[tableName][name] and answers true when it is present;
    // pushes nothing otherwise.
    bool pushEntry(int holder, const char* tableName) const {
        lua_pushstring(L, tableName);
        getField(L, holder);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        lua_pushvalue(L, name);
        getField(L, lua_gettop(L) - 1);
        lua_remove(L, -2);
        if (isPresent(L, -1)) return true;
        lua_pop(L, 1);
        return false;
    }

    // The entry on the stack top through the script, popped: a number, or 0.
    float resolveTop() const {
        const int base = lua_gettop(L);
        float result = 0;
        if (callable) {
            lua_pushvalue(L, resolver);
            lua_pushvalue(L, level);
            lua_pushvalue(L, base);
            LuaSafe::protectedCall(L, 2, base);
            if (lua_gettop(L) > base && lua_isnumber(L, base + 1)) result = float(lua_tonumber(L, base + 1));
        }
        lua_settop(L, base - 1);
        return result;
    }

    // The resolved entry of holder[tableName], when it is present.
    bool entry(int holder, const char* tableName, float& out) const {
        if (!pushEntry(holder, tableName)) return false;
        out = resolveTop();
        return true;
    }
};

}  // namespace

float DifficultyValues::compute(const LuaVar& levelTable, const utf8string& name, LuaObject* object,
                                float defaultValue) {
    lua_State* L = levelTable.interpreter();
    if (!L || !lua_checkstack(L, 24)) return defaultValue;
    LuaStackGuard guard(L);
    ValueWalk walk{L, 0, 0, 0, 0, false};
    levelTable.pushOn(L);
    walk.level = lua_gettop(L);
    lua_pushlstring(L, name.bytes().data(), name.bytes().size());
    walk.name = lua_gettop(L);
    const LuaVar objectTable = object ? object->getLuaTable() : LuaVar();
    const bool hasObject = objectTable.interpreter() == L && objectTable.isTable();
    if (hasObject)
        objectTable.pushOn(L);
    else
        lua_pushnil(L);
    walk.object = lua_gettop(L);
    lua_pushliteral(L, "getDifficultyValue");
    getField(L, walk.level);
    walk.resolver = lua_gettop(L);
    walk.callable = LuaSafe::isCallable(L, walk.resolver);

    // The base: the first present one.
    float result = defaultValue;
    float found = 0;
    if (hasObject && walk.entry(walk.object, "values", found)) {
        result = found;
    } else {
        bool own = false;
        if (hasObject) {
            lua_pushvalue(L, walk.name);
            lua_rawget(L, walk.object);
            own = isPresent(L, -1);
            if (own)
                result = walk.resolveTop();
            else
                lua_pop(L, 1);
        }
        if (!own && walk.entry(walk.level, "values", found)) result = found;
    }

    // The factors, then the summands, the object's before the level's.
    static const char* const objectFactors[] = {"valueMultipliers", "timedValueMultipliers", "upgradeMultipliers"};
    static const char* const levelFactors[] = {"valueMultipliers", "upgradeMultipliers"};
    static const char* const objectSummands[] = {"valueAdders", "timedValueAdders", "upgradeAdders"};
    static const char* const levelSummands[] = {"valueAdders", "upgradeAdders"};
    if (hasObject)
        for (const char* table : objectFactors)
            if (walk.entry(walk.object, table, found)) result = found * result;
    for (const char* table : levelFactors)
        if (walk.entry(walk.level, table, found)) result = found * result;
    if (hasObject)
        for (const char* table : objectSummands)
            if (walk.entry(walk.object, table, found)) result = result + found;
    for (const char* table : levelSummands)
        if (walk.entry(walk.level, table, found)) result = result + found;
    return result;
}
