#pragma once
// Small registered stand-ins for the classes of the libraries above the
// levels: a task system that counts its skips and records the animations
// asked of it, a level object, and a character.

#include <string>

#include "levels/level_object.h"
#include "levels/level_task_system.h"
#include "script/lua_binding.h"

namespace LevelFakes {

class FakeTasks : public LevelTaskSystem {
public:
    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::registerDerivedLuaClass<Kesh::GameNode>(state, "TaskSystem", "GameNode");
    }
    void skipAllAnimations() override { ++skips; }
    // Made only when the name is not "none"; each name asked for is noted.
    bool createAnimation(const Kesh::utf8string& name) override {
        animations += name.bytes() + ";";
        return name != "none";
    }
    int skips = 0;
    std::string animations;
};

class FakeObject : public LevelObject {
public:
    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::registerDerivedLuaClass<SpriteExt>(state, "FakeObject", "SpriteExt");
    }
    LevelObjectGroup* getController() override { return nullptr; }
    void setHighlightState(int) override {}
    void setSelected(bool) override {}
};

class FakeCharacter : public FakeObject {
public:
    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::registerDerivedLuaClass<FakeObject>(state, "FakeCharacter", "FakeObject");
    }
    bool isCharacter() const override { return true; }
};

}  // namespace LevelFakes
