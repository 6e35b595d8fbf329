#include "game/app/game_app.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "application/game_settings.h"
#include "application/player_manager.h"
#include "core/debug_output.h"
#include "files/archive.h"
#include "files/paths.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "game/scenes/splash_scene.h"
#include "nodes/task_manager.h"
#include "platform/win32.h"
#include "scenes/scene_manager.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "window/game_window.h"

// The engine's shutdown (which the destructor runs too, and which may run
// again) hides the current and the next scene first, as the game needs.
GameApp::GameApp() : EngineApplication("script/Application.lua") {}

void GameApp::setupSubsystem(const Kesh::LuaVar& setup) {
    // The game has no entries of its own: every name is the engine's.
    const Kesh::utf8string name = setup.get("name").toString();
    (void)name;
    EngineApplication::setupSubsystem(setup);
}

void GameApp::initLua() {
    if (luaState && luaState->getInterpreter()) {
        luaState->getGlobal("isWindows") = Kesh::LuaVar::fromBool(luaState.get(), true);
        luaState->getGlobal("isWin32") = Kesh::LuaVar::fromBool(luaState.get(), true);
        // What the game does without the scripts of its data that tables
        // rather than code come from, said with their error.
        luaState->setFailureNote(kStarScoresFile, starScoresMissingNote());
        luaState->setFailureNote("script/minigames.lua",
                                 "no minigame opens: a treatment's minigame counts as done, and the map's endless "
                                 "game stays shut");
    }
    EngineApplication::initLua();
}

void GameApp::start() {
    bindGameFunctions();
    if (playerManager) playerManager->setSaveFailureNotice([this] { return showProfilesNotSaved(); });
    ensurePlayer(Kesh::utf8string());
    if (!sceneManager) return;
    Kesh::Scene* splash = sceneManager->createScene("splash", Kesh::utf8string());
    if (!splash) {
        failStart("Error: there is no scene blueprint \"splash\" (scenes.splash), the game's first scene\n");
        return;
    }
    sceneManager->setNextScene(splash);
}

void GameApp::createTaskManager(const Kesh::LuaVar& setup) {
    EngineApplication::createTaskManager(setup);
    if (taskManager && playerManager && playerManager->current) playerManager->current->setActive(true);
}

void GameApp::createGameSettings(const Kesh::LuaVar& setup) {
    EngineApplication::createGameSettings(setup);
    if (!settings || !luaState) return;
    // A number or a numeric string; anything else (and nothing) is 0, and
    // is named: the game would be silent without a word.
    Kesh::utf8string missing;
    auto volume = [this, &missing](const char* global) {
        const Kesh::LuaVar value = luaState->getGlobals().get(global);
        bool numeric = value.isNumber();
        if (value.isString()) {
            const std::string text = value.toString().bytes();
            char* end = nullptr;
            std::strtod(text.c_str(), &end);
            numeric = end != text.c_str() && std::string(end).find_first_not_of(" \t\r\n") == std::string::npos;
        }
        if (!numeric) missing += Kesh::utf8string(missing.empty() ? "" : " and ") + "\"" + global + "\"";
        return static_cast<float>(value.toNumber());
    };
    const float music = volume("defaultMusicVolume"), sound = volume("defaultSoundVolume");
    settings->setMusicVolume(music);
    settings->setSoundVolume(sound);
    if (!missing.empty())
        Kesh::outputDebugText(scriptName + ": the \"SettingsManager\" entry finds no number in " + missing +
                              " (set before the entry: defaultSoundVolume = 0.8); where the saved settings hold no " +
                              "volume it is 0, silent, and the settings saved at the end keep it so.\n");
    // A volume of 0 that a run without the globals saved stays over them
    // once they are set: said on every run while it holds.
    settings->load();
    const Kesh::LuaVar saved = luaState->getEngineTable().get("registry");
    Kesh::utf8string silent;
    for (const auto& [key, fallback] : {std::pair{"soundvolume", sound}, std::pair{"musicvolume", music}}) {
        const Kesh::LuaVar value = saved.isTable() ? saved.get(key) : Kesh::LuaVar();
        if (!value.isNumber() || value.toNumber() != 0 || !(fallback > 0)) continue;
        silent += Kesh::utf8string(silent.empty() ? "" : " and ") + "\"" + key + "\" 0";
    }
    if (!silent.empty())
        Kesh::outputDebugText(scriptName + ": the saved settings " + Kesh::registryFilePath() + " hold " + silent +
                              " (saved by a run without defaultSoundVolume and defaultMusicVolume, or the player's " +
                              "choice), which the defaults do not replace: the game stays silent until the player " +
                              "raises the volume, or a script sets it once (Kesh.settings.soundvolume = " +
                              "defaultSoundVolume, and musicvolume alike), which the next normal end saves with the " +
                              "game's own saved keys kept.\n");
}

