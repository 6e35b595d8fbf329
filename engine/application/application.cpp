// Start-up, frame loop and shutdown of the application object.

#include "application/engine_application.h"
#include "graphics/renderer.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "files/archive.h"
#include "application/game_settings.h"
#include "application/player_manager.h"
#include "files/paths.h"
#include "resources/resource_manager.h"
#include "core/file_stream.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"
#include "script/near_names.h"
#include "script/object_factory.h"
#include "script/lua_state.h"
#include "core/debug_output.h"
#include "geometry/random.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "nodes/frame_tasks.h"
#include "nodes/game_tree.h"
#include "nodes/input_handler.h"
#include "nodes/task_manager.h"
#include "scenes/scene_manager.h"

namespace Kesh {

namespace fs = std::filesystem;

namespace {

// Entries of the script table "texts" for number formatting.
bool scriptTextLookup(const char* id, utf8string& out) {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return false;
    LuaVar text = app->getLuaState()->getGlobals().get("texts").get(id);
    if (!text.isString()) return false;
    out = text.toString();
    return true;
}

// The game id for the "<game name>" placeholder of save paths.
bool currentGameId(utf8string& out) {
    Application* app = Application::instance;
    if (!app) return false;
    out = app->getGameId();
    return true;
}

}  // namespace

EngineApplication::EngineApplication(const utf8string& script) {
    fileSystem = std::make_shared<ArchiveManager>();
    scriptName = script;
    gameId = "<untitled>";
    std::srand(Platform::randomSeed(Platform::options()));
    luaState = std::make_shared<LuaState>(this);
    setFileOpener([this](const utf8string& path) { return openFile(path); });
    setTextLookup(scriptTextLookup);
    setGameIdLookup(currentGameId);
    // Closing without a window (headless runs with a frame limit) ends the
    // frame loop as closing the window does; a stop signal ends the program.
    Platform::setThreadMessageHandler([this](const Platform::MSG& msg) {
        if (msg.message == Platform::WM_QUIT) stopSignalled = true;
        if (msg.message == Platform::WM_CLOSE || msg.message == Platform::WM_QUIT) quit();
    });
}

EngineApplication::~EngineApplication() {
    EngineApplication::writeShutdownFlag();
    EngineApplication::shutdown();
    if (instanceMutex) {
        Platform::ReleaseMutex(instanceMutex);
        Platform::CloseHandle(instanceMutex);
        instanceMutex = nullptr;
    }
    appStartCursor.setActive(false);
    Platform::setThreadMessageHandler(nullptr);
    setTextLookup(nullptr);
    setGameIdLookup(nullptr);
    setFileOpener(nullptr);
}

std::shared_ptr<FileStream> EngineApplication::openFile(const utf8string& path) {
    return Kesh::openFile(fileSystem.get(), path);
}

void EngineApplication::run() {
    init();
    const bool started = running;
    if (started) mainLoop();
    // A start that stopped itself keeps the crash mark, so that the next
    // start runs windowed; a start ended by a stop signal is no crash.
    if (started || stopSignalled) writeShutdownFlag();
    close();
}

void EngineApplication::failStart(const utf8string& message) {
    if (!message.empty()) outputDebugText(message);
    exitCode = 1;
    running = false;
}

void EngineApplication::close() { shutdown(); }

namespace {

const char* const kDataFiles[] = {"install.dat", "main.dat", "main_en.dat"};

bool isFile(const std::string& path) {
    const Platform::DWORD attrs = Platform::GetFileAttributes(path);
    return attrs != Platform::INVALID_FILE_ATTRIBUTES && !(attrs & Platform::FILE_ATTRIBUTE_DIRECTORY);
}

// What makes the current folder a game folder of its own, though its
// application script is missing: the game there is meant, not another
// folder's. Empty when the folder shows none of it.
std::string gameFolderMark(const std::string& folder) {
    for (const char* mark : {"engine/core.lua", "resources.lua", "script/main.lua"})
        if (isFile(folder + "/" + mark)) return mark;
    return std::string();
}

}  // namespace

std::vector<std::string> EngineApplication::dataFolderCandidates() {
    std::string exePath = Platform::GetModuleFileName();
    size_t cut = exePath.find_last_of("\\/");
    std::string exeFolder = cut == std::string::npos ? std::string() : exePath.substr(0, cut);
    const std::string e = exeFolder.empty() ? std::string() : exeFolder + "/";
    return {Platform::GetCurrentDirectory(), exeFolder, e + "../../package", e + "../package",
            e + "package", e + "../../data", e + "../data", e + "data"};
}

namespace {

// The start builds tables that stay for the whole run: a collection cycle
// each time the script heap doubles would walk them again and again for
// little garbage. While this lives the heap grows to ten times what the
// last cycle left before the next one starts; then the usual pace returns,
// unless a script chose a pace of its own meanwhile.
class StartCollectionPace {
public:
    explicit StartCollectionPace(LuaState* state) : state_(state) {
        if (state_) before_ = state_->setCollectionPause(kStartPause);
    }
    ~StartCollectionPace() {
        if (!state_ || before_ <= 0) return;
        const int now = state_->setCollectionPause(before_);
        if (now > 0 && now != kStartPause) state_->setCollectionPause(now);
    }
    StartCollectionPace(const StartCollectionPace&) = delete;
    StartCollectionPace& operator=(const StartCollectionPace&) = delete;

private:
    static constexpr int kStartPause = 1000;  // percent of the heap the last cycle left
    LuaState* state_;
    int before_ = 0;
};

}  // namespace

void EngineApplication::init() {
    const StartCollectionPace pace(luaState.get());
    const std::string here = Platform::GetCurrentDirectory();
    bool found = false;
    bool ownGame = false;
    for (const char* name : kDataFiles) ownGame = ownGame || isFile(here + "/" + name);
    ownGame = ownGame || isFile(here + "/" + scriptName.bytes());
    const std::string mark = ownGame ? std::string() : gameFolderMark(here);
    if (!mark.empty()) {
        failStart("Error: the game folder " + utf8string(here) + " has '" + utf8string(mark) + "' but no '" +
                  scriptName + "', the application script that starts its game\n");
    } else {
        for (const char* name : kDataFiles) {
            if ((found = findDataFolder(name))) break;
        }
        if (!found) found = findDataFolder(scriptName);
        if (found) sayWhichGameRuns(here);
        if (!found) {
            std::string looked;
            for (const std::string& folder : dataFolderCandidates()) looked += (looked.empty() ? "" : ", ") + folder;
            failStart("Error: Couldn't find '" + scriptName + "' nor 'main.dat' (looked in " + utf8string(looked) +
                      ")\n");
        }
    }
    initLua();
    if (!running) return;
    runApplicationScript();
    if (!running) return;
    if (!Platform::options().observeFile.empty()) loadObserver(Platform::options().observeFile);
    if (!running) return;
    if (!taskManager) {
        // Without a task manager no frame can run: refuse to start rather
        // than run an application that can never draw or react.
        failStart("Error: '" + scriptName + "' has no \"TaskManager\" entry; the application cannot run frames\n");
        return;
    }
    startServices();
    if (!running) return;
    start();
    if (!running) return;
    taskManager->runNextFrameAtOnce();
    runFrame();
}

void EngineApplication::runFrame() {
    taskManager->stampClock();
    taskManager->update();
    Platform::onFrameEnd();
    if (observer.isFunction()) observer.call(LuaVar::fromNumber(luaState.get(), double(Platform::frameCount())));
}

void EngineApplication::sayWhichGameRuns(const std::string& here) const {
    // Started in a folder without a game, the program runs the one it found
    // near itself: said, so that nobody wonders whose game this is.
    std::error_code error;
    const fs::path found = fs::weakly_canonical(fs::path(dataFolder.bytes()), error);
    if (error || found == fs::weakly_canonical(fs::path(here), error)) return;
    const fs::path exeFolder = fs::path(Platform::GetModuleFileName()).parent_path();
    const fs::path relative = found.lexically_relative(fs::weakly_canonical(exeFolder, error));
    const std::string from = relative == "." ? std::string("the executable's own folder")
                                              : relative.string() + " from the executable's folder";
    outputDebugText("No game in the current folder " + utf8string(here) + ": running the game in " +
                    utf8string(found.string()) + " (" + utf8string(from) + ").\n");
}

bool EngineApplication::findDataFolder(const utf8string& fileName) {
    const std::string remembered = Platform::GetCurrentDirectory();
    for (const std::string& candidate : dataFolderCandidates()) {
        dataFolder = utf8string(candidate);
        Platform::SetCurrentDirectory(candidate);
        Platform::DWORD attrs = Platform::GetFileAttributes(fileName.bytes());
        if (attrs != Platform::INVALID_FILE_ATTRIBUTES && !(attrs & Platform::FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    Platform::SetCurrentDirectory(remembered);
    return false;
}

void EngineApplication::initLua() {
    LuaState* state = luaState.get();
    bindStartupFunctions();
    if (state && state->getInterpreter()) {
        for (const char* name : {"texts", "setups", "scenes", "dialogs", "blueprints"}) {
            LuaTableRef global = state->getGlobal(name);
            if (global.isNil()) global.setNewTable();
        }
    }
    if (state) state->runFile("branding/branding.lua", false, -1.0f);
    mountArchives();
    if (fileSystem && fileSystem->fileExists("engine/core.lua")) {
        if (state) state->runFile("engine/core.lua", true, 0.1f);
        objectFactory = std::make_shared<ObjectFactory>(state);
        registerFactories();
        // The game's shared script classes, when it has any.
        if (state) state->runFile("engine/engine_classes.lua", false, 0.2f);
        if (state) LuaObject::registerLua(state);
    } else {
        if (running) failStart("Error: the game folder has no 'engine/core.lua', the engine's boot script\n");
        running = false;
    }
}

void EngineApplication::mountArchives() {
    if (!fileSystem) return;
    const utf8string base = dataFolder.empty() ? utf8string() : dataFolder + "/";
    fileSystem->mount("work", dataFolder);
    fileSystem->mount("main.dat", base + "main%l.dat");
    fileSystem->mount("install.dat", base + "install%l.dat");
    fileSystem->mount("1.dat", base + "1%l.dat");
    // The folders named relative to the current folder (the data folder now)
    // are held by their full path: a file is opened while another folder is
    // current too (a resource loads in its own).
    const utf8string here = utf8string(Platform::GetCurrentDirectory()) + "/";
    if (!fileSystem->mount("loc1", base + "%L")) fileSystem->mount("loc1", here + "%L");
    fileSystem->mount("loc2", base + "localization/%L");
    if (!base.empty()) fileSystem->mount("loc3", here + "localization/%L");
}

void EngineApplication::setupEntry(const LuaVar& entry) {
    lua_State* L = entry.interpreter();
    if (!L || !entry.isTable()) {
        setupSubsystem(entry);
        return;
    }
    std::optional<LuaSafe::KeyReadRecorder> recorder;
    {
        LuaStackGuard guard(L);
        entry.pushOn(L);
        recorder.emplace(L, -1);
    }
    setupSubsystem(entry);
    std::set<std::string> read = recorder->keys();
    recorder.reset();
    // An entry that reads its name alone is one that takes no keys, or one
    // passed over and named already.
    read.erase("name");
    if (read.empty()) return;
    // A key a letter or two from one the entry read ("fille", "widht") is
    // a slip: the entry went on without it.
    for (auto it = entry.begin(); !it.atEnd(); ++it) {
        if (!it.key.isString()) continue;
        const std::string key = it.key.toString().bytes();
        if (key == "name" || read.count(key)) continue;
        const std::string meant = misspeltKey(key, read);
        if (meant.empty()) continue;
        outputDebugText(scriptName + ": the \"" + entry.get("name").toString() + "\" entry reads no \"" +
                        utf8string(key) + "\"; did you mean \"" + utf8string(meant) + "\"?\n");
    }
}

bool EngineApplication::runApplicationScript() {
    if (!luaState) return false;
    LuaVar list = luaState->runFile(scriptName, true, 9999.0f);
    if (!list.isTable()) return false;
    for (auto it = list.begin(); !it.atEnd(); ++it) {
        setupEntry(it.value);
        Platform::MSG msg;
        while (running && Platform::PeekMessage(&msg, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&msg);
            Platform::DispatchMessage(&msg);
        }
        if (!running) break;
    }
    appStartCursor.setActive(false);
    return true;
}

void EngineApplication::mainLoop() {
    while (running) {
        Platform::MSG msg;
        if (Platform::PeekMessage(&msg, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&msg);
            Platform::DispatchMessage(&msg);
            continue;
        }
        // Without a window to show, or while it is minimized, idle. The
        // pass still counts for a frame limit and an input file, so that a
        // run they drive ends and a restore in the file comes.
        if (!window || window->isMinimized() || window->isSuspended()) {
            Platform::onIdlePass();
            Platform::Sleep(40);
            continue;
        }
        runFrame();
    }
}

// Each member is emptied before the object it held goes (reset does so), so
// code run by that object's destructor finds the member already empty.
void EngineApplication::shutdown() {
    observer = LuaVar();
    if (sceneManager) {
        // Held for the calls: a scene's script may change the manager's
        // scenes while it hides.
        const SmartPtr<Scene> current = sceneManager->getActiveScene();
        const SmartPtr<Scene> next = sceneManager->getNextScene();
        if (current) current->hide();
        if (next) next->hide();
    }
    if (window) {
        window->destroyWindow();
        window->releaseCustomCursors();
        window.reset();
    }
    if (resourceManager) removeListener(resourceManager.get());
    dataManager.reset();
    playerManager.reset();
    resourceManager.reset();
    objectFactory.reset();
    if (renderer) renderer->releaseResources();
    particleManager.reset();
    taskManager.reset();
    // Listeners leave the application before they go.
    if (updateTask) removeListener(updateTask.get());
    if (settings) removeListener(settings.get());
    if (inputHandler) removeListener(inputHandler.get());
    if (sceneManager) removeListener(sceneManager.get());
    if (renderer) removeListener(renderer.get());
    renderTask.reset();
    updateTask.reset();
    purgeTask.reset();
    inputHandler.reset();
    soundManager.reset();
    settings.reset();
    cheatManager.reset();
    sceneManager.reset();
    animTree.reset();
    gameTree.reset();
    Random::global.reset();
    renderer.reset();
    if (luaState) {
        if (processEndsAfterRun)
            luaState->leaveToProcessEnd();
        else
            luaState->close();
        // The closed state object stays until the application goes, so that
        // script handles still held by a derived application's members are
        // released harmlessly (a closed state ignores them).
        retiredLuaState = std::move(luaState);
    }
}

void EngineApplication::dispatch(const Message& message) {
    MessageSender::dispatch(message);
    // After a resize, or a switch to or from full screen, every node's
    // scripted layout follows the new size.
    if ((message.id == MessageId::Resized || message.id == MessageId::FullScreenChanged) && gameTree) {
        // The nodes are gathered (and held) first: a script's layout may
        // change or empty the tree under a running walk.
        KeshVector<SmartPtr<GameNode>> nodes;
        GameNode::findNodeIf(gameTree.get(), [&nodes](GameNode* node) {
            nodes.pushBack(SmartPtr<GameNode>(node));
            return 0;
        });
        for (const SmartPtr<GameNode>& node : nodes) {
            if (!node->isObsolete()) node->layout();
        }
    }
}

}  // namespace Kesh
