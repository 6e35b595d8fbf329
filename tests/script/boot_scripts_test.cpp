// The engine's boot script data/engine/core.lua, run in a Lua state and
// checked through Lua code and through the native calls that rely on it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lua.hpp>

#include "platform/platform.h"
#include "script/lua_class.h"
#include "script/lua_state.h"
#include "core/scramble.h"
#include "support/precompiled_lua.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// Lua helpers for the checks: deepEqual compares two values field by field
// (strings byte for byte, NaN equal to NaN) and names the first difference.
const char* kHelpers = R"(
function deepEqual(a, b, path)
    path = path or "value"
    if type(a) ~= type(b) then return false, path .. ": " .. type(a) .. " vs " .. type(b) end
    if type(a) ~= "table" then
        if a ~= a and b ~= b then return true end
        if a ~= b then return false, path .. ": " .. tostring(a) .. " vs " .. tostring(b) end
        return true
    end
    for k, v in pairs(a) do
        local ok, where = deepEqual(v, b[k], path .. "[" .. tostring(k) .. "]")
        if not ok then return false, where end
    end
    for k in pairs(b) do
        if a[k] == nil then return false, path .. "[" .. tostring(k) .. "] is extra" end
    end
    return true
end
function expect(ok, message) if not ok then error(message or "expectation failed", 2) end end
)";

class BootScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValidScriptFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str()));
        state.runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        ASSERT_TRUE(state.getGlobals().get("getClass").isFunction());
        state.runString(kHelpers);
        height = lua_gettop(state.getInterpreter());
    }
    void TearDown() override { EXPECT_EQ(lua_gettop(state.getInterpreter()), height); }

    // Runs Lua code; "ok" when it finished, else the error text.
    std::string check(const std::string& code) {
        state.getGlobals()["checkCode"] = code.c_str();
        LuaVar r = state.runString(
            "local f, e = loadstring(checkCode) if not f then return 'compile: ' .. e end "
            "local ok, err = pcall(f) if ok then return 'ok' end return tostring(err)");
        return r.toString().c_str();
    }

    LuaState state{nullptr};
    KeshTest::TempDir dir;
    int height = 0;
};

}  // namespace

