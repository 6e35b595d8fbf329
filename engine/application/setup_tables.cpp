// The application script's setup tables: each entry creates or configures
// one service, in the script's order; startServices then wires them.

#include "application/engine_application.h"

#include <algorithm>
#include <cmath>

#include "application/game_settings.h"
#include "application/hardware_check.h"
#include "application/player_manager.h"
#include "files/archive.h"
#include "files/data_manager.h"
#include "files/paths.h"
#include "core/debug_output.h"
#include "script/lua_state.h"
#include "geometry/random.h"
#include "graphics/renderer_d3d.h"
#include "audio/sound_kit.h"
#include "media/sound/sound_manager.h"
#include "platform/platform.h"
#include "media/particles/particle_graphics.h"
#include "media/particles/particle_manager.h"
#include "platform/win32.h"
#include "resources/image_resource.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"
#include "window/game_window.h"
#include "nodes/cheat_manager.h"
#include "script/object_factory.h"
#include "modifiers/anim_tree.h"
#include "nodes/frame_tasks.h"
#include "nodes/game_tree.h"
#include "nodes/input_handler.h"
#include "nodes/task_manager.h"
#include "scenes/layer.h"
#include "scenes/scene_manager.h"

namespace Kesh {

namespace {

// Entries that name a service this engine does not have: accepted, ignored.
bool isIgnoredEntry(const utf8string& name) {
    for (const char* ignored : {"AppStartCursor", "DownloadManager", "DebugMenu", "ComponentMover", "Log",
                                "PhysicsManager", "iCloud", "DataGatherer"}) {
        if (name == ignored) return true;
    }
    return false;
}

}  // namespace

void EngineApplication::setupSubsystem(const LuaVar& setup) {
    const utf8string name = setup.get("name").toString();
    if (isIgnoredEntry(name)) return;
    if (name == "Application") {
        gameId = setup.get("gameId").toString();
        if (luaState) {
            luaState->getGlobal("language") = setup.get("language");
            LuaVar version = setup.get("gameVersion");
            if (version.isString()) luaState->getGlobal("gameVersion") = version;
        }
    } else if (name == "CheckInstance") {
        if (checkSingleInstance()) running = false;
    } else if (name == "GameTree") {
        gameTree = new GameTree(luaState.get());
    } else if (name == "AnimTree") {
        createAnimTree();
    } else if (name == "InputHandler") {
        inputHandler = std::make_shared<InputHandler>(window, gameTree.get());
    } else if (name == "GameWindow") {
        applyGameWindowSetup(setup);
    } else if (name == "Random") {
        int64_t seed = Platform::randomSeed(Platform::options());
        LuaVar seedTable = setup.get("seed");
        if (seedTable.isTrue()) {
            LuaVar value = seedTable.get("value");
            // Truncated toward zero; a value beyond 64 bits (or not a
            // number at all) seeds with 0 rather than overflow the cast.
            const double number = value.isNumber() ? value.toNumber() : 0.0;
            seed = std::fabs(number) < 9.2e18 ? static_cast<int64_t>(number) : 0;
        }
        Random::global = std::make_shared<Random>(seed);
    } else if (name == "SettingsManager") {
        createGameSettings(setup);
        if (settings) settings->init();
        if (luaState && settings) luaState->getEngineTable()["settings"] = settings->getTable();
    } else if (name == "RunScripts") {
        if (resourceManager) resourceManager->runScripts();
    } else if (name == "PlayerManager") {
        createPlayerManager(setup);
    } else if (name == "CheatManager") {
        // Cheats act on the scene manager's current scene (or one of its
        // open dialogs); without a scene manager they get no target.
        cheatManager = std::make_shared<CheatManager>(inputHandler, sceneManager);
        CheatManager::registerLua(luaState.get(), cheatManager);
    } else if (name == "HardwareCheck") {
        // The check shows its own message; a failure ends the start-up.
        HardwareCheck check(luaState.get());
        if (!check.check(setup.get("usingBuffering").isTrue())) failStart(utf8string());
    } else if (name == "TaskManager") {
        createTaskManager(setup);
    } else if (name == "Lua") {
        createDataManager(setup);
        LuaVar files = setup.get("files");
        for (auto it = files.begin(); !it.atEnd(); ++it) {
            const LuaVar& entry = it.value;
            const utf8string file = fileOfLuaEntry(entry, it.key);
            if (file.empty()) continue;
            float priority = entry.get("reloadable") == false ? -1.0f : 9999.0f;
            float prio = 0.0f;
            if (entry.getFloat("prio", prio)) priority = prio;
            const bool flag = !entry.get("optional").isTrue();
            if (luaState) luaState->runFile(file, flag, priority);
        }
    } else if (name == "ResourceManager") {
        applyResourceManagerSetup(setup);
    } else if (name == "SoundManager") {
        createSoundManager();
        registerSoundFactories();
    } else if (name == "Renderer") {
        applyRendererSetup(setup);
    } else if (name == "ParticleManager") {
        // The entry's table is not read. The device draws through the
        // application's renderer once it has started; textures asked for
        // before then are not made, and such particles draw in their colours.
        particleManager = std::make_shared<ParticleManager>(this);
        particleManager->create(std::make_shared<ParticleGraphicsRenderer>(this));
    } else if (name == "SceneManager") {
        createSceneManager();
    } else if (name == "activateScene") {
        activateScene(setup.get("scene").toString());
    } else {
        // Passed over, but never silently: a misspelt service would
        // otherwise show only as a later, puzzling failure.
        const utf8string what = name.empty() ? utf8string("An entry without a \"name\"") : "Unknown entry \"" + name + "\"";
        outputDebugText(what + " in " + scriptName + " is passed over.\n");
    }
}

utf8string EngineApplication::fileOfLuaEntry(const LuaVar& entry, const LuaVar& index) const {
    // A key misspelt would otherwise run the file "" ("cannot open the
    // file" of no name) or lose its option without a word.
    static const char* const kKeys[] = {"file", "optional", "reloadable", "prio"};
    std::string strays;
    if (entry.isTable())
        for (auto it = entry.begin(); !it.atEnd(); ++it) {
            const std::string key = it.key.isString() ? it.key.toString().bytes() : std::string();
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                strays += (strays.empty() ? "" : ", ") + (key.empty() ? "[" + it.key.toString().bytes() + "]" : "\"" + key + "\"");
        }
    const LuaVar file = entry.get("file");
    if (file.isString() && strays.empty()) return file.toString();
    utf8string line = scriptName + ": the \"Lua\" entry's files[" + index.toString() + "]";
    if (!entry.isTable())
        line += " is no table";
    else if (!file.isString())
        line += " names no \"file\"";
    else
        line += " (\"" + file.toString() + "\")";
    if (!strays.empty()) line += (file.isString() ? " reads no " : " and reads no ") + utf8string(strays);
    line += ": a file entry is a table of \"file\" (the script's name), \"optional\", \"reloadable\" and \"prio\"";
    outputDebugText(line + (file.isString() ? ".\n" : "; it is passed over.\n"));
    return file.isString() ? file.toString() : utf8string();
}

void EngineApplication::createSceneManager() {
    // A repeated entry: the earlier manager goes first, so that its leaving
    // does not take the script functions the new one binds.
    sceneManager.reset();
    sceneManager = std::make_shared<SceneManager>(gameTree, animTree, luaState.get(), dataManager.get(),
                                                  objectFactory.get());
    if (!objectFactory) return;
    SceneManager* manager = sceneManager.get();
    objectFactory->registerNode<Dialog>("Dialog", [manager] { return new Dialog(manager); });
    objectFactory->registerNode<Scene>("Scene", [manager] { return new Scene(manager); });
    objectFactory->registerNode<SceneTransition>("SceneTransition", [manager] { return new SceneTransition(manager); });
    objectFactory->registerNode<Layer>("Layer");
}

void EngineApplication::activateScene(const utf8string& name) {
    if (!sceneManager) return;
    if (!sceneManager->findScene(name)) sceneManager->createScene(name, utf8string());
    sceneManager->setNextSceneByName(name);
}

void EngineApplication::applyResourceManagerSetup(const LuaVar& setup) {
    createResourceManager(setup);
    if (!resourceManager) return;
    LuaState* state = luaState.get();
    auto loadable = [state](const utf8string& file, bool report = false) {
        return state && state->isValidScriptFile(file, report);
    };
    auto fallback = [](const utf8string& file) { return getPathWithoutExtension(file) + ".v1.lua"; };

    utf8string compiled;
    setup.getString("compiledFile", compiled);
    if (!compiled.empty()) {
        if (loadable(compiled))
            resourceManager->addResourceListFile(compiled);
        else if (loadable(fallback(compiled)))
            resourceManager->addResourceListFile(fallback(compiled));
        else
            loadable(compiled, true);  // says why the list is left out
    }
    utf8string localized;
    setup.getString("localizedCompiledFile", localized);
    if (!localized.empty()) {
        if (fileSystem && fileSystem->fileExists(localized))
            resourceManager->addResourceListFile(localized);
        else if (loadable(fallback(localized)))
            resourceManager->addResourceListFile(fallback(localized));
    }
    const utf8string file = setup.get("file").toString();
    if (fileSystem && fileSystem->fileExists(file))
        resourceManager->addResourceListFile(file);
    else if (!file.empty())
        outputDebugText("Resource list \"" + file + "\" not found.\n");
    resourceManager->loadResourceList();
    // The lists may have changed the design size: with a window and a
    // renderer the window's sizes and units follow it.
    if (window && renderer) {
        if (auto* systemWindow = dynamic_cast<GameWindowEx*>(window.get())) systemWindow->recomputeSizes();
    }
}

void EngineApplication::applyRendererSetup(const LuaVar& setup) {
    if (luaState) Renderer::registerLuaClass(luaState.get());
    renderer = std::make_shared<RendererD3D>(this);
    renderer->setup(setup);
    const int error = renderer->init();
    if (error == RendererErrorNone) {
        registerImageFactories();
        return;
    }
    // Start-up stops: the player is told why.
    const utf8string text = Renderer::getErrorText(error) + " [" + utf8string(std::to_string(error)) + "].";
    showMessageBox(text, "Graphics initialization failed", Platform::MB_OK);
    renderer.reset();
    failStart(utf8string());
}

void EngineApplication::registerImageFactories() {
    if (!objectFactory) return;
    Renderer* drawing = renderer.get();
    objectFactory->registerSharedFactory("Image", std::make_shared<ResourceFactory<ImageResource>>(
                                                      "ImageResource", [drawing] { return new ImageResource(drawing); }));
    objectFactory->registerSharedFactory("Font", std::make_shared<ResourceFactory<FontResource>>(
                                                     "FontResource", [drawing] { return new FontResource(drawing); }));
}

void EngineApplication::createSoundManager() {
    // A run asked to be headless mixes into memory; any other run plays on
    // the default audio device when there is one. Without one the manager
    // runs silent: the game never fails to start for want of sound.
    SoundKit::instance().setOutput(Platform::options().headless ? SoundKit::Output::Loopback : SoundKit::Output::Device);
    soundManager = std::make_shared<SoundManager>(luaState.get());
    applySoundVolumes();
}

void EngineApplication::applySoundVolumes() {
    if (!soundManager || !settings) return;
    soundManager->setMusicVolume(settings->musicVolume());
    soundManager->setSoundVolume(settings->soundVolume());
}

void EngineApplication::registerSoundFactories() {
    if (!objectFactory) return;
    objectFactory->registerSharedFactory("Stream", std::make_shared<ResourceFactory<StreamingAudioResource>>(
                                                       "StreamingAudioResource", [] { return new StreamingAudioResource(); }));
    objectFactory->registerSharedFactory(
        "Sound", std::make_shared<ResourceFactory<SoundResource>>("SoundResource", [] { return new SoundResource(); }));
}

void EngineApplication::createTaskManager(const LuaVar& setup) {
    taskManager = std::make_shared<TaskManagerTimed>();
    LuaVar maxFps = setup.get("maxFps");
    if (maxFps.isTrue()) taskManager->setMaxFps(maxFps.toInt());
}

void EngineApplication::createAnimTree() {
    if (!objectFactory || !luaState) return;
    // Made from a setup table of its own: the entry's fields (its "name"
    // above all) are not the tree's, which keeps its name "Animation Tree".
    animTree = std::dynamic_pointer_cast<AnimTree>(objectFactory->createShared("AnimTree", luaState->newTable()));
    if (!animTree) return;
    animTree->setRootRecursive(animTree);
    if (luaState && luaState->getInterpreter()) luaState->getEngineTable()["animTree"] = animTree->getLuaTable();
}

void EngineApplication::onNodeDestroyed(GameNode* node) {
    if (animTree) animTree->removeModifiersOf(node);
}

void EngineApplication::createDataManager(const LuaVar&) {
    dataManager = std::make_shared<DataManager>(objectFactory.get(), luaState.get());
}

void EngineApplication::createPlayerManager(const LuaVar&) {
    if (!luaState) return;
    playerManager = std::make_shared<PlayerManager>(luaState.get());
    playerManager->load();
}

void EngineApplication::createResourceManager(const LuaVar& setup) {
    resourceManager = std::make_shared<ResourceManager>(this);
    LuaVar sku = setup.get("sku");
    if (sku.isString()) resourceManager->setSku(sku.toString());
}

void EngineApplication::createGameSettings(const LuaVar&) {
    if (luaState) settings = std::make_shared<GameSettings>(luaState.get());
}

bool EngineApplication::settingsFullScreen(bool fallback) const {
    return settings ? settings->startFullscreen(fallback) : fallback;
}

void EngineApplication::startServices() {
    // Tasks run every frame in the order they are added here: scene
    // manager, input, update, (render,) sound, purge, player manager.
    if (sceneManager) {
        if (taskManager) taskManager->addTaskAndLink(sceneManager);
        addListener(sceneManager.get());
    }
    if (inputHandler) {
        if (taskManager) taskManager->addTaskAndLink(inputHandler);
        addListener(inputHandler.get());
    }
    updateTask = std::make_shared<TaskTickUpdate>(gameTree, animTree);
    purgeTask = std::make_shared<TaskPurge>(gameTree, animTree);
    if (taskManager) taskManager->addTaskAndLink(updateTask);
    addListener(updateTask.get());
    if (renderer) {
        renderTask = std::make_shared<TaskRender>(gameTree, renderer.get());
        if (taskManager) taskManager->addTaskAndLink(renderTask);
    }
    if (soundManager) {
        if (taskManager) taskManager->addTaskAndLink(soundManager);
        addListener(soundManager.get());
    }
    purgeTask->setRenderer(renderer.get());
    if (taskManager) taskManager->addTaskAndLink(purgeTask);
    if (taskManager && playerManager) taskManager->addTaskAndLink(playerManager);
    if (renderer) addListener(renderer.get());
    if (settings) {
        if (window) window->setCustomCursorsEnabled(settings->getBool("customcursors"));
        addListener(settings.get());
    }
    if (window) window->reapplyFullScreen(fullScreen);
    if (resourceManager) addListener(resourceManager.get());
    applySoundVolumes();
    bindServiceFunctions();
    onServicesStarted();
}

void EngineApplication::writeShutdownFlag() {
    if (!settings) return;
    settings->setBool("shutdowncorrect", true);
    if (!settings->save())
        outputDebugText("Error: the normal end of this run could not be noted in " + registryFilePath() +
                        "; the next start takes it for one that did not end normally and runs in a window.\n");
}

}  // namespace Kesh
