#include "script/script_watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <lua.hpp>

#include "script/lua_safe.h"
#include "script/lua_state.h"

namespace Kesh {

namespace {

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
    LuaSafe::pushWeakKeyedTable(L, &stoppedKey);
    lua_pushvalue(L, function);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes the key of a Lua function's code (its chunk and lines), which a
// closure made anew from the same code shares; false, with nothing pushed,
// for a native function.
bool pushCodeKey(lua_State* L, int function) {
    if (lua_iscfunction(L, function) || !lua_checkstack(L, 4)) return false;
    lua_Debug info;
    lua_pushvalue(L, function);
    if (!lua_getinfo(L, ">S", &info)) return false;
    lua_pushfstring(L, "%s:%d:%d", info.source, info.linedefined, info.lastlinedefined);
    return true;
}

// Whether the function, or one of the same code (Kesh.callAsCallback's
// stops mark both), was stopped.
bool codeWasStopped(lua_State* L, int function) {
    if (wasStopped(L, function)) return true;
    if (!pushCodeKey(L, function)) return false;
    const bool stopped = wasStopped(L, lua_gettop(L));
    lua_pop(L, 1);
    return stopped;
}

void markCodeStopped(lua_State* L, int function) {
    markStopped(L, function);
    if (!pushCodeKey(L, function)) return;
    markStopped(L, lua_gettop(L));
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

// "coroutine.create" and "coroutine.wrap": Lua's own (the first upvalue),
// with the watchdog's hook set on the coroutine made.
int watchedCoroutineCreate(lua_State* L) {
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    if (lua_State* thread = lua_tothread(L, -1)) ScriptWatchdog::reinstall(thread);
    return 1;
}

int watchedCoroutineWrap(lua_State* L) {
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    // The function made keeps its coroutine as its one upvalue.
    if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1)) {
        if (lua_State* thread = lua_tothread(L, -1)) ScriptWatchdog::reinstall(thread);
        lua_pop(L, 1);
    }
    return 1;
}

// A library function the game's scripts do not get: the call fails, named
// at the script's line, with the text of the first upvalue.
int refuse(lua_State* L) { return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(1))); }

// The C loader of "require" in their place: it loads nothing, and says so
// in the list of places tried.
int refuseNativeModule(lua_State* L) {
    lua_pushliteral(L, "\n\tno native module: the game's scripts load no native libraries");
    return 1;
}

// "getmetatable" and "debug.getmetatable": a userdata's metatable reads as
// nil, so that no script gives one a "__gc".
int metatableOfNoUserdata(lua_State* L) {
    luaL_checkany(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA || !lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    // The plain "getmetatable" answers a protected metatable's "__metatable".
    if (lua_toboolean(L, lua_upvalueindex(1))) luaL_getmetafield(L, 1, "__metatable");
    return 1;
}

// "debug.setmetatable" for every value but a userdata. (Lua's own is not
// kept as an upvalue: debug.getupvalue would hand it out.)
int setMetatableOfNoUserdata(lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA)
        return luaL_error(L, "debug.setmetatable: a userdata's metatable is not the scripts' to change");
    const int type = lua_type(L, 2);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    lua_settop(L, 2);
    lua_pushboolean(L, lua_setmetatable(L, 1));
    return 1;
}

// "debug.getfenv": nil for a userdata and a native function, whose
// environments hold the io library's closing functions (a script's
// function there would be called as native code).
int environmentOfNoUserdata(lua_State* L) {
    luaL_checkany(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA || lua_iscfunction(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_getfenv(L, 1);
    return 1;
}

// "debug.setfenv" for every value but a userdata and a native function.
int setEnvironmentOfNoUserdata(lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA || lua_iscfunction(L, 1))
        return luaL_error(L, "debug.setfenv: the environment of a userdata or a native function is not the "
                             "scripts' to change");
    luaL_checktype(L, 2, LUA_TTABLE);
    lua_settop(L, 2);
    if (lua_setfenv(L, 1) == 0) return luaL_error(L, "'setfenv' cannot change environment of given object");
    return 1;
}

// A file handle's "__index" is its metatable itself, which would hand a
// script the metatable ("__gc" among it): the handles' methods get a table
// of their own.
void keepTheFilesMetatable(lua_State* L) {
    lua_getglobal(L, "io");
    if (lua_istable(L, -1)) lua_getfield(L, -1, "stderr");
    if (lua_type(L, -1) != LUA_TUSERDATA || !lua_getmetatable(L, -1)) return;
    const int metatable = lua_gettop(L);
    lua_newtable(L);
    const int methods = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, metatable)) {
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
        if (key && std::strncmp(key, "__", 2) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, methods);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_setfield(L, metatable, "__index");
}

void setRefusal(lua_State* L, int table, const char* field, const char* text) {
    lua_pushstring(L, text);
    lua_pushcclosure(L, refuse, 1);
    lua_setfield(L, table, field);
}

// Replaces table[field] (a function) with fn, which gets the old one as its
// first upvalue.
void wrapField(lua_State* L, int table, const char* field, lua_CFunction fn) {
    lua_getfield(L, table, field);
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, table, field);
}

