#pragma once
// A bare application for the sprite tests: a Lua state with the boot
// scripts, a data manager for the text table, and the script class of the
// node kind under test.

#include <memory>

#include "files/data_manager.h"
#include "script/application.h"
#include "script/lua_state.h"

namespace SpriteFixture {

class ScriptApp : public Kesh::Application {
public:
    explicit ScriptApp(void (*registerClass)(Kesh::LuaState*)) {
        setInstance(this);
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile(KESH_SOURCE_DIR "/data/engine/core.lua", true, -1.0f);
        dataManager = std::make_shared<Kesh::DataManager>(nullptr, luaState.get());
        registerClass(luaState.get());
    }
    ~ScriptApp() override {
        dataManager.reset();
        luaState.reset();
        setInstance(nullptr);
    }
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}
    Kesh::LuaState& lua() { return *luaState; }
};

}  // namespace SpriteFixture
