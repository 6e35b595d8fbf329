#pragma once
// A small application for the scene tests: a Lua state with the boot
// scripts, the class registry with the scene classes, the data tables, a
// game tree, an animation tree and a scene manager over them. Scripts log
// the callbacks of scenes into the global "log".

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/data_manager.h"
#include "modifiers/anim_tree.h"
#include "nodes/game_tree.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "scenes/scene_manager.h"
#include "script/lua_binding.h"
#include "window/game_window.h"
#include "support/test_support.h"

namespace SceneTest {

// A sprite that answers its "onClick" field as its command callback, as
// buttons do.
class Clicker : public Kesh::Sprite {
public:
    Clicker() : Sprite(0, 0, nullptr) { setLuaClass("Clicker"); }
    Kesh::LuaTableRef getOnClick() override { return luaMember("onClick"); }
    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "Clicker", "Sprite");
    }
};

class SceneApp : public Kesh::Application {
public:
    SceneApp() {
        setInstance(this);
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        objectFactory = std::make_shared<Kesh::ObjectFactory>(luaState.get());
        dataManager = std::make_shared<Kesh::DataManager>(objectFactory.get(), luaState.get());
        animTree = std::make_shared<Kesh::AnimTree>();
        animTree->setRootRecursive(animTree);
        using namespace Kesh;
        auto manager = [this] { return sceneManager.get(); };
        objectFactory->registerNode<GameNode>("GameNode");
        objectFactory->registerNode<Sprite>("Sprite", [] { return new Sprite(0, 0, nullptr); });
        objectFactory->registerNode<Clicker>("Clicker");
        objectFactory->registerNode<Layer>("Layer");
        objectFactory->registerNode<Dialog>("Dialog", [manager] { return new Dialog(manager()); });
        objectFactory->registerNode<Scene>("Scene", [manager] { return new Scene(manager()); });
        objectFactory->registerNode<SceneTransition>("SceneTransition",
                                                     [manager] { return new SceneTransition(manager()); });
        gameTree = new GameTree(luaState.get());
        sceneManager = std::make_shared<SceneManager>(gameTree, animTree, luaState.get(), dataManager.get(),
                                                      objectFactory.get());
        addListener(sceneManager.get());
        run(R"(
            log = {}
            function logged(name)
                local t = { class = "Scene" }
                for _, event in ipairs({ "onShow", "onHide", "onActivate", "onDeactivate" }) do
                    t[event] = function(self) table.insert(log, name .. ":" .. event) end
                end
                return t
            end
            scenes = { menu = logged("menu"), game = logged("game"),
                       fade = { class = "SceneTransition", unload = "yes" },
                       notATransition = { class = "Scene" } }
            dialogs = { options = { class = "Dialog", onShow = function() table.insert(log, "options:onShow") end } }
        )");
    }
    ~SceneApp() override {
        removeListener(sceneManager.get());
        window.reset();
        sceneManager.reset();
        gameTree = nullptr;
        animTree.reset();
        dataManager.reset();
        objectFactory.reset();
        luaState.reset();
        setInstance(nullptr);
    }
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}

    Kesh::LuaVar run(const std::string& code) { return luaState->runString(code.c_str()); }
    // The callbacks logged since the last call, joined by spaces.
    std::string takeLog() {
        std::string out = run("local s = table.concat(log, ' '); log = {}; return s").toString().c_str();
        return out;
    }
    Kesh::SceneManager& manager() { return *sceneManager; }
    // A window of that client size showing that many game units.
    void openWindow(int width, int height, int unitWidth, int unitHeight) {
        window = Kesh::GameWindowEx::createGameWindow("Scenes", this, width, height, unitWidth, unitHeight, unitWidth,
                                                      unitHeight);
    }
    void frame() { sceneManager->update(16); }

    Kesh::SmartPtr<Kesh::GameTree> gameTree;
};

}  // namespace SceneTest
