/*
 * Shared behaviour for game scenes. The constructor attaches to the application's scene manager
 * with a fixed size, and static helpers reach the application's services, yielding null or false
 * without them. The lifecycle hooks work in pairs: `onShow` unloads loaded sounds and starts
 * listening; `onDeactivated` and the destructor stop listening; `onHide` removes the scene from
 * its manager and collects Lua garbage. `runRoomScripts` and `describeMissingLevel` share
 * LevelNotes' list of describing files: the first records it and the second prints it. Lua reaches
 * `createMessageDialog` through the bound "SceneEx" class.
 */
#include "game/scenes/scene_ex.h"

#include <vector>

#include "core/debug_output.h"
#include "files/archive.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/shift_queue.h"
#include "game/sprites/app_services.h"
#include "game/world/level/level_notes.h"
#include "media/sound/sound_manager.h"
#include "nodes/cheat_manager.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "window/game_window.h"

namespace {

// Null when there is no application, so the base Scene gets no manager.
Kesh::SceneManager* appSceneManager() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getSceneManager().get() : nullptr;
}

}  // namespace

// Auto-size is turned off, so the 2048 x 1536 size set here holds whatever the window's size.
SceneEx::SceneEx() : Kesh::Scene(appSceneManager()) {
    setLuaClass("SceneEx");
    setAutoSize(false);
    resize(kWidth, kHeight);
}

// Stops listening even when the scene is destroyed without being deactivated, since `onShow`
// registered it.
SceneEx::~SceneEx() {
    if (Kesh::Application* app = Kesh::Application::instance) app->removeListener(this);
}

Kesh::GameWindow* SceneEx::gameWindow() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getWindow().get() : nullptr;
}

Kesh::ResourceManager* SceneEx::resourceManager() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getResourceManager().get() : nullptr;
}

// Every data script the scenes run goes through here with the same arguments.
void SceneEx::runDataScript(Kesh::LuaState& lua, const Kesh::utf8string& path) { lua.runFile(path, false, -1.0f); }

void SceneEx::runRoomScripts(Kesh::LuaState& lua, const ShiftQueue& queue) {
    // The room script is always run and always listed first, even when missing; the run itself
    // reports a missing file.
    std::vector<Kesh::utf8string> files{"script/rooms/" + queue.room + ".lua"};
    runDataScript(lua, files.back());
    // The room's defaults and the difficulty's script are there for some
    // rooms and days only, a story scene's level for some scenes; a shift's
    // level should be there.
    if (queue.queuedLevelType == "game" && !queue.levelScript.empty() && !dataFileExists(queue.levelScript))
        Kesh::outputDebugTextOnce("level script " + queue.levelScript.bytes(),
                                  queue.levelScript + ": no such file, the level of the shift; the shift is played " +
                                      "as " + files.back() + " describes the room alone\n");
    // They run in this order, so a later script can overwrite globals set by an earlier one. Empty
    // paths and absent files are skipped silently, so `files` lists only the scripts that ran.
    for (const Kesh::utf8string& script : {"script/rooms/defaults/" + queue.room + "_" + queue.queuedLevelType + ".lua",
                                           queue.levelScript, queue.difficultyScript}) {
        if (script.empty() || !dataFileExists(script)) continue;
        runDataScript(lua, script);
        files.push_back(script);
    }
    // Recorded here so that `describeMissingLevel` names exactly this room's files.
    LevelNotes::setDescribingFiles(files);
}

// There are three cases: the description is not a table; its "class" matches yet no level came of
// it; or its class is different or absent. For example, `{class = "ShiftLevel"}` checked against
// "RoamingLevel" yields: names the class "ShiftLevel", not "RoamingLevel".
Kesh::utf8string SceneEx::describeMissingLevel(const Kesh::LuaVar& description, const char* className) {
    Kesh::utf8string why;
    if (!description.isTable()) {
        why = "\"levelDesc\" is " + LevelNotes::describe(description) + ", not a table";
    } else if (const Kesh::LuaVar given = description.get("class"); given.isString() && given.toString() == className) {
        why = "\"levelDesc\" made no " + Kesh::utf8string(className);
    } else {
        why = "\"levelDesc\" names the class " +
              (given.isString() ? "\"" + given.toString() + "\"" : LevelNotes::describe(given)) + ", not \"" +
              className + "\"";
    }
    // The file list is the one from the last `runRoomScripts` call, so that call must come first
    // for this room.
    return LevelNotes::describingFiles() + ": " + why + "; the room has no level\n";
}