TEST_F(BootScriptTest, PropertiesDispatchUpTheClassChain) {
    EXPECT_EQ(check(R"(
        local A = setupMetatable("A")
        A.__tostring = function() return "an A" end  -- handed down to classes set up later
        local B = setupMetatable("B", "A")
        local C = setupMetatable("C", "B")
        expect(getClass("C") == C and classes.B == B, "getClass")
        expect(getClass("Nope") == nil, "unknown class")
        expect(setupMetatable("B", "A") == B, "existing entry kept")

        A.__getters = {x = function(self) return rawget(self, "_x") * 2 end,
                       y = function() return "A.y" end}
        A.__setters = {x = function(self, v) rawset(self, "_x", v) end}
        B.__getters = {y = function() return "B.y" end}
        A.hello = function(self) return "hello " .. self.x end

        local o = setmetatable({}, C)
        o.x = 3
        expect(rawget(o, "x") == nil and rawget(o, "_x") == 3, "setter of the base's base")
        expect(o.x == 6, "getter of the base's base")
        expect(o.y == "B.y", "nearest getter wins")
        expect(o:hello() == "hello 6", "inherited method")
        expect(C.hello == A.hello, "class-level lookup")
        o.plain = 5
        expect(rawget(o, "plain") == 5, "field without setter stored raw")
        expect(o.missing == nil, "missing field")
        expect(tostring(o) == "an A", "inherited __tostring")
    )"), "ok");

    // The engine side of the same classes.
    LuaVar a = state.getClass("A");
    EXPECT_TRUE(a.isTable());
    EXPECT_TRUE(a.getGetters().equals(a.rawGetField("__getters")));
    EXPECT_TRUE(state.getClass("Nope").isNil());
    LuaVar object = state.newTable();
    object.setMetatable(state.getClass("C"));
    object["x"] = 4.0f;
    EXPECT_EQ(object["x"].toInt(), 8);
    EXPECT_EQ(object["hello"].callMethod().toString(), "hello 8");
}

TEST_F(BootScriptTest, ClassSetUpFollowsWhatScriptsChanged) {
    EXPECT_EQ(check(R"(
        local A = setupMetatable("A")
        A.__eq = function() return true end
        A.__add = function() return "A+" end
        local B = setupMetatable("B")
        B.__add = function() return "B+" end
        B = setupMetatable("B", "A")
        expect(rawget(B, "__eq") == A.__eq, "a metamethod the class lacks is handed down")
        expect(rawget(B, "__add") ~= A.__add, "its own metamethod is kept")
        expect(getmetatable(B).__index == A and rawget(B, "__base") == A, "derived")
        B = setupMetatable("B")
        expect(getmetatable(B) == nil and rawget(B, "__base") == nil, "made a root again")
        expect(B.copySetupTable == copySetupTable, "a root gets copySetupTable")

        -- A replaced getClass names the base.
        local original = getClass
        getClass = function(name) return name == "Other" and A or original(name) end
        local C = setupMetatable("C", "Other")
        getClass = original
        expect(rawget(C, "__base") == A and setmetatable({}, C).missing == nil, "base from the script's getClass")

        -- A base class the script made by hand, with accessors of its own.
        classes.Hand = {__getters = {v = function() return "hand" end}}
        local D = setupMetatable("D", "Hand")
        expect(setmetatable({}, D).v == "hand", "getter of a hand-made base")
        expect(getClass(42) == nil and getClass() == nil, "names that are no classes")
    )"), "ok");
}

TEST_F(BootScriptTest, BrokenClassChainsRaiseErrors) {
    // What a script may break in a class chain gives a Lua error, never a
    // crash: each case runs in a fresh class A with an object o.
    struct Case {
        const char* code;
        const char* error;  // part of the message
    };
    const Case cases[] = {
        {"A.__base = 5 return o.missing", "table expected, got number"},
        {"A.__getters = 'x' return o.missing", "table expected, got string"},
        {"A.__setters = true o.field = 1", "table expected, got boolean"},
        {"A.__base = 5 o.field = 1", "table expected, got number"},
        {"A.__getters = {v = 5} return o.v", "attempt to call a number value"},
        {"A.__getters = {v = function() error('getter failed') end} return o.v", "getter failed"},
        {"A.__setters = {v = function() error('setter failed') end} o.v = 1", "setter failed"},
        {"debug.setmetatable(7, A) local ok, e = pcall(function() local n = 7 n.field = 1 end) "
         "debug.setmetatable(7, nil) error(e, 0)",
         "bad argument #1 to 'rawset' (table expected, got number)"},
        {"setupMetatable('B', 'A') getClass = function() return 'no class' end "
         "local ok, e = pcall(setupMetatable, 'B', 'A') getClass = Kesh.getClass error(e, 0)",
         "table expected, got string"},
        {"setmetatable(classes.A, {__metatable = 'locked'}) setupMetatable('A')", "cannot change a protected metatable"},
        {"classes = 5 setupMetatable('A')", "attempt to index"},
        {"A.__base = A return o.missing", "a '__base' cycle"},
        {"A.__base = A o.field = 1", "a '__base' cycle"},
        {"A.__scripted = true A.__base = A return getTopMostCppClassName('A')", "a '__base' cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string result =
            check(std::string("classes = {} A = setupMetatable('A') o = setmetatable({}, A) ") + c.code);
        EXPECT_NE(result.find(c.error), std::string::npos) << result;
    }
}

TEST_F(BootScriptTest, NativeReadsThroughAClassChainGiveWhatLuaReads) {
    // Each case sets up classes A (base) and B and an object o of B, then
    // reads o[key] from native code and, protected, in Lua: a broken chain
    // or a failing getter reads nil natively, where Lua raises its error.
    struct Case {
        const char* setup;
        const char* key;
    };
    const Case cases[] = {
        {"o.own = 'own'", "own"},
        {"B.m = 'of B' A.m = 'of A'", "m"},
        {"A.m = false", "m"},
        {"A.m = 'of A'", "m"},
        {"", "missing"},
        {"B.__getters = {v = function(self) return 'got ' .. tostring(rawget(self, 'own')) end} o.own = 1", "v"},
        {"A.__getters = {v = function() return 'A.v' end} B.v = 'field first'", "v"},
        {"A.__getters = {v = false} A.v = 'no getter'", "v"},
        {"B.__getters = {}", "missing"},
        {"A.__getters = {v = function() error('getter failed') end}", "v"},
        {"A.__getters = 'x'", "missing"},
        {"A.__base = 5", "missing"},
        {"A.__base = A", "missing"},
        {"A.__base = false", "missing"},
        {"B.__index = {m = 'a table'}", "m"},
        {"B.__index = function(t, k) return 'function ' .. k end", "m"},
        {"B.__index = nil", "m"},
        {"setmetatable(o, nil)", "m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.key);
        state.getGlobals()["key"] = c.key;
        state.runString(utf8string(std::string("classes = {} A = setupMetatable('A') B = setupMetatable('B', 'A') "
                                               "o = setmetatable({}, B) ") +
                                   c.setup));
        const LuaVar lua = state.runString("local ok, v = pcall(function() return o[key] end) if ok then return v end");
        const LuaVar native = state.getGlobals().get("o").get(c.key);
        EXPECT_EQ(native.type(), lua.type());
        EXPECT_TRUE(native.equals(lua)) << native.toString().c_str() << " against " << lua.toString().c_str();
        // Read together with other keys, in one walk of the chain, each key
        // gives what it gives alone.
        const char* keys[] = {"m", c.key, "own", "missing", "v"};
        LuaVar together[std::size(keys)];
        const LuaVar o = state.getGlobals().get("o");
        o.getFields(keys, int(std::size(keys)), together);
        for (size_t i = 0; i < std::size(keys); ++i) {
            const LuaVar alone = o.get(keys[i]);
            EXPECT_EQ(together[i].type(), alone.type()) << keys[i];
            EXPECT_TRUE(together[i].equals(alone)) << keys[i] << ": " << together[i].toString().c_str();
        }
        // So do reads that keep what the classes lack: the first learns it,
        // the second uses it.
        ClassChainAbsences absences;
        for (int round = 0; round < 2; ++round) {
            LuaVar kept[std::size(keys)];
            o.getFields(keys, int(std::size(keys)), kept, &absences);
            for (size_t i = 0; i < std::size(keys); ++i)
                EXPECT_TRUE(kept[i].equals(together[i])) << round << " " << keys[i] << ": " << kept[i].toString().c_str();
        }
    }
}

TEST_F(BootScriptTest, WhatAClassChainLacksIsKeptUntilTheClassModelChanges) {
    // A class C on B on A (the root) and an object o of C: a read learns
    // that no class has "m", then each change below makes it "m" again, as
    // Lua reads it, for the objects of C and of a class D beside it.
    struct Case {
        const char* change;
        const char* expected;
    };
    const Case cases[] = {
        {"", "nil"},
        {"o.m = 'own'", "own"},
        {"A.m = 'of the root'", "of the root"},
        {"B.m = 'of B'", "of B"},
        {"C.m = 'of C'", "of C"},
        {"A.__getters = {m = function() return 'root getter' end}", "root getter"},
        {"B.__getters = {m = function() return 'getter of B' end}", "getter of B"},
        {"rawset(C, 'other', 1) D.m = 'of D'", "nil"},
        {"setupMetatable('C', 'D') D.m = 'of D'", "of D"},
    };
    ClassChainAbsences absences;
    const char* keys[] = {"m", "own"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        state.runString("classes = {} A = setupMetatable('A') B = setupMetatable('B', 'A') "
                        "C = setupMetatable('C', 'B') D = setupMetatable('D', 'A') o = setmetatable({}, C)");
        LuaVar read[2];
        const LuaVar o = state.getGlobals().get("o");
        o.getFields(keys, 2, read, &absences);
        ASSERT_TRUE(read[0].isNil());
        state.runString(c.change);
        o.getFields(keys, 2, read, &absences);
        EXPECT_EQ(read[0].isNil() ? std::string("nil") : std::string(read[0].toString().c_str()), c.expected);
    }
}

TEST_F(BootScriptTest, TopMostNativeClass) {
    EXPECT_EQ(check(R"(
        setupMetatable("LuaObject")
        setupMetatable("Node", "LuaObject")
        setupMetatable("Sprite", "Node")
        defineClass("Button", "Sprite")
        defineClass("FancyButton", "Button")
        expect(getTopMostCppClassName("FancyButton") == "Sprite", "two levels below")
        expect(getTopMostCppClassName("Button") == "Sprite", "one level below")
        expect(getTopMostCppClassName("Node") == "Node", "a native class itself")
        expect(getTopMostCppClassName("Unknown") == nil, "unknown")
        expect(getClass("FancyButton").__scripted == true, "marked")
    )"), "ok");
}

TEST_F(BootScriptTest, CopySetupTableGoesThroughSetters) {
    EXPECT_EQ(check(R"(
        local root = setupMetatable("LuaObject")
        expect(root.copySetupTable == copySetupTable, "root class method")
        local Node = setupMetatable("Node", "LuaObject")
        Node.__setters = {x = function(self, v) rawset(self, "_x", v + 1) end}
        local o = setmetatable({}, Node)
        local init = function() end
        o:copySetupTable({x = 1, y = 2, nested = {z = 3}, init = init, class = "Node"})
        expect(rawget(o, "_x") == 2 and rawget(o, "x") == nil, "setter used")
        expect(rawget(o, "y") == 2 and rawget(o, "nested").z == 3, "plain fields")
        copySetupTable(o, {y = 5})
        expect(o.y == 5, "global form")
        copySetupTable(o, nil)
        copySetupTable(5, {})
    )"), "ok");

    // As the engine calls it: a method call on the object's table.
    LuaVar object = state.newTable();
    object.setMetatable(state.getClass("Node"));
    LuaVar setup = state.runString("return {x = 10, name = 'n'}");
    object["copySetupTable"].callMethod(setup);
    EXPECT_EQ(object.rawGetField("_x").toInt(), 11);
    EXPECT_EQ(object.rawGetField("name").toString(), "n");
}

TEST_F(BootScriptTest, SerializedTablesReadBackEqual) {
    const std::string path = dir.path() + "/saved.lua";
    LuaVar data = state.runString(R"(
        return {
            quotes = "say \"hi\" and 'bye'",
            brackets = "]] [[ ]=] [==[",
            lines = "one\ntwo\r\nthree",
            backslashes = "C:\\path\\to\\",
            zeros = "a\0b\0\0001",
            bytes = "\1\2\127\128\255",
            empty = "",
            tenth = 0.1,
            big = 1e300,
            small = -1e-300,
            third = 1 / 3,
            huge = math.huge,
            negHuge = -math.huge,
            nan = 0 / 0,
            negZero = -0,
            int = 2 ^ 53,
            flags = {on = true, off = false},
            list = {1, "two", {3}, [10] = "ten", [-1] = "minus", [1.5] = "half"},
            ["key with \"quotes\" ]]"] = {deep = {deeper = {deepest = "bottom"}}},
            [true] = "boolean key",
            skipped = print,
        }
    )");
    ASSERT_TRUE(data.isTable());
    state.getGlobals()["original"] = data;

    struct Case {
        const char* name;
        const char* readBack;  // Lua expression of the table after running the file
        bool scramble;
    };
    const Case cases[] = {
        {"Kesh.registry", "Kesh.registry", false},
        {"Kesh.registry", "Kesh.registry", true},
        {"playerManager", "playerManager", false},
        {"a.b.c", "a.b.c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LuaVar text = state.serializeTable(data, c.name, utf8string(path), c.scramble);
        ASSERT_TRUE(text.isString());
        std::string written = KeshTest::readFile(path);
        if (c.scramble) descrambleBuffer(written.data(), static_cast<uint32_t>(written.size()));
        EXPECT_EQ(written, text.toString().bytes());

        state.runString(utf8string(std::string(c.readBack) + " = nil"));
        state.runFile(utf8string(path), true, -1.0f);
        EXPECT_EQ(check(std::string("local t = ") + c.readBack + R"(
            original.skipped = nil
            local ok, where = deepEqual(original, t)
            original.skipped = print
            expect(ok, where)
        )"),
                  "ok");
    }
    // The engine table survives being written into.
    EXPECT_TRUE(state.getEngineTable().get("messageBox").isFunction());

    // Cycles are cut instead of looping forever.
    LuaVar cyclic = state.runString("local t = {name = 'loop'} t.self = t return t");
    ASSERT_TRUE(state.serializeTable(cyclic, "cyclic", utf8string(path), false).isString());
    state.runFile(utf8string(path), true, -1.0f);
    EXPECT_EQ(check("expect(cyclic.name == 'loop' and cyclic.self == nil)"), "ok");

    // Failures the script reports give nil.
    EXPECT_TRUE(state.serializeTable(data, "1bad", utf8string(path), false).isNil());
    EXPECT_TRUE(state.serializeTable(data, "", utf8string(path), false).isNil());
    EXPECT_TRUE(state.serializeTable(data, "x", utf8string(dir.path() + "/no/such/folder/f.lua"), false).isNil());
}

// The text of a saved table, byte for byte as the files written so far
// have it: the order of keys of every type, numbers, escapes, a table met
// again inside itself, a shared one, and what is left out.
TEST_F(BootScriptTest, SerializedTextKeepsItsForm) {
    const std::string path = dir.path() + "/form.lua";
    LuaVar data = state.runString(R"(
        local t = {
            [true] = "t", [false] = {},
            [2] = 2, [-1] = -0, [10] = 1e15, [1.5] = 0.1, [1e100] = -1e300,
            b = "say \"hi\"\n\r\0end\\", a = 0/0, ["B"] = math.huge, ["a\0b"] = -math.huge, ["a\0a"] = 2^53,
            nested = { list = {1, "two", {3}}, flag = false },
            skipped = print, [print] = 1, [{}] = 2,
        }
        t.self = t
        local shared = {x = 1}
        t.s1 = shared
        t.s2 = shared
        return t
    )");
    ASSERT_TRUE(data.isTable());
    const std::string expected =
        "t = "
        "{\n"
        "\t[false] = {\n"
        "\t},\n"
        "\t[true] = \"t\",\n"
        "\t[-1] = 0,\n"
        "\t[1.5] = 0.10000000000000001,\n"
        "\t[2] = 2,\n"
        "\t[10] = 1000000000000000,\n"
        "\t[1e+100] = -1.0000000000000001e+300,\n"
        "\t[\"B\"] = math.huge,\n"
        "\t[\"a\"] = (0/0),\n"
        "\t[\"a\\000a\"] = 9007199254740992,\n"
        "\t[\"a\\000b\"] = -math.huge,\n"
        "\t[\"b\"] = \"say \\\"hi\\\"\\\n"
        "\\r\\000end\\\\\",\n"
        "\t[\"nested\"] = {\n"
        "\t\t[\"flag\"] = false,\n"
        "\t\t[\"list\"] = {\n"
        "\t\t\t[1] = 1,\n"
        "\t\t\t[2] = \"two\",\n"
        "\t\t\t[3] = {\n"
        "\t\t\t\t[1] = 3,\n"
        "\t\t\t},\n"
        "\t\t},\n"
        "\t},\n"
        "\t[\"s1\"] = {\n"
        "\t\t[\"x\"] = 1,\n"
        "\t},\n"
        "\t[\"s2\"] = {\n"
        "\t\t[\"x\"] = 1,\n"
        "\t},\n"
        "\t[\"self\"] = nil,\n"
        "}"
        "\n";
    LuaVar text = state.serializeTable(data, "t", utf8string(path), false);
    ASSERT_TRUE(text.isString());
    EXPECT_EQ(text.toString().bytes(), expected);
    EXPECT_EQ(KeshTest::readFile(path), expected);

    // A table nested too deeply to be read back is left out, with a line
    // naming the file; the rest is written and reads back. Each row: the
    // chunk building "t", and what reads back.
    struct Deep {
        const char* build;
        const char* readBack;  // Lua code run on the read "t" (expect, check)
        const char* where;     // the path to the first table left out
    };
    const Deep deepCases[] = {
        {"t = {} for i = 1, 100000 do t = {t} end",
         "local n = 0 while t[1] do t = t[1] n = n + 1 end expect(n == 61, n)", "[1][1][1][1]..."},
        // More than 256 different keys and values: each open table holds a
        // register for its key too, and Lua reads back fewer levels than 200.
        {"t = { coins = 3 } for i = 1, 300 do t['k' .. i] = 'v' .. i end "
         "local c = {} t.chain = c for i = 1, 150 do c['n' .. i] = {} c = c['n' .. i] end",
         "expect(t.coins == 3 and t.k300 == 'v300') local n, c = 0, t.chain "
         "while next(c) do c = select(2, next(c)) n = n + 1 end expect(n == 60, n)",
         "[\"chain\"][\"n1\"][\"n2\"][\"n3\"]..."},
    };
    for (const Deep& c : deepCases) {
        SCOPED_TRACE(c.build);
        state.runString(c.build);
        Platform::clearDebugOutputRecord();
        ASSERT_TRUE(state.serializeTable(state.getGlobals().get("t"), "t", utf8string(path), false).isString());
        ASSERT_EQ(Platform::debugOutputRecord().size(), 1u);
        const std::string line = Platform::debugOutputRecord()[0];
        EXPECT_EQ(line.find("Error: " + path + ": 1 table nested deeper than 62 levels left out (the first at " +
                            c.where + ")"),
                  0u)
            << line;
        state.runString("t = nil");
        state.runFile(utf8string(path), true, -1.0f);
        EXPECT_EQ(check(c.readBack), "ok");
    }
}

TEST_F(BootScriptTest, IsArray) {
    struct Case {
        const char* expression;
        bool array;
    };
    const Case cases[] = {
        {"{1, 2, 3}", true},    {"{'a'}", true},         {"{}", true},
        {"{a = 1}", false},     {"{1, 2, x = 1}", false}, {"{[1] = 1, [3] = 3}", false},
        {"{[0] = 1}", false},   {"{[1.5] = 1}", false},   {"{[2] = 2}", false},
        {"'text'", false},      {"nil", false},           {"5", false},
    };
    for (const Case& c : cases) {
        LuaVar v = state.runString(utf8string(std::string("return ") + c.expression));
        EXPECT_EQ(v.isArray(), c.array) << c.expression;
    }
}

TEST_F(BootScriptTest, CopyIntoDepthAndOverwrite) {
    // target {a = 1, n = {x = 1, keep = true}, s = "str"} receives
    // source {a = 2, b = 3, n = {x = 2, y = 2}, s = {t = 1}}.
    struct Case {
        int depth;
        bool overwrite;
        const char* expected;  // Lua expression; "SOURCE_N" is the source's own n
    };
    const Case cases[] = {
        {-1, true, "{a = 2, b = 3, n = {x = 2, y = 2}, s = {t = 1}}"},
        {-1, false, "{a = 1, b = 3, n = {x = 1, y = 2, keep = true}, s = 'str'}"},
        {1, true, "{a = 2, b = 3, n = SOURCE_N, s = source.s}"},
        {1, false, "{a = 1, b = 3, n = {x = 1, keep = true}, s = 'str'}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.overwrite);
        LuaVar target = state.runString("return {a = 1, n = {x = 1, keep = true}, s = 'str'}");
        LuaVar source = state.runString("return {a = 2, b = 3, n = {x = 2, y = 2}, s = {t = 1}}");
        LuaVar targetN = target.get("n");
        target.copyInto(source, c.depth, c.overwrite);
        state.getGlobals()["target"] = target;
        state.getGlobals()["source"] = source;
        state.getGlobals()["targetN"] = targetN;
        std::string expected = c.expected;
        size_t at = expected.find("SOURCE_N");
        if (at != std::string::npos) expected.replace(at, 8, "source.n");
        EXPECT_EQ(check("local ok, where = deepEqual(target, " + expected + ") expect(ok, where)"), "ok");
        bool shared = c.depth == 1 && c.overwrite;
        EXPECT_EQ(check(std::string("expect((target.n == source.n) == ") + (shared ? "true" : "false") + ")"), "ok");
        if (!c.overwrite) {
            EXPECT_EQ(check("expect(target.n == targetN, 'merged in place')"), "ok");
        }
    }

    // Cycles in the source are copied as cycles; the target is returned.
    EXPECT_EQ(check(R"(
        local s = {v = 1} s.me = s s.sub = {up = s}
        local t = {}
        expect(table.copy_into(t, s, -1, true, false) == t)
        expect(t.me == t and t.sub.up == t and t.sub ~= s.sub and t.v == 1)
        local u = {} u.me = u
        table.copy_into(u, s, -1, false, false)
        expect(u.me == u and u.v == 1)
        expect(table.copy_into(5, s, -1, true) == 5)
        local t2 = {a = {}} t2.a.a = t2.a
        local s2 = {a = {x = 1}} s2.a.a = s2.a
        table.copy_into(t2, s2, -1, false, false)
        expect(t2.a.x == 1 and t2.a.a == t2.a, "cycles on both sides merge")
    )"), "ok");

    // clone and assignCopy make a deep copy through copy_into.
    LuaVar original = state.runString("return {a = {b = {c = 1}}, list = {1, 2}}");
    LuaVar copy = original.clone();
    EXPECT_FALSE(copy.equals(original));
    EXPECT_FALSE(copy.get("a").equals(original.get("a")));
    EXPECT_EQ(copy.get("a").get("b").get("c").toInt(), 1);
    LuaVar holder = state.runString("return {field = {x = 1}}");
    LuaVar fieldCopy = holder["field"].clone();
    EXPECT_FALSE(fieldCopy.equals(holder.get("field")));
    EXPECT_EQ(fieldCopy.get("x").toInt(), 1);
    LuaVar assigned = state.newTable();
    assigned.assignCopy(state.runString("return 'text'"));
    EXPECT_EQ(assigned.toString(), "text");
}

TEST_F(BootScriptTest, AWriteThatFailsPartWayKeepsTheOldFile) {
    // A child process whose files cannot grow past 100 bytes, as on a full
    // disk: the buffered text fails only when the file is closed. Whether or
    // not the program ignores the signal of a file-size limit itself, the
    // save fails without ending it.
    const std::string path = dir.path() + "/registry.lua";
    for (auto [scramble, sizeSignal] : {std::pair{false, SIG_IGN}, std::pair{true, SIG_IGN}, std::pair{false, SIG_DFL}}) {
        SCOPED_TRACE(std::string(scramble ? "scrambled" : "plain") + (sizeSignal == SIG_DFL ? ", SIGXFSZ not ignored" : ""));
        KeshTest::writeFile(path, "old content");
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, sizeSignal);
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            LuaVar data = state.runString("local t = {} for i = 1, 50 do t[i] = 'entry ' .. i end return t");
            int failures = 0;
            if (!state.serializeTable(data, "Kesh.registry", utf8string(path), scramble).isNil()) failures |= 1;
            // The boot script's serializer reports the failure itself.
            state.getGlobals()["data"] = data;
            state.getGlobals()["target"] = (dir.path() + "/other.lua").c_str();
            if (!state.runString("local _, failed = serializeTable('x', data, target) return failed").isTrue())
                failures |= 2;
            _exit(failures);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: the script's serializer missed it";
        EXPECT_EQ(KeshTest::readFile(path), "old content");
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "the short temporary file is removed";
    }
}

TEST_F(BootScriptTest, SavedFilesReadBackAsData) {
    const std::string path = dir.path() + "/registry.lua";
    LuaVar data = state.runString("local t = {s = 'a\\0b', n = 0.1, inf = math.huge, list = {1, 2, {3}}} "
                                  "local c = t for i = 1, 60 do c.next = {depth = i} c = c.next end return t");
    state.getGlobals()["original"] = data;
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble);
        ASSERT_TRUE(state.serializeTable(data, "Kesh.registry", utf8string(path), scramble).isString());
        LuaVar read = state.runDataFile(utf8string(path));
        ASSERT_TRUE(read.isTable());
        EXPECT_EQ(read.countPairs(), 1);  // only what the file stored
        state.getGlobals()["read"] = read.get("Kesh").get("registry");
        EXPECT_EQ(check("local ok, where = deepEqual(original, read) expect(ok, where)"), "ok");
    }

    // Saved files are data: they reach no library, and what they build is
    // copied down to plain values.
    struct Case {
        const char* content;
        const char* check;  // Lua check on the result "read" (nil when the file fails)
    };
    const Case cases[] = {
        {"x = os and os.exit and os.exit(3)", "expect(read ~= nil and read.x == nil)"},
        {"x = print", "expect(read.x == nil)"},
        {"x = setmetatable and 1 or 2", "expect(read.x == 2)"},
        {"x = {f = function() end, t = {1}, [{}] = 1}", "expect(read.x.f == nil and read.x.t[1] == 1 and next(read.x, next(read.x)) == nil)"},
        // Cycles are left out, as the serializer leaves them out; a table
        // shared without a cycle keeps its one copy.
        {"x = {} x.self = x x.y = 1", "expect(read.x.y == 1 and read.x.self == nil)"},
        {"x = {} x.a = {b = x} x.c = x.a", "expect(read.x.a.b == nil and read.x.c == read.x.a)"},
        {"local t = {} for i = 1, 12 do t = {t, t} end x = t", "expect(read.x[1] == read.x[2])"},
        // Written out, a table shared this often would take gigabytes, and a
        // long string shared a few times as well.
        {"local t = {} for i = 1, 35 do t = {t, t} end x = t", "expect(read == nil)"},
        {"local t = {} for i = 1, 20 do t = {t, t} end x = t", "expect(read == nil)"},
        {"local s = 'x' for i = 1, 22 do s = s .. s end x = {s, s, s, s, s}", "expect(read == nil)"},
        // References back to an outer table are cycles: left out, they cannot
        // make the big table below it written once for each of them.
        {"local t = {} for i = 1, 14 do t = {t, t} end x = {big = t, list = {}} "
         "for i = 1, 1000 do x.list[i] = x end",
         "expect(read.x.big[1][1] ~= nil and next(read.x.list) == nil)"},
        // Memory is bounded while the file runs.
        {"local s = 'x' for i = 1, 30 do s = s .. s end x = 1", "expect(read == nil)"},
        {"local t = {} for i = 1, 400000 do t[i] = {i, i, i, i, i, i, i, i, i, i, i, i, i, i, i, i} end x = 1",
         "expect(read == nil)"},
        {"x = (", "expect(read == nil)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        KeshTest::writeFile(path, c.content);
        state.getGlobals()["read"] = state.runDataFile(utf8string(path));
        EXPECT_EQ(check(c.check), "ok");
    }
    EXPECT_TRUE(state.runDataFile(utf8string(dir.path() + "/missing.lua")).isNil());

    // Saved data is Lua text: a precompiled chunk, plain or scrambled, is
    // refused (Lua's loader of binary chunks does not check them), while
    // the game's own scripts may still be precompiled.
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble);
        std::string chunk = KeshTest::precompiledLua("x = 1 return 7");
        ASSERT_FALSE(chunk.empty());
        if (scramble) descrambleBuffer(chunk.data(), static_cast<uint32_t>(chunk.size()));
        KeshTest::writeFile(path, chunk);
        EXPECT_TRUE(state.runDataFile(utf8string(path)).isNil());
        EXPECT_EQ(state.runFile(utf8string(path), false, -1.0f).toInt(), 7);
    }

    // A deeply nested file read by a fresh state, whose stack is still small.
    std::string nested = "x = ";
    for (int i = 0; i < 60; ++i) nested += "{";
    for (int i = 0; i < 60; ++i) nested += "}";
    KeshTest::writeFile(path, nested);
    LuaState fresh(nullptr);
    LuaVar deep = fresh.runDataFile(utf8string(path)).get("x");
    for (int i = 1; i < 60 && deep.isTable(); ++i) deep = deep.get(1);
    EXPECT_TRUE(deep.isTable());
    EXPECT_EQ(lua_gettop(fresh.getInterpreter()), 0);
}
