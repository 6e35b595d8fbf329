#pragma once
// The engine's application: finds the game's data, starts Lua and runs the
// boot scripts, mounts the archives, registers the engine's classes, applies
// the application script's setup tables (one service each), wires the
// services, runs the frame loop until it is told to stop and shuts down in
// a fixed order. The game's application derives from it.

#include <memory>
#include <string>
#include <vector>

#include "script/application.h"
#include "window/cursor.h"
#include "core/object_model.h"
#include "platform/win32.h"

namespace Kesh {

class FileStream;
class GameTree;
struct Url;

class EngineApplication : public Application {
public:
    explicit EngineApplication(const utf8string& scriptName);
    ~EngineApplication() override;

    void dispatch(const Message& message) override;

    // init, then the frame loop when start-up succeeded, then shutdown.
    virtual void run();
    virtual void init();
    virtual void close();
    utf8string getSavedDataDir() override;
    virtual void registerFactories();
    virtual bool findDataFolder(const utf8string& fileName);
    // One line on stderr when the data folder found is not the current one.
    void sayWhichGameRuns(const std::string& here) const;
    // Where the data folder is looked for, in order: the current folder,
    // the executable's, and "package" and "data" up to two levels above it.
    static std::vector<std::string> dataFolderCandidates();
    virtual bool runApplicationScript();
    virtual void setupSubsystem(const LuaVar& setup);
    // setupSubsystem, then names each key of the entry a letter or two from
    // one the entry read, once: a misspelt key is otherwise passed over.
    void setupEntry(const LuaVar& entry);
    virtual void startServices();
    virtual void initLua();
    virtual void mountArchives();
    // The game starts here.
    virtual void start() {}
    virtual void mainLoop();
    virtual void onServicesStarted() {}
    virtual void writeShutdownFlag();
    virtual void shutdown();
    virtual void createTaskManager(const LuaVar& setup);
    // The "AnimTree" entry: the animation tree made through the class
    // registry from an empty setup, its own root, and the engine table's
    // "animTree".
    virtual void createAnimTree();
    // The "SceneManager" entry: the manager and the factories of its classes.
    virtual void createSceneManager();
    // The file that a file entry of the "Lua" entry names; keys it does not
    // read are named with the keys it takes, and an entry without a file
    // is named and answers empty.
    utf8string fileOfLuaEntry(const LuaVar& entry, const LuaVar& index) const;
    // The "activateScene" entry: the scene of that name (made from its
    // blueprint when it is not registered) is asked for.
    virtual void activateScene(const utf8string& name);
    // Cancels the modifiers that act on a node being destroyed.
    void onNodeDestroyed(GameNode* node) override;
    virtual void createDataManager(const LuaVar& setup);
    virtual void createPlayerManager(const LuaVar& setup);
    virtual void createResourceManager(const LuaVar& setup);
    virtual void createGameSettings(const LuaVar& setup);
    // The "SoundManager" entry: the sound manager, with the settings'
    // volumes.
    void createSoundManager();
    // The settings' music and sound volumes into the sound manager.
    void applySoundVolumes();

    // Opens a file through the application's file system.
    std::shared_ptr<FileStream> openFile(const utf8string& path);

    Url buildLink(const utf8string& addressGlobal, const utf8string& action, const utf8string& id);
    void openLink(const utf8string& addressGlobal, const utf8string& action, const utf8string& id) override;

    // The mode the window starts in: with settings, their stored mode (on a
    // first start fallback, which they keep); without settings, fallback.
    bool settingsFullScreen(bool fallback) const;

    // Whether another instance of the game runs (it then gets this
    // instance's command line and comes to the front); when not, this
    // instance holds the game id's mutex until it is destroyed.
    bool checkSingleInstance();

    // The root node of the scene graph ("GameTree" entry).
    const SmartPtr<GameTree>& getGameTree() const { return gameTree; }
    // The start-up cursor, shown from the "GameWindow" entry until the
    // application script has been applied.
    CursorRequest& getAppStartCursor() { return appStartCursor; }

    // The process's exit code: 0, or 1 after a start-up that failed.
    int getExitCode() const { return exitCode; }
    // The process ends after this application's run: its shutdown leaves
    // the script interpreter to the system (LuaState::leaveToProcessEnd)
    // once everything else has shut down and the saves are written.
    void setProcessEndsAfterRun(bool ends) { processEndsAfterRun = ends; }
    // Start-up cannot go on: says why on the debug output (nothing more
    // when the message is empty, as when a message box has told it), stops
    // the start-up and makes the exit code 1. The program still shuts down
    // normally, but its settings keep the crash mark: the next start runs
    // windowed.
    void failStart(const utf8string& message);

protected:
    std::shared_ptr<LuaState> retiredLuaState;
    bool processEndsAfterRun = false;

    // Takes one frame: stamps the task manager's clock and runs its update,
    // then the observer's function with the frame's number.
    void runFrame();
    // --observe FILE.lua: runs the file after the application script, in an
    // environment of its own whose reads fall through to the globals, and
    // keeps the function it returns. A file that does not load, fails or
    // returns no function is named on the debug output and stops the
    // start-up.
    void loadObserver(const std::string& file);
    // The observer's function (nil without --observe).
    LuaVar observer;
    // The engine table's functions bound at the Lua start-up, and those
    // bound once the services are wired.
    void bindStartupFunctions();
    void bindServiceFunctions();
    // The "ResourceManager" entry: creates the manager and picks its lists.
    void applyResourceManagerSetup(const LuaVar& setup);
    // The "Renderer" entry: creates and starts the renderer; a failure
    // tells the player and stops start-up.
    void applyRendererSetup(const LuaVar& setup);
    // The "SoundManager" entry: the sound and music resource kinds.
    void registerSoundFactories();
    // After the renderer started: the image and font resource kinds.
    void registerImageFactories();
    // The "GameWindow" entry: fits the size to the work area, creates the
    // window and binds "getUnitWidth" and "getUnitHeight".
    void applyGameWindowSetup(const LuaVar& setup);

    SmartPtr<GameTree> gameTree;
    CursorRequest appStartCursor{CursorKind::AppStarting};
    // A stop signal (Ctrl+C, SIGTERM) ended the run: a normal exit, also
    // when it came during start-up.
    bool stopSignalled = false;
    int exitCode = 0;
    Platform::HANDLE instanceMutex = nullptr;
};

}  // namespace Kesh
