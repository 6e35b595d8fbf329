// Points and anchors read from and written to Lua tables, and points as
// parameters and results of bound functions.

#include <gtest/gtest.h>

#include <string>

#include "script/lua_geometry.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// Fixture giving each test a fresh LuaState with a Lua helper named dump, plus shortcuts for
// evaluating expressions and reaching globals by name.
class LuaGeometry : public testing::Test {
protected:
    // Sorting the pairs makes table comparisons independent of traversal order, so {y = 2, x = 1}
    // and {x = 1, y = 2} both dump as "{x=1,y=2}".
    void SetUp() override {
        // A table as sorted "key=value" pairs, anything else as "type:value".
        state.runString(
            "function dump(v)\n"
            "  if type(v) ~= 'table' then return type(v) .. ':' .. tostring(v) end\n"
            "  local out = {}\n"
            "  for k, x in pairs(v) do out[#out + 1] = tostring(k) .. '=' .. tostring(x) end\n"
            "  table.sort(out)\n"
            "  return '{' .. table.concat(out, ',') .. '}'\n"
            "end\n");
    }

    // Prefixing "return " makes any expression yield its value, so eval("12") runs "return 12" and
    // gives the number 12.
    LuaVar eval(const char* expression) { return state.runString(utf8string("return ") + expression); }
    // A reference to the named slot of the globals table: assigning to it sets the Lua global, and
    // passing it lets a writer function replace that global.
    LuaTableRef global(const char* name) { return LuaTableRef(state.getGlobals(), LuaVar(&state, name)); }
    // Runs dump on the named global and copies the text into std::string, so EXPECT_EQ can compare
    // it with a literal.
    std::string dumpGlobal(const char* name) { return eval((utf8string("dump(") + name + ")").c_str()).toString().c_str(); }

    LuaState state{nullptr};
};

}  // namespace

TEST_F(LuaGeometry, PointFromLua) {
    struct Case {
        const char* value;
        // fromOrigin is the result of pointFromLua; fromExisting is what pointFromLuaTable leaves
        // in a point that held (7, 8) before the call.
        PointF fromOrigin, fromExisting;  // the existing point is (7, 8)
    };
    // A named x or y wins over positional [1] or [2], a non-number falls back to the positional
    // entry, and a coordinate found nowhere keeps its starting value; a value that is not a table
    // changes neither coordinate.
    const Case cases[] = {
        {"{x = 1, y = 2}", {1, 2}, {1, 2}},
        {"{3, 4}", {3, 4}, {3, 4}},
        {"{x = 1, 5, 6}", {1, 6}, {1, 6}},
        {"{x = '1', y = false, 5}", {5, 0}, {5, 8}},  // only numbers count
        {"{y = -2.5}", {0, -2.5f}, {7, -2.5f}},
        {"{}", {0, 0}, {7, 8}},
        {"'x'", {0, 0}, {7, 8}},
        {"12", {0, 0}, {7, 8}},
        {"nil", {0, 0}, {7, 8}},
    };
    for (const Case& c : cases) {
        const LuaVar v = eval(c.value);
        EXPECT_EQ(pointFromLua(v), c.fromOrigin) << c.value;
        // Reset on every pass so each case starts from (7, 8).
        PointF existing(7, 8);
        pointFromLuaTable(v, existing);
        EXPECT_EQ(existing, c.fromExisting) << c.value;
    }
}

TEST_F(LuaGeometry, PointToLua) {
    // old keeps the table p held, so the check below can tell replacement from filling; z is also
    // absent from the dump.
    state.runString("old = {z = 1}; p = old");
    pointToLuaTable(PointF(1.5f, -2), global("p"));
    EXPECT_EQ(dumpGlobal("p"), "{x=1.5,y=-2}");
    EXPECT_FALSE(eval("p == old").isTrue());  // a new table, not the old one filled

    LuaVar made = pointToLua(&state, PointF(3, 4));
    global("q") = made;
    EXPECT_EQ(dumpGlobal("q"), "{x=3,y=4}");
    // Without a state there is nothing to build a table in, so the result is nil.
    EXPECT_TRUE(pointToLua(nullptr, PointF(1, 1)).isNil());
}

