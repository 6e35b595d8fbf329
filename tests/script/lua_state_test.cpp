#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>
#include <sys/stat.h>

#include "script/lua_state.h"
#include "script/precompiled_chunks.h"
#include "core/scramble.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

std::string scrambled(std::string text) {
    descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

const std::string kBom = "\xEF\xBB\xBF";

// Makes a folder current while it lives.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

class LuaStateTest : public ::testing::Test {
protected:
    int top() const { return lua_gettop(state.getInterpreter()); }
    LuaVar run(const std::string& code) { return state.runString(utf8string(code)); }
    std::string file(const std::string& name, const std::string& content) { return dir.write(name, content); }

    LuaState state{nullptr};
    KeshTest::TempDir dir;
};

}  // namespace

TEST_F(LuaStateTest, ChunkResultsFromCodeAndFiles) {
    struct Case {
        const char* code;
        const char* expected;  // asString of the result, nullptr for nil
    };
    const Case cases[] = {
        {"return 1, 2, 3", "1"},
        {"return 'a', nil", "a"},
        {"return", nullptr},
        {"x = 1", nullptr},
        {"return nil, 2", nullptr},
        {"error('boom')", nullptr},
        {"return (", nullptr},
        {"local t = {} for i = 1, 300 do t[i] = i end return unpack(t)", "1"},
        {"return 1 -- a comment without a line break", "1"},
    };
    const int height = top();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string path = file("chunk.lua", c.code);
        for (const LuaVar& result : {run(c.code), state.runFile(utf8string(path), true, -1.0f)}) {
            if (c.expected) {
                EXPECT_EQ(result.asString(), c.expected);
            } else {
                EXPECT_TRUE(result.isNil());
                EXPECT_EQ(result.getState(), &state);
            }
            EXPECT_EQ(top(), height);
        }
    }
    EXPECT_TRUE(state.runFile("missing/file.lua", true, -1.0f).isNil());
    EXPECT_EQ(top(), height);
}

