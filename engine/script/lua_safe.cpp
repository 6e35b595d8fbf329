/*
 * Wraps Lua reads, writes, iteration and equality so that errors raised by metamethods cannot
 * escape to native callers. Each operation that may run a metamethod calls a small C helper kept
 * in the registry under a static variable's address, in protected mode through pcall. A failure
 * yields nil, false or nothing stored. install must run first, since every helper is fetched from
 * the registry. getTable and setTable skip the call when the table's own field or the class model
 * answers, and other helpers cache metatables, record key reads and locate the calling script.
 */
#include "script/lua_safe.h"

#include <climits>
#include <cmath>

#include <lua.hpp>

#include "script/lua_class.h"
#include "script/lua_state.h"
#include "script/script_stamp.h"
#include "script/script_watchdog.h"

namespace Kesh::LuaSafe {

namespace {

// Registry keys of the helper functions (their addresses are unique).
char gettableKey;
char settableKey;
char nextKey;
char equalKey;
char errorHandlerKey;

// Receives the table in slot 1 and the key in slot 2; lua_gettable replaces the key with the
// value.
int gettableHelper(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

int settableHelper(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

int nextHelper(lua_State* L) {
    // Returns the next key and value, or nothing at the end; next() tells the two apart by the
    // result count.
    if (lua_next(L, 1)) return 2;
    return 0;
}

int equalHelper(lua_State* L) {
    lua_pushboolean(L, lua_equal(L, 1, 2));
    return 1;
}

void pushHelper(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

int absIndex(lua_State* L, int index) {
    // Pseudo-indices such as the registry stay as they are; with 5 slots on the stack, -1 becomes
    // 5. This is needed because later pushes would shift a relative index.
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

}  // namespace

int pcall(lua_State* L, int argCount, int resultCount, int handler) {
    ScriptStamp::Call call;
    return ScriptWatchdog::call(L, argCount, resultCount, handler);
}

void install(lua_State* L) {
    struct { char* key; lua_CFunction fn; } helpers[] = {
        {&gettableKey, gettableHelper}, {&settableKey, settableHelper}, {&nextKey, nextHelper},
        {&equalKey, equalHelper}, {&errorHandlerKey, luaErrorHandler}};
    for (auto& h : helpers) {
        lua_pushlightuserdata(L, h.key);
        lua_pushcfunction(L, h.fn);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    ScriptWatchdog::install(L);
}

void getTable(lua_State* L, int tableIndex) {
    int t = absIndex(L, tableIndex);
    // The key must be on top when noteRead looks at it.
    KeyReadRecorder::noteRead(L, t);
    int type = lua_type(L, t);
    if (type == LUA_TTABLE) {
        // A table's own field is what Lua reads, whatever its metatable
        // says: the metatable answers only for a field the table lacks.
        lua_pushvalue(L, -1);
        lua_rawget(L, t);
        if (!lua_isnil(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        // A class's own "__index" is read without calling it, unless it
        // would call a getter.
        switch (readClassField(L, t)) {
        case ClassRead::Read: lua_remove(L, -2); return;
        case ClassRead::NoIndex:
            // NoIndex pushed nothing: the key is replaced by nil.
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        case ClassRead::Other: break;
        }
    }
    // Values of other types read as nil without a call.
    if (type != LUA_TTABLE && type != LUA_TUSERDATA && type != LUA_TSTRING) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    int keyIndex = lua_gettop(L);
    pushHelper(L, &gettableKey);
    lua_pushvalue(L, t);
    lua_pushvalue(L, keyIndex);
    // On error the error value becomes nil; then the key is removed, leaving the result in its
    // slot.
    if (pcall(L, 2, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_remove(L, keyIndex);
}

void setTable(lua_State* L, int tableIndex) {
    ScriptStamp::move();
    int t = absIndex(L, tableIndex);
    int type = lua_type(L, t);
    // A table without "__newindex", or with the class model's counting one (already counted by
    // newFieldStore), is stored raw without a call.
    if (type == LUA_TTABLE && newFieldStore(L, t) != NewFieldStore::Other) {
        // A nil or NaN key cannot be stored: lua_rawset would raise an error.
        bool nanKey = lua_type(L, -2) == LUA_TNUMBER && std::isnan(lua_tonumber(L, -2));
        if (lua_isnil(L, -2) || nanKey) {
            lua_pop(L, 2);
            return;
        }
        lua_rawset(L, t);
        return;
    }
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) {
        lua_pop(L, 2);
        return;
    }
    // Key and value are the two top slots; lua_settop drops them and anything left by the call,
    // whether or not it failed.
    int keyIndex = lua_gettop(L) - 1;
    pushHelper(L, &settableKey);
    lua_pushvalue(L, t);
    lua_pushvalue(L, keyIndex);
    lua_pushvalue(L, keyIndex + 1);
    if (pcall(L, 3, 0, 0) != 0) lua_pop(L, 1);
    lua_settop(L, keyIndex - 1);
}

bool next(lua_State* L, int tableIndex) {
    int t = absIndex(L, tableIndex);
    if (lua_type(L, t) != LUA_TTABLE) {
        lua_pop(L, 1);
        return false;
    }
    int keyIndex = lua_gettop(L);
    pushHelper(L, &nextKey);
    lua_pushvalue(L, t);
    lua_pushvalue(L, keyIndex);
    // before equals keyIndex: exactly two results mean a new key and value, anything else means
    // the end or an error, and the key is popped either way.
    int before = lua_gettop(L) - 3;
    if (lua_pcall(L, 2, LUA_MULTRET, 0) != 0) {
        lua_settop(L, keyIndex - 1);
        return false;
    }
    if (lua_gettop(L) - before != 2) {
        lua_settop(L, keyIndex - 1);
        return false;
    }
    // The old key is removed so the new pair takes its place.
    lua_remove(L, keyIndex);
    return true;
}

bool equal(lua_State* L, int a, int b) {
    a = absIndex(L, a);
    b = absIndex(L, b);
    // Values of different types are never equal and no metamethod is asked; a raw match avoids the
    // call.
    if (lua_type(L, a) != lua_type(L, b)) return false;
    if (lua_rawequal(L, a, b)) return true;
    int type = lua_type(L, a);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) return false;
    pushHelper(L, &equalKey);
    lua_pushvalue(L, a);
    lua_pushvalue(L, b);
    // An error in "__eq" counts as not equal.
    if (pcall(L, 2, 1, 0) != 0) {
        lua_pop(L, 1);
        return false;
    }
    bool eq = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return eq;
}

// One metatable holding a single event per key, made once and cached in the registry; it is left
// on the stack either way.
void pushSharedMetatable(lua_State* L, const void* key, const char* event, int (*method)(lua_State*)) {
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, event);
    lua_pushcfunction(L, method);
    lua_rawset(L, -3);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// A weak-keyed table cached in the registry per key, whose entries go when their keys are
// collected; it is left on top.
void pushWeakKeyedTable(lua_State* L, const void* key) {
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool isCallable(lua_State* L, int index) {
    int i = absIndex(L, index);
    int top = lua_gettop(L);
    bool result = false;
    // Follow "__call" through at most a few metatables; a cycle ends it.
    for (int depth = 0; depth < 16; ++depth) {
        int type = lua_type(L, i);
        if (type == LUA_TFUNCTION) {
            result = true;
            break;
        }
        if (type != LUA_TTABLE || !lua_getmetatable(L, i)) break;
        if (lua_type(L, -1) != LUA_TTABLE) break;
        lua_pushstring(L, "__call");
        lua_rawget(L, -2);
        i = lua_gettop(L);
    }
    lua_settop(L, top);
    return result;
}

void pushErrorHandler(lua_State* L) { pushHelper(L, &errorHandlerKey); }

// The function sits at baseHeight + 1 with its arguments above it; the handler is inserted beneath
// it (base 3: handler at 4, function at 5), and is removed afterwards, leaving any results. On
// error the message is popped.
void protectedCall(lua_State* L, int argCount, int baseHeight) {
    int funcIndex = baseHeight + 1;
    pushErrorHandler(L);
    lua_insert(L, funcIndex);
    if (pcall(L, argCount, LUA_MULTRET, funcIndex) != 0) lua_pop(L, 1);
    lua_remove(L, funcIndex);
}

// Truncates toward zero and clamps to the int range: 3.9 gives 3, -3.9 gives -3, NaN gives 0.
int64_t truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int64_t>(value);
}

namespace {
// The newest of the live recorders, each linked to the one before it; recorders must be destroyed
// in reverse order of creation.
KeyReadRecorder* innermostRecorder = nullptr;
}

KeyReadRecorder::KeyReadRecorder(lua_State* L, int tableIndex)
    : table_(L ? lua_topointer(L, tableIndex) : nullptr), outer_(innermostRecorder) {
    innermostRecorder = this;
}

KeyReadRecorder::~KeyReadRecorder() { innermostRecorder = outer_; }

void KeyReadRecorder::noteRead(lua_State* L, int tableIndex) {
    if (!innermostRecorder || lua_type(L, -1) != LUA_TSTRING) return;
    const void* table = lua_topointer(L, tableIndex);
    // Every recorder watching this table records the string key, not just the innermost one.
    for (KeyReadRecorder* r = innermostRecorder; r; r = r->outer_) {
        if (r->table_ != table) continue;
        size_t length = 0;
        const char* key = lua_tolstring(L, -1, &length);
        r->keys_.emplace(key, length);
    }
}

std::string scriptPosition(lua_State* L) {
    lua_Debug frame;
    // Walks the frames from the current one outward, skipping those without a current line such as
    // native functions; gives an empty string when none qualifies.
    for (int level = 0; L && lua_getstack(L, level, &frame); ++level) {
        if (!lua_getinfo(L, "Sl", &frame) || frame.currentline <= 0) continue;
        // The boot script's setup copying works for the script that made
        // the object: that script is the one to name.
        if (std::string(frame.short_src) == "engine/core.lua") continue;
        return std::string(frame.short_src) + ":" + std::to_string(frame.currentline);
    }
    return std::string();
}

}  // namespace Kesh::LuaSafe
