// Native functions seen from Lua: how a bound function takes its
// arguments, converts them and its result, how class bindings make
// methods and properties that only a live receiver reaches, native
// exceptions, bound functions inside coroutines, and how long a wrapper
// lives.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <lua.hpp>

#include "application/lua_test_classes.h"
#include "platform/platform.h"

namespace {

using Kesh::LuaVar;
using Kesh::utf8string;
using KeshTest::TestNode;
using KeshTest::TestSprite;

// describe(v): a short text of a value, arrays written out as {a,b}.
const char* kDescribe = R"(
function describe(v)
    if type(v) == 'table' then
        local parts = {}
        for i = 1, #v do parts[#parts + 1] = describe(v[i]) end
        return '{' .. table.concat(parts, ',') .. '}'
    elseif type(v) == 'string' then
        return "'" .. v .. "'"
    end
    return tostring(v)
end
)";

// The fixture builds on FactoryFixture, whose test classes are already registered. It then loads
// describe() and exposes a TestNode as the global obj and a TestSprite as the global sprite, so
// each case can reach both a base receiver and a derived one.
class LuaBindingTest : public KeshTest::FactoryFixture {
protected:
    void SetUp() override {
        FactoryFixture::SetUp();
        // A fatal failure in the base SetUp (no interpreter, or no setupMetatable after the boot
        // script) leaves no usable state, so nothing more is run on it.
        if (HasFatalFailure()) return;
        run(kDescribe);
        node = new TestNode();
        sprite = new TestSprite();
        // The globals hold the objects' tables, not the objects. Resetting node or sprite later
        // destroys the native object while Lua may still hold its table.
        state->getGlobal("obj") = node->getLuaTable();
        state->getGlobal("sprite") = sprite->getLuaTable();
    }
    // The objects are released before the base TearDown resets the application holding the Lua
    // state, so their destructors still find the state.
    void TearDown() override {
        node.reset();
        sprite.reset();
        FactoryFixture::TearDown();
    }

    struct Case {
        const char* expression;
        const char* expected;  // describe() of its first result
    };
    // Each expression is wrapped as "return describe(...)", so only its first result is compared.
    // For example, "obj:echo(1, 2)" runs "return describe(obj:echo(1, 2))" and must give "{1,2}".
    // A select('#', ...) expression turns a count of results into a number compared as text.
    // SCOPED_TRACE names the failing expression.
    void expectAll(const Case* cases, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].expression);
            EXPECT_EQ(run(std::string("return describe(") + cases[i].expression + ")").toString().bytes(),
                      cases[i].expected);
        }
    }

    Kesh::SmartPtr<TestNode> node;
    Kesh::SmartPtr<TestSprite> sprite;
};

// echo has a single LuaVar parameter. Several arguments arrive packed into an array, one argument
// arrives as is (the same table, not a copy), and none arrives as nil.
TEST_F(LuaBindingTest, MethodWithOneExtraParameterPacksSeveralArguments) {
    const Case cases[] = {
        {"obj:echo(1, 2)", "{1,2}"},
        {"obj:echo('a', 'b', 'c')", "{'a','b','c'}"},
        {"obj:echo(1)", "1"},
        {"obj:echo()", "nil"},
        {"(function() local t = { 1 } return obj:echo(t) == t end)()", "true"},
        {"(function() local t = { 1 } return obj:echo(t, 2)[1] == t end)()", "true"},
        // Without a table receiver nothing is packed and no object is found.
        {"select('#', obj.echo(5, 6, 7))", "0"},
    };
    expectAll(cases, std::size(cases));
}

