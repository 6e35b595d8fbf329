// Lua class registration and the object factory: the order in which
// classes and their bases are set up, creating objects by class name from
// setup tables (native and Lua-defined classes, both kinds of factory), the
// "Type not found" report, and the engine table's "getCppClassNames".

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "application/lua_test_classes.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

using Kesh::LuaVar;
using KeshTest::TestNode;
using KeshTest::TestShared;
using KeshTest::TestSprite;

// --- class registration --------------------------------------------------------

class LuaClassRegistrationTest : public KeshTest::LuaAppFixture {
protected:
    // Records every call of setupMetatable as "name|base|argument count".
    void recordSetupCalls() {
        run("setupCalls = {}\n"
            "local original = setupMetatable\n"
            "setupMetatable = function(...)\n"
            "  local name, base = ...\n"
            "  setupCalls[#setupCalls + 1] = name .. '|' .. tostring(base) .. '|' .. select('#', ...)\n"
            "  return original(...)\n"
            "end");
    }
    std::string setupCalls() { return run("return table.concat(setupCalls, ' ')").toString().bytes(); }
};

TEST_F(LuaClassRegistrationTest, MissingBasesAreRegisteredFirstAndOnlyOnce) {
    recordSetupCalls();
    EXPECT_FALSE(Kesh::luaClassExists(state, "LuaObject"));
    TestSprite::registerLuaClass(state);
    EXPECT_EQ(setupCalls(), "LuaObject|nil|1 TestNode|LuaObject|2 TestSprite|TestNode|2");
    for (const char* name : {"LuaObject", "TestNode", "TestSprite"}) EXPECT_TRUE(Kesh::luaClassExists(state, name));

    // Registering again sets up the class again, its bases not.
    run("setupCalls = {}");
    TestSprite::registerLuaClass(state);
    TestShared::registerLuaClass(state);
    EXPECT_EQ(setupCalls(), "TestSprite|TestNode|2 TestShared|LuaObject|2");

    // The root class carries "setup" and the boot script's copySetupTable.
    EXPECT_TRUE(run("return type(classes.LuaObject.setup) == 'function' and "
                    "type(classes.LuaObject.copySetupTable) == 'function'")
                    .isTrue());
}

TEST_F(LuaClassRegistrationTest, ExistingEntryKeepsItsFields) {
    run("classes.TestNode = { marker = 42 } keep = classes.TestNode");
    TestNode::registerLuaClass(state);
    LuaVar again = Kesh::registerLuaClass(state, "TestNode", "LuaObject");
    EXPECT_TRUE(again.equals(global("keep")));
    EXPECT_TRUE(run("return classes.TestNode == keep and keep.marker == 42 and keep.getX ~= nil").isTrue());

    // A missing "classes" table is made by the native side.
    run("classes = nil");
    EXPECT_TRUE(Kesh::registerLuaClass(state, "Solo", "").isTable());
    EXPECT_TRUE(run("return type(classes.Solo) == 'table'").isTrue());
}

TEST_F(LuaClassRegistrationTest, FailingBootScriptFunctionsGiveNil) {
    EXPECT_FALSE(Kesh::luaClassExists(state, "Unknown"));
    run("setupMetatable = function() error('broken') end");
    EXPECT_TRUE(Kesh::registerLuaClass(state, "TestNode", "LuaObject").isNil());
    TestSprite::registerLuaClass(state);  // binds into nil: nothing happens
    run("classes = 5");
    EXPECT_TRUE(Kesh::registerLuaClass(state, "TestNode", "LuaObject").isNil());
    run("getClass = nil");
    EXPECT_FALSE(Kesh::luaClassExists(state, "TestNode"));
    // Objects of classes that are missing have no metatable, but a table.
    Kesh::SmartPtr<TestNode> node(new TestNode());
    EXPECT_TRUE(node->getLuaTable().isTable());
    EXPECT_TRUE(node->getLuaTable().getMetatable().isNil());
}

// --- object factory -----------------------------------------------------------------

