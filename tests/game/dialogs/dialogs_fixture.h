#pragma once
// The game's dialogs over the engine's application: the dialog classes and
// the player profile registered, a profile made current, and a scene
// "board" made current that records the commands it hears and what the
// dialogs ask of a shift's scene (leaving for the map, playing the shift
// again, quitting).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "application/player_manager.h"
#include "application/startup_fixture.h"
#include "game/dialogs/credits_dialog.h"
#include "game/dialogs/dialog_ex.h"
#include "game/dialogs/hint_dialog.h"
#include "game/dialogs/how_to_play_dialog.h"
#include "game/dialogs/level_start_dialog.h"
#include "game/dialogs/map_overlay.h"
#include "game/dialogs/menu_dialog.h"
#include "game/dialogs/play_music_dialog.h"
#include "game/dialogs/settings_dialog.h"
#include "game/dialogs/shift_closed_dialog.h"
#include "game/dialogs/shift_scene.h"
#include "game/dialogs/who_is_who_dialog.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "media/sound/modifier_sound.h"
#include "nodes/task_manager.h"
#include "platform/platform.h"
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

// While it lives, every sound looked up by name (by the dialogs and by sound
// modifiers) is a double that records its plays, each as "name volume pan
// pitch", with " looped" for a looped one.
class SoundRecorder {
public:
    SoundRecorder() {
        auto log = played_;
        Kesh::ModifierSound::setSoundFinder([log](const Kesh::utf8string& name) {
            return std::make_shared<RecordingSound>(name.bytes(), log);
        });
    }
    ~SoundRecorder() { Kesh::ModifierSound::setSoundFinder(nullptr); }
    const std::vector<std::string>& played() const { return *played_; }
    void clear() { played_->clear(); }

private:
    class RecordingSound : public Kesh::Sound {
    public:
        RecordingSound(std::string name, std::shared_ptr<std::vector<std::string>> log)
            : Kesh::Sound(1.0f, 1.0f, nullptr, 1.0f), name_(std::move(name)), log_(std::move(log)) {}
        int play(float volume, float pan, float pitch, bool looped) override {
            char line[160];
            std::snprintf(line, sizeof line, "%s %g %g %g%s", name_.c_str(), volume, pan, pitch,
                          looped ? " looped" : "");
            log_->push_back(line);
            return -1;
        }

    private:
        std::string name_;
        std::shared_ptr<std::vector<std::string>> log_;
    };
    std::shared_ptr<std::vector<std::string>> played_ = std::make_shared<std::vector<std::string>>();
};

class App : public StartupTest::TestApp {
public:
    using TestApp::TestApp;
    void registerFactories() override {
        TestApp::registerFactories();
        objectFactory->registerShared<GameStatistics>("GameStatistics");
        objectFactory->registerShared<QXTrophyManager>("QXTrophyManager");
        objectFactory->registerShared<Player>("Player", [] { return new Player(Kesh::utf8string()); });
        objectFactory->registerNode<RecordingScene>("RecordingScene");
        objectFactory->registerNode<DialogEx>("DialogEx");
        objectFactory->registerNode<HintDialog>("HintDialog");
        objectFactory->registerNode<LevelStartDialog>("LevelStartDialog");
        objectFactory->registerNode<ShiftClosedDialog>("ShiftClosedDialog");
        objectFactory->registerNode<MenuDialog>("MenuDialog");
        objectFactory->registerNode<MapOverlay>("MapOverlay");
        objectFactory->registerNode<CreditsDialog>("CreditsDialog");
        objectFactory->registerNode<SettingsDialog>("SettingsDialog");
        objectFactory->registerNode<PlayMusicDialog>("PlayMusicDialog");
        objectFactory->registerNode<HowToPlayDialog>("HowToPlayDialog");
        objectFactory->registerNode<WhoIsWhoDialog>("WhoIsWhoDialog");
        objectFactory->registerNode<YesNoDialog>("YesNoDialog");
    }
};

const char* const kGame =
    "return { { name = 'Application', gameId = 'DialogsTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// The fixture over an application of these classes, or of a subclass
// registering more.
template <typename AppClass>
class FixtureFor : public StartupTest::StartupFixtureFor<AppClass> {
protected:
    using Base = StartupTest::StartupFixtureFor<AppClass>;
    using Base::app;
    using Base::start;
    using Base::writeData;
    using Base::runLua;

    // The profile goes before the application (and its Lua state) does.
    void TearDown() override {
        player_.reset();
        Base::TearDown();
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
    // Runs the frames of ms milliseconds, 50 ms each.
    void run(int ms) {
        for (int t = 0; t < ms; t += 50) app().getTaskManager()->runTasks(50);
    }
    // The script's list "events", joined by spaces, and emptied.
    std::string events() {
        std::string all = runLua("return table.concat(events, ' ')");
        runLua("events = {}");
        return all;
    }
    Player& player() { return *player_; }
    std::string debugOutput() {
        std::string all;
        for (const auto& line : Kesh::Platform::debugOutputRecord()) all += line;
        return all;
    }

    std::shared_ptr<Player> player_;
};

using Fixture = FixtureFor<App>;

}  // namespace DialogsTest
