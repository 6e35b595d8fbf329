#pragma once
// Stack operations on the Lua interpreter that never raise a Lua error.
// Reading a field of a value that cannot be indexed (a number, a boolean,
// nil) gives nil instead of an unprotected error that would end the
// process; metamethods run inside protected calls.

#include <cstdint>
#include <set>
#include <string>

struct lua_State;

namespace Kesh::LuaSafe {

// Stack: ... key (top); the table is at tableIndex. Replaces the key with
// the value read with metamethods, nil when the value cannot be indexed or
// a metamethod fails.
void getTable(lua_State* L, int tableIndex);
// Stack: ... key value (top). Writes with metamethods and pops both; values
// that cannot be indexed are left unchanged.
void setTable(lua_State* L, int tableIndex);
// Stack: ... key (top). Like lua_next, but an invalid key ends the walk.
bool next(lua_State* L, int tableIndex);
// Lua equality of two stack values (same type and equal, "__eq" included).
bool equal(lua_State* L, int a, int b);
// A function, or a table whose metatable's "__call" is itself callable.
bool isCallable(lua_State* L, int index);
// lua_pcall as native code calls into Lua: the script stamp moves as the
// call begins and as it ends (ScriptStamp), and a script that runs away is
// stopped (ScriptWatchdog).
int pcall(lua_State* L, int argCount, int resultCount, int handler);
// Calls the function at baseHeight + 1 with the argCount values above it,
// with luaErrorHandler as message handler. Leaves the results above
// baseHeight (none when the call failed).
void protectedCall(lua_State* L, int argCount, int baseHeight);
// Pushes luaErrorHandler (kept in the registry, so no closure is made).
void pushErrorHandler(lua_State* L);
// Pushes the metatable kept in the registry under key, made at the first
// call with the one metamethod event = method: one table serves every
// value that needs it.
void pushSharedMetatable(lua_State* L, const void* key, const char* event, int (*method)(lua_State*));
// Pushes the table kept in the registry under key, made with weak keys at
// the first call: values kept for objects, which go with them.
void pushWeakKeyedTable(lua_State* L, const void* key);
// Truncates toward zero, clamped to the int range (NaN gives 0).
int64_t truncateToInt(double value);

// "file:line" of the innermost script function running on L (the script
// that called into native code), passing over the engine's boot script
// "engine/core.lua"; empty when no script is running.
std::string scriptPosition(lua_State* L);

// While alive, records the string keys that getTable and rawGetKey read
// from one table: what a class's setup looked for in its setup table.
// Recorders nest (a setup that makes children records theirs apart).
class KeyReadRecorder {
public:
    KeyReadRecorder(lua_State* L, int tableIndex);
    ~KeyReadRecorder();
    KeyReadRecorder(const KeyReadRecorder&) = delete;
    KeyReadRecorder& operator=(const KeyReadRecorder&) = delete;
    const std::set<std::string>& keys() const { return keys_; }
    // Called by the readers: the key at the top of L's stack was read from
    // the table at tableIndex.
    static void noteRead(lua_State* L, int tableIndex);

private:
    const void* table_;
    KeyReadRecorder* outer_;
    std::set<std::string> keys_;
};

// Installs the helper functions these operations call into a new state,
// and the watchdog's hook (after the standard libraries: it wraps
// "xpcall").
void install(lua_State* L);

}  // namespace Kesh::LuaSafe
