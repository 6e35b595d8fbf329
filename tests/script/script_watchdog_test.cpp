#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// The time native code waits for the player (a message box) is not the
// script's: a script that waited longer than the limit goes on.
int waitForThePlayer(lua_State*) {
    ScriptWatchdog::Pause pause;
    std::this_thread::sleep_for(std::chrono::duration<double>(kLimit * 1.5));
    return 0;
}

TEST_F(ScriptWatchdogTest, WaitingForThePlayerDoesNotCount) {
    lua_register(state.getInterpreter(), "waitForThePlayer", waitForThePlayer);
    EXPECT_EQ(run("waitForThePlayer() local n = 0 for i = 1, 100000 do n = n + 1 end return n").toInt(), 100000);
    EXPECT_TRUE(stops().empty());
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
