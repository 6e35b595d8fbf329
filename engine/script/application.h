#pragma once
// The application object: one per process, reached through
// Application::instance. It owns every engine service.
//
// This class is the services' hub, kept at the bottom of the engine so that
// every layer can reach the services through the one global pointer; the
// services are named by forward declarations and a layer includes the
// header of a service it uses. The behaviour that drives the program from
// start-up through the frame loop to shutdown is EngineApplication
// (engine/application), built on top of all services.

#include <cstdint>
#include <memory>

#include "script/lua_var.h"
#include "core/messages.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class ArchiveManager;
class PlayerManager;
class ObjectFactory;
class ResourceManager;
class TaskManagerTimed;
class GameWindow;
class InputHandler;
class SoundManager;
class GameSettings;
class Renderer;
class CheatManager;
class ParticleManager;
class SceneManager;
class TaskRender;
class TaskTickUpdate;
class TaskPurge;
class LuaState;
class DataManager;
class AnimTree;
class GameNode;
class InputLabel;

class Application : public MessageSender {
public:
    // The one application; null before it is made and after it is gone.
    static Application* instance;
    // Sets the global pointer and makes the application the engine's
    // message hub (listeners unregister from it when they go).
    static void setInstance(Application* application);

    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // What the layers below the engine's application call of its behaviour.
    // The saved-data folder (created when missing).
    virtual utf8string getSavedDataDir() = 0;
    // Opens a web link built from the address in the Lua global
    // addressGlobal and the game's query parameters.
    virtual void openLink(const utf8string& addressGlobal, const utf8string& action, const utf8string& id) = 0;

    // Called by every scene node as it is destroyed: the engine's
    // application cancels the modifiers that act on it.
    virtual void onNodeDestroyed(GameNode* node) { (void)node; }

    void quit() { running = false; }
    void setRunning(bool value) { running = value; }
    bool isRunning() const { return running; }

    // Services; each is empty until its setup entry has created it.
    const std::shared_ptr<ArchiveManager>& getFileSystem() const { return fileSystem; }
    const std::shared_ptr<PlayerManager>& getPlayerManager() const { return playerManager; }
    const std::shared_ptr<ObjectFactory>& getObjectFactory() const { return objectFactory; }
    const std::shared_ptr<ResourceManager>& getResourceManager() const { return resourceManager; }
    const std::shared_ptr<TaskManagerTimed>& getTaskManager() const { return taskManager; }
    const std::shared_ptr<GameWindow>& getWindow() const { return window; }
    const std::shared_ptr<InputHandler>& getInputHandler() const { return inputHandler; }
    const std::shared_ptr<SoundManager>& getSoundManager() const { return soundManager; }
    const std::shared_ptr<GameSettings>& getSettings() const { return settings; }
    const std::shared_ptr<Renderer>& getRenderer() const { return renderer; }
    const std::shared_ptr<CheatManager>& getCheatManager() const { return cheatManager; }
    const std::shared_ptr<ParticleManager>& getParticleManager() const { return particleManager; }
    const std::shared_ptr<SceneManager>& getSceneManager() const { return sceneManager; }
    const std::shared_ptr<LuaState>& getLuaState() const { return luaState; }
    const std::shared_ptr<DataManager>& getDataManager() const { return dataManager; }
    const std::shared_ptr<AnimTree>& getAnimTree() const { return animTree; }

    const utf8string& getDataFolder() const { return dataFolder; }
    const utf8string& getScriptName() const { return scriptName; }
    const utf8string& getGameId() const { return gameId; }
    bool isFullScreen() const { return fullScreen; }
    int getBuiltForWidth() const { return builtForWidth; }
    int getBuiltForHeight() const { return builtForHeight; }
    void setBuiltFor(int width, int height) {
        builtForWidth = width;
        builtForHeight = height;
    }

    // The Lua global of that name in the application's state.
    LuaTableRef getGlobal(const utf8string& name);

    // The one text field that has the keyboard focus, or null; only the
    // text fields set and clear it.
    InputLabel* focusedInputLabel = nullptr;

protected:
    std::shared_ptr<ArchiveManager> fileSystem;
    std::shared_ptr<PlayerManager> playerManager;
    std::shared_ptr<ObjectFactory> objectFactory;
    std::shared_ptr<ResourceManager> resourceManager;
    std::shared_ptr<TaskManagerTimed> taskManager;
    std::shared_ptr<GameWindow> window;
    std::shared_ptr<InputHandler> inputHandler;
    std::shared_ptr<SoundManager> soundManager;
    std::shared_ptr<GameSettings> settings;
    std::shared_ptr<Renderer> renderer;
    std::shared_ptr<CheatManager> cheatManager;
    std::shared_ptr<ParticleManager> particleManager;
    std::shared_ptr<SceneManager> sceneManager;
    std::shared_ptr<TaskRender> renderTask;
    std::shared_ptr<TaskTickUpdate> updateTask;
    std::shared_ptr<TaskPurge> purgeTask;
    std::shared_ptr<LuaState> luaState;
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<AnimTree> animTree;
    utf8string dataFolder;
    utf8string scriptName;
    utf8string gameId;
    bool fullScreen = true;
    bool running = true;
    int builtForWidth = 0;
    int builtForHeight = 0;

    Application() = default;
};

// A script's mistake, said on the debug output as "file:line: text" with
// the position of the script running in the application's Lua state (the
// text alone when none runs; while a node's setup table is applied, the
// node as describeSetup names it), once for each line in a run, or once
// for each key when one is given.
void reportScriptMistake(const utf8string& text, const std::string& onceKey = std::string());
// The same at a position the caller knows (where: "script/main.lua:5", or
// empty), once for each line in a run.
void reportScriptMistakeAt(const std::string& where, const utf8string& text);

}  // namespace Kesh