class ObjectFactoryTest : public KeshTest::FactoryFixture {
protected:
    // Makes the text the fields of the object's table through the global "obj".
    LuaVar expose(Kesh::LuaObject* object) {
        state->getGlobal("obj") = object->getLuaTable();
        return object->getLuaTable();
    }
    const std::vector<Kesh::Platform::MessageBoxRecord>& boxes() { return Kesh::Platform::messageBoxRecord(); }
};

TEST_F(ObjectFactoryTest, CreateResolvesTheSetupChainAndRunsInitOnce) {
    LuaVar setup = run(
        "setupTable = { x = 1,\n"
        "  init = function(self, s) initCalls = (initCalls or 0) + 1 initSelf = self initArg = s end,\n"
        "  setup = { x = 5, scale = 2, setup = { label = 'base', scale = 9 } } }\n"
        "return setupTable");
    Kesh::SmartPtr<TestSprite> sprite = factory->create<TestSprite>("TestSprite", setup);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getRefCount(), 1);
    EXPECT_FLOAT_EQ(sprite->getX(), 1.0f);
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
    EXPECT_EQ(sprite->setups, 1);
    EXPECT_EQ(sprite->layouts, 1);
    expose(sprite.get());
    EXPECT_TRUE(run("return rawget(obj, 'label') == 'base' and setupTable.setup == nil").isTrue());
    EXPECT_TRUE(run("return initCalls == 1 and initSelf == obj and initArg == setupTable").isTrue());
    EXPECT_TRUE(run("return getmetatable(obj) == classes.TestSprite").isTrue());

    // Without "init" in the setup the class's "init" runs.
    run("function classes.TestNode:init(s) self.fromClass = s.tag end");
    Kesh::SmartPtr<TestNode> node = factory->create<TestNode>("TestNode", run("return { tag = 't' }"));
    ASSERT_TRUE(node);
    expose(node.get());
    EXPECT_EQ(run("return rawget(obj, 'fromClass')").toString().bytes(), "t");
    EXPECT_EQ(TestNode::alive, 2);
}

TEST_F(ObjectFactoryTest, LuaClassIsBuiltByItsNearestNativeClass) {
    run("defineClass('MyNode', 'TestSprite')\n"
        "function classes.MyNode:greet() return 'hi ' .. self.x end\n"
        "function classes.MyNode:init(s) self.myInit = s.tag end\n"
        "defineClass('MyOtherNode', 'MyNode')");
    for (const char* name : {"MyNode", "MyOtherNode"}) {
        SCOPED_TRACE(name);
        Kesh::SmartPtr<TestSprite> made = factory->create<TestSprite>(name, run("return { x = 4, tag = 'm' }"));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getRefCount(), 1);
        expose(made.get());
        EXPECT_TRUE(run(std::string("return getmetatable(obj) == classes.") + name).isTrue());
        EXPECT_EQ(run("return obj:greet()").toString().bytes(), "hi 4");
        EXPECT_TRUE(run("return obj.myInit == 'm' and obj.scale == 1").isTrue());
    }
    // The same from a script.
    EXPECT_EQ(run("return Kesh.create('MyNode', { x = 2 }):greet()").toString().bytes(), "hi 2");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ObjectFactoryTest, SharedObjectsUnderEitherNameAndLuaClasses) {
    std::shared_ptr<Kesh::BaseObject> made = factory->createShared("TestSharedAlias", run("return { value = 3 }"));
    auto object = std::dynamic_pointer_cast<TestShared>(made);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getValue(), 3);
    EXPECT_EQ(made.use_count(), 2);
    EXPECT_EQ(object->sharedFromThis(), made);
    expose(object.get());
    EXPECT_TRUE(run("return getmetatable(obj) == classes.TestShared and obj.value == 3").isTrue());

    EXPECT_TRUE(std::dynamic_pointer_cast<TestShared>(factory->createShared("TestShared")));

    run("defineClass('MyShared', 'TestShared') function classes.MyShared:twice() return self.value * 2 end");
    EXPECT_EQ(run("return Kesh.createShared('MyShared', { value = 5 }):twice()").toInt(), 10);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ObjectFactoryTest, SetupThatIsNoTableStillBuildsTheObject) {
    const char* setups[] = {"nil", "5", "'text'", "true", "print"};
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        Kesh::SmartPtr<TestNode> node = factory->create<TestNode>("TestNode", run(std::string("return ") + setup));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getRefCount(), 1);
        EXPECT_EQ(node->layouts, 1);
    }
    EXPECT_TRUE(factory->create<TestNode>("TestNode", LuaVar()));
    EXPECT_TRUE(factory->createShared("TestShared", LuaVar(state, 5)));
}