// Beyond conversions, these functions show how arguments are spread over parameters. When a LuaVar
// is the last parameter, as in pair, it packs the remaining arguments: pair({}, 1, 2) gives
// {'',{1,2}}. When all three parameters are LuaVars, as in three, a fourth argument is dropped and
// missing ones stay nil.
TEST_F(LuaBindingTest, FreeFunctionArgumentsAndConversions) {
    LuaVar engine = state->getEngineTable();
    Kesh::setLuaFunction(engine["pair"], [this](utf8string a, LuaVar b) {
        LuaVar t = state->newTable();
        t[1] = a;
        t[2] = b;
        return t;
    });
    Kesh::setLuaFunction(engine["three"], [](LuaVar a, LuaVar b, LuaVar c) {
        utf8string text;
        // A nil argument is written as "nil" so the missing ones show in the text. For example,
        // three(1) gives '1;nil;nil;'.
        for (const LuaVar* v : {&a, &b, &c}) text += (v->isNil() ? utf8string("nil") : v->asString()) + ";";
        return text;
    });
    // The cases expect Lua truthiness, so 0 and '' are true and a missing argument is false.
    Kesh::setLuaFunction(engine["truth"], [](bool b) { return b; });
    // Numbers are truncated toward zero (5.9 gives 5, -5.9 gives -5). A non-number or a missing
    // argument gives 0.
    Kesh::setLuaFunction(engine["whole"], [](int n) { return n; });
    Kesh::setLuaFunction(engine["half"], [](float f) { return f / 2; });
    // A number becomes its text (12 gives '12!'), while a table or a boolean becomes the empty
    // string.
    Kesh::setLuaFunction(engine["text"], [](const utf8string& s) { return s + "!"; });
    // Returning an empty LuaVar still gives Lua one nil result, whereas the void lambda below
    // gives none.
    Kesh::setLuaFunction(engine["empty"], []() { return LuaVar(); });
    int zeroCalls = 0;
    // The one call with three extra arguments must reach the lambda exactly once, which the check
    // after the cases confirms.
    Kesh::setLuaFunction(engine["zero"], [&zeroCalls]() { ++zeroCalls; });

    const Case cases[] = {
        {"Kesh.pair('text')", "{'text'}"},
        {"Kesh.pair('a', 'b', 'c')", "{'a','b'}"},
        {"Kesh.pair({}, 1, 2)", "{'',{1,2}}"},
        {"Kesh.three(1, 2, 3, 4)", "'1;2;3;'"},
        {"Kesh.three(1)", "'1;nil;nil;'"},
        {"Kesh.three()", "'nil;nil;nil;'"},
        {"Kesh.truth(0)", "true"},
        {"Kesh.truth('')", "true"},
        {"Kesh.truth(nil)", "false"},
        {"Kesh.truth(false)", "false"},
        {"Kesh.truth()", "false"},
        {"Kesh.whole(5.9)", "5"},
        {"Kesh.whole(-5.9)", "-5"},
        {"Kesh.whole('x')", "0"},
        {"Kesh.whole()", "0"},
        {"Kesh.half(3)", "1.5"},
        {"Kesh.text(12)", "'12!'"},
        {"Kesh.text({})", "'!'"},
        {"Kesh.text(true)", "'!'"},
        {"select('#', Kesh.empty())", "1"},
        {"Kesh.empty()", "nil"},
        {"select('#', Kesh.zero(1, 2, 3))", "0"},
    };
    expectAll(cases, std::size(cases));
    EXPECT_EQ(zeroCalls, 1);
}

// A null TestNode* result becomes one nil result. Returning this gives back the object's own
// table, for a derived object as well. A PlainThing* that is no script object crosses as a light
// userdata carrying its address, which the checks below compare with &TestNode::plain.
TEST_F(LuaBindingTest, ObjectAndPointerResults) {
    const Case cases[] = {
        {"obj.nobody", "nil"},
        {"select('#', obj:getNobody())", "1"},
        {"obj:getSelf() == obj", "true"},
        {"type(obj.plain)", "'userdata'"},
        {"sprite:getSelf() == sprite", "true"},
    };
    expectAll(cases, std::size(cases));
    LuaVar plain = run("return obj.plain");
    EXPECT_TRUE(plain.isLightUserdata());
    EXPECT_EQ(plain.toPointer(), &TestNode::plain);
}

// Each case calls a class function with a dot, so the first argument is the receiver: none, nil, a
// number, a TestNode where a TestSprite is needed, or a plain table. Each gives zero results, and
// poke never runs, so hits stays 0.
TEST_F(LuaBindingTest, MissingOrWrongReceiverIsNoCall) {
    const Case cases[] = {
        {"select('#', classes.TestNode.getX())", "0"},
        {"select('#', classes.TestNode.getX(nil))", "0"},
        {"select('#', classes.TestNode.getX(42))", "0"},
        {"select('#', classes.TestSprite.getScale(obj))", "0"},
        {"select('#', classes.TestSprite.setScale(obj, 5))", "0"},
        {"select('#', classes.TestNode.poke({}))", "0"},
    };
    expectAll(cases, std::size(cases));
    EXPECT_EQ(node->hits, 0);
    // A derived object is a receiver of its base class's methods.
    run("classes.TestNode.poke(sprite)");
    EXPECT_EQ(sprite->hits, 1);
}