TEST_F(LuaGeometry, PointsThroughBoundFunctions) {
    // The lambda's argument is converted as pointFromLua would, and its result comes back as an
    // {x, y} table; for example, {x = 1, 5, 6} reads as (1, 6) and doubles to {x=2,y=12}.
    setLuaFunction(global("twice"), [](const PointF& p) -> PointF { return p * 2.0f; });
    EXPECT_EQ(eval("dump(twice({x = 1, 5, 6}))").toString(), "{x=2,y=12}");
    EXPECT_EQ(eval("dump(twice())").toString(), "{x=0,y=0}");
    EXPECT_EQ(eval("dump(twice('nope'))").toString(), "{x=0,y=0}");
}

TEST_F(LuaGeometry, AnchorFromLua) {
    struct Case {
        const char* value;
        int mode;
        PointF point;
        bool roundDown;
    };
    // Mode names match case-sensitively, and unknown names fall back to AnchorTopLeft; a string
    // type skips the point; AnchorCustom needs both x and y, named or positional; roundDown stays
    // true unless given a boolean.
    const Case cases[] = {
        {"'center'", AnchorCenter, {0, 0}, true},
        {"'middle'", AnchorTopLeft, {0, 0}, true},
        {"'Center'", AnchorTopLeft, {0, 0}, true},
        {"{type = 'bottom'}", AnchorBottom, {0, 0}, true},
        {"{type = 'middle', x = 3, y = 4}", AnchorTopLeft, {0, 0}, true},  // a string type: no point read
        {"{type = 5, x = 3, y = 4}", AnchorCustom, {3, 4}, true},
        {"{x = 3}", AnchorTopLeft, {0, 0}, true},
        {"{y = 3}", AnchorTopLeft, {0, 0}, true},
        {"{x = 3, y = 4}", AnchorCustom, {3, 4}, true},
        {"{3, 4, roundDown = false}", AnchorCustom, {3, 4}, false},
        {"{x = 3, [2] = 4}", AnchorCustom, {3, 4}, true},
        {"{roundDown = false, type = 'right'}", AnchorRight, {0, 0}, false},
        {"{roundDown = 0}", AnchorTopLeft, {0, 0}, true},  // only a boolean counts
        {"42", AnchorTopLeft, {0, 0}, true},
        {"nil", AnchorTopLeft, {0, 0}, true},
    };
    for (const Case& c : cases) {
        const AnchorPoint a = anchorFromLua(eval(c.value));
        EXPECT_EQ(a.mode, c.mode) << c.value;
        EXPECT_EQ(a.point, c.point) << c.value;
        EXPECT_EQ(a.roundDown, c.roundDown) << c.value;
    }
}

TEST_F(LuaGeometry, AnchorToLua) {
    struct Case {
        AnchorPoint anchor;
        const char* setup;  // as written by anchorToLua
        const char* table;  // as written by anchorToLuaTable
    };
    // A named mode with roundDown true is written as a bare string; anything else becomes a table,
    // with the point and type omitted where they add nothing.
    const Case cases[] = {
        {{AnchorCenter, {5, 6}, true}, "string:center", "{roundDown=true,type=center,x=5,y=6}"},
        {{AnchorCenter, {0, 0}, false}, "{roundDown=false,type=center}", "{roundDown=false,type=center,x=0,y=0}"},
        {{AnchorCustom, {1.5f, 2}, true}, "{x=1.5,y=2}", "{roundDown=true,x=1.5,y=2}"},
        {{AnchorCustom, {-1, 3}, false}, "{roundDown=false,x=-1,y=3}", "{roundDown=false,x=-1,y=3}"},
    };
    for (const Case& c : cases) {
        // Reset each pass so the dumps show only what this case's writers produced.
        state.runString("a = 'old'; b = {z = 1}");
        anchorToLua(c.anchor, global("a"));
        EXPECT_EQ(dumpGlobal("a"), c.setup);
        anchorToLuaTable(c.anchor, global("b"));
        EXPECT_EQ(dumpGlobal("b"), c.table);

        // What is written reads back as the same anchor (a named mode's
        // point is not part of the setup).
        AnchorPoint expected = c.anchor;
        if (expected.mode != AnchorCustom) expected.point = PointF(0, 0);
        EXPECT_EQ(anchorFromLua(eval("a")), expected) << c.setup;
    }
}