TEST_F(ObjectFactoryTest, FromTableNeedsAStringClass) {
    struct Case {
        const char* setup;
        bool made;
    };
    const Case nodeCases[] = {
        {"{ class = 'TestSprite', x = 2 }", true}, {"{ class = 5 }", false}, {"{}", false}, {"{ class = true }", false}};
    for (const Case& c : nodeCases) {
        SCOPED_TRACE(c.setup);
        EXPECT_EQ(static_cast<bool>(factory->createFromTable<TestNode>(run(std::string("return ") + c.setup))),
                  c.made);
    }
    const Case sharedCases[] = {{"{ class = 'TestSharedAlias' }", true}, {"{ class = 5 }", false}, {"{}", false}};
    for (const Case& c : sharedCases) {
        SCOPED_TRACE(c.setup);
        EXPECT_EQ(static_cast<bool>(factory->createSharedFromTable(run(std::string("return ") + c.setup))), c.made);
    }
    EXPECT_TRUE(boxes().empty());
}

// A setup key that the class neither reads nor has a property of is named
// when it is a letter or two from one it has (a function when it is one
// slip from a callback the class raises), once for each class and key; the
// script's own fields and callbacks are left alone.
TEST_F(ObjectFactoryTest, MisspeltSetupKeysAreNamedOnce) {
    struct Case {
        const char* setup;
        const char* named;  // the debug output, "" for none
    };
    const Case cases[] = {
        {"{ class = 'TestSprite', name = 'a', scal = 2 }",
         "TestSprite \"a\" ([string \"Run From String\"]:1): the setup key \"scal\" is not read by its class; did "
         "you mean \"scale\"?\n"},
        {"{ class = 'TestSprite', scal = 3 }", ""},  // named already for this class
        {"{ class = 'TestSprite', Scale = 2 }",
         "TestSprite ([string \"Run From String\"]:1): the setup key \"Scale\" is not read by its class; did you "
         "mean \"scale\"?\n"},
        {"{ class = 'TestSprite', speed = 1, xx = 1, points = { 1 } }", ""},  // the script's own fields
        {"{ class = 'TestSprite', scale = 2, x = 1 }", ""},                  // properties
        {"{ class = 'TestSprite', onDone = function() end }", ""},           // a callback of the script's own
        // A letter put at the end or a capital changed: a name of its own.
        {"{ class = 'TestSprite', scaled = 2, Xx = 1 }", ""},
        // A function is a callback: one slip from a callback the class
        // raises (later, by name) it is never called. Near a property, or
        // under a longer name ("onTaskFinished" beside "onTaskFinish"), it
        // is the script's own.
        {"{ class = 'TestSprite', scael = function() end, onScaledTwice = function() end }", ""},
        {"{ class = 'TestSprite', onScaeld = function() end }",
         "TestSprite ([string \"Run From String\"]:1): the setup key \"onScaeld\" is not read by its class; did you "
         "mean \"onScaled\"?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        Kesh::Platform::resetForTests();
        run(std::string("made = Kesh.create('TestSprite', ") + c.setup + ")");
        EXPECT_TRUE(global("made").isTable());
        std::string text;
        for (const auto& line : Kesh::Platform::debugOutputRecord()) text += line;
        EXPECT_EQ(text, c.named);
    }
    // A class defined in Lua reads its own fields in its own methods: its
    // keys are not the native class's business.
    Kesh::Platform::resetForTests();
    run("defineClass('MySprite', 'TestSprite')\n"
        "made = Kesh.create('MySprite', { class = 'MySprite', shapes = 2, scalr = 1 })");
    EXPECT_TRUE(global("made").isTable());
    EXPECT_TRUE(Kesh::Platform::debugOutputRecord().empty());
}

TEST_F(ObjectFactoryTest, UnknownClassIsReportedAndGivesNothing) {
    run("defineClass('Orphan')\n"
        "defineClass('MyShared', 'TestShared')\n"
        "defineClass('MyNode', 'TestNode')");
    struct Case {
        const char* name;
        bool shared;
        const char* setup;  // code text of the setup value
        const char* text;
    };
    const Case cases[] = {
        {"Nope", false, "{ x = 1 }", "Type not found: Nope in Lua \n"},
        {"Nope", true, "{}", "Type not found: Nope in Lua \n"},
        {"Orphan", false, "{}", "Type not found: Orphan in Lua \n"},
        {"MyShared", false, "{}", "Type not found: MyShared in Lua \n"},  // no node factory for its native class
        {"MyNode", true, "{}", "Type not found: MyNode in Lua \n"},
        {"testnode", false, "{}", "Type not found: testnode in Lua \n"},  // names are case-sensitive
        {"Nope", false, "'extra'", "Type not found: Nope in Lua extra\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kesh::Platform::resetForTests();
        LuaVar setup = run(std::string("return ") + c.setup);
        if (c.shared)
            EXPECT_FALSE(factory->createShared(c.name, setup));
        else
            EXPECT_FALSE(factory->createNode(c.name, setup).node);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.text);
        EXPECT_EQ(boxes()[0].caption, "Unknown class");
        EXPECT_EQ(boxes()[0].type & 0xFu, static_cast<unsigned>(Kesh::Platform::MB_OK));  // one OK button
    }

    // Of several answers the first counts.
    Kesh::Platform::resetForTests();
    run("local original = getTopMostCppClassName "
        "getTopMostCppClassName = function(name) return original(name), 'more' end");
    EXPECT_TRUE(factory->createNode("MyNode", run("return {}")).node);
    EXPECT_TRUE(boxes().empty());

    // A failing getTopMostCppClassName is the same as no answer.
    Kesh::Platform::resetForTests();
    run("getTopMostCppClassName = function() error('broken') end");
    EXPECT_FALSE(factory->createNode("MyNode", run("return {}")).node);
    EXPECT_EQ(boxes().size(), 1u);
    // From a script: nil, and the report.
    EXPECT_TRUE(run("return Kesh.create('Nope', {}) == nil").isTrue());
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(TestNode::alive, 0);
}

TEST_F(ObjectFactoryTest, ClassNamesListEveryRegisteredName) {
    std::weak_ptr<Kesh::Factory> first;
    {
        auto replacement = std::make_shared<Kesh::NodeFactory<TestNode>>([] { return new TestNode(); });
        factory->registerFactory("Another", replacement);
        first = replacement;
    }
    // Registering a name again replaces (and releases) its factory.
    factory->registerNode<TestSprite>("Another");
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(factory->create<TestSprite>("Another", run("return {}")));

    LuaVar names = run("return Kesh.getCppClassNames()");
    ASSERT_TRUE(names.isTable());
    EXPECT_EQ(names.countPairs(), 5);
    for (const char* name : {"TestNode", "TestSprite", "TestShared", "TestSharedAlias", "Another"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.get(name) == true);
    }
    // A new table every time.
    EXPECT_TRUE(run("return Kesh.getCppClassNames() ~= Kesh.getCppClassNames()").isTrue());

    // Once the object factory is gone the function answers nothing.
    factory.reset();
    EXPECT_TRUE(run("return Kesh.getCppClassNames()").isNil());
}

}  // namespace
