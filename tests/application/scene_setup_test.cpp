// The scene manager in the application: its entry and the frame order of the
// wired services, cheats that act on the current scene, the script function
// that opens a named animation in a scene, and the shutdown that hides the
// scenes and lets the renderer give up its device memory first.

#include "application/startup_fixture.h"

#include "graphics/device_objects.h"
#include "graphics/renderer.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_group.h"
#include "nodes/cheat_manager.h"
#include "nodes/task_manager.h"
#include "scenes/dialog.h"
#include "scenes/layer.h"
#include "scenes/scene_manager.h"
#include "window/game_window.h"
#include "window/input_messages.h"

namespace {

using Kesh::Scene;
using Kesh::SceneState;
using Kesh::SmartPtr;

// Scenes of the game: two plain ones and a transition, and a dialog.
const char* const kBlueprints =
    "scenes = { menu = { class = 'Scene' }, game = { class = 'Scene' },\n"
    "           fade = { class = 'SceneTransition' } }\n"
    "dialogs = { options = { class = 'Dialog' } }\n";

class SceneSetupTest : public StartupTest::StartupFixture {
protected:
    // An application with scenes; extra entries go before the task manager.
    Kesh::EngineApplication& startWithScenes(const std::string& extra = "") {
        writeData("script/blueprints.lua", kBlueprints);
        return start(
            "return { { name = 'GameTree' }, { name = 'AnimTree' },"
            "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } },"
            "  { name = 'GameWindow', width = 320, height = 240, fullScreen = false }, { name = 'InputHandler' },"
            "  { name = 'SceneManager' }, { name = 'activateScene', scene = 'menu' }, " +
            extra + " { name = 'TaskManager' } }");
    }
    Kesh::SceneManager& scenes() { return *app().getSceneManager(); }
    std::vector<std::string> taskNames() {
        std::vector<std::string> names;
        for (const auto& task : app().getTaskManager()->getTasks()) names.push_back(task->getName().bytes());
        return names;
    }
    // One key press straight to the cheat manager.
    void press(const std::string& letters) {
        for (char c : letters) {
            Kesh::KeyboardMessageData key(static_cast<unsigned char>(c), 0, false, 0, 0);
            app().getCheatManager()->onKeyDown(&key);
        }
    }
};

TEST_F(SceneSetupTest, EveryServiceJoinsTheFrameInItsOrder) {
    startWithScenes(
        "{ name = 'Renderer' }, { name = 'SoundManager' }, { name = 'PlayerManager' }, { name = 'SettingsManager' },");
    ASSERT_TRUE(app().isRunning());
    EXPECT_EQ(taskNames(), (std::vector<std::string>{"SceneManager", "InputHandler", "UpdateTask", "RenderTask",
                                                     "SoundManager", "PurgeTask", "PlayerManager"}));
    // The start-up frame made the activated scene current.
    ASSERT_TRUE(scenes().getCurrentScene());
    EXPECT_EQ(scenes().getCurrentScene()->getName().bytes(), "menu");
    EXPECT_EQ(scenes().getCurrentScene()->getState(), SceneState::Active);
    // The engine's classes, those of the renderer and of the scene manager
    // included, are known by name.
    EXPECT_EQ(runLua("local n = Kesh.getCppClassNames()\n"
                     "return tostring(n.Sprite and n.AnimTree and n.Image and n.Font and n.Scene and n.Dialog and "
                     "n.SceneTransition and n.Layer and n.ModifierNumberSpinner and n.Sound)"),
              "true");
    // The manager and the renderer listen to the application.
    EXPECT_TRUE(app().hasListener(app().getSceneManager().get()));
    EXPECT_TRUE(app().hasListener(app().getRenderer().get()));
}

TEST_F(SceneSetupTest, CheatsActOnTheCurrentSceneOrItsOpenDialog) {
    startWithScenes("{ name = 'CheatManager' },");
    ASSERT_TRUE(app().getCheatManager());
    runLua(
        "hits = {}\n"
        "local function record(tag) return function(target, value, text)\n"
        "  table.insert(hits, tag .. ':' .. tostring(target and target:getName())) return true end end\n"
        "options = scene:createDialog('options'); scene:openDialog(options)\n"
        "hidden = scene:createDialog('options')\n"
        "Kesh.addCheat{ code = 'free', action = record('free') }\n"
        "Kesh.addCheat{ code = 'own', owner = scene, action = record('own') }\n"
        "Kesh.addCheat{ code = 'dlg', owner = options, action = record('dlg') }\n"
        "Kesh.addCheat{ code = 'other', owner = Kesh.createScene('game'), action = record('other') }\n"
        "Kesh.addCheat{ code = 'deaf', owner = hidden, action = record('deaf') }\n");
    ASSERT_EQ(runLua("return scene:getName()"), "menu");
    // A listed dialog that takes no input cannot be the target.
    Kesh::Dialog* deaf = nullptr;
    ASSERT_TRUE(lua().getGlobals().get("hidden").getCppObject(deaf) && deaf);
    deaf->switchInputOff();
    // Each cheat in cheat mode: a typed code runs its action, which gets the
    // scene, or the open dialog that owns it; an owner elsewhere makes the
    // cheat not valid here.
    for (const char* code : {"free", "own", "dlg", "other", "deaf"}) {
        app().getCheatManager()->toggleCheatMode();
        press(code);
        EXPECT_EQ(app().getCheatManager()->getMode(), Kesh::CheatManager::Off) << code;
    }
    EXPECT_EQ(runLua("return table.concat(hits, ' ')"), "free:menu own:menu dlg:options");
    EXPECT_EQ(app().getCheatManager()->getFeedback().bytes(), "Cheat \"deaf\" not valid here.");

    // While a transition runs, cheats act on the scene it leads to.
    runLua("Kesh.setTransition('fade'); Kesh.gotoScene('game')");
    app().getTaskManager()->runTasks(16);
    ASSERT_TRUE(scenes().getTransition());
    ASSERT_EQ(scenes().getActiveScene(), scenes().getTransition());
    app().getCheatManager()->toggleCheatMode();
    press("free");
    EXPECT_EQ(runLua("return hits[4]"), "free:game");
}

TEST_F(SceneSetupTest, NamedAnimationsOfAScene) {
    startWithScenes();
    runLua(
        "game = Kesh.createScene('game')\n"
        "a = Kesh.anim.animation('walk')\n"
        "b = Kesh.anim.animation(game)\n"
        "c = Kesh.anim.animation({ game, 'jump' })\n"
        "d = Kesh.anim.animation({ nil, 'spin' })\n");
    Scene* menu = scenes().findScene("menu");
    Scene* game = scenes().findScene("game");
    ASSERT_TRUE(menu && game);
    // The groups hang below the scene's own root: they run while the scene
    // is active and pause with it.
    auto group = [&](const char* global) {
        Kesh::Modifier* m = nullptr;
        lua().getGlobals().get(global).getCppObject(m);
        return m;
    };
    struct Case {
        const char* global;
        Scene* scene;
        const char* name;
    };
    for (const Case& c : {Case{"a", menu, "walk"}, Case{"b", game, ""}, Case{"c", game, "jump"}, Case{"d", menu, "spin"}}) {
        SCOPED_TRACE(c.global);
        Kesh::Modifier* m = group(c.global);
        ASSERT_TRUE(m);
        EXPECT_TRUE(dynamic_cast<Kesh::ModifierGroup*>(m));
        EXPECT_EQ(m->getName().bytes(), c.name);
        EXPECT_EQ(m->getParent().get(), c.scene->getModifierRoot().get());
    }
    EXPECT_EQ(Kesh::newSceneAnimation("native")->getParent().get(), menu->getModifierRoot().get());
    EXPECT_EQ(runLua("return tostring(Kesh.anim.get('jump') == c)"), "true");
    // Without a current scene there is nothing to animate.
    start("return { { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' } }");
    EXPECT_EQ(runLua("return tostring(Kesh.anim.animation('walk'))"), "nil");
    EXPECT_FALSE(Kesh::newSceneAnimation("walk"));
}

TEST_F(SceneSetupTest, ARepeatedEntryKeepsTheScriptFunctions) {
    writeData("script/blueprints.lua", kBlueprints);
    start(
        "return { { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'Lua', files = { { file = "
        "'script/blueprints.lua' } } }, { name = 'SceneManager' }, { name = 'SceneManager' },"
        "  { name = 'activateScene', scene = 'game' }, { name = 'TaskManager' } }");
    EXPECT_EQ(runLua("return tostring(Kesh.getScene('game') == scene) .. type(Kesh.anim.animation('x'))"),
              "truetable");
}

TEST_F(SceneSetupTest, ShutdownHidesTheScenesAndReleasesDeviceMemoryFirst) {
    startWithScenes("{ name = 'Renderer' },");
    runLua("Kesh.createScene('game'); Kesh.gotoScene('game')");
    SmartPtr<Scene> current(scenes().getActiveScene());
    SmartPtr<Scene> next(scenes().getNextScene());
    ASSERT_TRUE(current && next);
    ASSERT_EQ(current->getState(), SceneState::Active);
    auto texture = app().getRenderer()->createTexture("held", 0, 8, 8, 0, false, true);
    auto* deviceTexture = dynamic_cast<Kesh::ImageDataD3D*>(texture.get());
    ASSERT_TRUE(deviceTexture && deviceTexture->getDeviceTexture());

    app().shutdown();
    EXPECT_EQ(current->getState(), SceneState::Hidden);
    EXPECT_FALSE(deviceTexture->getDeviceTexture()) << "device memory went before the renderer";
    EXPECT_FALSE(app().getSceneManager());
}

TEST_F(SceneSetupTest, AResourceListAfterTheRendererRefitsTheWindow) {
    // The window's aspect limits come after it is made; the resource list
    // entry's refit applies them (a 2:1 window keeps 2:1 units).
    writeData("res/list.lua", "resourceList = { builtForWidth = 600 }");
    const std::string window = "{ name = 'GameWindow', width = 600, height = 300, maxAspectRatio = 2, fullScreen = false },";
    start("return { " + window + " { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' } }");
    const float before = app().getWindow()->getUnitHeight();
    start("return { " + window + " { name = 'Renderer' }, { name = 'ResourceManager', compiledFile = 'res/list.lua' },"
          " { name = 'TaskManager' } }");
    EXPECT_FLOAT_EQ(app().getWindow()->getUnitWidth(), 600.0f);
    EXPECT_FLOAT_EQ(app().getWindow()->getUnitHeight(), 300.0f);
    EXPECT_GT(before, 300.0f) << "without a renderer the window is not refitted";
}

// An application whose own registry makes "Layer" a plain node.
class OwnLayerApp : public StartupTest::TestApp {
public:
    using TestApp::TestApp;
    void registerFactories() override {
        TestApp::registerFactories();
        objectFactory->registerNode<Kesh::GameNode>("Layer");
    }
};

class OwnLayerSetupTest : public StartupTest::StartupFixtureFor<OwnLayerApp> {};

TEST_F(OwnLayerSetupTest, TheTreeAndSceneEntriesMakeTheEnginesOwnObjects) {
    start("return { { name = 'GameTree' }, { name = 'AnimTree' },"
          "  { name = 'Lua' }, { name = 'SceneManager' }, { name = 'TaskManager' } }");
    // The tree is made from a setup of its own, not from the entry.
    ASSERT_TRUE(app().getAnimTree());
    EXPECT_EQ(app().getAnimTree()->getName().bytes(), "Animation Tree");
    // The scene manager's entry registers the engine's layer once more.
    SmartPtr<Kesh::GameNode> layer = app().getObjectFactory()->create("Layer", lua().newTable());
    EXPECT_TRUE(dynamic_cast<Kesh::Layer*>(layer.get()));
}

}  // namespace