// A script file that fails to load or run writes one line: the file, the
// line and Lua's reason. Code text that fails to run is named as a callback
// is; code text that does not compile stays quiet (it may be scrambled).
TEST_F(LuaStateTest, AFailingFileWritesOneLineWithItsLineAndReason) {
    InFolder here(dir.path());  // the game names its files relative to its folder
    file("lib.lua", "function helper()\n  error('helper failed')\nend");
    struct Case {
        const char* content;
        const char* line;
    };
    const Case cases[] = {
        {"x = 1\nreturn (", "bad.lua:2: unexpected symbol near '<eof>'"},
        {"x = 1\nlocal t\nreturn t.field", "bad.lua:3: attempt to index local 't' (a nil value)"},
        {"error({})", "bad.lua:1: (error object is a table value)"},
        {"error('without a place', 0)", "bad.lua: without a place"},
        {"error('two\\nlines')", "bad.lua:1: two lines"},
        {"dofile('lib.lua')\nhelper()", "bad.lua: lib.lua:2: helper failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        file("bad.lua", c.content);
        Platform::clearDebugOutputRecord();
        EXPECT_TRUE(state.runFile("bad.lua", false, -1.0f).isNil());
        EXPECT_EQ(Platform::debugOutputRecord(), std::vector<std::string>{"Lua error: " + std::string(c.line) + "\n"});
    }
    // The same through the engine's "loadfile", from a file that runs on;
    // the failure met again (a loadfile called every frame) is not said again.
    file("bad.lua", "error('through loadfile')");
    file("outer.lua", "Kesh.loadfile('bad.lua') return 'ran on'");
    Platform::clearDebugOutputRecord();
    for (int run = 0; run < 2; ++run) EXPECT_EQ(state.runFile("outer.lua", true, -1.0f).toString(), "ran on");
    EXPECT_EQ(Platform::debugOutputRecord(), std::vector<std::string>{"Lua error: bad.lua:1: through loadfile\n"});
    // A missing file is reported only when it must exist.
    Platform::clearDebugOutputRecord();
    state.runFile("absent.lua", false, -1.0f);
    EXPECT_TRUE(Platform::debugOutputRecord().empty());
    state.runFile("absent.lua", true, -1.0f);
    EXPECT_EQ(Platform::debugOutputRecord(),
              std::vector<std::string>{"Lua error: absent.lua: cannot open the file\n"});
    Platform::clearDebugOutputRecord();
    run("error('boom')");
    run("return (");
    EXPECT_EQ(Platform::debugOutputRecord(),
              std::vector<std::string>{"Lua error: [string \"Run From String\"]:1: boom\n"});
}

// An error of a call that native code makes (a callback) is named once, the
// first time its message occurs; KESH_LUA_ERRORS=1 names every one, with
// its stack trace, and adds the stack trace to a failed file's line.
TEST_F(LuaStateTest, CallbackErrorsAreNamedOnceAndInFullWhenAsked) {
    InFolder here(dir.path());
    Platform::clearDebugOutputRecord();
    run("error('visible problem')");
    run("error('visible problem')");
    file("broken.lua", "error('file problem')");
    state.runFile("broken.lua", true, -1.0f);
    const char* flag = std::getenv("KESH_LUA_ERRORS");
    if (flag && std::string(flag) == "1") {
        ASSERT_EQ(Platform::debugOutputRecord().size(), 3u);
        for (int i = 0; i < 2; ++i) {
            const std::string& text = Platform::debugOutputRecord()[i];
            EXPECT_NE(text.find("visible problem"), std::string::npos) << text;
            EXPECT_NE(text.find("stack traceback"), std::string::npos) << text;
        }
        // A file's line, then its stack trace.
        const std::string& fileText = Platform::debugOutputRecord()[2];
        EXPECT_EQ(fileText.rfind("Lua error: broken.lua:1: file problem\nstack traceback:\n", 0), 0u) << fileText;
        return;
    }
    EXPECT_EQ(Platform::debugOutputRecord(),
              (std::vector<std::string>{"Lua error: [string \"Run From String\"]:1: visible problem\n",
                                        "Lua error: broken.lua:1: file problem\n"}));
    // The switch is read once per process: check it in a child run of this test.
    KeshTest::RunResult child = KeshTest::runProgram(
        std::filesystem::read_symlink("/proc/self/exe").string(),
        {"--gtest_filter=LuaStateTest.CallbackErrorsAreNamedOnceAndInFullWhenAsked"}, dir.path(), {"KESH_LUA_ERRORS=1"});
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

// Errors whose messages differ every time (they name a number, an address)
// stop being named after a hundred, with a line that says so.
TEST_F(LuaStateTest, AfterAHundredDistinctCallbackErrorsTheRestAreLeftToTheSwitch) {
    const char* flag = std::getenv("KESH_LUA_ERRORS");
    if (flag && std::string(flag) == "1") GTEST_SKIP() << "the switch names every error";
    Platform::clearDebugOutputRecord();
    for (int i = 0; i < 105; ++i) run("error('failure " + std::to_string(i) + "', 0)");
    const std::vector<std::string>& lines = Platform::debugOutputRecord();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[99], "Lua error: failure 99\n");
    EXPECT_EQ(lines[100],
              "Lua error: further errors are not shown; KESH_LUA_ERRORS=1 shows every error with its stack trace\n");
    run("error('failure 0', 0)");
    EXPECT_EQ(lines.size(), 101u);
}

TEST_F(LuaStateTest, AFileThatLoadsItselfEndsWithNil) {
    std::string self = file("self.lua", "depth = (depth or 0) + 1 return Kesh.loadfile(path)");
    state.getGlobals()["path"] = self.c_str();
    EXPECT_TRUE(state.runFile(utf8string(self), true, -1.0f).isNil());
    EXPECT_GT(state.getGlobals().get("depth").toInt(), 10);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStateTest, BaseGlobalsAndEngineTable) {
    LuaVar check = run(R"(
        local bad = {}
        local function want(ok, what) if not ok then bad[#bad + 1] = what end end
        want(type(null) == "userdata" and null ~= nil, "null")
        want(isDebug == false, "isDebug")
        want(Windows == true, "Windows")
        want(type(_ALERT) == "function" and select("#", _ALERT("x")) == 0, "_ALERT")
        for _, name in ipairs({"playTestTrackEvent", "messageBox", "loadfile", "errorFunction", "create_file_path"}) do
            want(type(Kesh[name]) == "function", name)
        end
        want(select("#", Kesh.errorFunction()) == 0, "errorFunction result")
        want(select("#", Kesh.playTestTrackEvent("n", 1)) == 0, "playTestTrackEvent result")
        return table.concat(bad, ",")
    )");
    EXPECT_EQ(check.toString(), "");
    EXPECT_TRUE(state.getEngineTable().isTable());
    EXPECT_TRUE(state.getGlobals().get("Kesh").equals(state.getEngineTable()));
    LuaVar null = state.getGlobals().get("null");
    EXPECT_TRUE(null.isLightUserdata());
    EXPECT_EQ(null.toPointer(), nullptr);
    EXPECT_TRUE(state.getGlobal("Windows").isTrue());
}

TEST_F(LuaStateTest, ByteOrderMarkIsSkippedOnEveryLoadPath) {
    std::string path = file("bom.lua", kBom + "return 1");
    std::string empty = file("only_bom.lua", kBom);
    state.getGlobals()["path"] = path.c_str();
    EXPECT_EQ(state.runFile(utf8string(path), true, -1.0f).toInt(), 1);
    EXPECT_EQ(run(kBom + "return 1").toInt(), 1);
    EXPECT_EQ(run("return loadfile(path)()").toInt(), 1);
    EXPECT_EQ(run("return dofile(path)").toInt(), 1);
    EXPECT_EQ(run("return loadstring('\\239\\187\\191return 1')()").toInt(), 1);
    EXPECT_TRUE(run("local f, e = loadfile('no/such/file.lua') return f == nil and type(e) == 'string'").isTrue());
    // Modules found by require, also in a sub-folder; missing and broken ones fail with their reason.
    file("mods/bom_module.lua", kBom + "return 'loaded'");
    file("mods/sub/inner.lua", kBom + "return ...");
    file("mods/broken.lua", "return (");
    state.getGlobals()["modules"] = (dir.path() + "/mods/?.lua").c_str();
    run("package.path = modules");
    EXPECT_EQ(run("return require('bom_module')").toString(), "loaded");
    EXPECT_EQ(run("return require('sub.inner')").toString(), "sub.inner");
    EXPECT_TRUE(run("local ok, e = pcall(require, 'absent') return not ok and e:find('no file .-absent%.lua') ~= nil")
                    .isTrue());
    EXPECT_TRUE(run("local ok, e = pcall(require, 'broken') return not ok and e:find(\"module 'broken'\") ~= nil")
                    .isTrue());
    EXPECT_TRUE(state.runFile(utf8string(empty), true, -1.0f).isNil());
    // A BOM in a long file only counts at its very start.
    std::string longCode = kBom + "local s = '" + std::string(600, 'x') + "' return #s";
    EXPECT_EQ(state.runFile(utf8string(file("long.lua", longCode)), true, -1.0f).toInt(), 600);
}

TEST_F(LuaStateTest, ScrambledCodeAndFilesAreDescrambledOnSyntaxError) {
    const std::string source = "return debug.getinfo(1, 'S').source";
    EXPECT_EQ(run(source).toString(), "Run From String");
    EXPECT_EQ(run(scrambled(source)).toString(), "Run From String (Decrypted)");
    EXPECT_EQ(run(scrambled(kBom + "return 5")).toInt(), 5);
    EXPECT_TRUE(run("return (").isNil());  // compiles neither way
    EXPECT_TRUE(run("error('x')").isNil());  // a runtime error is not retried
    EXPECT_TRUE(run(scrambled("error('x')")).isNil());

    std::string plain = file("plain.lua", source);
    std::string secret = file("secret.lua", scrambled(source));
    std::string secretBom = file("secret_bom.lua", scrambled(kBom + "return 7"));
    // Files are named as Lua names files ("@" and the name as given).
    EXPECT_EQ(state.runFile(utf8string(plain), true, -1.0f).toString(), utf8string("@" + plain));
    EXPECT_EQ(state.runFile(utf8string(secret), true, -1.0f).toString(), utf8string("@" + secret));
    EXPECT_EQ(state.runFile(utf8string(secretBom), true, -1.0f).toInt(), 7);
    EXPECT_TRUE(state.runFile(utf8string(file("bad.lua", "return (")), true, -1.0f).isNil());
}

TEST_F(LuaStateTest, ValidatingFilesAndBuffersRunsNothing) {
    const int height = top();
    struct FileCase {
        std::string content;
        bool valid;
    };
    const FileCase files[] = {
        {"ran = true return 1", true},
        {scrambled("ran = true return 1"), true},
        {kBom + "ran = true", true},
        {"ran = (", false},
        {"", true},
    };
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(state.isValidScriptFile(utf8string(file("check.lua", c.content))), c.valid);
    }
    EXPECT_FALSE(state.isValidScriptFile("no/such/file.lua"));

    struct BufferCase {
        std::string text;
        bool valid;
        bool descrambled;  // the buffer is left descrambled
    };
    const BufferCase buffers[] = {
        {"ran = true", true, false},
        {kBom + "ran = true", true, false},
        {"error('runtime errors do not count')", true, false},
        {scrambled("ran = true"), true, true},
        {scrambled(kBom + "ran = true"), true, true},
        {"ran = (", false, true},
    };
    for (const BufferCase& c : buffers) {
        SCOPED_TRACE(c.text);
        utf8string buffer{c.text};
        EXPECT_EQ(state.isValidScriptBuffer(buffer), c.valid);
        EXPECT_EQ(buffer.bytes(), c.descrambled ? scrambled(c.text) : c.text);
    }
    // A buffer fixed by validation runs as plain text.
    utf8string buffer{scrambled("return 9")};
    ASSERT_TRUE(state.isValidScriptBuffer(buffer));
    EXPECT_EQ(state.runString(buffer).toInt(), 9);

    EXPECT_TRUE(state.getGlobals().get("ran").isNil());
    EXPECT_EQ(top(), height);
}

TEST_F(LuaStateTest, AFileRunAfterItsCheckRunsWhatItHoldsThen) {
    InFolder here(dir.path());
    // The chunk loaded by the check is run only while the file still holds
    // the same bytes; a file changed in between runs as it is.
    struct Case {
        std::string checked;
        const char* run;  // what the file holds when it runs (null: unchanged)
        const char* result;
        int runs;  // how often "runs = runs + 1" ran
    };
    const Case cases[] = {
        {"runs = runs + 1 return 'same'", nullptr, "same", 2},
        {"return 'old'", "runs = runs + 1 return 'new'", "new", 2},
        {"return 'old'", "return 'newer'", "newer", 0},
        {"return 'older'", "return 'new'", "new", 0},
        {std::string(6000, ' ') + "return 'long'", nullptr, "long", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        run("runs = 0");
        file("checked.lua", c.checked);
        ASSERT_TRUE(state.isValidScriptFile("checked.lua"));
        if (c.run) file("checked.lua", c.run);
        EXPECT_EQ(state.runFile("checked.lua", true, -1.0f).toString(), c.result);
        EXPECT_EQ(state.runFile("checked.lua", true, -1.0f).toString(), c.result);  // and again
        EXPECT_EQ(run("return runs").toInt(), c.runs);
    }
    // Another file checked in between: each runs its own chunk.
    file("a.lua", "return 'a'");
    file("b.lua", "return 'b'");
    ASSERT_TRUE(state.isValidScriptFile("a.lua"));
    ASSERT_TRUE(state.isValidScriptFile("b.lua"));
    EXPECT_EQ(state.runFile("a.lua", true, -1.0f).toString(), "a");
    EXPECT_EQ(state.runFile("b.lua", true, -1.0f).toString(), "b");

    // Errors of a checked chunk name its file and line; it runs with the
    // globals of the moment it runs.
    file("late.lua", "x = 1\nerror('late')");
    ASSERT_TRUE(state.isValidScriptFile("late.lua"));
    Platform::clearDebugOutputRecord();
    EXPECT_TRUE(state.runFile("late.lua", false, -1.0f).isNil());
    EXPECT_EQ(Platform::debugOutputRecord(), std::vector<std::string>{"Lua error: late.lua:2: late\n"});
    file("where.lua", "return marker");
    ASSERT_TRUE(state.isValidScriptFile("where.lua"));
    run("setfenv(0, {marker = 'new globals'})");
    EXPECT_EQ(state.runFile("where.lua", true, -1.0f).toString(), "new globals");
}

TEST_F(LuaStateTest, RegistrationKeepsTheFirstPriorityAndRunsEveryTime) {
    std::string a = file("a.lua", "count = (count or 0) + 1 return count");
    EXPECT_EQ(state.runFile(utf8string(a), true, 5.0f).toInt(), 1);
    EXPECT_EQ(state.runFile(utf8string(a), false, 1.0f).toInt(), 2);
    EXPECT_EQ(state.runFile(utf8string(a), true, -1.0f).toInt(), 3);
    state.runFile(utf8string(file("b.lua", "")), true, -1.0f);  // priority -1 never registers
    state.runString("return 1", 3.0f);                          // code text never registers
    state.runFile("missing.lua", true, 2.0f);                   // a missing file still registers
    ASSERT_EQ(state.getScripts().size(), 2);
    EXPECT_EQ(state.getScripts()[0].name, "missing.lua");
    EXPECT_EQ(state.getScripts()[1].name, utf8string(a));
    EXPECT_EQ(state.getScripts()[1].priority, 5.0f);
    EXPECT_TRUE(state.getScripts()[1].mustExist);
    EXPECT_EQ(state.getScripts()[1].mode, 0);
}

TEST_F(LuaStateTest, RerunInPriorityOrderSkippingFilesAlreadyRun) {
    std::string p3 = file("p3.lua", "order = order .. '3'");
    std::string p1 = file("p1.lua", "order = order .. '1'");
    std::string p5 = file("p5.lua", "order = order .. '5'");
    state.getGlobals()["order"] = "";
    state.runFile(utf8string(p5), true, 5.0f);
    state.runFile(utf8string(p1), true, 1.0f);
    state.runFile(utf8string(p3), true, 3.0f);
    EXPECT_EQ(state.getGlobals().get("order").toString(), "513");
    state.getGlobals()["order"] = "";
    state.rerunScripts();
    EXPECT_EQ(state.getGlobals().get("order").toString(), "135");

    // p1 now runs p3 itself through the engine table: p3's own entry is skipped.
    KeshTest::writeFile(p1, "order = order .. '1' Kesh.loadfile('" + p3 + "')");
    state.getGlobals()["order"] = "";
    state.rerunScripts();
    EXPECT_EQ(state.getGlobals().get("order").toString(), "135");
    ASSERT_EQ(state.getExecutedFiles().size(), 3);
    EXPECT_EQ(state.getExecutedFiles()[0], utf8string(p1));
    EXPECT_EQ(state.getExecutedFiles()[1], utf8string(p3));
    EXPECT_EQ(state.getExecutedFiles()[2], utf8string(p5));
    EXPECT_EQ(state.getScripts().size(), 3);  // Kesh.loadfile does not register
}

// A registered file that fails is said once, with what the game does
// without it, however often the scripts run again; once mended, a rerun
// runs it and it no longer counts as failed.
TEST_F(LuaStateTest, AFailingFileIsSaidOnceAcrossRerunsWithItsNote) {
    InFolder here(dir.path());
    file("scores.lua", "scores = {");
    file("other.lua", "error('always')");
    state.setFailureNote("scores.lua", "every score is 10");
    Platform::clearDebugOutputRecord();
    state.runFile("scores.lua", true, 1.0f);
    state.runFile("other.lua", true, 2.0f);
    state.runFile("missing.lua", true, 3.0f);
    for (int i = 0; i < 3; ++i) state.rerunScripts();
    EXPECT_EQ(Platform::debugOutputRecord(),
              (std::vector<std::string>{"Lua error: scores.lua:1: unexpected symbol near '<eof>'; every score is 10\n",
                                        "Lua error: other.lua:1: always\n",
                                        "Lua error: missing.lua: cannot open the file\n"}));
    EXPECT_TRUE(state.hasFailed("scores.lua") && state.hasFailed("other.lua") && state.hasFailed("missing.lua"));
    // A new error of the file is said.
    file("other.lua", "error('now and then')");
    Platform::clearDebugOutputRecord();
    state.rerunScripts();
    EXPECT_EQ(Platform::debugOutputRecord(), std::vector<std::string>{"Lua error: other.lua:1: now and then\n"});
    file("scores.lua", "scores = {}");
    state.rerunScripts();
    EXPECT_FALSE(state.hasFailed("scores.lua"));
    EXPECT_TRUE(state.getGlobals().get("scores").isTable());
}

TEST_F(LuaStateTest, EngineLoadfileAndCreateFilePath) {
    std::string f = file("f.lua", "return 'first', 'second'");
    state.getGlobals()["path"] = f.c_str();
    EXPECT_EQ(run("return Kesh.loadfile(path)").toString(), "first");
    EXPECT_EQ(run("return Kesh.loadfile(path, false)").toString(), "first");
    EXPECT_TRUE(run("return Kesh.loadfile(42)").isNil());
    EXPECT_TRUE(run("return Kesh.loadfile()").isNil());

    state.getGlobals()["root"] = dir.path().c_str();
    run("Kesh.create_file_path(root .. '/made/deep/file.txt')");
    run("Kesh.create_file_path(root .. '\\\\back\\\\slash\\\\file.txt')");
    run("Kesh.create_file_path('no_folder_part.txt')");
    run("Kesh.create_file_path()");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/made/deep"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/made/deep/file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/back/slash"));
    EXPECT_FALSE(std::filesystem::exists("no_folder_part.txt"));
}

