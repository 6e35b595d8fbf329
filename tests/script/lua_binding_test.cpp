// Class registrations: a native class is bound once on an interpreter, also
// when another class registered it first as its base, and again on a new
// interpreter or when a script dropped its class.

#include <gtest/gtest.h>

#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// Native classes that count their registrations.
struct CountedBase {
    static inline int registrations = 0;
    static void registerLuaClass(LuaState* state) {
        ++registrations;
        Kesh::registerLuaClass(state, "CountedBase", "");
    }
};

struct CountedDerived {
    static inline int registrations = 0;
    static void registerLuaClass(LuaState* state) {
        ++registrations;
        registerDerivedLuaClass<CountedBase>(state, "CountedDerived", "CountedBase");
    }
};

// A state that has run the boot script, which makes the class functions.
struct BootedState {
    LuaState state{nullptr};
    BootedState() { state.runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f); }
};

TEST(LuaBinding, ANativeClassIsBoundOnceAnInterpreterAlsoWhenItCameFirstAsABase) {
    CountedBase::registrations = CountedDerived::registrations = 0;
    BootedState first;
    registerLuaClassOnce<CountedDerived>(&first.state);
    EXPECT_EQ(CountedDerived::registrations, 1);
    EXPECT_EQ(CountedBase::registrations, 1) << "the base, which was missing";
    // The factories of both, registered afterwards.
    registerLuaClassOnce<CountedBase>(&first.state);
    registerLuaClassOnce<CountedDerived>(&first.state);
    EXPECT_EQ(CountedBase::registrations, 1);
    EXPECT_EQ(CountedDerived::registrations, 1);
    EXPECT_TRUE(first.state.runString("return getClass('CountedDerived').__base == getClass('CountedBase')").isTrue());

    // A class a script dropped is registered again as a missing base.
    first.state.runString("classes.CountedBase = nil");
    CountedDerived::registerLuaClass(&first.state);
    EXPECT_EQ(CountedBase::registrations, 2);
    EXPECT_TRUE(first.state.getClass("CountedBase").isTable());

    // The marks belong to the interpreter.
    BootedState second;
    registerLuaClassOnce<CountedBase>(&second.state);
    EXPECT_EQ(CountedBase::registrations, 3);
    EXPECT_TRUE(second.state.getClass("CountedBase").isTable());
}

}  // namespace
