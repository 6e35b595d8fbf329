// Every call walks up to thirteen tables and nothing is cached, so the walk
// stays on the Lua stack instead of taking a registry reference per value.

#include "game/world/level/difficulty_values.h"

#include <lua.hpp>

#include <cmath>

#include "game/world/level/level_notes.h"
#include "nodes/game_node.h"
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
    LevelNotes* notes;
    LuaState* state;
    const utf8string& valueName;
    LuaObject* owner;  // the object, for the notes
    float defaultValue;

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

    // The entry on the stack top through the script, popped: true with a
    // finite number, false (after a note) for anything else. A base's note
    // says that the default is used, another's that it is left out.
    bool resolveTop(const char* tableName, bool ofObject, bool isBase, float& out) const {
        const int base = lua_gettop(L);
        bool resolved = false;
        LuaVar answer;
        if (callable) {
            lua_pushvalue(L, resolver);
            lua_pushvalue(L, level);
            lua_pushvalue(L, base);
            LuaSafe::protectedCall(L, 2, base);
            if (lua_gettop(L) > base) {
                if (lua_isnumber(L, base + 1)) {
                    out = float(lua_tonumber(L, base + 1));
                    resolved = std::isfinite(out);
                }
                if (!resolved && notes) answer = LuaVar::fromStack(state, L, base + 1);
            }
        }
        lua_settop(L, base - 1);
        if (!resolved && notes) note(tableName, ofObject, isBase, answer);
        return resolved;
    }

    // Why a resolved entry is not used: what it is.
    static utf8string fault(const LuaVar& answer) {
        if (answer.isNumber() && std::isfinite(answer.toNumber()))
            return LevelNotes::describe(answer) + ", beyond the numbers the game counts";
        return LevelNotes::describe(answer) + ", not a number";
    }

    // The resolved entry of holder[tableName], when it is present and
    // resolves to a finite number.
    bool entry(int holder, const char* tableName, bool ofObject, bool isBase, float& out) const {
        return pushEntry(holder, tableName) && resolveTop(tableName, ofObject, isBase, out);
    }

    void note(const char* tableName, bool ofObject, bool isBase, const LuaVar& answer) const {
        if (!callable) {
            notes->noteOnce("getDifficultyValue", "the level has no function \"getDifficultyValue\"; its tuned "
                                                  "values are left out and their defaults used");
            return;
        }
        const utf8string key = (tableName ? utf8string(tableName) + "." : utf8string()) + valueName;
        const utf8string holder =
            ofObject ? "the value \"" + key + "\" of \"" + objectName() + "\"" : "the level's value \"" + key + "\"";
        const utf8string outcome = isBase ? "it is left out (the default is " + LevelNotes::describe(defaultValue) + ")"
                                          : utf8string("it is left out");
        notes->noteOnce((ofObject ? "object " : "level ") + key.bytes(),
                        holder + " is " + fault(answer) + "; " + outcome);
    }

    utf8string objectName() const {
        const auto* node = dynamic_cast<const GameNode*>(owner);
        return node ? node->getName() : utf8string();
    }
};

}  // namespace

float DifficultyValues::compute(const LuaVar& levelTable, const utf8string& name, LuaObject* object,
                                float defaultValue, LevelNotes* notes) {
    lua_State* L = levelTable.interpreter();
    if (!L || !lua_checkstack(L, 24)) return defaultValue;
    LuaStackGuard guard(L);
    ValueWalk walk{L, 0, 0, 0, 0, false, notes, levelTable.getState(), name, object, defaultValue};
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

    // The base: the first present one that resolves.
    float result = defaultValue;
    float found = 0;
    if (hasObject && walk.entry(walk.object, "values", true, true, found)) {
        result = found;
    } else {
        bool own = false;
        if (hasObject) {
            lua_pushvalue(L, walk.name);
            lua_rawget(L, walk.object);
            own = isPresent(L, -1);
            if (own)
                own = walk.resolveTop(nullptr, true, true, found);
            else
                lua_pop(L, 1);
            if (own) result = found;
        }
        if (!own && walk.entry(walk.level, "values", false, true, found)) result = found;
    }

    // The factors, then the summands, the object's before the level's.
    static const char* const objectFactors[] = {"valueMultipliers", "timedValueMultipliers", "upgradeMultipliers"};
    static const char* const levelFactors[] = {"valueMultipliers", "upgradeMultipliers"};
    static const char* const objectSummands[] = {"valueAdders", "timedValueAdders", "upgradeAdders"};
    static const char* const levelSummands[] = {"valueAdders", "upgradeAdders"};
    if (hasObject)
        for (const char* table : objectFactors)
            if (walk.entry(walk.object, table, true, false, found)) result = found * result;
    for (const char* table : levelFactors)
        if (walk.entry(walk.level, table, false, false, found)) result = found * result;
    if (hasObject)
        for (const char* table : objectSummands)
            if (walk.entry(walk.object, table, true, false, found)) result = result + found;
    for (const char* table : levelSummands)
        if (walk.entry(walk.level, table, false, false, found)) result = result + found;
    if (std::isfinite(result)) return result;
    if (notes)
        notes->noteOnce("result " + name.bytes(), "the value \"" + name + "\" comes to " + LevelNotes::describe(result) +
                                                      "; the default " + LevelNotes::describe(defaultValue) +
                                                      " is used");
    return defaultValue;
}