TEST_F(LuaStateTest, MessageBoxFromScripts) {
    using namespace Platform;
    const unsigned flags = MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST;
    struct Case {
        const char* argument;
        int answer;  // 0: none queued (OK)
        const char* text;
        const char* caption;
        unsigned type;
        int result;
    };
    const Case cases[] = {
        {"{'Save?', 'Question', style = 'yes_no'}", IDYES, "Save?", "Question", MB_YESNO, 3},
        {"{'Save?', 'Question', style = 'yes_no'}", IDNO, "Save?", "Question", MB_YESNO, 4},
        {"{'Hi', style = 'YES_NO'}", 0, "Hi", "Lua message", MB_OK, 1},
        {"{msg = 'm', head = 'h', 'one', 'two', style = 'ok_cancel'}", IDCANCEL, "m", "h", MB_OKCANCEL, 2},
        {"{msg = 5, head = true, 'one', 'two', style = 'abort_retry_ignore'}", IDIGNORE, "one", "two",
         MB_ABORTRETRYIGNORE, 202},
        {"{style = 'abort_retry_ignore'}", IDRETRY, "", "Lua message", MB_ABORTRETRYIGNORE, 6},
        {"{style = 'abort_retry_ignore'}", IDABORT, "", "Lua message", MB_ABORTRETRYIGNORE, 5},
        {"{style = 'yes_no_cancel'}", IDCANCEL, "", "Lua message", MB_YESNOCANCEL, 2},
        {"'plain text'", 0, "plain text", "Lua message", MB_OK, 1},
        {"42", 0, "", "Lua message", MB_OK, 1},
        {"", 0, "", "Lua message", MB_OK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        if (c.answer) queueMessageBoxAnswer(c.answer);
        size_t shown = messageBoxRecord().size();
        LuaVar result = run(std::string("return Kesh.messageBox(") + c.argument + ")");
        EXPECT_TRUE(result.isNumber());
        EXPECT_EQ(result.toInt(), c.result);
        ASSERT_EQ(messageBoxRecord().size(), shown + 1);
        const MessageBoxRecord& box = messageBoxRecord().back();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.type, c.type | flags);
    }
}

