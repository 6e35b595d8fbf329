#pragma once
// Small scriptable classes and a fixture for the tests of the Lua object
// model, the function binding and the object factory: an application with
// its Lua state, the boot script "engine/core.lua", an object factory and
// factories for a counted node class, a class derived from it and a shared
// class (registered under two names).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/engine_application.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "script/lua_object.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "support/test_support.h"

namespace KeshTest {

// Something that is not a script object: handed to Lua as a light userdata.
struct PlainThing {
    int value = 7;
};

class TestNode : public Kesh::RefCount, public Kesh::LuaObject {
public:
    inline static int alive = 0;
    inline static PlainThing plain;

    TestNode() {
        ++alive;
        setLuaClass("TestNode");
    }
    ~TestNode() override { --alive; }

    float getX() const { return x; }
    void setX(float value) { x = value; }
    int getHits() const { return hits; }
    // Counts its calls: a call that arrives with no receiver never counts.
    void poke() { ++hits; }
    // Gives back what the binding made of its one extra argument.
    Kesh::LuaVar echo(Kesh::LuaVar value) { return value; }
    // Describes its arguments: "n|text|x of other" ("-" for no other).
    Kesh::utf8string mix(float n, const Kesh::utf8string& text, TestNode* other) const {
        return Kesh::utf8string::fromDouble(n, 6, true) + "|" + text + "|" +
               (other ? Kesh::utf8string::fromDouble(other->x, 6, true) : Kesh::utf8string("-"));
    }
    TestNode* getNobody() const { return nullptr; }
    TestNode* getSelf() { return this; }
    PlainThing* getPlain() const { return &plain; }

    void setup(const Kesh::LuaVar& table) override {
        Kesh::LuaObject::setup(table);
        ++setups;
    }
    void layout() override {
        Kesh::LuaObject::layout();
        ++layouts;
    }

    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "TestNode", "LuaObject");
        Kesh::LuaClassBinder<TestNode>(state, cls)
            .property("x", &TestNode::getX, &TestNode::setX)
            .readOnly("hits", &TestNode::getHits)
            .readOnly("nobody", &TestNode::getNobody)
            .readOnly("plain", &TestNode::getPlain)
            .method("poke", &TestNode::poke)
            .method("echo", &TestNode::echo)
            .method("mix", &TestNode::mix)
            .method("getSelf", &TestNode::getSelf)
            .method("__tostring", &Kesh::luaObjectToString);
    }

    float x = 0.0f;
    int hits = 0;
    int setups = 0;
    int layouts = 0;
};

class TestSprite : public TestNode {
public:
    TestSprite() { setLuaClass("TestSprite"); }

    float getScale() const { return scale; }
    void setScale(float value) { scale = value; }

    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<TestNode>(state, "TestSprite", "TestNode");
        Kesh::LuaClassBinder<TestSprite>(state, cls).property("scale", &TestSprite::getScale, &TestSprite::setScale);
        Kesh::addRaisedCallbacks("TestSprite", {"onScaled"});
    }

    float scale = 1.0f;
};

class TestShared : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    TestShared() { setLuaClass("TestShared"); }

    int getValue() const { return value; }
    void setValue(int v) { value = v; }

    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "TestShared", "LuaObject");
        Kesh::LuaClassBinder<TestShared>(state, cls).property("value", &TestShared::getValue, &TestShared::setValue);
    }

    int value = 0;
};

// An application with a Lua state that ran the engine's boot script.
class LuaAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<Kesh::EngineApplication>("script/Application.lua");
        Kesh::Application::setInstance(app_.get());
        state = app_->getLuaState().get();
        ASSERT_TRUE(state && state->getInterpreter());
        state->runString(Kesh::utf8string(readFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str())));
        ASSERT_TRUE(state->getGlobals().get("setupMetatable").isFunction());
    }
    void TearDown() override {
        app_.reset();
        Kesh::Application::setInstance(nullptr);
    }

    // Runs code text and gives its first result.
    Kesh::LuaVar run(const std::string& code) { return state->runString(Kesh::utf8string(code)); }
    Kesh::LuaVar global(const char* name) { return state->getGlobals().get(name); }

    Kesh::LuaState* state = nullptr;

private:
    std::unique_ptr<Kesh::EngineApplication> app_;
};

// The same with an object factory serving the test classes, and
// Kesh.create(name, setup) / Kesh.createShared(name, setup) for scripts
// (the fixture keeps what they create).
class FactoryFixture : public LuaAppFixture {
protected:
    void SetUp() override {
        LuaAppFixture::SetUp();
        if (HasFatalFailure()) return;
        factory = std::make_unique<Kesh::ObjectFactory>(state);
        Kesh::LuaObject::registerLua(state);
        factory->registerNode<TestNode>("TestNode");
        factory->registerNode<TestSprite>("TestSprite");
        for (const char* name : {"TestShared", "TestSharedAlias"})
            factory->registerShared<TestShared>(name);
        Kesh::LuaVar engine = state->getEngineTable();
        Kesh::setLuaFunction(engine["create"], [this](Kesh::utf8string name, Kesh::LuaVar setup) -> Kesh::LuaObject* {
            Kesh::CreatedNode made = factory->createNode(name, setup);
            nodes.push_back(made.node);
            return made.lua;
        });
        Kesh::setLuaFunction(engine["createShared"],
                             [this](Kesh::utf8string name, Kesh::LuaVar setup) -> Kesh::LuaObject* {
                                 std::shared_ptr<Kesh::BaseObject> made = factory->createShared(name, setup);
                                 shared.push_back(made);
                                 return dynamic_cast<Kesh::LuaObject*>(made.get());
                             });
    }
    void TearDown() override {
        nodes.clear();
        shared.clear();
        factory.reset();
        LuaAppFixture::TearDown();
    }

    std::unique_ptr<Kesh::ObjectFactory> factory;
    std::vector<Kesh::SmartPtr<Kesh::RefCount>> nodes;
    std::vector<std::shared_ptr<Kesh::BaseObject>> shared;
};

}  // namespace KeshTest