void GameApp::showQuitMessage() {
    Kesh::Scene* scene = sceneManager ? sceneManager->getCurrentScene() : nullptr;
    if (!scene || dynamic_cast<SplashScene*>(scene)) {
        quit();
        return;
    }
    const Kesh::utf8string question = "QUESTION_QUIT";
    const uint64_t now = Kesh::Platform::timeGetTime64();
    // While the scenes change, the scene to come is not up yet: its show
    // may close what was opened over it (a shift's scene builds its level
    // and closes its dialogs), and the scene left goes away. The request
    // waits for the scene to come, which asks it when it is activated; its
    // time counts from now.
    if (isSceneChanging()) {
        if (!quitWaitsForScene_) quitConfirmDeadline_ = now + kQuitConfirmMs;
        quitWaitsForScene_ = true;
        return;
    }
    // A question that is fading out counts as answered: a new one is asked.
    const Kesh::Dialog* asked = scene->findDialog(question);
    if (asked && asked->getDialogState() < Kesh::DialogState::Closing) {
        if (quitConfirmDeadline_ != 0 && quitConfirmDeadline_ < now) {
            scene->removeDialogByName(question);
            quit();
        }
        return;
    }
    if (!quitWaitsForScene_) quitConfirmDeadline_ = now + kQuitConfirmMs;
    quitWaitsForScene_ = false;
    YesNoDialog* dialog = YesNoDialog::createYesNo(question, "QUIT_HEADER", scene);
    if (!dialog) return;
    Kesh::setLuaFunction(dialog->yes(), [this]() { quit(); });
    scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
}

bool GameApp::showProfilesNotSaved() {
    Kesh::Scene* scene = sceneManager ? sceneManager->getCurrentScene() : nullptr;
    // Told in a scene the player stays in: not the branding, not while the
    // scenes change.
    if (!scene || dynamic_cast<SplashScene*>(scene) || isSceneChanging()) return false;
    YesNoDialog* dialog = YesNoDialog::createOk("PROFILES_NOT_SAVED", "PROFILES_NOT_SAVED_HEADER", scene);
    if (!dialog) {
        Kesh::debugPrintf("Error: no dialog could be made from the blueprint \"yes_no\"; the player is not told "
                          "that the profiles could not be saved.\n");
        return true;
    }
    scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
    return true;
}

bool GameApp::isSceneChanging() const {
    // A running transition is the manager's own current scene, while the
    // current scene it answers is the transition's target.
    return sceneManager && (sceneManager->getNextScene() ||
                            sceneManager->getActiveScene() != sceneManager->getCurrentScene());
}

bool GameApp::setSkipping(bool value) {
    const bool previous = storySkipping_;
    storySkipping_ = value;
    return previous;
}

void GameApp::ensurePlayer(const Kesh::utf8string& name) {
    if (!playerManager || !playerManager->players.empty()) return;
    auto player = std::make_shared<Player>(name.empty() ? Kesh::utf8string("Brisenne") : name);
    playerManager->setCurrentPlayer(player);
    playerManager->players.insert(0, player);
    player->resetProgress();
    // One save of the store: selecting the player by name would save the
    // same store once more. The new profile holds nothing of the player's
    // yet: its file is whole on the disk before it replaces any old one, and
    // a power cut that undoes the replacement (or loses a file that replaced
    // none) only has the next start make the profile again, so the folder is
    // not synced.
    playerManager->save(false);
}

Kesh::KeshVector<Kesh::utf8string> GameApp::shiftFiles(const Kesh::utf8string& prefix, const Kesh::utf8string& folder) {
    Kesh::KeshVector<Kesh::utf8string> listed;
    Kesh::KeshVector<Kesh::utf8string> matching;
    if (fileSystem) fileSystem->listFiles(folder, listed);
    const int count = prefix.length();
    for (const Kesh::utf8string& path : listed) {
        if (Kesh::getFileNameOnly(path).substr(0, count).bytes() == prefix.bytes()) matching.pushBack(path);
    }
    return matching;
}

Kesh::Point_t<float> GameApp::mouseCursorPosition() const {
    Kesh::Platform::POINT cursor;
    Kesh::Platform::GetCursorPos(&cursor);
    if (!window) return {static_cast<float>(cursor.x), static_cast<float>(cursor.y)};
    Kesh::Platform::ScreenToClient(window->getHandle(), &cursor);
    const float* m = window->getClientTransform().m;
    const float x = static_cast<float>(cursor.x), y = static_cast<float>(cursor.y);
    return window->screenToUnits(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
}

int gameMain() {
    using Kesh::Application;
    Application::setInstance(nullptr);
    auto* app = new GameApp();
    Application::setInstance(app);
    app->setProcessEndsAfterRun(true);
    app->run();
    const int exitCode = app->getExitCode();
    delete app;
    Application::setInstance(nullptr);
    return exitCode;
}