TEST_F(LuaStateTest, SerializeTableChecksTheScriptResult) {
    const std::string out = dir.path() + "/out.txt";
    LuaVar table = state.newTable();
    table["k"] = "v";
    // Stand-ins for the boot scripts' serializer: they write "x = 1" to the
    // path they are given and return what the case says.
    run("function write(path) local f = io.open(path, 'wb') f:write('x = 1') f:close() end");
    struct Case {
        const char* function;  // Lua expression defining the global "serializeTable"
        const char* expected;  // nullptr: nil
    };
    const Case cases[] = {
        {"nil", nullptr},
        {"{}", nullptr},
        {"function(n, t, path) write(path) return 'text' end", nullptr},
        {"function(n, t, path) write(path) return 'text', nil end", "text"},
        {"function(n, t, path) write(path) return 'text', false end", "text"},
        {"function(n, t, path) write(path) return 'error', true end", nullptr},
        {"function(n, t, path) write(path) return 5, nil end", nullptr},
        {"function(n, t, path) write(path) error('fails') end", nullptr},
        {"function(n, t, path, format) write(path) "
         "  return table.concat({n, t.k, tostring(format), type(format)}, '|'), nil end",
         "reg|v|3|number"},
    };
    const int height = top();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        std::filesystem::remove(out);
        run(std::string("serializeTable = ") + c.function);
        LuaVar result = state.serializeTable(table, "reg", utf8string(out), false);
        if (c.expected) {
            EXPECT_EQ(result.toString(), c.expected);
            EXPECT_EQ(KeshTest::readFile(out), "x = 1");
        } else {
            EXPECT_TRUE(result.isNil());
            EXPECT_FALSE(std::filesystem::exists(out));  // a failed write leaves no file behind
        }
        EXPECT_EQ(top(), height);
    }
    EXPECT_EQ(table.serialize("reg", utf8string(out), false).toString(), "reg|v|3|number");
    EXPECT_TRUE(LuaVar().serialize("reg", utf8string(out), false).isNil());

    // With scrambling the file is scrambled; running it descrambles it.
    run("serializeTable = function(n, t, path) write(path) return 'x = 1', nil end");
    EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), true).toString(), "x = 1");
    EXPECT_EQ(KeshTest::readFile(out), scrambled("x = 1"));
    state.runFile(utf8string(out), true, -1.0f);
    EXPECT_EQ(state.getGlobals().get("x").toInt(), 1);
    // A failed call keeps the file that was there.
    run("serializeTable = function(n, t, path) write(path) return 'error', true end");
    EXPECT_TRUE(state.serializeTable(table, "reg", utf8string(out), true).isNil());
    EXPECT_EQ(KeshTest::readFile(out), scrambled("x = 1"));
    // Nothing written: scrambling fails and so does the call.
    run("serializeTable = function() return 'text', nil end");
    EXPECT_TRUE(state.serializeTable(table, "reg", utf8string(dir.path() + "/absent.txt"), true).isNil());
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/absent.txt"));
    // A file left empty (a write that failed unnoticed) replaces nothing.
    run("serializeTable = function(n, t, path) io.open(path, 'wb'):close() return 'text', nil end");
    EXPECT_TRUE(state.serializeTable(table, "reg", utf8string(out), true).isNil());
    EXPECT_EQ(KeshTest::readFile(out), scrambled("x = 1"));
}

