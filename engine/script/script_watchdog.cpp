#include "script/script_watchdog.h"

#include <cstdio>
#include <cstdlib>

#include <lua.hpp>

namespace Kesh {

namespace {

using Clock = std::chrono::steady_clock;

double limitSeconds = 0.0;  // 0 until read

double limitFromEnvironment() {
    if (const char* text = std::getenv("KESH_SCRIPT_TIME_LIMIT")) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end != text && *end == '\0' && seconds > 0.0 && seconds < 1e9) return seconds;
    }
    return ScriptWatchdog::kDefaultLimitSeconds;
}

// Registry key of the table (weak keys) of the functions that were stopped.
char stoppedKey;

bool wasStopped(lua_State* L, int function) {
    lua_pushlightuserdata(L, &stoppedKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool stopped = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, function);
        lua_rawget(L, -2);
        stopped = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return stopped;
}

void markStopped(lua_State* L, int function) {
    if (!lua_checkstack(L, 4)) return;
    lua_pushlightuserdata(L, &stoppedKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, &stoppedKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, function);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// The message handler that "xpcall" gives Lua: the script's own handler,
// unless the watchdog is unwinding a stopped call. Its error comes from
// the hook, while Lua runs no hooks: a handler that never returned would
// not be stopped again.
int watchedHandler(lua_State* L) {
    if (ScriptWatchdog::stopping()) {
        lua_settop(L, 1);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// Lua's xpcall with its handler behind watchedHandler.
int watchedXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, watchedHandler, 1);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// The scripts' "debug.sethook": it sets no hook, so that the watchdog's
// stays on every thread.
int keepTheWatchdogsHook(lua_State*) { return 0; }

// Keeps the nesting depth right however the call is left.
struct Depth {
    explicit Depth(int& depth) : depth_(depth) { ++depth_; }
    ~Depth() { --depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    int& depth_;
};

}  // namespace

double ScriptWatchdog::limit() {
    if (limitSeconds <= 0.0) limitSeconds = limitFromEnvironment();
    return limitSeconds;
}

void ScriptWatchdog::setLimit(double seconds) { limitSeconds = seconds > 0.0 ? seconds : kDefaultLimitSeconds; }

void ScriptWatchdog::install(lua_State* L) {
    reinstall(L);
    lua_pushcfunction(L, watchedXpcall);
    lua_setglobal(L, "xpcall");
    // The same table is package.loaded.debug: require("debug") gets it too.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, keepTheWatchdogsHook);
        lua_setfield(L, -2, "sethook");
    }
    lua_pop(L, 1);
}

void ScriptWatchdog::reinstall(lua_State* L) { lua_sethook(L, hook, LUA_MASKCOUNT, kCheckEvery); }

int ScriptWatchdog::call(lua_State* L, int argCount, int resultCount, int handler) {
    if (depth_ > 0) {
        Depth depth(depth_);
        return lua_pcall(L, argCount, resultCount, handler);
    }
    const int function = lua_gettop(L) - argCount;
    if (anyStopped_ && wasStopped(L, function)) {
        lua_settop(L, function - 1);
        lua_pushnil(L);
        return LUA_ERRRUN;
    }
    // A copy of the function stays below the call, to be marked should it
    // be stopped.
    const bool kept = lua_checkstack(L, 1);
    if (kept) {
        lua_pushvalue(L, function);
        lua_insert(L, function);
        if (handler >= function) ++handler;
    }
    const auto span = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit()));
    deadline_ = Clock::now() + span;
    int status;
    {
        Depth depth(depth_);
        status = lua_pcall(L, argCount, resultCount, handler);
    }
    if (stopping_) {
        stopping_ = false;
        anyStopped_ = true;
        if (kept) markStopped(L, function);
    }
    if (kept) lua_remove(L, function);
    return status;
}

void ScriptWatchdog::hook(lua_State* L, lua_Debug*) {
    if (!stopping_) {
        if (depth_ == 0 || Clock::now() < deadline_) {
            // Back to its pace on a thread that raised the stop before.
            if (lua_gethookcount(L) != kCheckEvery) reinstall(L);
            return;
        }
        stopping_ = true;
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%g", limit());
        luaL_where(L, 0);
        stopMessage_ = std::string(lua_tostring(L, -1)) + "ran for more than " + seconds + " seconds and was stopped";
        lua_pop(L, 1);
    }
    // Every instruction from here on fails until the outermost call is
    // left: a pcall in the script only catches it for a moment.
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    lua_pushlstring(L, stopMessage_.data(), stopMessage_.size());
    lua_error(L);
}

ScriptWatchdog::Pause::Pause() : start_(Clock::now()) {}

ScriptWatchdog::Pause::~Pause() {
    if (depth_ > 0) deadline_ += Clock::now() - start_;
}

}  // namespace Kesh
