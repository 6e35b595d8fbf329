#pragma once
// The level tests: a bare script application (the boot scripts, the script
// classes of the level and its objects, a game window of a chosen unit size, a player store
// saving into a scratch folder) and levels made inside it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "application/player_manager.h"
#include "audio/sound_kit.h"
#include "core/file_stream.h"
#include "files/archive.h"
#include "files/data_manager.h"
#include "game/sprites/app_services.h"
#include "game/world/characters/character.h"
#include "game/world/level/area.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/roaming_level.h"
#include "media/sound/sound_manager.h"
#include "modifiers/anim_tree.h"
#include "nodes/input_handler.h"
#include "nodes/task_manager.h"
#include "resources/resource_factories.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "support/stub_window.h"
#include "support/test_support.h"
#include "window/game_window.h"
#include "window/input_messages.h"

namespace LevelFixture {

using KeshTest::StubWindow;

// The game's services are the story-skip flag alone: a quit request does
// nothing.
class LevelApp : public Kesh::Application, public AppServices {
public:
    LevelApp() {
        setInstance(this);
        window = std::make_shared<StubWindow>();
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        objectFactory = std::make_shared<Kesh::ObjectFactory>(luaState.get());
        dataManager = std::make_shared<Kesh::DataManager>(objectFactory.get(), luaState.get());
        SpriteExt::registerLuaClass(luaState.get());
        BaseLevel::registerLuaClass(luaState.get());
        GameLevel::registerLuaClass(luaState.get());
        RoamingLevel::registerLuaClass(luaState.get());
        Area::registerLuaClass(luaState.get());
        Object::registerLuaClass(luaState.get());
        Character::registerLuaClass(luaState.get());
    }
    ~LevelApp() override {
        resourceManager.reset();
        soundManager.reset();
        if (fileSystem) {
            Kesh::setFileOpener(nullptr);
            fileSystem.reset();
            Kesh::SoundKit::instance().shutdown();
            Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
        }
        sceneManager.reset();
        gameTree = nullptr;
        animTree.reset();
        playerManager.reset();
        taskManager.reset();
        dataManager.reset();
        objectFactory.reset();
        luaState.reset();
        window.reset();
        setInstance(nullptr);
    }
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(saved.path()); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}
    void showQuitMessage() override {}
    bool setSkipping(bool value) override { return std::exchange(skipping, value); }
    bool isSkipping() const override { return skipping; }

    Kesh::LuaState& lua() { return *luaState; }
    // Sounds on the sound kit's loopback output (it mixes into memory:
    // nothing is heard, see SoundEar), with a resource manager and a sound
    // manager over the folder, whose resource list "sounds.lua" is read.
    // Undone when the application goes.
    void useSounds(const std::string& folder) {
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Loopback);
        fileSystem = std::make_shared<Kesh::ArchiveManager>();
        fileSystem->mount("sounds", Kesh::utf8string(folder));
        Kesh::ArchiveManager* files = fileSystem.get();
        Kesh::setFileOpener([files](const Kesh::utf8string& path) { return Kesh::openFile(files, path); });
        KeshTest::registerListedResourceKinds(*objectFactory);
        resourceManager = std::make_shared<Kesh::ResourceManager>(this);
        soundManager = std::make_shared<Kesh::SoundManager>(nullptr);
        resourceManager->addResourceListFile("sounds.lua");
        resourceManager->loadResourceList();
    }
    // The application's task manager, made when a test first asks for it.
    Kesh::TaskManagerTimed& tasks() {
        if (!taskManager) taskManager = std::make_shared<Kesh::TaskManagerTimed>();
        return *taskManager;
    }
    // The class registry, empty until a test registers classes.
    Kesh::ObjectFactory& registry() { return *objectFactory; }
    StubWindow& stubWindow() { return static_cast<StubWindow&>(*window); }
    // A player store whose current profile is the one given.
    void setProfile(const std::shared_ptr<Kesh::AbstractPlayer>& player) {
        if (!playerManager) playerManager = std::make_shared<Kesh::PlayerManager>(luaState.get());
        if (player) playerManager->players.pushBack(player);
        playerManager->setCurrentPlayer(player);
    }

    // The mouse last seen at (x, y) on the screen, as the input handler
    // tells it after a pass over a mouse move there (the handler made, with
    // no tree to offer the move to, when the application has none).
    void moveMouseTo(float x, float y) {
        if (!inputHandler) inputHandler = std::make_shared<Kesh::InputHandler>(nullptr, nullptr);
        inputHandler->onMessage(
            Kesh::Message(Kesh::MessageId::MouseMove, std::make_shared<Kesh::MouseMessageData>(x, y, 0, false, 0)));
        inputHandler->update(0);
    }

    // An animation tree and a scene manager whose current scene is a plain
    // scene, shown and active.
    Kesh::Scene* openScene() {
        Kesh::SmartPtr<Kesh::Scene> scene(new Kesh::Scene(makeSceneManager(nullptr)));
        showScene(scene);
        return scene.get();
    }
    // A new animation tree and scene manager (making dialogs through the
    // registry when given one).
    Kesh::SceneManager* makeSceneManager(Kesh::ObjectFactory* registry) {
        animTree = std::make_shared<Kesh::AnimTree>();
        animTree->setRootRecursive(animTree);
        gameTree = new Kesh::GameTree(luaState.get());
        sceneManager =
            std::make_shared<Kesh::SceneManager>(gameTree, animTree, luaState.get(), dataManager.get(), registry);
        return sceneManager.get();
    }
    // The scene becomes the current one, shown and active.
    void showScene(const Kesh::SmartPtr<Kesh::Scene>& scene) {
        sceneManager->addScene("room", scene);
        sceneManager->setNextScene(scene);
        sceneManager->update(16);
    }

    KeshTest::TempDir saved;
    Kesh::SmartPtr<Kesh::GameTree> gameTree;
    bool skipping = false;
};

// A level whose grid a test sets.
class GridLevel : public BaseLevel {
public:
    void setGrid(Grid* grid) { grid_ = grid; }
    // The heroine's walked distance, added up.
    void onHeroWalked(float distance) override { walked += distance; }
    float walked = 0;
};

class Test : public ::testing::Test {
protected:
    Kesh::LuaVar run(const std::string& code) { return app.lua().runString(Kesh::utf8string(code)); }
    void setGlobal(const char* name, const Kesh::LuaVar& value) { app.lua().getGlobals()[name] = value; }

    // A level with its twelve layers and its view, as the load leaves it.
    static Kesh::SmartPtr<BaseLevel> makeLevel(bool withLayers = true) {
        Kesh::SmartPtr<BaseLevel> level(new BaseLevel());
        if (withLayers) {
            level->createLayers(BaseLevel::kLayerCount);
            level->createView();
        }
        return level;
    }

    LevelApp app;
};

}  // namespace LevelFixture