// Saving the same bytes again over the file this state wrote leaves that
// file in place (no second replacement and sync); any other bytes, or a
// file changed or removed since, are written as before.
TEST_F(LuaStateTest, SerializeTableKeepsTheFileItWroteWithTheSameBytes) {
    const std::string out = dir.path() + "/same.txt";
    LuaVar table = state.newTable();
    run("text = 'x = 1' serializeTable = function(n, t, path) local f = io.open(path, 'wb') f:write(text) f:close() "
        "return text, nil end");
    auto inode = [&] {
        struct stat st {};
        return ::stat(out.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble ? "scrambled" : "plain");
        std::filesystem::remove(out);
        run("text = 'x = 1'");
        ASSERT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble).toString(), "x = 1");
        const auto first = inode();
        EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble).toString(), "x = 1");
        EXPECT_EQ(inode(), first) << "the same bytes leave the file in place";
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
        run("text = 'x = 2'");
        EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble).toString(), "x = 2");
        EXPECT_NE(inode(), first) << "other bytes replace it";
        const std::string two = KeshTest::readFile(out);
        // Changed from outside (in place, same size): written again.
        { std::ofstream(out, std::ios::binary | std::ios::trunc) << "y = 9"; }
        EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble).toString(), "x = 2");
        EXPECT_EQ(KeshTest::readFile(out), two);
        // Removed: written again.
        std::filesystem::remove(out);
        EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble).toString(), "x = 2");
        EXPECT_EQ(KeshTest::readFile(out), two);
    }
}