// False when there is no application or file system.
bool SceneEx::dataFileExists(const Kesh::utf8string& path) {
    Kesh::Application* app = Kesh::Application::instance;
    return app && app->getFileSystem() && app->getFileSystem()->fileExists(path);
}

void SceneEx::clearStorySkipping() {
    if (AppServices* game = AppServices::current()) game->setSkipping(false);
}

bool SceneEx::onQuitRequest() {
    if (AppServices* game = AppServices::current()) game->showQuitMessage();
    return true;
}

void SceneEx::onActivated() {
    // The player asked to quit while this scene was on its way.
    if (AppServices* game = AppServices::current(); game && game->isQuitWaitingForScene()) onQuitRequest();
}

// Every loaded sound resource in every non-null section is unloaded before the scene starts
// listening.
void SceneEx::onShow() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app) return;
    if (const auto& resources = app->getResourceManager()) {
        for (const auto& entry : resources->getSections()) {
            if (!entry.second) continue;
            for (const auto& resource : entry.second->getResources()) {
                if (resource && resource->isLoaded() && dynamic_cast<Kesh::SoundResource*>(resource.get()))
                    resource->unload();
            }
        }
    }
    app->addListener(this);
}

// Deactivation silences the looped sound and drops this scene's cheats. `onHide` drops the cheats
// again, covering a hide without deactivation.
void SceneEx::onDeactivated() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app) return;
    if (const auto& sounds = app->getSoundManager()) sounds->stopLoop(Kesh::utf8string());
    if (const auto& cheats = app->getCheatManager()) cheats->removeCheats(this);
    app->removeListener(this);
}

// Order: drop cheats, mark obsolete, leave the manager's list, then collect Lua garbage, unless
// the application has stopped running.
void SceneEx::onHide() {
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getCheatManager()) app->getCheatManager()->removeCheats(this);
    setObsolete(true);
    if (Kesh::SceneManager* manager = getSceneManager()) {
        manager->removeScene(this);
        // What the scene's scripts left is collected while the game goes on;
        // a scene hidden as the application shuts down leaves it to the
        // interpreter's close, which frees everything at once.
        const bool closing = app && !app->isRunning();
        if (Kesh::LuaState* state = manager->getLuaState(); state && !closing) state->collectGarbage();
    }
}

YesNoDialog* SceneEx::createMessageDialog(Kesh::Scene* scene, const Kesh::LuaVar& setup) {
    if (!scene) return nullptr;
    // A field by key, else by position, when it is of the kind asked for.
    auto pick = [&setup](std::initializer_list<const char*> keys, int index, bool (Kesh::LuaVar::*is)() const) {
        if (!setup.isTable()) return Kesh::LuaVar();
        for (const char* key : keys) {
            Kesh::LuaVar value = setup.get(key);
            if ((value.*is)()) return value;
        }
        Kesh::LuaVar value = setup.get(index);
        return (value.*is)() ? value : Kesh::LuaVar();
    };
    auto text = [&](const char* key, int index, const char* fallback) {
        Kesh::LuaVar value = pick({key}, index, &Kesh::LuaVar::isString);
        return value.isString() ? value.toString() : Kesh::utf8string(fallback);
    };
    // The message is passed twice to `createMessage`. Missing texts become "", and a missing
    // blueprint becomes "yes_no".
    const Kesh::utf8string message = text("message", 1, "");
    YesNoDialog* dialog =
        YesNoDialog::createMessage(message, message, text("header", 2, ""), text("setup", 3, "yes_no"), scene);
    if (!dialog) return nullptr;
    // The lookup tries "yes", then "ok", then position 4; the "no" handler comes from key "no" or
    // position 5.
    const Kesh::LuaVar yes = pick({"yes", "ok"}, 4, &Kesh::LuaVar::isCallable);
    if (yes.isCallable() && dialog->getYesButton()) {
        // Assigning through the reference stores the Lua function as the button's click handler.
        Kesh::LuaTableRef onClick = dialog->getYesButton()->getOnClick();
        onClick = yes;
    }
    const Kesh::LuaVar no = pick({"no"}, 5, &Kesh::LuaVar::isCallable);
    if (no.isCallable() && dialog->getNoButton()) {
        Kesh::LuaTableRef onClick = dialog->getNoButton()->getOnClick();
        onClick = no;
    }
    return dialog;
}

// Registers "SceneEx" under "Scene" and exposes only `createMessageDialog`.
void SceneEx::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::Scene>(state, "SceneEx", "Scene");
    Kesh::LuaClassBinder<SceneEx>(state, cls).method(
        "createMessageDialog", [](SceneEx* self, Kesh::LuaVar setup) { return createMessageDialog(self, setup); });
}