TEST_F(LuaBindingTest, BoundCallablesNeverSeeAMissingOrGoneReceiver) {
    int calls = 0;
    // The binder adds members to the already registered TestNode class. Each lambda takes the
    // receiver as its first parameter, and calls counts every time one runs.
    Kesh::LuaClassBinder<TestNode>(state, global("classes").get("TestNode"))
        .method("scaled", [&calls](TestNode* n, float by) {
            ++calls;
            return n->getX() * by;
        })
        .getter("twice", [&calls](TestNode* n) {
            ++calls;
            return n->getX() * 2;
        })
        .setter("twice", [&calls](TestNode* n, float v) {
            ++calls;
            n->setX(v / 2);
        });
    node->setX(3);
    sprite->setX(5);
    // The write goes through the setter, so x becomes 8 / 2 = 4.
    run("obj.twice = 8");
    EXPECT_FLOAT_EQ(node->getX(), 4.0f);
    // With x at 4, scaled(3) gives 12 and twice gives 8. sprite inherits the getter from its base,
    // so with x at 5 it reads 10. rawget shows that the property is never stored in the table.
    const Case live[] = {
        {"obj:scaled(3)", "12"},
        {"obj.twice", "8"},
        {"sprite.twice", "10"},
        {"rawget(obj, 'twice')", "nil"},
    };
    expectAll(live, std::size(live));
    // The four calls are the setter once plus scaled, obj.twice and sprite.twice.
    EXPECT_EQ(calls, 4);

    // gone keeps the table after node.reset() destroys the only native reference to the TestNode.
    run("gone = obj");
    node.reset();
    // The getter and setter are reached directly through __getters and __setters, so the receiver
    // check is proved in the bound callables themselves, not only in property lookup.
    const Case missing[] = {
        {"select('#', classes.TestNode.scaled(gone, 2))", "0"},
        {"select('#', rawget(classes.TestNode, '__getters').twice(gone))", "0"},
        {"select('#', rawget(classes.TestNode, '__setters').twice(gone, 1))", "0"},
        {"select('#', classes.TestNode.scaled(nil, 2))", "0"},
        {"select('#', classes.TestNode.scaled({}, 2))", "0"},
        {"select('#', rawget(classes.TestNode, '__getters').twice(42))", "0"},
    };
    expectAll(missing, std::size(missing));
    EXPECT_EQ(calls, 4) << "no call without a live receiver";
}

TEST_F(LuaBindingTest, NativeExceptionsAreNamedOnTheDebugOutputAndAnswerNil) {
    LuaVar engine = state->getEngineTable();
    // The newline in the message is expected back as a space ("disk full") on the debug output
    // line.
    Kesh::setLuaFunction(engine["fails"], []() -> int { throw std::runtime_error("disk\nfull"); });
    // A thrown value that is no std::exception is reported as "unknown exception".
    Kesh::setLuaFunction(engine["throwsInt"], []() { throw 42; });
    // The method throws std::out_of_range, whose message is reported under the method's name.
    Kesh::LuaClassBinder<TestNode>(state, global("classes").get("TestNode")).method("explode", [](TestNode*, int) -> int {
        throw std::out_of_range("no such slot");
    });
    struct Report {
        const char* code;  // returns the number of the call's results
        const char* line;  // written on the debug output
    };
    const Report reports[] = {
        {"return select('#', Kesh.fails())", "Native exception in bound function 'fails': disk full\n"},
        {"return select('#', Kesh.throwsInt(1))", "Native exception in bound function 'throwsInt': unknown exception\n"},
        {"return select('#', obj:explode(2))", "Native exception in bound function 'explode': no such slot\n"},
        // Called from native code, the function has no name: the call still
        // ends normally (pcall's "true" is its one result).
        {"return select('#', pcall(Kesh.fails))", "Native exception in a bound function: disk full\n"},
    };
    // The stack top is recorded so the check at the end proves that the failing calls leave
    // nothing on the stack.
    lua_State* L = state->getInterpreter();
    const int top = lua_gettop(L);
    for (const Report& r : reports) {
        SCOPED_TRACE(r.code);
        // The record is cleared before each code so the ASSERT can require exactly one line from
        // that call.
        Kesh::Platform::clearDebugOutputRecord();
        const LuaVar results = run(r.code);
        // A failed bound call gives zero results. Through pcall, the single result is pcall's own
        // true, because the bound function itself returned nothing.
        EXPECT_EQ(results.toInt(), std::string(r.code).find("pcall") != std::string::npos ? 1 : 0);
        ASSERT_EQ(Kesh::Platform::debugOutputRecord().size(), 1u);
        EXPECT_EQ(Kesh::Platform::debugOutputRecord()[0], r.line);
    }
    EXPECT_EQ(lua_gettop(L), top);
    node->setX(2);
    EXPECT_EQ(run("return obj:getX()").toInt(), 2) << "the state works on";
}