// A file that already holds the bytes a save would write, left by an earlier
// run (another state) or copied in, stays as it is: the same inode and
// modification time, no temporary file. Other bytes replace it; a save that
// leaves its folder unsynced still writes the whole file.
TEST_F(LuaStateTest, SerializeTableLeavesAFileThatHoldsTheSameBytes) {
    const std::string out = dir.path() + "/kept.txt";
    LuaVar table = state.newTable();
    run("text = 'x = 1' serializeTable = function(n, t, path) local f = io.open(path, 'wb') f:write(text) f:close() "
        "return text, nil end");
    auto stamp = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(out.c_str(), &st), 0);
        return std::pair<ino_t, std::filesystem::file_time_type>(st.st_ino, std::filesystem::last_write_time(out));
    };
    for (bool syncFolder : {true, false}) {
        for (bool scramble : {false, true}) {
            SCOPED_TRACE(std::string(scramble ? "scrambled" : "plain") + (syncFolder ? ", folder synced" : ""));
            run("text = 'x = 1'");
            { std::ofstream(out, std::ios::binary | std::ios::trunc) << (scramble ? scrambled("x = 1") : "x = 1"); }
            std::filesystem::last_write_time(out, std::filesystem::last_write_time(out) - std::chrono::hours(1));
            const auto before = stamp();
            EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble, nullptr, syncFolder).toString(),
                      "x = 1");
            EXPECT_EQ(stamp(), before) << "the same bytes leave the file untouched";
            EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
            run("text = 'x = 22'");
            EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), scramble, nullptr, syncFolder).toString(),
                      "x = 22");
            EXPECT_NE(stamp().first, before.first) << "other bytes replace it";
            EXPECT_EQ(KeshTest::readFile(out), scramble ? scrambled("x = 22") : "x = 22");
            EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
        }
    }
}

