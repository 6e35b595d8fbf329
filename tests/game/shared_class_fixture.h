#pragma once
// A fixture for the game's shared script classes: an application with its
// Lua state and the engine's boot script, an object factory, and creation
// of an object of a registered class from a setup table written in Lua.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/lua_test_classes.h"

namespace KeshTest {

class SharedClassFixture : public LuaAppFixture {
protected:
    void SetUp() override {
        LuaAppFixture::SetUp();
        if (HasFatalFailure()) return;
        factory = std::make_unique<Kesh::ObjectFactory>(state);
    }
    void TearDown() override {
        factory.reset();
        LuaAppFixture::TearDown();
    }

    // An object of the class, built by its factory from the setup table that
    // the Lua expression gives; empty when it is not a T.
    template <typename T>
    std::shared_ptr<T> create(const char* className, const std::string& setupExpression) {
        Kesh::LuaVar setup = run("return " + setupExpression);
        return std::dynamic_pointer_cast<T>(factory->createShared(className, setup));
    }

    // Runs code with the object's table as the global "o" and gives the
    // code's first result.
    Kesh::LuaVar runOn(const Kesh::LuaObject& object, const std::string& code) {
        state->getGlobal("o") = object.getLuaTable();
        return run(code);
    }

    std::unique_ptr<Kesh::ObjectFactory> factory;
};

}  // namespace KeshTest