// mix reads a float, a utf8string and a TestNode*. The cases expect the following. '2' converts to
// 2. 3 becomes '3'. nil becomes 0, a table becomes '', and a number as other gives "-". The text
// 'a\0b' arrives as 'a'. An extra fourth argument is dropped. The results use the x of whichever
// object is passed as other (4 for obj, 9 for sprite).
TEST_F(LuaBindingTest, MethodArgumentsOfEachKindAreReadInPlace) {
    node->setX(4);
    sprite->setX(9);
    // Any field read on failing raises an error, so looking up its "__cpp" fails.
    run("failing = setmetatable({}, { __index = function() error('no field') end })");
    const Case cases[] = {
        {"obj:mix(1.5, 'a', sprite)", "'1.5|a|9'"},
        {"obj:mix('2', 3, obj)", "'2|3|4'"},
        {"obj:mix(nil, {}, 42)", "'0||-'"},
        {"obj:mix()", "'0||-'"},
        {"obj:mix(1, 'a\\0b', obj, 'extra')", "'1|a|4'"},
        // A live object's marker stands for the object, as receiver or argument.
        {"classes.TestNode.mix(rawget(obj, '__cpp'), 1, 'b', rawget(sprite, '__cpp'))", "'1|b|9'"},
        // A table whose "__cpp" read fails is no object; the error stays inside.
        {"obj:mix(1, 'c', failing)", "'1|c|-'"},
        {"select('#', classes.TestNode.mix(failing, 1, 'c', obj))", "0"},
        {"coroutine.wrap(function() return sprite:mix(2, 'co', obj) end)()", "'2|co|4'"},
    };
    expectAll(cases, std::size(cases));
}

