#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "platform/platform.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/script_watchdog.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// A small limit, so that a runaway is stopped soon; what the scripts of
// these tests do besides takes a few milliseconds.
constexpr double kLimit = 0.2;

class ScriptWatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* flag = std::getenv("KESH_LUA_ERRORS");
        if (flag && std::string(flag) == "1") GTEST_SKIP() << "the switch writes every error of an unwinding";
        ScriptWatchdog::setLimit(kLimit);
        Platform::clearDebugOutputRecord();
    }
    void TearDown() override { ScriptWatchdog::setLimit(0); }

    LuaVar run(const std::string& code) { return state.runString(utf8string(code)); }
    // The lines written about stopped scripts.
    std::vector<std::string> stops() const {
        std::vector<std::string> lines;
        for (const std::string& line : Platform::debugOutputRecord())
            if (line.find("ran for more than") != std::string::npos) lines.push_back(line.substr(0, line.find('\n')));
        return lines;
    }

    LuaState state{nullptr};
};

const std::string kStopped = "ran for more than 0.2 seconds and was stopped";

// A script's way of holding on: each is stopped, named once at the line
// it was running, and the interpreter works on.
TEST_F(ScriptWatchdogTest, ARunawayIsStoppedAndNamedOnceWhateverItDoes) {
    struct Case {
        const char* what;
        const char* code;
        int line;  // of the loop the stop names
    };
    const Case cases[] = {
        {"a plain loop", "local n = 0\nwhile true do n = n + 1 end", 2},
        {"a loop in a function it calls", "local function spin()\n  while true do end\nend\nspin()", 2},
        {"its own pcall around the loop", "while true do\n  pcall(function() while true do end end)\nend", 2},
        {"a pcall around each short step", "local n = 0\nlocal function step() n = n + 1 end while true do pcall(step) end", 2},
        {"an xpcall whose handler loops too",
         "xpcall(function()\n  while true do end\nend, function() while true do end end)", 2},
        {"coroutines, one after another",
         "while true do\n  coroutine.resume(coroutine.create(function() while true do end end))\nend", 2},
        {"a loop inside a coroutine", "local co = coroutine.wrap(function()\n  while true do end\nend)\nco()", 2},
        {"the hook taken away first", "debug.sethook()\nwhile true do end", 2},
        {"a hook of its own set first", "debug.sethook(function() end, 'l', 1000000)\nwhile true do end", 2},
        {"the hook taken away through require", "require('debug').sethook()\nwhile true do end", 2},
        {"a loop inside a coroutine whose result nobody reads",
         "local co = coroutine.create(function()\n  while true do end\nend)\ncoroutine.resume(co)", 2},
        {"a coroutine's hook taken away",
         "local co = coroutine.create(function()\n  while true do end\nend)\ndebug.sethook(co)\nassert(coroutine.resume(co))",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::clearDebugOutputRecord();
        LuaState fresh(nullptr);
        EXPECT_TRUE(fresh.runString(utf8string(c.code)).isNil());
        const std::vector<std::string> lines = stops();
        ASSERT_EQ(lines.size(), 1u);
        // (coroutine.wrap puts its own place before the message it passes on)
        const std::string named = ":" + std::to_string(c.line) + ": " + kStopped;
        EXPECT_EQ(lines[0].rfind("Lua error: [string \"Run From String\"]:", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), named.size())), named) << lines[0];
        // Nothing of the stop is left: pcall catches errors again, and a
        // loop that ends runs to its end, past many looks at the clock.
        EXPECT_EQ(fresh.runString("local ok = pcall(error, 'x') local n = 0 for i = 1, 200000 do n = n + 1 end "
                                  "return not ok and n")
                      .toInt(),
                  200000);
        EXPECT_EQ(lua_gettop(fresh.getInterpreter()), 0);
    }
}

// A callback that ran away is not called again: it would freeze the game
// for the limit on every call. Other functions are called as before.
TEST_F(ScriptWatchdogTest, ACallbackThatRanAwayIsNotCalledAgain) {
    run("calls = 0 function onTick() calls = calls + 1 while true do end end "
        "function other() return 'called' end");
    LuaVar onTick = state.getGlobals().get("onTick");
    EXPECT_TRUE(onTick.call().isNil());
    EXPECT_TRUE(onTick.call().isNil());
    EXPECT_EQ(state.getGlobals().get("calls").toInt(), 1);
    EXPECT_EQ(stops().size(), 1u);
    EXPECT_EQ(state.getGlobals().get("other").call().toString(), "called");
    EXPECT_EQ(lua_gettop(state.getInterpreter()), 0);
}

