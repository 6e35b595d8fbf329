/*
 * Exercises LuaVar, a handle that keeps a Lua value in a registry slot of a LuaState, through a
 * GoogleTest fixture that gives each test its own state. The fixture registers a native "userdata"
 * constructor and records the raw stack height before each test. TearDown checks that height
 * again, so every test also checks that the handle operations it uses leave the Lua stack
 * balanced. Expressions are turned into handles by running "return <expression>" as a chunk, and
 * most tests then check a table of cases against the handle's readers, writers, calls and
 * iteration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "script/lua_state.h"
#include "script/lua_var.h"
#include "script/script_stamp.h"

using namespace Kesh;

namespace {

// Marks a case field as not to be checked; the loops test it with std::isnan, since a NaN never
// compares equal to anything, itself included.
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();

// userdata(withCall): a full userdata as native code makes one (the
// scripts get no newproxy), with a metatable whose "__call" is print when
// asked.
int makeUserdata(lua_State* L) {
    // lua_toboolean yields 0 for a missing argument, so a bare "userdata()" call makes a userdata
    // without a metatable.
    const bool withCall = lua_toboolean(L, 1) != 0;
    // A zero-byte block is still a full userdata with an identity of its own and room for a
    // metatable; it stays on the stack as the result.
    lua_newuserdata(L, 0);
    if (withCall) {
        // Stack order: userdata, then metatable, then print; lua_setfield pops print into the
        // metatable, and lua_setmetatable pops the metatable onto the userdata, leaving only the
        // userdata.
        lua_createtable(L, 0, 1);
        lua_getglobal(L, "print");
        lua_setfield(L, -2, "__call");
        lua_setmetatable(L, -2);
    }
    return 1;
}

class LuaVarTest : public ::testing::Test {
protected:
    // Reads the raw stack height, which the fixture compares before and after each test.
    int top() const { return lua_gettop(state.getInterpreter()); }
    // Prefixing "return " makes the expression's value the chunk's result, which runString hands
    // back as a handle.
    LuaVar eval(const std::string& expression) { return state.runString(utf8string("return " + expression)); }
    LuaVar globals() { return state.getGlobals(); }

    LuaState state{nullptr};
    // Stack height seen after SetUp's registration; lua_register pushes and pops, so this is the
    // height the test starts from.
    int height = 0;
    void SetUp() override {
        // Makes makeUserdata callable from test expressions as the global "userdata".
        lua_register(state.getInterpreter(), "userdata", makeUserdata);
        height = top();
    }
    // Any handle method that leaves a value pushed or pops one too many fails the test here.
    void TearDown() override { EXPECT_EQ(top(), height) << "the Lua stack height changed"; }
};

}  // namespace

TEST_F(LuaVarTest, CopiesAndAssignmentsKeepHandlesIndependent) {
    LuaVar empty;
    // A none handle has a state but no value; nilValue gives its nil in the same state.
    LuaVar none = LuaVar::none(&state);
    LuaVar nil = none.nilValue();
    LuaVar table = state.newTable();

    // A default-constructed handle has no state, and its copy has none either.
    LuaVar emptyCopy(empty);
    EXPECT_EQ(emptyCopy.getState(), nullptr);
    EXPECT_EQ(emptyCopy.getRef(), LuaVar::RefNone);
    // Copying a none handle yields nil, not none, so both sources give RefNil with their state.
    for (const LuaVar* source : {&none, &nil}) {
        LuaVar copy(*source);
        EXPECT_EQ(copy.getState(), &state);
        EXPECT_EQ(copy.getRef(), LuaVar::RefNil);
    }
    // A copied table gets a registry slot of its own yet still refers to the same table.
    LuaVar tableCopy(table);
    EXPECT_NE(tableCopy.getRef(), table.getRef());
    EXPECT_TRUE(tableCopy.equals(table));

    // An empty source makes a handle nil and keeps its state.
    LuaVar target = table;
    target = empty;
    EXPECT_EQ(target.getState(), &state);
    EXPECT_EQ(target.getRef(), LuaVar::RefNil);
    // An empty source leaves a stateless target stateless, while a nil source gives the target the
    // nil's state.
    LuaVar stateless;
    stateless = empty;
    EXPECT_EQ(stateless.getState(), nullptr);
    stateless = nil;
    EXPECT_EQ(stateless.getState(), &state);
    EXPECT_TRUE(stateless.isNil());

    // Self-assignment through an alias must keep the table; releasing the slot before reading the
    // source would lose it.
    target = table;
    const LuaVar& alias = target;
    target = alias;
    EXPECT_TRUE(target.equals(table));

    // Releasing one copy never invalidates the other; slots are recycled.
    int slot;
    {
        // The scratch copy's slot is freed when it leaves scope, and the next copy is expected to
        // get the same slot number.
        LuaVar scratch = table;
        slot = scratch.getRef();
    }
    LuaVar reused = table;
    EXPECT_EQ(reused.getRef(), slot);
    // Releasing and reusing that slot must not touch the separate slot held by tableCopy.
    EXPECT_TRUE(tableCopy.isTable());

    // A handle moves to the state of what it is assigned from.
    LuaState other(nullptr);
    // A handle in a second state; assigning it carries the state across, and reset binds the
    // target back to the first state as none.
    LuaVar foreign(&other, "foreign");
    target = foreign;
    EXPECT_EQ(target.getState(), &other);
    EXPECT_EQ(target.toString(), "foreign");
    target.reset(&state);
    EXPECT_EQ(target.getRef(), LuaVar::RefNone);

    LuaVar text(&state, "x");
    // A null C string is stored as an empty string, not as nil.
    text = static_cast<const char*>(nullptr);
    EXPECT_TRUE(text.isString());
    EXPECT_EQ(text.toString(), "");
    text.setNil();
    EXPECT_EQ(text.getRef(), LuaVar::RefNil);
    // ensureTable replaces nil and, next, a number with a new table.
    text.ensureTable();
    EXPECT_TRUE(text.isTable());
    LuaVar number(&state, 3);
    number.ensureTable();
    EXPECT_TRUE(number.isTable());
}

// Handles keep their values in registry slots of their own; other code may
// take references in the same registry with luaL_ref. Neither may ever hand
// out a slot the other still uses, however the two interleave.
TEST_F(LuaVarTest, HandlesAndOtherRegistryReferencesNeverShareASlot) {
    lua_State* L = state.getInterpreter();
    std::vector<LuaVar> kept;
    // Eight handles take slots, then shrinking the vector to four destroys the four newest and
    // frees their slots.
    for (int i = 0; i < 8; ++i) kept.push_back(LuaVar::fromNumber(&state, i));
    kept.resize(4);  // the four newest slots released

    lua_pushstring(L, "theirs");
    // luaL_ref draws from the registry's own free list, which here may hold a slot the handles
    // just released.
    const int theirs = luaL_ref(L, LUA_REGISTRYINDEX);
    // Eight more handles, some of which can reuse freed slots, then a second foreign reference.
    for (int i = 0; i < 8; ++i) kept.push_back(LuaVar::fromNumber(&state, 100 + i));
    lua_pushstring(L, "theirs too");
    const int theirsToo = luaL_ref(L, LUA_REGISTRYINDEX);
    // Freeing and retaking a foreign reference makes luaL_ref's free list and the handles'
    // recycling interleave once more.
    luaL_unref(L, LUA_REGISTRYINDEX, theirs);
    lua_pushstring(L, "theirs again");
    const int theirsAgain = luaL_ref(L, LUA_REGISTRYINDEX);
    for (int i = 0; i < 4; ++i) kept.push_back(LuaVar(&state, "mine"));

    // Every handle must still read its own value, and none may sit in a slot a live luaL_ref
    // reference holds.
    const std::vector<double> expected = {0, 1, 2, 3, 100, 101, 102, 103, 104, 105, 106, 107};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(kept[i].toNumber(), expected[i]) << i;
    for (size_t i = expected.size(); i < kept.size(); ++i) EXPECT_EQ(kept[i].toString(), "mine");
    for (const auto& [ref, text] : {std::pair{theirsToo, "theirs too"}, std::pair{theirsAgain, "theirs again"}}) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        EXPECT_STREQ(lua_tostring(L, -1), text);
        lua_pop(L, 1);
        for (const LuaVar& handle : kept) EXPECT_NE(handle.getRef(), ref);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, theirsToo);
    luaL_unref(L, LUA_REGISTRYINDEX, theirsAgain);

    // Nil takes no slot.
    EXPECT_EQ(LuaVar::fromStack(&state, L, LUA_GLOBALSINDEX).get("noSuchGlobal").getRef(), LuaVar::RefNil);
}

// Stack after the pushes: 1, 2, 3 above the baseline height.
TEST_F(LuaVarTest, PopFromStackTakesAnyIndex) {
    lua_State* L = state.getInterpreter();
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    LuaVar v = LuaVar::none(&state);
    // Index -2 is the 2 in the middle; popping it leaves 1, 3.
    v.popFromStack(-2);
    EXPECT_EQ(v.toInt(), 2);
    // An absolute index one above the baseline is the first pushed value, 1; the stack is left
    // with only 3.
    v.popFromStack(height + 1);
    EXPECT_EQ(v.toInt(), 1);
    // With no argument the top is taken, 3, and the stack is back at the baseline that TearDown
    // checks.
    v.popFromStack();
    EXPECT_EQ(v.toInt(), 3);
}

TEST_F(LuaVarTest, TypeTests) {
    struct Case {
        const char* expression;
        int type;
        bool callable;
        bool isTrue;
    };
    // Callability follows "__call" chains: a function-valued or callable-table "__call" counts,
    // true does not, a table whose "__call" is itself is expected not callable, and so is the
    // userdata even with print as its "__call".
    const Case cases[] = {
        {"nil", LuaVar::TNil, false, false},
        {"false", LuaVar::TBoolean, false, false},
        {"0", LuaVar::TNumber, false, true},
        {"''", LuaVar::TString, false, true},
        {"'1'", LuaVar::TString, false, true},
        {"null", LuaVar::TLightUserdata, false, true},
        {"{}", LuaVar::TTable, false, true},
        {"print", LuaVar::TFunction, true, true},
        {"function() end", LuaVar::TFunction, true, true},
        {"coroutine.create(function() end)", LuaVar::TThread, false, true},
        {"setmetatable({}, {__call = function() end})", LuaVar::TTable, true, true},
        {"setmetatable({}, {__call = true})", LuaVar::TTable, false, true},
        {"setmetatable({}, {__call = setmetatable({}, {__call = print})})", LuaVar::TTable, true, true},
        {"(function() local t = {} return setmetatable(t, {__call = t}) end)()", LuaVar::TTable, false, true},
        {"userdata(true)", LuaVar::TUserdata, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        LuaVar v = eval(c.expression);
        // Each type predicate must agree with type(); truth follows Lua, so 0 and the empty string
        // are true and only nil and false are false.
        EXPECT_EQ(v.type(), c.type);
        EXPECT_EQ(v.isNumber(), c.type == LuaVar::TNumber);
        EXPECT_EQ(v.isString(), c.type == LuaVar::TString);
        EXPECT_EQ(v.isBoolean(), c.type == LuaVar::TBoolean);
        EXPECT_EQ(v.isTable(), c.type == LuaVar::TTable);
        EXPECT_EQ(v.isFunction(), c.type == LuaVar::TFunction);
        EXPECT_EQ(v.isLightUserdata(), c.type == LuaVar::TLightUserdata);
        EXPECT_EQ(v.isCallable(), c.callable);
        EXPECT_EQ(v.isTrue(), c.isTrue);
        // The bool conversion must answer exactly as isTrue does.
        EXPECT_EQ(static_cast<bool>(v), c.isTrue);
    }
    // A handle with no state reads as nil, false and not callable.
    LuaVar empty;
    EXPECT_EQ(empty.type(), LuaVar::TNil);
    EXPECT_FALSE(empty.isTrue());
    EXPECT_FALSE(empty.isCallable());
}

TEST_F(LuaVarTest, Conversions) {
    struct Case {
        const char* expression;
        double number;  // toNumber
        int integer;    // toInt
        const char* text;     // toString
        const char* display;  // asString
        bool boolean;         // toBool
        double scanned;       // toDouble (kSkip: not checked)
    };
    const Case cases[] = {
        {"'0x10'", 16, 16, "0x10", "0x10", false, kSkip},
        {"' 7 '", 7, 7, " 7 ", " 7 ", false, 7},
        {"'12abc'", 0, 0, "12abc", "12abc", false, 12},
        {"'abc'", 0, 0, "abc", "abc", false, 0},
        {"''", 0, 0, "", "", false, 0},
        {"'true'", 0, 0, "true", "true", true, 0},
        {"'True'", 0, 0, "True", "True", false, 0},
        {"2.5", 2.5, 2, "2.5", "2.5", true, 2.5},
        {"3", 3, 3, "3", "3", true, 3},
        {"-5.9", -5.9, -5, "-5.9", "-5.9", true, -5.9},
        {"0", 0, 0, "0", "0", false, 0},
        {"0.5", 0.5, 0, "0.5", "0.5", true, 0.5},
        {"1/3", 1.0 / 3, 0, "0.33333333333333", "0.333333", true, 1.0 / 3},
        {"1e300", 1e300, 2147483647, "1e+300", nullptr, true, 1e300},
        {"-1e300", -1e300, -2147483647 - 1, "-1e+300", nullptr, true, -1e300},
        {"0/0", kSkip, 0, nullptr, nullptr, true, kSkip},
        {"true", 0, 0, "", "true", true, 1},
        {"false", 0, 0, "", "false", false, 0},
        {"{}", 0, 0, "", "", false, 0},
        {"nil", 0, 0, "", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        LuaVar v = eval(c.expression);
        // NaN expectations are skipped because EXPECT_DOUBLE_EQ cannot match them; the 0/0 case
        // still checks toInt as 0.
        if (!std::isnan(c.number)) {
            EXPECT_DOUBLE_EQ(v.toNumber(), c.number);
        }
        EXPECT_EQ(v.toInt(), c.integer);
        if (c.text) {
            EXPECT_EQ(v.toString(), c.text);
        }
        if (c.display) {
            EXPECT_EQ(v.asString(), c.display);
        }
        EXPECT_EQ(v.toBool(), c.boolean);
        if (!std::isnan(c.scanned)) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.scanned);
        }
        // toCString must be null for everything but strings and numbers, and otherwise match
        // toString.
        const char* cs = v.toCString();
        if (v.isString() || v.isNumber()) {
            EXPECT_STREQ(cs, v.toString().c_str());
        } else {
            EXPECT_EQ(cs, nullptr);
        }
    }
    // Converting a number to text works on a copy: the value stays a number.
    LuaVar n = eval("12");
    // toString must not turn the stored number into a string, as lua_tolstring would do in place.
    EXPECT_EQ(n.toString(), "12");
    EXPECT_TRUE(n.isNumber());
    // Strings cross into native code up to their first zero byte.
    EXPECT_EQ(eval("'ab\\0cd'").toString(), "ab");
    // length counts all five bytes of the Lua string, although toString stops at the zero byte.
    EXPECT_EQ(eval("'ab\\0cd'").length(), 5);
    // Building a handle from native text stops at the zero byte, so only "ab" is stored.
    EXPECT_EQ(LuaVar(&state, utf8string(std::string("ab\0cd", 5))).length(), 2);
}

TEST_F(LuaVarTest, EnumIndexAndComparisons) {
    // The name list ends with a null entry; toEnumIndex gives the position of an exact match.
    const char* const names[] = {"ok", "ok_cancel", nullptr};
    struct EnumCase {
        const char* expression;
        int index;
    };
    // Matching is case-sensitive and compares the whole Lua string, so "ok\0" does not match "ok";
    // non-strings and nil give -1.
    const EnumCase enums[] = {{"'ok'", 0}, {"'ok_cancel'", 1}, {"'OK'", -1}, {"'ok_cancelx'", -1},
                              {"'ok\\0'", -1}, {"''", -1}, {"1", -1}, {"nil", -1}};
    for (const EnumCase& c : enums) EXPECT_EQ(eval(c.expression).toEnumIndex(names), c.index) << c.expression;
    EXPECT_EQ(eval("'ok'").toEnumIndex(nullptr), -1);

    LuaVar shared = eval("{}");
    struct EqCase {
        LuaVar a;
        LuaVar b;
        bool equal;
    };
    // Two distinct tables share a metatable whose "__eq" always answers true.
    LuaVar eqPair = eval("(function() local mt = {__eq = function() return true end} "
                         "return {setmetatable({}, mt), setmetatable({}, mt)} end)()");
    // equals does no string-number coercion but treats 1 and 1.0 as equal, honours "__eq", and
    // counts none and a stateless handle as equal to nil, while false and nil differ.
    const EqCase pairs[] = {
        {eval("1"), eval("'1'"), false},
        {eval("1"), eval("1.0"), true},
        {eval("'a'"), eval("'a'"), true},
        {shared, LuaVar(shared), true},
        {eval("{}"), eval("{}"), false},
        {eqPair.get(1), eqPair.get(2), true},
        {eval("nil"), LuaVar::none(&state), true},
        {LuaVar(), eval("nil"), true},
        {eval("false"), eval("nil"), false},
        {eval("null"), eval("null"), true},
    };
    for (const EqCase& c : pairs) EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.asString().c_str() << " vs " << c.b.asString().c_str();
    // Identity is the same object, whatever "__eq" says.
    EXPECT_NE(shared.identity(), nullptr);
    // Identity is equal for two handles of one table but differs for the "__eq" pair, and plain
    // values have a null identity.
    EXPECT_EQ(shared.identity(), LuaVar(shared).identity());
    EXPECT_NE(eqPair.get(1).identity(), eqPair.get(2).identity());
    for (const char* plain : {"1", "'a'", "true", "nil"}) EXPECT_EQ(eval(plain).identity(), nullptr) << plain;

    // The comparison operators require matching Lua types: a number never equals a C string, a
    // string never equals an int, and nil never equals false.
    EXPECT_TRUE(eval("'abc'") == "abc");
    EXPECT_TRUE(eval("'abc'") == utf8string("abc"));
    EXPECT_FALSE(eval("1") == "1");
    EXPECT_FALSE(eval("'1'") == 1);
    EXPECT_TRUE(eval("1") == 1);
    EXPECT_FALSE(eval("1.5") == 1);
    EXPECT_TRUE(eval("true") == true);
    EXPECT_FALSE(eval("1") == true);
    EXPECT_FALSE(eval("nil") == false);
}

TEST_F(LuaVarTest, ReadsOfValuesThatCannotBeIndexedGiveNil) {
    LuaVar table = eval("{a = {b = 1}}");
    const LuaVar number = eval("5");
    const LuaVar boolean = eval("true");
    const LuaVar nil = eval("nil");
    const LuaVar failing = eval("setmetatable({}, {__index = function() error('no') end, "
                                "__newindex = function() error('no') end})");
    // Indexing a number gives a proxy whose value is nil rather than an error.
    EXPECT_TRUE(number["x"].toLuaVar().isNil());
    EXPECT_TRUE(boolean[1].isNil());
    EXPECT_TRUE(nil["x"].isNil());
    // get on a nil handle answers with an empty, stateless handle.
    EXPECT_EQ(nil.get("x").getState(), nullptr);  // get on nil gives an empty handle
    EXPECT_TRUE(number.get("x").isNil());
    // A raising "__index" is expected to give nil rather than end the test or the process.
    EXPECT_TRUE(failing["x"].isNil());
    // The write raises in "__newindex" and is expected to store nothing, so the table keeps zero
    // pairs.
    failing["x"] = 1.0f;  // the failing write is dropped
    EXPECT_EQ(failing.countPairs(), 0);
    // A write into a number is expected to be dropped while keeping the stack balanced.
    number["x"] = 1.0f;
    // A string is indexed through the string metatable, so "len" resolves to a function.
    EXPECT_TRUE(eval("('abc')").get("len").isFunction());  // strings index their library
    EXPECT_EQ(table["a"]["b"].toInt(), 1);
    // A NaN key cannot be stored; writing it must not end the process.
    table[LuaVar::fromNumber(&state, std::nan(""))] = 1.0f;
    // Only "a" is stored, since Lua refuses a NaN table key, and nothing is written under key 1.
    EXPECT_EQ(table.countPairs(), 1);
    EXPECT_TRUE(table.get(1).isNil());
}

TEST_F(LuaVarTest, IndexingCreatesTablesOnlyWhenAsked) {
    LuaVar t = LuaVar::none(&state);
    // Writing two levels deep into a none handle creates the outer table and "a" on the way.
    t["a"]["b"] = 1.0f;
    EXPECT_TRUE(t.isTable());
    EXPECT_TRUE(t.get("a").isTable());
    EXPECT_EQ(t.get("a").get("b").toInt(), 1);
    // Three levels of integer keys create nested tables the same way.
    t[1][2][3] = true;
    EXPECT_TRUE(t.get(1).get(2).get(3) == true);

    LuaVar nil = LuaVar::none(&state);
    const LuaVar& constNil = nil;
    // Indexing through a const handle creates nothing, so the handle stays nil.
    EXPECT_TRUE(constNil["x"].isNil());
    EXPECT_TRUE(nil.isNil());  // reading through a const handle creates nothing

    // "__index" answers "got <key>" for any key; "__newindex" stores twice the value.
    LuaVar proxied = eval("setmetatable({}, {__index = function(_, k) return 'got ' .. k end, "
                          "__newindex = function(t, k, v) rawset(t, k, v * 2) end})");
    EXPECT_EQ(proxied["x"].toString(), "got x");
    // The raw reads skip "__index", so the field reads as nil; an empty key also gives nil.
    EXPECT_TRUE(proxied.rawGetField("x").isNil());
    EXPECT_TRUE(proxied.rawGet(LuaVar(&state, "x")).isNil());
    EXPECT_TRUE(proxied.rawGet(LuaVar()).isNil());
    // A proxy write goes through "__newindex", so 2 is stored as 4.
    proxied["n"] = 2.0f;
    EXPECT_EQ(proxied.rawGetField("n").toInt(), 4);
    // rawSetField skips "__newindex", so 2 is stored unchanged; setting a stateless handle clears
    // the field.
    proxied.rawSetField("m", LuaVar(&state, 2));
    EXPECT_EQ(proxied.rawGetField("m").toInt(), 2);
    proxied.rawSetField("m", LuaVar());
    EXPECT_TRUE(proxied.rawGetField("m").isNil());
    // A raw read on a string is not a table read, but the handle it gives keeps the state rather
    // than being empty.
    EXPECT_EQ(eval("'str'").rawGetField("len").getState(), &state);
}

// A table's own field is read as Lua reads it, also where its metatable
// would answer otherwise (and fail); the metatable answers for a field the
// table lacks. The raw questions never ask the metatable.
TEST_F(LuaVarTest, OwnFieldsComeBeforeTheMetatable) {
    // The "__index" function returns a fresh table holding the key, except for "boom", where it
    // raises.
    LuaVar t = eval("setmetatable({own = 3, text = '5', inner = {}}, "
                    "{__index = function(_, k) if k == 'boom' then error('no') end return {k} end})");
    EXPECT_EQ(t.get("own").toInt(), 3);
    EXPECT_TRUE(t.get("missing").isTable()) << "asked of the metatable";
    EXPECT_TRUE(t.get("boom").isNil()) << "a failing metatable gives nil";
    LuaVar failing = eval("setmetatable({boom = 1}, {__index = function() error('no') end})");
    // The own field answers, so the raising metatable is never reached.
    EXPECT_EQ(failing.get("boom").toInt(), 1) << "the own field, the metatable not called";

    double number = -1;
    // rawNumberField succeeds only for a field holding a number; the string "5", a table, an
    // absent field and a metatable answer are rejected.
    EXPECT_TRUE(t.rawNumberField("own", number));
    EXPECT_EQ(number, 3);
    for (const char* key : {"text", "inner", "missing", "boom"}) {
        number = -1;
        EXPECT_FALSE(t.rawNumberField(key, number)) << key;
        // On rejection the output variable keeps its earlier value.
        EXPECT_EQ(number, -1) << key;
    }
    EXPECT_FALSE(LuaVar(&state, 4).rawNumberField("own", number));

    // rawFieldIsTable answers true only for an own table field; a key with no state, or a string
    // receiver, gives false.
    EXPECT_TRUE(t.rawFieldIsTable(LuaVar(&state, "inner")));
    for (const char* key : {"own", "missing"}) EXPECT_FALSE(t.rawFieldIsTable(LuaVar(&state, key))) << key;
    EXPECT_FALSE(t.rawFieldIsTable(LuaVar())) << "a key of no state";
    EXPECT_FALSE(eval("'str'").rawFieldIsTable(LuaVar(&state, "inner")));
}

TEST_F(LuaVarTest, ProxyWrites) {
    LuaVar t = state.newTable();
    t["b"] = true;
    t["f"] = 1.5f;
    t["s"] = "text";
    t["u"] = utf8string("utf");
    // assignNumber stores a double, so 1e10 survives the round trip exactly.
    t["n"].assignNumber(1e10);
    // A pointer is stored as light userdata and read back by toPointer; a null pointer stores nil
    // instead.
    t["p"].assignPointer(&state);
    t["q"].assignPointer(nullptr);
    t["t"].setNewTable();
    t["e"].ensureTable();
    // On a field holding a string, the proxy's ensureTable keeps the string.
    t["s"].ensureTable();  // keeps the string
    // Assigning one proxy to another copies the field's value.
    t["copy"] = t["s"];
    t["gone"] = 1.0f;
    t["gone"].setNil();
    // A stateless handle writes nil, so the field is absent.
    t["stateless"] = LuaVar();
    lua_pushstring(state.getInterpreter(), "from stack");
    // setFromStackTop pops the pushed string into the field; leaving it pushed would fail
    // TearDown.
    t["stack"].setFromStackTop();
    EXPECT_TRUE(t["b"].equals(true));
    EXPECT_FALSE(t["b"] != true);
    // Conversion operators read the field: 1.5 as float is 1.5 and as int is truncated to 1.
    EXPECT_EQ(static_cast<float>(t["f"]), 1.5f);
    EXPECT_EQ(static_cast<int>(t["f"]), 1);
    EXPECT_TRUE(t["s"] == utf8string("text"));
    EXPECT_EQ(t["u"].asString(), "utf");
    EXPECT_EQ(t["n"].toDouble(), 1e10);
    EXPECT_EQ(t.get("p").toPointer(), &state);
    EXPECT_TRUE(t["q"].isNil());
    EXPECT_TRUE(t["t"].isTable());
    EXPECT_TRUE(t["e"].isTable());
    EXPECT_TRUE(t["copy"].isString());
    EXPECT_TRUE(t["gone"].isNil());
    EXPECT_TRUE(t["stateless"].isNil());
    EXPECT_EQ(t["stack"].toString(), "from stack");
    // Ten fields remain: b, f, s, u, n, p, t, e, copy and stack; q, gone and stateless hold nil.
    EXPECT_EQ(t.countPairs(), 10);
}

TEST_F(LuaVarTest, TypedReaders) {
    LuaVar t = eval("{s = 'text', digits = '5', n = 5.9, neg = -5.9, b = true, f = false, "
                    "'first', 2.5, true}");
    struct Case {
        const char* key;
        int index;  // used when key is null
        bool string, integer, floating, boolean;  // which readers accept the field
    };
    // Array entries 1 to 3 are "first", 2.5 and true; index 4 is missing. getString takes strings
    // only, getInt and getFloat numbers only, so "5" is refused, and getBool booleans only.
    const Case cases[] = {
        {"s", 0, true, false, false, false},      {"digits", 0, true, false, false, false},
        {"n", 0, false, true, true, false},       {"b", 0, false, false, false, true},
        {"missing", 0, false, false, false, false}, {nullptr, 1, true, false, false, false},
        {nullptr, 2, false, true, true, false},   {nullptr, 3, false, false, false, true},
        {nullptr, 4, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : std::to_string(c.index).c_str());
        utf8string s = "unchanged";
        int i = -77;
        float f = -77.0f;
        bool b = false;
        EXPECT_EQ(c.key ? t.getString(c.key, s) : t.getString(c.index, s), c.string);
        EXPECT_EQ(c.key ? t.getInt(c.key, i) : t.getInt(c.index, i), c.integer);
        EXPECT_EQ(c.key ? t.getFloat(c.key, f) : t.getFloat(c.index, f), c.floating);
        EXPECT_EQ(c.key ? t.getBool(c.key, b) : t.getBool(c.index, b), c.boolean);
        // A refused read must leave its output untouched.
        if (!c.string) {
            EXPECT_EQ(s, "unchanged");
        }
        if (!c.integer) {
            EXPECT_EQ(i, -77);
        }
        if (!c.floating) {
            EXPECT_EQ(f, -77.0f);
        }
        if (!c.boolean) {
            EXPECT_FALSE(b);
        }
    }
    int i = 0;
    // getInt truncates toward zero: 5.9 gives 5 and -5.9 gives -5.
    ASSERT_TRUE(t.getInt("n", i));
    EXPECT_EQ(i, 5);
    ASSERT_TRUE(t.getInt("neg", i));
    EXPECT_EQ(i, -5);
    bool b = true;
    // A false field is accepted and stores false, unlike a missing one.
    ASSERT_TRUE(t.getBool("f", b));
    EXPECT_FALSE(b);
    utf8string s;
    // The keyless getString reads the handle's own value.
    EXPECT_TRUE(eval("'self'").getString(s));
    EXPECT_EQ(s, "self");
    EXPECT_FALSE(eval("5").getString(s));
    EXPECT_FALSE(eval("5").getInt("x", i));
    EXPECT_FALSE(LuaVar().getInt("x", i));
    const char* const styles[] = {"ok", "yes_no", nullptr};
    // getEnumField looks the field up against the name list; a non-string or a nil receiver gives
    // -1.
    EXPECT_EQ(eval("{style = 'yes_no'}").getEnumField("style", styles), 1);
    EXPECT_EQ(eval("{style = 1}").getEnumField("style", styles), -1);
    EXPECT_EQ(eval("nil").getEnumField("style", styles), -1);
}

// The handle-free field reads answer what get's value answers, through a
// metatable's "__index" too; the stack-top store writes as a field handle
// does, through "__newindex", and takes the value off the stack.
TEST_F(LuaVarTest, FieldReadsAndStoresWithoutHandlesActAsTheHandlesDo) {
    LuaVar plain = eval("{s = 'x', f = false, n = 0, t = {}}");
    LuaVar inherited = eval("setmetatable({}, {__index = {s = 'x', f = false}})");
    // Receivers include inherited fields, a string with its library, a number, nil and a stateless
    // handle, so the handle-free reads must match get for each.
    for (const LuaVar& table : {plain, inherited, eval("'text'"), eval("5"), eval("nil"), LuaVar()}) {
        for (const char* key : {"s", "f", "n", "t", "missing", "len"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(table.fieldType(key), table.get(key).type());
            EXPECT_EQ(table.fieldIsTrue(key), table.get(key).isTrue());
        }
    }

    lua_State* L = state.getInterpreter();
    // The "__newindex" stores under the key with "!" appended, revealing whether a write went
    // through it.
    LuaVar logged = eval("setmetatable({}, {__newindex = function(t, k, v) rawset(t, k .. '!', v) end})");
    for (const LuaVar& table : {plain, logged, eval("5")}) {
        lua_pushstring(L, "stored");
        // Each store pops the pushed string, even into a number, or TearDown fails.
        table.setFieldFromStackTop("new");
    }
    EXPECT_EQ(plain.get("new").toString(), "stored");
    EXPECT_EQ(logged.get("new!").toString(), "stored");
    EXPECT_TRUE(logged.rawGetField("new").isNil());

    LuaVar target = state.newTable();
    // rawCopyField copies an own field; the inherited "s" in the second table is not copied.
    plain.rawCopyField("s", target, "copy");
    inherited.rawCopyField("s", target, "raw");  // an own field only
    EXPECT_EQ(target.get("copy").toString(), "x");
    EXPECT_TRUE(target.rawGetField("raw").isNil());
}

TEST_F(LuaVarTest, LengthsMetatablesGettersAndAppend) {
    // length is the byte length for strings, the border for arrays, the text length for numbers
    // ("12.5" gives 4) and 0 for the rest, the zero-byte userdata included.
    const std::pair<const char*, int> lengths[] = {
        {"'abc'", 3}, {"{1, 2, 3}", 3}, {"{a = 1}", 0}, {"12.5", 4}, {"true", 0}, {"nil", 0}, {"userdata(false)", 0}};
    for (const auto& [expression, length] : lengths) EXPECT_EQ(eval(expression).length(), length) << expression;
    // countPairs counts array and hash entries alike; a string has none.
    EXPECT_EQ(eval("{1, 2, a = 1, b = 2}").countPairs(), 4);
    EXPECT_EQ(eval("'abc'").countPairs(), 0);

    EXPECT_TRUE(eval("'s'").getMetatable().isTable());
    // A table without a metatable yields a stateless handle.
    EXPECT_EQ(eval("{}").getMetatable().getState(), nullptr);
    LuaVar t = state.newTable();
    LuaVar mt = eval("{__index = function() return 'meta' end}");
    t.setMetatable(mt);
    EXPECT_TRUE(t.getMetatable().equals(mt));
    // Any missing key is now answered by the metatable, including "__getters".
    EXPECT_EQ(t["anything"].toString(), "meta");

    // The own "__getters" table is created by raw access despite "__index".
    LuaVar getters = t.getGetters();
    // getGetters reads and creates "__getters" raw; a read through "__index" would have found the
    // string "meta".
    EXPECT_TRUE(getters.isTable());
    EXPECT_TRUE(t.rawGetField("__getters").equals(getters));
    EXPECT_TRUE(t.getGetters().equals(getters));
    // The setters table is a separate table, stored raw under "__setters".
    EXPECT_FALSE(t.getSetters().equals(getters));
    EXPECT_TRUE(t.rawGetField("__setters").isTable());
    // Setting a none handle removes the metatable.
    t.setMetatable(LuaVar::none(&state));
    EXPECT_EQ(t.getMetatable().getState(), nullptr);

    LuaVar list = eval("{'a'}");
    // append returns the appended value; appending a stateless handle returns nil and adds
    // nothing, so the list holds 'a', 'b' and 3.
    EXPECT_EQ(list.append(utf8string("b")).toString(), "b");
    EXPECT_EQ(list.append(LuaVar(&state, 3)).toInt(), 3);
    EXPECT_TRUE(list.append(LuaVar()).isNil());
    EXPECT_EQ(list.length(), 3);
    LuaVar fresh = LuaVar::none(&state);
    // appendNewTable on a none handle creates the outer table and puts the new table at index 1.
    LuaVar inner = fresh.appendNewTable();
    EXPECT_TRUE(inner.isTable());
    EXPECT_TRUE(fresh.get(1).equals(inner));
}

TEST_F(LuaVarTest, Iteration) {
    LuaVar t = eval("{10, 20, 30, x = 5}");
    double sum = 0;
    int count = 0;
    for (auto it = t.begin(); it != t.end(); ++it) {
        sum += it.value.toNumber();
        ++count;
        // Lua's traversal allows writes to existing keys, so each field is zeroed while iterating.
        t[it.key] = 0.0f;  // assigning existing keys is allowed
    }
    EXPECT_EQ(count, 4);
    // Four entries are visited: 10 + 20 + 30 + 5 = 65.
    EXPECT_EQ(sum, 65);
    for (auto it = t.begin(); it != t.end(); ++it) EXPECT_EQ(it.value.toNumber(), 0.0);

    // nil, an empty table, a number and a string all give an empty range.
    for (const char* nothing : {"nil", "{}", "5", "'text'"}) {
        LuaVar v = eval(nothing);
        EXPECT_TRUE(v.begin() == v.end()) << nothing;
    }
    EXPECT_TRUE(LuaVar().begin() == LuaVar().end());
    LuaVar one = eval("{1}");
    // Iterators compare equal at the same position of the same table; the first position of a
    // different table is not equal.
    EXPECT_TRUE(one.begin() == one.begin());
    EXPECT_FALSE(one.begin() == one.end());
    EXPECT_FALSE(one.begin() == eval("{1}").begin());
}

TEST_F(LuaVarTest, CallsPackTheirResults) {
    struct Case {
        const char* function;
        const char* result;  // a table's results joined by ",", nullptr for nil
    };
    // A call packs several results into a table, returns a single result as is, and gives a nil
    // bound to the state for no result, an error or a value that cannot be called.
    const Case cases[] = {
        {"function() return 1, 2, 3 end", "1,2,3"},
        {"function() end", nullptr},
        {"function() return nil end", nullptr},
        {"function(x) return x end", "arg"},
        {"function() error('x') end", nullptr},
        {"5", nullptr},
        {"nil", nullptr},
        {"setmetatable({}, {__call = function(self, x) return x end})", "arg"},
        {"function() local t = {} for i = 1, 200 do t[i] = i end return unpack(t) end", "200 results"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        LuaVar f = eval(c.function);
        LuaVar r = f.call(LuaVar(&state, "arg"));
        if (!c.result) {
            EXPECT_TRUE(r.isNil());
            EXPECT_EQ(r.getState(), &state);
        } else if (r.isTable() && r.length() == 200) {
            EXPECT_EQ(r.get(200).toInt(), 200);
            EXPECT_STREQ(c.result, "200 results");
        } else if (r.isTable()) {
            std::string joined;
            for (int i = 1; i <= r.length(); ++i) joined += (i > 1 ? "," : "") + std::string(r.get(i).toString().c_str());
            EXPECT_EQ(joined, c.result);
        } else {
            EXPECT_EQ(r.toString(), c.result);
        }
    }
    // A stateless argument is passed as one nil, so select('#') counts 1.
    EXPECT_TRUE(eval("function(...) return select('#', ...), (...) end").call(LuaVar()).get(1) == 1);
    // In Lua "+" binds tighter than "..", so "s" .. (1 + 2) gives "s3".
    EXPECT_EQ(eval("function(v, a, b) return v .. a + b end").callWithNumbers(LuaVar(&state, "s"), 1, 2).toString(),
              "s3");
    EXPECT_EQ(eval("function() return 'none' end").call().toString(), "none");
    EXPECT_TRUE(LuaVar().call(LuaVar()).isNil());
}

TEST_F(LuaVarTest, MethodCalls) {
    LuaVar t = eval("{n = 5, add = function(self, x) return self.n + (x or 0) end, "
                    "name = function(self, s) return s .. self.n end, number = 7, text = 'f', "
                    "callable = setmetatable({}, {__call = function(c, self) return self.n * 2 end})}");
    // callMethod passes the table holding the field as self: n = 5 gives 5, and with x = 2 gives
    // 7.
    EXPECT_EQ(t["add"].callMethod().toInt(), 5);
    EXPECT_EQ(t["add"].callMethod(LuaVar(&state, 2)).toInt(), 7);
    EXPECT_EQ(t["name"].callMethodWithString("n=").toString(), "n=5");
    EXPECT_EQ(t["add"].call(t).toInt(), 5);
    EXPECT_EQ(t["add"].callMethodIfCallable().toInt(), 5);
    // A callable table gets the holder as its second argument after itself, so self.n * 2 gives
    // 10.
    EXPECT_EQ(t["callable"].callMethodIfCallable().toInt(), 10);
    for (const char* key : {"missing", "number", "text"}) {
        SCOPED_TRACE(key);
        // A missing, numeric or string field yields nil and must not unbalance the stack.
        EXPECT_TRUE(t[key].callMethod().isNil());
        EXPECT_TRUE(t[key].callMethodIfCallable(LuaVar(&state, 1)).isNil());
        EXPECT_EQ(top(), height);
    }
    // Trying to call a non-function leaves the field's value unchanged.
    EXPECT_EQ(t.get("number").toInt(), 7);
}

TEST_F(LuaVarTest, ResolveSetupFollowsTheChain) {
    // The outer table wins each clash: a stays 1 though both nested setups hold a, while b and c
    // come up from the chain.
    LuaVar t = eval("{a = 1, setup = {a = 2, b = 2, setup = {c = 3, a = 4}}}");
    t.resolveSetup();
    EXPECT_EQ(t.get("a").toInt(), 1);
    EXPECT_EQ(t.get("b").toInt(), 2);
    EXPECT_EQ(t.get("c").toInt(), 3);
    // After resolution "setup" is gone, leaving a, b and c.
    EXPECT_TRUE(t.get("setup").isNil());
    EXPECT_EQ(t.countPairs(), 3);

    // 150 levels: 99 are resolved, the rest stays behind "setup".
    LuaVar deep = eval("(function() local t = {} local c = t for i = 1, 150 do c.setup = {['f' .. i] = i} "
                       "c = c.setup end return t end)()");
    // Each level adds f1, f2 and so on; f99 lands in the outer table and f100 stays in the
    // remaining setup.
    deep.resolveSetup();
    EXPECT_EQ(deep.get("f99").toInt(), 99);
    EXPECT_TRUE(deep.get("f100").isNil());
    EXPECT_TRUE(deep.get("setup").get("f100") == 100);

    LuaVar holder = eval("{inner = {x = 1, setup = {y = 2}}}");
    // Resolving through a field proxy returns the resolved table and changes it inside the holder
    // too.
    EXPECT_EQ(holder["inner"].resolveSetup().get("y").toInt(), 2);
    EXPECT_EQ(holder.get("inner").get("y").toInt(), 2);  // changed in place
    // A setup that refers to its own table must not loop, and the field is removed.
    LuaVar self = eval("(function() local t = {x = 1} t.setup = t return t end)()");
    self.resolveSetup();
    EXPECT_TRUE(self.get("setup").isNil());
    LuaVar number = eval("3");
    // A non-table value is returned unchanged.
    EXPECT_EQ(number.resolveSetup().toInt(), 3);
}

TEST_F(LuaVarTest, AdoptCallback) {
    LuaVar source = eval("{fn = function() return 1 end, code = 'function() return 7 end', one = '1', "
                         "broken = 'function(', number = 4, callable = setmetatable({}, {__call = print})}");
    // "__newindex" raises, so only raw writes can store the adopted callbacks.
    LuaVar target = eval("setmetatable({}, {__newindex = function() error('raw writes only') end})");
    // Functions and callable tables are adopted as they are and the source text "function() return
    // 7 end" as a compiled function; "1", broken code, a number and a missing key add nothing,
    // leaving three fields.
    for (const char* key : {"fn", "code", "one", "broken", "number", "callable", "missing"}) target.adoptCallback(source, key);
    EXPECT_TRUE(target.rawGetField("fn").equals(source.get("fn")));
    EXPECT_EQ(target.rawGetField("code").call().toInt(), 7);
    EXPECT_TRUE(target.rawGetField("callable").isTable());
    EXPECT_EQ(target.countPairs(), 3);
}

TEST_F(LuaVarTest, RunCodeWithSelf) {
    LuaVar receiver = eval("{x = 5}");
    struct Case {
        const char* code;
        const char* result;  // asString, nullptr: the receiver itself
    };
    // The first result is kept, code with a trailing line comment still runs, and a chunk with no
    // result, a syntax error or a runtime error gives nil, shown by asString as "".
    const Case cases[] = {
        {"return self", nullptr},
        {"return self.x -- a trailing comment", "5"},
        {"return self.x, 2", "5"},
        {"self.y = 1", ""},
        {"return (", ""},
        {"error('x')", ""},
        {"return _this", ""},  // the chunk clears the global before the body runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LuaVar r = receiver.runCodeWithSelf(c.code);
        if (c.result) {
            EXPECT_EQ(r.asString(), c.result);
        } else {
            EXPECT_TRUE(r.equals(receiver));
        }
        // The chunk's "_this" global must be nil after every run, failed runs included.
        EXPECT_TRUE(globals().get("_this").isNil());
    }
    // The body's write to self.y reached the receiver.
    EXPECT_EQ(receiver.get("y").toInt(), 1);
}

TEST_F(LuaVarTest, TableFunctionsFallBackWithoutBootScripts) {
    LuaVar t = eval("{1, 2}");
    // Without boot scripts isArray answers false even for {1, 2}, and copyInto leaves the target
    // with its single pair.
    EXPECT_FALSE(t.isArray());
    LuaVar target = eval("{a = 1}");
    target.copyInto(t, -1, true);
    EXPECT_EQ(target.countPairs(), 1);
    // With the global "table" removed, isArray still answers false and a "table" global exists
    // again afterwards.
    globals()["table"].setNil();
    EXPECT_FALSE(t.isArray());
    EXPECT_TRUE(globals().get("table").isTable());  // created on the way
    LuaVar number = eval("5");
    // Cloning a number returns the number; cloning a stateless handle gives nil.
    EXPECT_EQ(number.clone().toInt(), 5);
    EXPECT_TRUE(LuaVar().clone().isNil());
}

namespace {

// Lets a script ask whether the stamp is idle while it runs; the native function returns that
// boolean.
int scriptStampIdle(lua_State* L) {
    lua_pushboolean(L, ScriptStamp::idle());
    return 1;
}

}  // namespace

TEST_F(LuaVarTest, TheScriptStampMovesWithEveryScriptRunAndWriteButNotWithReads) {
    LuaVar table = eval("{ own = 1 }");
    LuaVar proxy = eval("setmetatable({}, { __index = function(t, k) return k end })");
    LuaVar metatable = state.newTable();
    LuaVar function = eval("function() end");
    LuaVar value = LuaVar::fromNumber(&state, 2);
    struct Case {
        const char* what;
        // Each case runs one operation and says whether the stamp should move; the lambdas capture
        // the handles above by reference.
        std::function<void()> operation;
        bool moves;
    } cases[] = {
        {"a script run", [&] { state.runString("x = 1"); }, true},
        {"a call of a Lua function", [&] { function.call(); }, true},
        {"a field written through a handle", [&] { table["own"].assignNumber(3); }, true},
        {"a raw field write", [&] { table.rawSetField("raw", value); }, true},
        {"a field copied raw", [&] { table.rawCopyField("own", table, "copy"); }, true},
        {"a metatable set", [&] { table.setMetatable(metatable); }, true},
        {"a read through a Lua \"__index\"", [&] { proxy.get("any"); }, true},
        {"a read of an own field", [&] { table.get("own"); }, false},
        {"a raw read", [&] { table.rawGetField("own"); }, false},
    };
    for (const Case& c : cases) {
        // A run, a call, any write and a read that runs a Lua "__index" move the stamp; own and
        // raw reads do not, and the stamp must be idle once each operation returns.
        const uint64_t before = ScriptStamp::now();
        c.operation();
        EXPECT_EQ(ScriptStamp::now() != before, c.moves) << c.what;
        EXPECT_TRUE(ScriptStamp::idle()) << c.what;
    }

    lua_register(state.getInterpreter(), "stampIdle", scriptStampIdle);
    // Asked from inside a running script, the stamp is not idle.
    EXPECT_FALSE(eval("stampIdle()").toBool()) << "not idle while a script runs";
    const uint64_t before = ScriptStamp::now();
    {
        // While a Still object lives, script runs and calls leave the stamp where it was.
        ScriptStamp::Still still;
        state.runString("y = 1");
        function.call();
    }
    EXPECT_EQ(ScriptStamp::now(), before) << "a reading's calls leave the stamp where it was";
}