TEST_F(LuaBindingTest, PropertiesReachGettersAndSettersUpTheBaseChain) {
    // x goes up the base chain to TestNode's setter, and scale uses TestSprite's own setter. hits
    // is read-only. own is no property, so it is stored raw in the table.
    run("sprite.x = 3 sprite.scale = 2 sprite.hits = 5 sprite.own = 'mine' obj.x = 7");
    EXPECT_FLOAT_EQ(sprite->getX(), 3.0f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
    EXPECT_EQ(sprite->hits, 0);  // read-only: the engine's errorFunction swallows the write
    EXPECT_FLOAT_EQ(node->getX(), 7.0f);
    sprite->setX(11);
    // obj.scale is nil because TestNode has no such getter. TestSprite's __getters has no raw x,
    // so sprite.x is found in the base class's table.
    const Case cases[] = {
        {"sprite.x", "11"},
        {"sprite:getX()", "11"},
        {"sprite.scale", "2"},
        {"rawget(sprite, 'x')", "nil"},
        {"rawget(sprite, 'hits')", "nil"},
        {"rawget(sprite, 'own')", "'mine'"},
        {"obj.scale", "nil"},
        // The getter under a property is the class's getter method.
        {"rawget(classes.TestNode, '__getters').x == classes.TestNode.getX", "true"},
        {"rawget(classes.TestNode, '__setters').x == classes.TestNode.setX", "true"},
        {"rawget(classes.TestNode, '__setters').hits == Kesh.errorFunction", "true"},
        {"rawget(classes.TestSprite, '__getters').x", "nil"},
    };
    expectAll(cases, std::size(cases));

    // A second binding of the same class adds to the same "__getters".
    LuaVar getters = global("classes").get("TestNode").rawGetField("__getters");
    Kesh::LuaClassBinder<TestNode>(state, global("classes").get("TestNode")).readOnly("double", [](TestNode* n) {
        return n ? n->getX() * 2 : 0.0f;
    });
    EXPECT_TRUE(getters.equals(global("classes").get("TestNode").rawGetField("__getters")));
    EXPECT_TRUE(getters.rawGetField("x").isFunction());
    // sprite's x is 11, so its inherited double getter gives 11 * 2 = 22.
    EXPECT_EQ(run("return sprite.double").toInt(), 22);
}

TEST_F(LuaBindingTest, ScriptClassesOverrideAndCallNativeMembers) {
    // FancySprite derives from TestSprite in script and becomes sprite's metatable. Its overrides
    // reach the native members through classes.TestSprite.
    run("local Fancy = defineClass('FancySprite', 'TestSprite')\n"
        "function Fancy:getX() return classes.TestSprite.getX(self) * 10 end\n"
        "function Fancy:setScale(v) self.scaleSet = v classes.TestSprite.setScale(self, v + 1) end\n"
        "setmetatable(sprite, Fancy)");
    sprite->setX(2);
    // The override stores 3 in scaleSet and passes 3 + 1 to the native setter, so scale becomes 4.
    run("sprite:setScale(3)");
    EXPECT_FLOAT_EQ(sprite->getScale(), 4.0f);
    // The getX override gives 2 * 10 = 20, but the property x still reads 2 through the bound
    // native getter. getScale is not in FancySprite itself and is found in TestSprite.
    const Case cases[] = {
        {"sprite:getX()", "20"},
        {"sprite.scaleSet", "3"},
        // Properties keep the getter bound under them, not the override.
        {"sprite.x", "2"},
        {"sprite.scale", "4"},
        {"sprite.getScale == classes.TestSprite.getScale", "true"},
        {"rawget(classes.FancySprite, 'getScale')", "nil"},
    };
    expectAll(cases, std::size(cases));

    // Accessor tables that a script replaced by other values are made anew
    // when members are bound.
    run("rawset(classes.FancySprite, '__getters', 5) rawset(classes.FancySprite, '__setters', 'x')");
    // The binder works on the script class table with the native type TestSprite. y reads x + 1 =
    // 3. The setter is stored as setY and under __setters.y. The read-only z gets
    // Kesh.errorFunction as its setter.
    Kesh::LuaClassBinder<TestSprite>(state, global("classes").get("FancySprite"))
        .property("y", [](TestSprite* s) { return s ? s->getX() + 1 : 0.0f; }, [](TestSprite*, float) {})
        .readOnly("z", [](TestSprite*) { return 5; });
    const Case bound[] = {
        {"sprite.y", "3"},
        {"sprite.z", "5"},
        {"type(rawget(classes.FancySprite, '__getters'))", "'table'"},
        {"rawget(classes.FancySprite, '__setters').z == Kesh.errorFunction", "true"},
        {"rawget(classes.FancySprite, '__setters').y == classes.FancySprite.setY", "true"},
    };
    expectAll(bound, std::size(bound));
}

TEST_F(LuaBindingTest, BoundFunctionsWorkInsideCoroutines) {
    node->setX(4);
    lua_State* L = state->getInterpreter();
    // The stack top is recorded so the check at the end proves that coroutines leave no values on
    // the main stack.
    const int top = lua_gettop(L);
    const Case cases[] = {
        {"coroutine.wrap(function() return obj:getX() end)()", "4"},
        {"coroutine.wrap(function() return obj.x end)()", "4"},
        {"coroutine.wrap(function() return obj:echo(1, 2) end)()", "{1,2}"},
        {"coroutine.wrap(function() return Kesh.create('TestNode', { x = 6 }).x end)()", "6"},
        {"(function()\n"
         "  local co = coroutine.create(function()\n"
         "    obj:setX(1) coroutine.yield(obj.x) obj.x = obj.x + 1 return obj:getX() end)\n"
         "  local _, a = coroutine.resume(co)\n"
         "  local _, b = coroutine.resume(co)\n"
         "  return a * 10 + b end)()",
         "12"},
    };
    expectAll(cases, std::size(cases));
    EXPECT_FLOAT_EQ(node->getX(), 2.0f);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaBindingTest, EveryWrapperIsDestroyedOnceWhenLuaLetsGo) {
    // Each lambda captures a copy of token. The use count is therefore 1 for the local plus 1 for
    // each live wrapper: 5 after four registrations.
    auto token = std::make_shared<int>(0);
    LuaVar engine = state->getEngineTable();
    Kesh::setLuaFunction(engine["a"], [token]() {});
    Kesh::setLuaFunction(engine["b"], [token](int n) { return n; });
    Kesh::setLuaFunction(engine["c"], [token](LuaVar, LuaVar, LuaVar, LuaVar, LuaVar) {});
    Kesh::setLuaFunction(engine["d"], [token](TestNode*, LuaVar) { return 1; });
    EXPECT_EQ(token.use_count(), 5);
    // Empty callables never become functions.
    Kesh::setLuaFunction(engine["e"], std::function<void()>());
    Kesh::setLuaFunction(engine["f"], static_cast<void (TestNode::*)()>(nullptr));
    EXPECT_TRUE(run("return Kesh.e == nil and Kesh.f == nil").isTrue());

    // A function nobody holds is collected with its wrapper.
    run("Kesh.d = nil");
    engine = LuaVar();
    state->collectGarbage();
    EXPECT_EQ(token.use_count(), 4);

    // The objects are released before the state closes. Closing frees the three wrappers that are
    // left, leaving only the local token.
    node.reset();
    sprite.reset();
    state->close();
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