// A callback stopped inside a coroutine it resumed is not called again
// either: one that made a fresh coroutine on every call would cost the
// limit on every call.
TEST_F(ScriptWatchdogTest, ACallbackWhoseCoroutineRanAwayIsNotCalledAgain) {
    run("calls, after = 0, 0\n"
        "function onTick()\n"
        "  calls = calls + 1\n"
        "  local co = coroutine.wrap(function()\n"
        "    while true do end\n"
        "  end)\n"
        "  pcall(co)\n"
        "  after = after + 1\n"
        "end");
    LuaVar onTick = state.getGlobals().get("onTick");
    EXPECT_TRUE(onTick.call().isNil());
    EXPECT_TRUE(onTick.call().isNil());
    EXPECT_EQ(state.getGlobals().get("calls").toInt(), 1);
    EXPECT_EQ(state.getGlobals().get("after").toInt(), 0) << "the resuming call went on after the stop";
    EXPECT_EQ(stops(), std::vector<std::string>{"Lua error: [string \"Run From String\"]:5: " + kStopped});
    EXPECT_EQ(lua_gettop(state.getInterpreter()), 0);
}

// A list of handlers that one callback runs, each through
// Kesh.callAsCallback: a handler that runs away is the one not called
// again (nor a closure of its code made anew), and the others run on every
// call. The first such stop of a call
// ends at its handler; a second one ends the call, but stops only its own
// handler too.
TEST_F(ScriptWatchdogTest, AHandlerCalledAsACallbackOfItsOwnStopsOnlyItself) {
    struct Case {
        const char* what;
        const char* handlers;  // the list's handlers, in order
        const char* ran;       // the handlers run in each of three calls, by their letters after a bar
        int stops;             // lines named
    };
    const Case cases[] = {
        {"one that runs away", "a, loop('b'), c", "|abc|ac|ac", 1},
        {"the first that runs away", "loop('a'), b, c", "|abc|bc|bc", 1},
        {"two that run away", "a, loop('b'), spin('c'), d", "|abc|ad|ad", 2},
        {"one whose coroutine runs away", "a, spin('b'), c", "|abc|ac|ac", 1},
        {"a closure made anew on every call that runs away", "a, nest('b'), c", "|abc|ac|ac", 1},
        {"one that answers", "answer('a'), c", "|ac|ac|ac", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::clearDebugOutputRecord();
        LuaState fresh(nullptr);
        fresh.runString(utf8string(std::string(R"(
            ran = ''
            local function named(letter) return function() ran = ran .. letter end end
            a, b, c, d = named('a'), named('b'), named('c'), named('d')
            function loop(letter) return function() ran = ran .. letter while true do end end end
            function spin(letter)
                return function()
                    ran = ran .. letter
                    coroutine.resume(coroutine.create(function() while true do end end))
                end
            end
            function nest(letter)
                return function()
                    Kesh.callAsCallback(function() ran = ran .. letter while true do end end)
                end
            end
            function answer(letter) return function(x) ran = ran .. letter return x + 1, 'more' end end
            local list = { )") + c.handlers + R"( }
            function run()
                ran = ran .. '|'
                for _, each in ipairs(list) do
                    local first, second = Kesh.callAsCallback(each, 1)
                    if first then assert(first == 2 and second == 'more') end
                end
            end
        )"));
        LuaVar runner = fresh.getGlobals().get("run");
        for (int call = 0; call < 3; ++call) runner.call();
        EXPECT_EQ(fresh.getGlobals().get("ran").toString().bytes(), c.ran);
        EXPECT_EQ(stops().size(), static_cast<size_t>(c.stops));
        EXPECT_EQ(lua_gettop(fresh.getInterpreter()), 0);
    }
}

// A callback that loops calling a short callback of its own (which has
// most of the processor time, so that the time runs out inside it) is the
// one stopped, named at its line: the stop lands on the outermost callback
// whose own time ran out, and the short one is called as before, within
// the same call and later. An outermost call that loops so is stopped
// itself.
TEST_F(ScriptWatchdogTest, TheStopLandsOnTheCallbackWhoseOwnTimeRanOut) {
    struct Case {
        const char* what;
        const char* run;  // the engine's callback, line 3 of the script
        int line;         // named
        int after;        // what "other" had from the short one (0: it was not called)
    };
    const Case cases[] = {
        {"a handler of a list", "function run() for _, each in ipairs({ spin, other }) do Kesh.callAsCallback(each) end end",
         2, 4501500},
        {"the outermost call", "function run() while true do Kesh.callAsCallback(short) end end", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::clearDebugOutputRecord();
        LuaState fresh(nullptr);
        fresh.runString(utf8string(std::string(
            "function short() local n = 0 for i = 1, 3000 do n = n + i end return n end\n"
            "function spin() while true do Kesh.callAsCallback(short) end end\n") + c.run + "\n"
            "function other() after = Kesh.callAsCallback(short) end"));
        LuaVar runner = fresh.getGlobals().get("run");
        runner.call();
        runner.call();
        EXPECT_EQ(stops(), std::vector<std::string>{"Lua error: [string \"Run From String\"]:" + std::to_string(c.line) +
                                                    ": " + kStopped});
        EXPECT_EQ(fresh.runString("return Kesh.callAsCallback(short)").toInt(), 4501500);
        EXPECT_EQ(fresh.getGlobals().get("after").toInt(), c.after);
        EXPECT_EQ(lua_gettop(fresh.getInterpreter()), 0);
    }
}

// A script that calls native code that calls a script again: the inner
// loop is stopped, and the outer script does not go on either.
int callBack(lua_State* L) {
    const int base = lua_gettop(L) - 1;
    lua_pushvalue(L, 1);
    LuaSafe::protectedCall(L, 0, base + 1);
    lua_pushliteral(L, "returned");
    return 1;
}

TEST_F(ScriptWatchdogTest, AStopUnwindsTheScriptsThatNativeCodeCalledItFrom) {
    lua_register(state.getInterpreter(), "callBack", callBack);
    EXPECT_TRUE(run("after = callBack(function()\n  while true do end\nend)\nwhile true do end").isNil());
    EXPECT_TRUE(state.getGlobals().get("after").isNil()) << "the outer script went on";
    EXPECT_EQ(stops(), std::vector<std::string>{"Lua error: [string \"Run From String\"]:2: " + kStopped});
}

// The processor time the calling thread has run, in seconds: read here
// from the system, not through the watchdog, whose clock is under test.
double ownProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Native code that keeps the processor busy for longer than the limit.
int spinForLongerThanTheLimit(lua_State*) {
    const double start = ownProcessorSeconds();
    while (ownProcessorSeconds() - start < kLimit * 1.5) {
    }
    return 0;
}

// Native code that sleeps for longer than the limit: wall time passes, the
// thread's processor time does not.
int sleepForLongerThanTheLimit(lua_State*) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kLimit * 1.5));
    return 0;
}

// A script that calls FN once the watchdog's clock is running: the loop
// before it passes several looks at the clock, and the one after it too.
std::string aroundTheClock(const char* fn) {
    return std::string("local n = 0\nfor i = 1, 50000 do n = n + 1 end\n") + fn +
           "()\nfor i = 1, 50000 do n = n + 1 end\nreturn n";
}

// The time native code waits for the player (a message box, whose loop may
// keep the thread busy) is not the script's: a script that waited longer
// than the limit goes on.
int waitForThePlayer(lua_State* L) {
    ScriptWatchdog::Pause pause;
    return spinForLongerThanTheLimit(L);
}

TEST_F(ScriptWatchdogTest, WaitingForThePlayerDoesNotCount) {
    lua_State* L = state.getInterpreter();
    lua_register(L, "waitForThePlayer", waitForThePlayer);
    lua_register(L, "spinForLongerThanTheLimit", spinForLongerThanTheLimit);
    EXPECT_EQ(run(aroundTheClock("waitForThePlayer")).toInt(), 100000);
    EXPECT_TRUE(stops().empty());
    // The same time spent without the pause is the script's.
    EXPECT_TRUE(run(aroundTheClock("spinForLongerThanTheLimit")).isNil());
    EXPECT_EQ(stops(), std::vector<std::string>{"Lua error: [string \"Run From String\"]:4: " + kStopped});
}

// The limit counts the script's own processor time, not the wall clock:
// neither native code that sleeps nor a machine whose every core is busy
// with other threads stops a script within it, while a runaway is still
// stopped.
int threadSeconds(lua_State* L) {
    lua_pushnumber(L, ownProcessorSeconds());
    return 1;
}

// While alive, keeps every core of the machine busy (at least two) with
// threads that spin, as a loaded machine's other work would.
class BusyCores {
public:
    BusyCores() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!done_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyCores() {
        done_ = true;
        for (std::thread& t : threads_) t.join();
    }

private:
    std::atomic<bool> done_{false};
    std::vector<std::thread> threads_;
};

TEST_F(ScriptWatchdogTest, TheLimitCountsTheScriptsOwnProcessorTime) {
    lua_State* L = state.getInterpreter();
    lua_register(L, "sleepForLongerThanTheLimit", sleepForLongerThanTheLimit);
    lua_register(L, "threadSeconds", threadSeconds);
    EXPECT_EQ(run(aroundTheClock("sleepForLongerThanTheLimit")).toInt(), 100000);
    EXPECT_TRUE(stops().empty()) << "a sleep was counted";

    // Three quarters of the limit of the thread's own time, however long
    // that takes on the clock.
    const auto start = std::chrono::steady_clock::now();
    BusyCores busy;
    EXPECT_TRUE(run("local start, n = threadSeconds(), 0\n"
                    "while threadSeconds() - start < 0.15 do for i = 1, 1000 do n = n + 1 end end\n"
                    "return n > 0")
                    .toBool());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(stops().empty()) << "stopped after " << wall << " s on the clock";
    EXPECT_TRUE(run("while true do end").isNil());
    EXPECT_EQ(stops(), std::vector<std::string>{"Lua error: [string \"Run From String\"]:1: " + kStopped});
}

// The doors around the hook are closed, each named at the script's line:
// no native library (which could bring the real debug library back), no
// userdata with a "__gc" of the script's (Lua runs no hook there).
TEST_F(ScriptWatchdogTest, TheDoorsAroundTheHookAreClosed) {
    struct Case {
        const char* code;
        const char* error;  // what the script's pcall gets
    };
    const Case cases[] = {
        {"return pcall(function() return package.loadlib('liblua5.1.so.0', 'luaopen_debug') end)",
         "package.loadlib is not given to the game's scripts: a native library could take the script limit away"},
        {"package.loaded.debug = nil package.cpath = 'liblua5.1.so.0'\n"
         "return pcall(function() return require('debug') end)",
         "no native module: the game's scripts load no native libraries"},
        {"return pcall(function() return newproxy(true) end)",
         "newproxy is not given to the game's scripts: a loop in its \"__gc\" could not be stopped"},
        {"return pcall(function() return debug.getregistry() end)",
         "debug.getregistry is not given to the game's scripts: it holds the metatables of userdata"},
        {"return pcall(function() debug.setmetatable(io.stderr, { __gc = function() while true do end end }) end)",
         "debug.setmetatable: a userdata's metatable is not the scripts' to change"},
        {"return pcall(function() debug.getupvalue(debug.setmetatable, 1)(io.stderr, {}) end)",
         "attempt to call a nil value"},
        {"return pcall(function() getmetatable(io.stderr).__gc = function() while true do end end end)",
         "attempt to index a nil value"},
        {"return pcall(function() debug.getmetatable(io.stderr).__gc = function() while true do end end end)",
         "attempt to index a nil value"},
        {"return pcall(function() io.stderr.__index.__gc = function() while true do end end end)",
         "attempt to index field '__index' (a nil value)"},
        {"return pcall(function() debug.getfenv(io.stderr).__close = function() end end)",
         "attempt to index a nil value"},
        {"return pcall(function() debug.getfenv(io.open).__close = function() end end)", "attempt to index a nil value"},
        {"return pcall(function() debug.setfenv(io.stderr, {}) end)",
         "debug.setfenv: the environment of a userdata or a native function is not the scripts' to change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LuaState fresh(nullptr);
        lua_State* L = fresh.getInterpreter();
        const int top = lua_gettop(L);
        ASSERT_EQ(luaL_dostring(L, c.code), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_gettop(L), top + 2);
        EXPECT_FALSE(lua_toboolean(L, top + 1));
        const std::string error = lua_tostring(L, top + 2) ? lua_tostring(L, top + 2) : "";
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("[string \"", 0), 0u) << "named at the script's line: " << error;
        lua_settop(L, top);
    }
    // What the scripts keep: tables' metatables, coroutines, the files'
    // methods and the environments of their own functions.
    EXPECT_EQ(run("local mt = {} local t = setmetatable({}, mt) debug.setmetatable(t, mt)\n"
                  "local co = coroutine.wrap(function(a) coroutine.yield(a + 1) end)\n"
                  "local f = function() end debug.setfenv(f, { x = 1 })\n"
                  "assert(io.stderr.write == io.stdout.write and io.stderr:flush() and debug.getfenv(f).x == 1)\n"
                  "assert(tostring(io.stderr):find('^file'))\n"
                  "return getmetatable(t) == mt and debug.getmetatable(t) == mt and co(1)")
                  .toInt(),
              2);
}

// A script loads Lua text only, as saved data is read: a precompiled
// chunk (which Lua's loader does not check) is refused by every loader.
TEST_F(ScriptWatchdogTest, ScriptsLoadNoPrecompiledChunks) {
    KeshTest::TempDir dir;
    run("code, folder = string.dump(function() return 1 end), '" + dir.path() +
        "'\n"
        "local f = assert(io.open(folder .. '/chunk.lua', 'wb')) f:write(code) f:close()");
    struct Case {
        const char* loader;
        const char* code;  // returns false or nil, then the error
    };
    const Case cases[] = {
        {"loadstring", "return loadstring(code)"},
        {"loadstring after a byte-order mark", "return loadstring('\\239\\187\\191' .. code)"},
        {"load", "local given return load(function() if not given then given = true return code end end)"},
        {"loadfile", "return loadfile(folder .. '/chunk.lua')"},
        {"dofile", "return pcall(dofile, folder .. '/chunk.lua')"},
        {"require", "package.path = folder .. '/?.lua' return pcall(require, 'chunk')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loader);
        lua_State* L = state.getInterpreter();
        ASSERT_EQ(luaL_dostring(L, c.code), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_gettop(L), 2);
        EXPECT_FALSE(lua_toboolean(L, 1));
        const std::string error = lua_tostring(L, 2) ? lua_tostring(L, 2) : "";
        EXPECT_NE(error.find("precompiled chunks are not loaded"), std::string::npos) << error;
        lua_settop(L, 0);
    }
    // Text loads as before, a reader's pieces joined.
    EXPECT_EQ(run("local pieces = { 'return ', 2, ' + 3' }\n"
                  "local at = 0\n"
                  "local f = load(function() at = at + 1 return pieces[at] end, '=pieces')\n"
                  "return f() + loadstring('return 10')()")
                  .toInt(),
              15);
}

// A message box nobody waits for (a headless run's, confirmed at once)
// counts as the script's own work: a loop of them is stopped.
TEST_F(ScriptWatchdogTest, AMessageBoxNobodyAnswersCounts) {
    ASSERT_FALSE(Platform::messageBoxWaitsForPlayer());
    EXPECT_TRUE(run("while true do Kesh.messageBox('again') end").isNil());
    EXPECT_EQ(stops().size(), 1u);
}

// Reading saved data sets a limit of its own while the file runs; the
// watchdog stands again afterwards.
TEST_F(ScriptWatchdogTest, TheWatchdogStandsAgainAfterSavedDataIsRead) {
    KeshTest::TempDir dir;
    const std::string path = dir.write("saved.lua", "x = 1");
    EXPECT_TRUE(state.runDataFile(utf8string(path)).isTable());
    EXPECT_TRUE(run("while true do end").isNil());
    EXPECT_EQ(stops().size(), 1u);
}

}  // namespace