// Closes the doors a script could take around the hook (the class comment
// says which, and why).
void closeTheDoors(lua_State* L) {
    const int globals = lua_gettop(L) + 1;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    setRefusal(L, globals, "newproxy",
               "newproxy is not given to the game's scripts: a loop in its \"__gc\" could not be stopped");
    lua_pushboolean(L, 1);
    lua_pushcclosure(L, metatableOfNoUserdata, 1);
    lua_setfield(L, globals, "getmetatable");
    // The same table is package.loaded.debug: require("debug") gets it too.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        const int debug = lua_gettop(L);
        lua_pushcfunction(L, keepTheWatchdogsHook);
        lua_setfield(L, debug, "sethook");
        lua_pushboolean(L, 0);
        lua_pushcclosure(L, metatableOfNoUserdata, 1);
        lua_setfield(L, debug, "getmetatable");
        lua_pushcfunction(L, setMetatableOfNoUserdata);
        lua_setfield(L, debug, "setmetatable");
        lua_pushcfunction(L, environmentOfNoUserdata);
        lua_setfield(L, debug, "getfenv");
        lua_pushcfunction(L, setEnvironmentOfNoUserdata);
        lua_setfield(L, debug, "setfenv");
        setRefusal(L, debug, "getregistry",
                   "debug.getregistry is not given to the game's scripts: it holds the metatables of userdata");
    }
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        const int package = lua_gettop(L);
        setRefusal(L, package, "loadlib",
                   "package.loadlib is not given to the game's scripts: a native library could take the script "
                   "limit away");
        lua_getfield(L, package, "loaders");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, refuseNativeModule);
            lua_rawseti(L, -2, 3);
            lua_pushnil(L);
            lua_rawseti(L, -2, 4);
        }
    }
    lua_getglobal(L, "coroutine");
    if (lua_istable(L, -1)) {
        const int coroutine = lua_gettop(L);
        wrapField(L, coroutine, "create", watchedCoroutineCreate);
        wrapField(L, coroutine, "wrap", watchedCoroutineWrap);
    }
    lua_settop(L, globals);
    keepTheFilesMetatable(L);
    lua_settop(L, globals - 1);
}

// The frames on the thread's stack.
int frameCount(lua_State* L) {
    lua_Debug frame;
    int count = 0;
    while (lua_getstack(L, count, &frame)) ++count;
    return count;
}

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
    closeTheDoors(L);
}

void ScriptWatchdog::reinstall(lua_State* L) { lua_sethook(L, hook, LUA_MASKCOUNT, stopping_ ? 1 : kCheckEvery); }

bool ScriptWatchdog::isStop(const char* message) {
    return message && !stopMessage_.empty() && std::strstr(message, stopMessage_.c_str()) != nullptr;
}

int64_t ScriptWatchdog::threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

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
    // The clock is read at the hook's first look (within kCheckEvery
    // instructions): a short call never reads it.
    deadline_ = 0;
    callThread_ = L;
    callBase_ = frameCount(L);
    ownLevel_ = 0;
    ownCallbacks_.clear();
    pendingLevel_ = -1;
    stopLevel_ = 0;
    stopContained_ = false;
    int status;
    {
        Depth depth(depth_);
        status = lua_pcall(L, argCount, resultCount, handler);
    }
    callThread_ = nullptr;
    if (stopping_) {
        stopping_ = false;
        // A stop within one of its own callbacks marked that one.
        if (kept && stopLevel_ == 0) {
            anyStopped_ = true;
            markStopped(L, function);
        }
    }
    if (kept) lua_remove(L, function);
    return status;
}

int ScriptWatchdog::levelToStop(int64_t now) {
    const int64_t limitNs = static_cast<int64_t>(limit() * 1e9);
    for (int level = 1; level <= ownLevel_; ++level)
        if (now - ownCallbacks_[level - 1].start >= limitNs) return level;
    // None of its own callbacks ran out (the outermost call ran others
    // before, or runs many short ones): the outermost call's is stopped
    // once it has run for twice the limit.
    if (ownLevel_ > 0 && now < deadline_ + limitNs) return -1;
    return 0;
}

void ScriptWatchdog::pushWhereLevelRuns(lua_State* L, int level) {
    // The frame of the level's function, counted from the top of its
    // thread: the outermost call's is the one the call put above the
    // frames below it; another's, the one its Kesh.callAsCallback called,
    // past the levels above it that run on that thread too.
    lua_State* thread = level == 0 ? callThread_ : ownCallbacks_[level - 1].thread;
    int at = -1;
    if (level == 0) {
        at = frameCount(thread) - callBase_ - 1;
    } else {
        int above = 0;
        for (int inner = level + 1; inner <= ownLevel_; ++inner)
            if (ownCallbacks_[inner - 1].thread == thread) ++above;
        lua_Debug frame;
        for (int up = 0; lua_getstack(thread, up, &frame) && lua_getinfo(thread, "f", &frame); ++up) {
            const bool own = lua_tocfunction(thread, -1) == callAsCallback;
            lua_pop(thread, 1);
            if (own && above-- == 0) {
                at = up - 1;
                break;
            }
        }
    }
    lua_Debug frame;
    if (at >= 0 && lua_getstack(thread, at, &frame) && lua_getinfo(thread, "Sl", &frame) && frame.currentline > 0)
        lua_pushfstring(L, "%s:%d: ", frame.short_src, frame.currentline);
    else
        luaL_where(L, 0);
}