// What a save syncs: the new file before it replaces one, and its folder
// when asked. A file that replaces none and whose folder is not synced is
// not synced at all (nothing saved before can be lost); a file already
// holding the bytes is synced as it is.
TEST_F(LuaStateTest, SerializeTableSyncsWhatAPowerCutCouldCost) {
    LuaVar table = state.newTable();
    run("text = 'x = 1' serializeTable = function(n, t, path) local f = io.open(path, 'wb') f:write(text) f:close() "
        "return text, nil end");
    struct Case {
        const char* there;  // what the path holds before the save
        bool syncFolder;
        int syncs;
    } cases[] = {
        {nullptr, true, 2}, {nullptr, false, 0}, {"x = 0", true, 2}, {"x = 0", false, 1},
        {"x = 1", true, 2}, {"x = 1", false, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.there ? c.there : "no file") + (c.syncFolder ? ", folder synced" : ""));
        // A file of its own each: one this state wrote and synced is known.
        const std::string out = dir.path() + "/synced" + std::to_string(++n) + ".txt";
        if (c.there) std::ofstream(out, std::ios::binary) << c.there;
        const int before = state.syncsMade();
        EXPECT_EQ(state.serializeTable(table, "reg", utf8string(out), false, nullptr, c.syncFolder).toString(), "x = 1");
        EXPECT_EQ(state.syncsMade() - before, c.syncs);
        EXPECT_EQ(KeshTest::readFile(out), "x = 1");
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    }
}

TEST_F(LuaStateTest, ClassLookupTablesAndGarbage) {
    EXPECT_TRUE(state.getClass("Node").isNil());
    run("getClass = function(name) if name == 'Node' then return {name = name} end end");
    EXPECT_EQ(state.getClass("Node").get("name").toString(), "Node");
    EXPECT_TRUE(state.getClass("Other").isNil());
    run("getClass = function() error('broken') end");
    EXPECT_TRUE(state.getClass("Node").isNil());

    LuaVar t = state.newTable();
    EXPECT_TRUE(t.isTable());
    EXPECT_FALSE(t.equals(state.newTable()));

    run("garbage = {} for i = 1, 20000 do garbage[i] = {i} end");
    state.getGlobals()["garbage"].setNil();
    EXPECT_GT(state.collectGarbage(), 100);
    EXPECT_GE(state.collectGarbage(), 0);
}

TEST_F(LuaStateTest, PushingNativeValues) {
    lua_State* L = state.getInterpreter();
    LuaState other(nullptr);
    const int height = top();
    state.push(utf8string(std::string("ab\0cd", 5)));
    state.push(static_cast<const char*>(nullptr));
    state.push(7);
    state.push(2.5f);
    state.push(LuaVar());
    state.push(LuaVar(&other, "foreign"));
    state.pushBool(false);
    state.pushPointer(nullptr);
    state.pushPointer(&state);
    ASSERT_EQ(top(), height + 9);
    EXPECT_STREQ(lua_tostring(L, height + 1), "ab");
    EXPECT_EQ(lua_objlen(L, height + 1), 2u);
    EXPECT_STREQ(lua_tostring(L, height + 2), "");
    EXPECT_EQ(lua_tonumber(L, height + 3), 7.0);
    EXPECT_EQ(lua_tonumber(L, height + 4), 2.5);
    EXPECT_TRUE(lua_isnil(L, height + 5));
    EXPECT_TRUE(lua_isnil(L, height + 6));
    EXPECT_TRUE(lua_isboolean(L, height + 7));
    EXPECT_TRUE(lua_isnil(L, height + 8));
    EXPECT_EQ(lua_touserdata(L, height + 9), &state);
    lua_settop(L, height);
}

namespace {
int finalized = 0;
int countFinalizer(lua_State*) {
    ++finalized;
    return 0;
}
}  // namespace

// Closed, or left to the process's end (which runs no finalizer: the
// system takes the memory back), the state reads as closed.
TEST(LuaStateEnd, HandlesOutlivingTheInterpreterDoNothing) {
    for (const bool leftToProcessEnd : {false, true}) {
        SCOPED_TRACE(leftToProcessEnd ? "left to the process end" : "closed");
        LuaState state{nullptr};
        lua_State* L = state.getInterpreter();
        ASSERT_NE(L, nullptr);
        EXPECT_EQ(state.setCollectionPause(1000), 200);  // Lua's own pace
        EXPECT_EQ(state.setCollectionPause(200), 1000);
        lua_newuserdata(L, 1);
        lua_newtable(L);
        lua_pushcfunction(L, countFinalizer);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "held");
        finalized = 0;
        LuaVar t = state.newTable();
        LuaVar copy = t;
        if (leftToProcessEnd)
            state.leaveToProcessEnd();
        else
            state.close();
        EXPECT_EQ(finalized, leftToProcessEnd ? 0 : 1);
        EXPECT_EQ(state.getInterpreter(), nullptr);
        EXPECT_FALSE(t.isTable());
        EXPECT_TRUE(state.runString("return 1").isNil());
        EXPECT_TRUE(state.runFile("x.lua", true, 1.0f).isNil());
        EXPECT_EQ(state.setCollectionPause(300), 0);
        utf8string buffer("x");
        EXPECT_FALSE(state.isValidScriptBuffer(buffer));
        copy = t;  // both handles are released later without an interpreter
    }
}

