// Every call reads up to thirteen tables, so the walk stays on the Lua
// stack instead of taking a registry reference per value. Most of those
// tables are absent, and looking for an absent one through a class chain
// costs a read of every class; what the classes lack is kept per class
// (see ChainAbsence), so that an absent table costs a raw read of the
// holder and of its chain's root.

#include "game/world/level/difficulty_values.h"

#include <lua.hpp>

#include <cmath>

#include "game/world/level/level_notes.h"
#include "nodes/game_node.h"
#include "script/lua_class.h"
#include "script/lua_object.h"
#include "script/lua_safe.h"

using namespace Kesh;

namespace {

// The fields a calculation reads from an object or a level: its value
// tables and the level's resolver.
enum Field {
    kValues,
    kValueMultipliers,
    kTimedValueMultipliers,
    kUpgradeMultipliers,
    kValueAdders,
    kTimedValueAdders,
    kUpgradeAdders,
    kResolver,
    kBase,     // the class model's "__base"
    kGetters,  // and "__getters"
};
constexpr const char* kFieldNames[] = {"values",      "valueMultipliers", "timedValueMultipliers", "upgradeMultipliers",
                                       "valueAdders", "timedValueAdders", "upgradeAdders",         "getDifficultyValue",
                                       "__base",      "__getters"};
constexpr int kFieldCount = int(sizeof(kFieldNames) / sizeof(kFieldNames[0]));

// The field names as Lua strings, made once for an interpreter and kept in
// its registry (pushing a name hashes it again, and may run the collector).
char fieldNamesKey;

// Pushes the array of the field names.
void pushFieldNames(lua_State* L) {
    lua_pushlightuserdata(L, &fieldNamesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, kFieldCount, 0);
    for (int i = 0; i < kFieldCount; ++i) {
        lua_pushstring(L, kFieldNames[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushlightuserdata(L, &fieldNamesKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Which of the fields a class's chain lacks (no class holds it, no class
// has a getter of it), found once for a class while the class model stays
// the same (classModelVersion). The chain's root class notes no new
// field, so a field is still looked for in the root at every read.
using ChainAbsence = ClassChainAbsences::Entry;
ClassChainAbsences chainAbsences;

// A table that holds value tables (an object's or the level's), read as
// Lua reads it.
struct Holder {
    int names = 0;        // the stack index of the field names
    int table = 0;        // its stack index, or 0 when it is no table
    bool prepared = false;
    ChainAbsence* absence = nullptr;  // when its metatable is a class
    int root = 0;                     // that class's chain's root
    int rootGetters = 0;              // the root's "__getters", when a table

    // Pushes holder[field] as Lua reads it (nil when it is no table).
    void push(lua_State* L, Field field) {
        lua_rawgeti(L, names, field + 1);
        if (!table) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushvalue(L, -1);
        lua_rawget(L, table);
        if (!lua_isnil(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        prepare(L);
        const unsigned bit = 1u << field;
        // A class changed since (perhaps by the script's resolver in this
        // very calculation): everything is looked for again.
        if (absence && absence->version != classModelVersion())
            *absence = {absence->L, absence->cls, classModelVersion(), 0, 0};
        if (absence && (absence->known & bit)) {
            if (absence->absent & bit) {
                pushFromRoot(L);
                return;
            }
            LuaSafe::getTable(L, table);
            return;
        }
        if (absence) {
            // Looked for through the chain once; a getter leaves it to Lua.
            absence->known |= bit;
            if (readClassField(L, table) == ClassRead::Read) {
                if (lua_isnil(L, -1)) absence->absent |= bit;
                lua_remove(L, -2);
                return;
            }
        }
        LuaSafe::getTable(L, table);
    }

    // Stack: ... key, which no derived class of the chain holds. Replaces
    // it with the root's field, or the root getter's answer, or nil.
    void pushFromRoot(lua_State* L) const {
        lua_pushvalue(L, -1);
        lua_rawget(L, root);
        if (!lua_isnil(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        if (rootGetters) {
            lua_pushvalue(L, -1);
            lua_rawget(L, rootGetters);
            const bool getter = lua_toboolean(L, -1);
            lua_pop(L, 1);
            if (getter) {
                LuaSafe::getTable(L, table);
                return;
            }
        }
        lua_pop(L, 1);
        lua_pushnil(L);
    }

    // Finds the class and its chain's root, left on the stack, once.
    void prepare(lua_State* L) {
        if (prepared) return;
        prepared = true;
        const int key = lua_gettop(L);
        if (!lua_getmetatable(L, table)) return;
        const int cls = key + 1;
        if (!isClass(L, cls)) {
            lua_settop(L, key);
            return;
        }
        // The root: the class reached through "__base" (a chain too long is
        // a cycle, left to Lua's reads to report).
        lua_pushvalue(L, cls);
        lua_rawgeti(L, names, kBase + 1);
        for (int depth = 0;; ++depth) {
            if (depth == 256) {
                lua_settop(L, key);
                return;
            }
            lua_pushvalue(L, -1);
            lua_rawget(L, -3);
            if (!lua_istable(L, -1)) break;
            lua_replace(L, -3);
        }
        lua_pop(L, 2);
        lua_rawgeti(L, names, kGetters + 1);
        lua_rawget(L, -2);
        const bool getters = lua_istable(L, -1);
        if (!getters) lua_pop(L, 1);
        // The key goes above the class, the root and its getters.
        lua_pushvalue(L, key);
        lua_remove(L, key);
        root = key + 1;
        rootGetters = getters ? key + 2 : 0;
        absence = &chainAbsences.entry(L, lua_topointer(L, cls - 1));
    }
};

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

    Holder levelFields;
    Holder objectFields;

    // Pushes holder[field][name] and answers true when it is present;
    // pushes nothing otherwise.
    bool pushEntry(Holder& holder, Field field) {
        holder.push(L, field);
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
    bool entry(Holder& holder, Field field, bool ofObject, bool isBase, float& out) {
        return pushEntry(holder, field) && resolveTop(kFieldNames[field], ofObject, isBase, out);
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
    if (!L || !lua_checkstack(L, 40)) return defaultValue;
    chainAbsences.forgetIfFull();
    LuaStackGuard guard(L);
    ValueWalk walk{L, 0, 0, 0, 0, false, notes, levelTable.getState(), name, object, defaultValue, {}, {}};
    levelTable.pushOn(L);
    walk.level = lua_gettop(L);
    pushFieldNames(L);
    walk.levelFields.names = walk.objectFields.names = lua_gettop(L);
    if (lua_istable(L, walk.level)) walk.levelFields.table = walk.level;
    lua_pushlstring(L, name.bytes().data(), name.bytes().size());
    walk.name = lua_gettop(L);
    // The object's table is pushed and checked on the stack: a copy of its
    // handle would cost a registry reference and its release.
    bool hasObject = false;
    if (object && object->getLuaTable().interpreter() == L) {
        object->getLuaTable().pushOn(L);
        hasObject = lua_istable(L, -1);
        if (!hasObject) lua_pop(L, 1);
    }
    if (!hasObject) lua_pushnil(L);
    walk.object = lua_gettop(L);
    if (hasObject) walk.objectFields.table = walk.object;
    walk.levelFields.push(L, kResolver);
    walk.resolver = lua_gettop(L);
    walk.callable = LuaSafe::isCallable(L, walk.resolver);

    // The base: the first present one that resolves.
    float result = defaultValue;
    float found = 0;
    if (hasObject && walk.entry(walk.objectFields, kValues, true, true, found)) {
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
        if (!own && walk.entry(walk.levelFields, kValues, false, true, found)) result = found;
    }

    // The factors, then the summands, the object's before the level's.
    static const Field objectFactors[] = {kValueMultipliers, kTimedValueMultipliers, kUpgradeMultipliers};
    static const Field levelFactors[] = {kValueMultipliers, kUpgradeMultipliers};
    static const Field objectSummands[] = {kValueAdders, kTimedValueAdders, kUpgradeAdders};
    static const Field levelSummands[] = {kValueAdders, kUpgradeAdders};
    if (hasObject)
        for (Field table : objectFactors)
            if (walk.entry(walk.objectFields, table, true, false, found)) result = found * result;
    for (Field table : levelFactors)
        if (walk.entry(walk.levelFields, table, false, false, found)) result = found * result;
    if (hasObject)
        for (Field table : objectSummands)
            if (walk.entry(walk.objectFields, table, true, false, found)) result = result + found;
    for (Field table : levelSummands)
        if (walk.entry(walk.levelFields, table, false, false, found)) result = result + found;
    if (std::isfinite(result)) return result;
    if (notes)
        notes->noteOnce("result " + name.bytes(), "the value \"" + name + "\" comes to " + LevelNotes::describe(result) +
                                                      "; the default " + LevelNotes::describe(defaultValue) +
                                                      " is used");
    return defaultValue;
}