void ScriptWatchdog::beginStop(lua_State* L, int level, const std::string& where) {
    stopping_ = true;
    stopLevel_ = level;
    pendingLevel_ = -1;
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%g", limit());
    stopMessage_ = where + "ran for more than " + seconds + " seconds and was stopped";
    // Named here, once: the error may end in a coroutine's results, or in a
    // call that has no message handler.
    reportErrorOnce(L, stopMessage_.c_str());
    // Every instruction from here on fails until the outermost call is
    // left, on this thread and on the outermost call's, whichever
    // coroutine it is waiting for: a pcall in the script only catches it
    // for a moment.
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    if (callThread_ && callThread_ != L) lua_sethook(callThread_, hook, LUA_MASKCOUNT, 1);
}

void ScriptWatchdog::hook(lua_State* L, lua_Debug*) {
    if (!stopping_) {
        const int64_t now = depth_ > 0 ? threadTime() : 0;
        if (depth_ > 0 && deadline_ == 0) deadline_ = now + static_cast<int64_t>(limit() * 1e9);
        // The callbacks begun since the last look start their clocks (the
        // inner ones last).
        for (int level = ownLevel_; level > 0 && ownCallbacks_[level - 1].start == 0; --level)
            ownCallbacks_[level - 1].start = now;
        int level = -1;
        if (depth_ > 0 && now >= deadline_) {
            // A stop waiting for the callbacks within its level to end is
            // made at once when they take as long as the limit.
            if (pendingLevel_ < 0)
                level = levelToStop(now);
            else if (now - pendingSince_ >= static_cast<int64_t>(limit() * 1e9))
                level = pendingLevel_;
        }
        if (level >= 0 && pendingLevel_ < 0 && level < ownLevel_) {
            // Callbacks within the one stopped are running: they end first
            // (a patient the room is bringing in comes in whole), and the
            // stop is made as the last of them returns into it.
            pendingLevel_ = level;
            pendingSince_ = now;
            pushWhereLevelRuns(L, level);
            pendingWhere_ = lua_tostring(L, -1);
            lua_pop(L, 1);
            level = -1;
        }
        if (level < 0) {
            // Back to its pace on a thread that raised the stop before.
            if (lua_gethookcount(L) != kCheckEvery) reinstall(L);
            return;
        }
        if (pendingLevel_ < 0) {
            luaL_where(L, 0);
            pendingWhere_ = lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        beginStop(L, level, pendingWhere_);
    }
    lua_sethook(L, hook, LUA_MASKCOUNT, 1);
    lua_pushlstring(L, stopMessage_.data(), stopMessage_.size());
    lua_error(L);
}

int ScriptWatchdog::callAsCallback(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    if (stopping_) {
        lua_pushlstring(L, stopMessage_.data(), stopMessage_.size());
        return lua_error(L);
    }
    if (anyStopped_ && codeWasStopped(L, 1)) return 0;
    // fn stays at 1, to be marked should it be stopped; its copy is called.
    const int argCount = lua_gettop(L) - 1;
    lua_pushvalue(L, 1);
    lua_insert(L, 2);
    const int level = ++ownLevel_;
    ownCallbacks_.push_back(OwnCallback{L, 0});
    const int status = lua_pcall(L, argCount, LUA_MULTRET, 0);
    ownCallbacks_.pop_back();
    --ownLevel_;
    if (!stopping_ && pendingLevel_ >= 0 && pendingLevel_ == ownLevel_) {
        // Back in the callback the stop waited for.
        beginStop(L, pendingLevel_, pendingWhere_);
        lua_pushlstring(L, stopMessage_.data(), stopMessage_.size());
        return lua_error(L);
    }
    if (status == 0) return lua_gettop(L) - 1;
    if (stopping_ && stopLevel_ == level) {
        anyStopped_ = true;
        markCodeStopped(L, 1);
        if (!stopContained_) {
            // The caller goes on, with a fresh limit from its next look
            // at the clock; the threads the stop sped up slow down there.
            stopContained_ = true;
            stopping_ = false;
            deadline_ = 0;
            return 0;
        }
    }
    return lua_error(L);
}

ScriptWatchdog::Pause::Pause() : start_(depth_ > 0 && deadline_ != 0 ? threadTime() : 0) {}

ScriptWatchdog::Pause::~Pause() {
    if (start_ == 0 || depth_ == 0 || deadline_ == 0) return;
    const int64_t paused = threadTime() - start_;
    deadline_ += paused;
    for (OwnCallback& callback : ownCallbacks_)
        if (callback.start != 0) callback.start += paused;
    if (pendingLevel_ >= 0) pendingSince_ += paused;
}

}  // namespace Kesh