namespace {

int appendDump(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// What the build's tool makes of a script: its chunk compiled under the
// name the engine gives the file.
std::string compiled(const std::string& code, const std::string& path) {
    lua_State* L = luaL_newstate();
    std::string dump;
    const std::string name = "@" + path;
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) == 0) lua_dump(L, appendDump, &dump);
    lua_close(L);
    return dump;
}

// A table of chunks installed while it lives. Each entry's chunk may be
// compiled from other code than its recorded source, so that a test sees
// which of the two ran.
class InstalledChunks {
public:
    struct Entry {
        std::string path, source, code;
    };
    explicit InstalledChunks(std::vector<Entry> entries) : entries_(std::move(entries)) {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
        for (const Entry& e : entries_)
            table_.push_back({e.path.c_str(), e.source.data(), e.source.size(), e.code.data(), e.code.size()});
        setPrecompiledChunks({table_.data(), table_.size()});
    }
    ~InstalledChunks() { setPrecompiledChunks({}); }

private:
    std::vector<Entry> entries_;
    std::vector<PrecompiledChunk> table_;
};

const std::string kSource = "return 'from the source'";

}  // namespace

// A file runs from its chunk only while it holds exactly the text the chunk
// was made from: an edited file (of any length), a file named otherwise,
// and a chunk this Lua does not take run the file's own text.
TEST(PrecompiledChunks, AFileRunsFromItsChunkOnlyWhileItHoldsTheSameText) {
    KeshTest::TempDir dir;
    InFolder here(dir.path());
    const std::string chunk = compiled("return 'from the chunk'", "script/a.lua");
    InstalledChunks chunks({{"script/a.lua", kSource, chunk},
                            {"script/cut.lua", kSource, chunk.substr(0, chunk.size() / 2)},
                            {"script/junk.lua", kSource, "\x1bLua junk"}});
    struct Case {
        const char* path;
        std::string content;
        const char* result;
    };
    std::string sameLength = kSource;
    sameLength[sameLength.size() - 2] = 'E';
    const Case cases[] = {
        {"script/a.lua", kSource, "from the chunk"},
        {"script/a.lua", sameLength, "from the sourcE"},
        {"script/a.lua", kSource + " ", "from the source"},
        {"script/a.lua", "return 'short'", "short"},
        {"script/a.lua", "\xEF\xBB\xBF" + kSource, "from the source"},
        {"script/b.lua", kSource, "from the source"},
        {"script/cut.lua", kSource, "from the source"},
        {"script/junk.lua", kSource, "from the source"},
    };
    LuaState state(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.content);
        dir.write(c.path, c.content);
        Platform::clearDebugOutputRecord();
        EXPECT_EQ(state.runFile(c.path, true, -1.0f).toString(), c.result);
        // The check before a run takes the same chunk, and the run after it.
        EXPECT_TRUE(state.isValidScriptFile(c.path));
        EXPECT_EQ(state.runFile(c.path, true, -1.0f).toString(), c.result);
        EXPECT_TRUE(Platform::debugOutputRecord().empty());
    }
    // Files that scripts run themselves ("dofile", "loadfile") are taken the same way.
    for (const std::string& content : {kSource, kSource + "\n"}) {
        dir.write("script/a.lua", content);
        EXPECT_EQ(state.runString("return dofile('script/a.lua')").toString(),
                  content == kSource ? "from the chunk" : "from the source");
        EXPECT_EQ(state.runString("return loadfile('script/a.lua')()").toString(),
                  content == kSource ? "from the chunk" : "from the source");
    }
}

// A chunk keeps its file's name and lines: its errors read as the source's
// would. A file of the table that is missing is named as any missing file.
TEST(PrecompiledChunks, ErrorsNameTheFileAndLineAsTheSourceWould) {
    KeshTest::TempDir dir;
    InFolder here(dir.path());
    const std::string failing = "x = 1\nlocal t\nreturn t.field";
    const std::string source = "return debug.getinfo(1, 'S').source";
    InstalledChunks chunks({{"script/fails.lua", failing, compiled(failing, "script/fails.lua")},
                            {"script/source.lua", source, compiled(source, "script/source.lua")},
                            {"script/gone.lua", kSource, compiled(kSource, "script/gone.lua")}});
    dir.write("script/fails.lua", failing);
    dir.write("script/source.lua", source);
    LuaState state(nullptr);
    Platform::clearDebugOutputRecord();
    EXPECT_TRUE(state.runFile("script/fails.lua", false, -1.0f).isNil());
    EXPECT_EQ(state.runFile("script/source.lua", true, -1.0f).toString(), "@script/source.lua");
    EXPECT_TRUE(state.runFile("script/gone.lua", true, -1.0f).isNil());
    EXPECT_EQ(Platform::debugOutputRecord(),
              (std::vector<std::string>{"Lua error: script/fails.lua:3: attempt to index local 't' (a nil value)\n",
                                        "Lua error: script/gone.lua: cannot open the file\n"}));
}
