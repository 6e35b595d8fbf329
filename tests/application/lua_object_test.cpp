// The script side of engine objects: the table and its "__cpp" marker, the
// way back from a Lua value to a native object, setup and layout, and what
// is left of the table once the object is gone.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "application/lua_test_classes.h"
#include "script/script_stamp.h"

namespace {

using Kesh::LuaVar;
using KeshTest::TestNode;
using KeshTest::TestSprite;

class LuaObjectTest : public KeshTest::FactoryFixture {};

TEST_F(LuaObjectTest, TableLeadsBackToTheObjectOfItsClass) {
    Kesh::SmartPtr<TestSprite> sprite(new TestSprite());
    Kesh::SmartPtr<TestNode> node(new TestNode());
    const LuaVar& table = sprite->getLuaTable();
    ASSERT_TRUE(table.isTable());
    EXPECT_TRUE(table.rawGetField("__cpp").isLightUserdata());
    EXPECT_TRUE(table.getMetatable().equals(global("classes").get("TestSprite")));
    EXPECT_EQ(table.toCppObject(), static_cast<Kesh::Interface*>(sprite.get()));

    TestNode* asNode = nullptr;
    EXPECT_TRUE(table.getCppObject(asNode));
    EXPECT_EQ(asNode, sprite.get());
    // The table of a plain TestNode is no TestSprite.
    TestSprite other;
    TestSprite* asSprite = &other;
    EXPECT_FALSE(node->getLuaTable().getCppObject(asSprite));
    EXPECT_EQ(asSprite, nullptr);
    // A value that is no object leaves the output alone.
    asNode = node.get();
    EXPECT_FALSE(LuaVar(state, "text").getCppObject(asNode));
    EXPECT_EQ(asNode, node.get());
}

TEST_F(LuaObjectTest, ObjectWithoutApplicationHasNoScriptSide) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::Application::setInstance(nullptr);
    Kesh::SmartPtr<TestNode> node(new TestNode());
    EXPECT_TRUE(node->getLuaTable().isNil());
    float x = 1.0f;
    EXPECT_FALSE(node->getFloat("x", x));
    node->layout();  // nothing to call
    node.reset();
    Kesh::Application::setInstance(app);
}

TEST_F(LuaObjectTest, DestroyedObjectLeavesAMarkedTableWithoutClass) {
    Kesh::SmartPtr<TestNode> node(new TestNode());
    state->getGlobal("held") = node->getLuaTable();
    run("stale = { __cpp = held.__cpp }");
    LuaVar held = global("held");
    node.reset();
    EXPECT_EQ(TestNode::alive, 0);

    EXPECT_TRUE(run("return held.__deleted == true").isTrue());
    EXPECT_TRUE(run("return held.__cpp == '<deleted>'").isTrue());
    EXPECT_TRUE(run("return getmetatable(held) == nil").isTrue());
    EXPECT_EQ(Kesh::luaObjectToString(held).bytes(), "<deleted>");
    EXPECT_EQ(run("return classes.TestNode.__tostring(held)").toString().bytes(), "<deleted>");
    EXPECT_EQ(held.toCppObject(), nullptr);
    TestNode* out = nullptr;
    EXPECT_FALSE(held.getCppObject(out));

    // Calling a method on it fails inside the protected call; calling the
    // class's function with it, or with a copy of its old marker, does
    // nothing.
    EXPECT_TRUE(run("return held:getX()").isNil());
    EXPECT_TRUE(run("return select('#', classes.TestNode.getX(held))").equals(LuaVar(state, 0)));
    EXPECT_TRUE(run("return select('#', classes.TestNode.getX(stale))").equals(LuaVar(state, 0)));
    run("classes.TestNode.poke(held) classes.TestNode.setX(stale, 3)");
}

