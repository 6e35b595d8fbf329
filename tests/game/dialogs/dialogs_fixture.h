#pragma once
// The game's dialogs over the engine's application: the dialog classes and
// the player profile registered, a profile made current, and a scene
// "board" made current that records the commands it hears and what the
// dialogs ask of a shift's scene (leaving for the map, playing the shift
// again, quitting).

#include <memory>
#include <string>
#include <vector>

#include "application/player_manager.h"
#include "application/startup_fixture.h"
#include "dialogs/dialog_ex.h"
#include "dialogs/hint_dialog.h"
#include "dialogs/map_overlay.h"
#include "dialogs/menu_dialog.h"
#include "dialogs/minigame.h"
#include "dialogs/shift_scene.h"
#include "dialogs/yes_no_dialog.h"
#include "platform/platform.h"
#include "progress/game_statistics.h"
#include "progress/player.h"
#include "progress/qx_trophy_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"

namespace DialogsTest {

// A scene that records its commands as "command sender-name", and the
// requests of a shift's scene and the quit request by their names.
class RecordingScene : public Kesh::Scene, public iShiftScene {
public:
    RecordingScene() { setLuaClass("RecordingScene"); }
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override {
        heard.push_back(command.bytes() + " " + (sender ? sender->getName().bytes() : std::string("-")));
    }
    void goToMap(bool useMapTransition) override {
        heard.push_back(useMapTransition ? "goToMap true" : "goToMap false");
    }
    void restartShift() override { heard.push_back("restartShift"); }
    bool onQuitRequest() override {
        heard.push_back("quit request");
        return true;
    }
    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::registerDerivedLuaClass<Kesh::Scene>(state, "RecordingScene", "Scene");
    }
    std::vector<std::string> heard;
};

class App : public StartupTest::TestApp {
public:
    using TestApp::TestApp;
    void registerFactories() override {
        TestApp::registerFactories();
        objectFactory->registerSharedFactory("GameStatistics", std::make_shared<GameStatistics::GameStatisticsFactory>());
        objectFactory->registerSharedFactory("QXTrophyManager",
                                             std::make_shared<QXTrophyManager::QXTrophyManagerFactory>());
        objectFactory->registerSharedFactory(
            "Player", std::make_shared<Player::PlayerFactory>([] { return new Player(Kesh::utf8string()); }));
        objectFactory->registerFactory("RecordingScene",
                                       std::make_shared<Kesh::NodeFactory<RecordingScene>>());
        objectFactory->registerFactory("DialogEx", std::make_shared<DialogEx::DialogExFactory>());
        objectFactory->registerFactory("HintDialog", std::make_shared<HintDialog::HintDialogFactory>());
        objectFactory->registerFactory("Minigame", std::make_shared<Minigame::MinigameFactory>());
        objectFactory->registerFactory("MenuDialog", std::make_shared<MenuDialog::MenuDialogFactory>());
        objectFactory->registerFactory("MapOverlay", std::make_shared<MapOverlay::MapOverlayFactory>());
        objectFactory->registerFactory("YesNoDialog", std::make_shared<YesNoDialog::YesNoDialogFactory>());
    }
};

const char* const kGame =
    "return { { name = 'Application', gameId = 'DialogsTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

class Fixture : public StartupTest::StartupFixtureFor<App> {
protected:
    // The profile goes before the application (and its Lua state) does.
    void TearDown() override {
        player_.reset();
        StartupFixtureFor::TearDown();
    }
    // Starts the game (again) with the blueprints (after the board scene's),
    // from the application script given.
    void startWith(const std::string& blueprints, const char* game = kGame) {
        player_.reset();
        writeData("script/blueprints.lua",
                  "scenes.splash = { class = 'Scene' }\n"
                  "scenes.board = { class = 'RecordingScene' }\n" +
                      blueprints);
        start(game);
        player_ = std::make_shared<Player>(Kesh::utf8string("Ann"));
        app().getPlayerManager()->setCurrentPlayer(player_);
        Kesh::SceneManager& scenes = *app().getSceneManager();
        scenes.setNextScene(Kesh::SmartPtr<Kesh::Scene>(scenes.createScene("board", Kesh::utf8string())));
        scenes.update(0);
        Kesh::Platform::clearDebugOutputRecord();
    }
    RecordingScene* board() { return dynamic_cast<RecordingScene*>(app().getSceneManager()->getCurrentScene()); }
    Player& player() { return *player_; }
    std::string debugOutput() {
        std::string all;
        for (const auto& line : Kesh::Platform::debugOutputRecord()) all += line;
        return all;
    }

    std::shared_ptr<Player> player_;
};

}  // namespace DialogsTest
