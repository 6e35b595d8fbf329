// --observe FILE.lua: a script that reads the game's state after every
// frame (the end-to-end tests print what they judge with it).

#include <lua.hpp>

#include "application/engine_application.h"
#include "core/debug_output.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"

namespace Kesh {

namespace {

// The message handler of the observer file's run: keeps the error's text.
int keepMessage(lua_State* L) {
    if (!lua_isstring(L, 1)) lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    return 1;
}

}  // namespace

void EngineApplication::loadObserver(const std::string& file) {
    lua_State* L = luaState ? luaState->getInterpreter() : nullptr;
    if (!L) return;
    const int base = lua_gettop(L);
    lua_pushcfunction(L, keepMessage);
    // A plain path (not one of the game folder's): the file belongs to
    // whoever observes, not to the game.
    if (luaL_loadfile(L, file.c_str()) != 0 || [&] {
            // The file's own variables stay in its environment; what it
            // reads and does not define comes from the globals.
            lua_newtable(L);
            lua_newtable(L);
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            lua_setfield(L, -2, "__index");
            lua_setmetatable(L, -2);
            lua_setfenv(L, -2);
            return LuaSafe::pcall(L, 0, 1, base + 1) != 0;
        }()) {
        const char* message = lua_tostring(L, -1);
        lua_settop(L, base);
        outputDebugText(utf8string("Lua error: " + std::string(message ? message : file) + "\n"));
        failStart(utf8string());
        return;
    }
    const bool isFunction = lua_isfunction(L, -1);
    const LuaVar result = LuaVar::fromStack(luaState.get(), L, -1);
    lua_settop(L, base);
    if (!isFunction) {
        failStart(utf8string("Error: " + file + ": the observer returns no function to call after every frame\n"));
        return;
    }
    observer = result;
}

}  // namespace Kesh