TEST_F(LuaObjectTest, ValuesThatAreNoLiveObjectArriveAsNull) {
    Kesh::SmartPtr<TestNode> node(new TestNode());
    state->getGlobal("obj") = node->getLuaTable();
    int local = 0;
    state->getGlobal("forged") = LuaVar::fromPointer(state, &local);
    state->getGlobal("native") = LuaVar::fromPointer(state, node.get());  // not the marker address
    const char* values[] = {"nil", "1", "'text'", "{}", "io.stdout", "{ __cpp = io.stdout }", "forged",
                            "{ __cpp = forged }", "native", "coroutine.create(function() end)"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        LuaVar v = run(std::string("return ") + value);
        EXPECT_EQ(v.toCppObject(), nullptr);
        // As receiver of a bound method: no call, no result.
        run(std::string("classes.TestNode.poke(") + value + ")");
        EXPECT_TRUE(run(std::string("return select('#', classes.TestNode.getX(") + value + "))")
                        .equals(LuaVar(state, 0)));
    }
    EXPECT_EQ(node->hits, 0);
    run("obj:poke()");
    EXPECT_EQ(node->hits, 1);
    // A "__cpp" that the table's metatable supplies counts too.
    run("proxy = setmetatable({}, { __index = obj }) proxy:poke()");
    EXPECT_EQ(node->hits, 2);
    EXPECT_EQ(global("proxy").toCppObject(), static_cast<Kesh::Interface*>(node.get()));
}

TEST_F(LuaObjectTest, SetupCopiesFieldsAndKeepsOnlyACallableInit) {
    Kesh::SmartPtr<TestNode> node(new TestNode());
    state->getGlobal("obj") = node->getLuaTable();
    struct Case {
        const char* setup;
        const char* initType;  // what the object's own "init" is afterwards
    };
    const Case cases[] = {
        {"{ x = 4, init = 'return 1' }", "nil"},
        {"{ x = 4, init = function() initRan = true end }", "function"},
        {"{ x = 4, init = setmetatable({}, { __call = function() end }) }", "table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        run("rawset(obj, 'init', nil)");
        node->setX(0);
        node->setup(run(std::string("return ") + c.setup));
        EXPECT_FLOAT_EQ(node->getX(), 4.0f);
        EXPECT_EQ(run("return type(rawget(obj, 'init'))").toString().bytes(), c.initType);
    }
    EXPECT_TRUE(global("initRan").isNil());

    // The script method "setup" of every object runs the native slot.
    run("obj:setup({ x = 9 })");
    EXPECT_FLOAT_EQ(node->getX(), 9.0f);
    EXPECT_EQ(node->setups, 4);
}

TEST_F(LuaObjectTest, LayoutCallsTheScriptFunctionWhenThereIsOne) {
    Kesh::SmartPtr<TestNode> node(new TestNode());
    node->layout();  // no "layout" anywhere: nothing happens
    run("function classes.TestNode.layout(self) self.laidOut = (self.laidOut or 0) + 1 end");
    node->layout();
    state->getGlobal("obj") = node->getLuaTable();
    EXPECT_EQ(run("return rawget(obj, 'laidOut')").toInt(), 1);
    run("function obj.layout() error('boom') end");
    node->layout();  // a failing layout has no effect
    EXPECT_EQ(run("return rawget(obj, 'laidOut')").toInt(), 1);
}

TEST_F(LuaObjectTest, ToStringOfObjectsAndOtherValues) {
    Kesh::SmartPtr<TestNode> node(new TestNode());
    state->getGlobal("obj") = node->getLuaTable();
    EXPECT_EQ(run("return tostring(obj)").toString().bytes(), "");
    EXPECT_EQ(Kesh::luaObjectToString(node->getLuaTable()).bytes(), "");
    EXPECT_EQ(Kesh::luaObjectToString(LuaVar(state, 5)).bytes(), "5");
    EXPECT_EQ(Kesh::luaObjectToString(LuaVar(state, "name")).bytes(), "name");
    EXPECT_EQ(Kesh::luaObjectToString(run("return { __cpp = 'tag' }")).bytes(), "tag");
}

}  // namespace

namespace {

TEST_F(LuaObjectTest, ANewObjectsTableMovesTheScriptStampOnlyOnceSomethingWasKeptSinceItWasMade) {
    const uint64_t before = Kesh::ScriptStamp::now();
    Kesh::SmartPtr<TestSprite> sprite(new TestSprite());
    EXPECT_EQ(Kesh::ScriptStamp::now(), before) << "a new table, given the classes of its constructors in turn";
    Kesh::ScriptStamp::keep();
    sprite->setLuaClass("TestNode");
    EXPECT_NE(Kesh::ScriptStamp::now(), before) << "a kept number may have read it since";
    EXPECT_TRUE(sprite->getLuaTable().getMetatable().equals(global("classes").get("TestNode")));
}

}  // namespace
