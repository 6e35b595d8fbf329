// The game's application: its Lua globals and engine-table functions, the
// first profile, the default volumes, the scene "splash", the quit question
// and its deadline, and a shutdown that may run more than once.

#include <set>

#include "application/game_settings.h"
#include "application/player_manager.h"
#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "game/scenes/splash_scene.h"
#include "modifiers/anim_tree.h"
#include "scenes/scene_manager.h"
#include "support/test_support.h"

namespace {

namespace Platform = Kesh::Platform;

// Profiles, scenes and a splash scene of the engine's class, and a
// question dialog for the quit request.
const char* const kAppGame =
    "return { { name = 'Application', gameId = 'GameAppTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";
// Blueprints that SetUp writes before any start. They define a plain splash scene, a game scene, a
// room scene of another class, a transition for scene changes, a yes/no dialog whose button_yes
// the quit tests press, and the two texts the quit question shows. A test that needs other
// blueprints overwrites the file before its own start.
const char* const kAppBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.game = { class = 'Scene' }\n"
    "scenes.room = { class = 'SceneEx' }\n"
    "scenes.fade = { class = 'SceneTransition' }\n"
    "dialogs.yes_no = { class = 'YesNoDialog', components = { { class = 'Button', name = 'button_yes' } } }\n"
    "texts.QUESTION_QUIT = 'Quit the game?'\n"
    "texts.QUIT_HEADER = 'Quit'\n";

// Each test starts the application with a Lua list of service entries through start(). stop() and
// startAgain() let one test run several starts in the same fixture.
class GameAppTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        // Written after the base SetUp and before any start, so every start reads these blueprints
        // unless a test replaces the file first.
        writeData("script/blueprints.lua", kAppBlueprints);
    }
    void TearDown() override {
        // Turns the virtual clock off before the base teardown, so a test that turned it on does
        // not leave the clock frozen.
        Platform::setVirtualClock(false);
        StartupFixtureFor::TearDown();
    }
    // Makes the scene of the blueprint current, as the scene manager's
    // next update does.
    Kesh::Scene* makeCurrent(const char* blueprint) {
        Kesh::SceneManager& scenes = *app().getSceneManager();
        // The scene gets an empty name.
        Kesh::Scene* scene = scenes.createScene(blueprint, Kesh::utf8string());
        scenes.setNextScene(scene);
        // An update with zero elapsed time performs the pending switch. The caller checks the
        // returned current scene for null.
        scenes.update(0);
        return scenes.getCurrentScene();
    }
    std::string debugText() {
        // Joins the recorded debug lines with no separator, so a search for a quoted name finds it
        // in any line.
        std::string all;
        for (const auto& line : Platform::debugOutputRecord()) all += line;
        return all;
    }
};

TEST_F(GameAppTest, StartDefinesTheGamesLuaAndAsksForTheSplash) {
    start(kAppGame);
    ASSERT_TRUE(app().isRunning()) << debugText();
    EXPECT_EQ(app().getExitCode(), 0);
    EXPECT_EQ(runLua("return tostring(isWindows) .. ',' .. tostring(isWin32)"), "true,true");
    for (const char* name : {"showQuitMessage", "getMouseCursorPos", "getShiftFiles", "isSkipping",
                             "stopSkippingStoryAnimations"})
        EXPECT_EQ(runLua(std::string("return type(Kesh.") + name + ")"), "function") << name;
    // The start's first frame has made it current.
    Kesh::Scene* shown = app().getSceneManager()->getCurrentScene();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getName(), "splash");
}

TEST_F(GameAppTest, AFirstStartMakesTheProfileBrisenneAndALaterStartNone) {
    start(kAppGame);
    Kesh::PlayerManager& players = *app().getPlayerManager();
    // A fresh save folder holds no profile, so the start creates exactly one. It is named
    // Brisenne, made current, is a Player and is saved to the players file.
    ASSERT_EQ(players.players.size(), 1);
    EXPECT_EQ(players.players[0]->getName(), "Brisenne");
    EXPECT_EQ(players.current, players.players[0]);
    EXPECT_TRUE(std::dynamic_pointer_cast<Player>(players.current));
    EXPECT_TRUE(exists(players.getPlayersFilePath().bytes()));

    // The second start loads the saved profile instead of making another. ensurePlayer with a
    // different name then adds none, because a profile already exists.
    startAgain();
    EXPECT_EQ(app().getPlayerManager()->players.size(), 1);
    app().ensurePlayer("Florence");
    EXPECT_EQ(app().getPlayerManager()->players.size(), 1) << "a profile exists";
}

TEST_F(GameAppTest, AFirstStartSavesTheNewProfileOnce) {
    StartupTest::FolderEvents events(saveDir("GameAppTest"));
    ASSERT_TRUE(events.watching());
    start(kAppGame);
    // Each file is written to a .tmp and then replaced, the registry before the players file, once
    // each. A second save of either file would add events and fail the comparison.
    const std::vector<std::string> expected = {"create registry.lua.tmp", "replace registry.lua",
                                               "create players.dtt.tmp", "replace players.dtt"};
    EXPECT_EQ(events.take(), expected);
    EXPECT_EQ(evalSaved(app().getPlayerManager()->getPlayersFilePath().bytes(),
                        "playerManager.currentPlayer .. ' ' .. #playerManager.players"),
              "Brisenne 1");
}

TEST_F(GameAppTest, WithoutASplashBlueprintTheStartFails) {
    // An empty blueprints file leaves no splash blueprint for the start to show.
    writeData("script/blueprints.lua", "");
    start(kAppGame);
    EXPECT_FALSE(app().isRunning());
    EXPECT_EQ(app().getExitCode(), 1);
    // The failing start's debug output names the missing scene in quotes.
    EXPECT_NE(debugText().find("\"splash\""), std::string::npos) << debugText();
}

TEST_F(GameAppTest, TheDefaultVolumesComeFromLuaGlobals) {
    struct Case {
        const char* globals;
        float music, sound;
    };
    // Numbers are taken as they are, a numeric string converts (here to 0.75), a table gives 0,
    // and missing globals give 0 for both volumes.
    const Case cases[] = {
        {"defaultMusicVolume = 0.25 defaultSoundVolume = 0.5", 0.25f, 0.5f},
        {"defaultMusicVolume = '0.75' defaultSoundVolume = {}", 0.75f, 0.0f},
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.globals);
        // A fresh saved-data folder each time: saved settings would win.
        stop();
        // Removing xdg_ after stop drops the settings the previous case saved, which would
        // otherwise override the globals.
        std::filesystem::remove_all(xdg_);
        // The globals are set before the return, so they exist when the SettingsManager entry is
        // read.
        start(std::string(c.globals) + "\nreturn { { name = 'SettingsManager' }, { name = 'TaskManager' } }");
        ASSERT_TRUE(app().getSettings());
        EXPECT_FLOAT_EQ(app().getSettings()->musicVolume(), c.music);
        EXPECT_FLOAT_EQ(app().getSettings()->soundVolume(), c.sound);
    }
}

TEST_F(GameAppTest, TheStorySkipFlagFromNativeCodeAndLua) {
    start(kAppGame);
    EXPECT_EQ(runLua("return tostring(Kesh.isSkipping())"), "false");
    EXPECT_FALSE(app().setSkipping(true));
    EXPECT_EQ(runLua("return tostring(Kesh.isSkipping())"), "true");
    // Clearing the flag from Lua is visible to the native isSkipping.
    runLua("Kesh.stopSkippingStoryAnimations()");
    EXPECT_FALSE(app().isSkipping());
    EXPECT_FALSE(app().setSkipping(true));
    EXPECT_TRUE(app().setSkipping(false));
}

// The end of a story (script/story_animations.lua) stops the story skip
// with a step of the scene's animations that runs once: a later skip keeps
// its flag.
TEST_F(GameAppTest, AStorysEndStopsTheSkipOnceAndNotAgain) {
    start(kAppGame);
    ASSERT_NE(makeCurrent("game"), nullptr);
    // The script's task system is a plain table here.
    runLua("storyTasks = {} level = { endStory = function() end } classOf = getClass "
           "getClass = function(name) return name == 'TaskSystem' and storyTasks or classOf(name) end");
    runLua(KeshTest::readFile(KeshTest::sourceDir() + "/data/script/story_animations.lua"));
    runLua("getClass = classOf");
    // The second value of pcall is nil only when onAnimationFinished ran without error for a story
    // end.
    EXPECT_EQ(runLua("local ok, e = pcall(storyTasks.onAnimationFinished, storyTasks, { story = true }) "
                     "return tostring(e)"),
              "nil");
    app().setSkipping(true);
    // One 16 ms pass runs the queued step, which clears the skip.
    app().getAnimTree()->runPass(16);
    EXPECT_FALSE(app().isSkipping()) << "the story's end stops the skip";
    app().setSkipping(true);
    // Three more passes with the skip set again: the step has run once already and does not clear
    // it.
    for (int frame = 0; frame < 3; ++frame) app().getAnimTree()->runPass(16);
    EXPECT_TRUE(app().isSkipping()) << "a later skip keeps its flag";
}

TEST_F(GameAppTest, ShiftFilesMatchTheirNamesByPrefix) {
    // Ep1_big.lua differs only in case, and ep10.lua starts with "ep1" without an underscore.
    for (const char* name : {"ep1_day.lua", "ep1_night.lua", "ep10.lua", "ep2.lua", "Ep1_big.lua"})
        writeData(std::string("script/rooms/") + name, "");
    start(kAppGame);
    struct Case {
        const char* prefix;
        std::set<std::string> names;
    };
    // Matching is a case-sensitive prefix of the file name. "ep1" takes ep10.lua but not
    // Ep1_big.lua, "EP1" takes nothing, and a prefix longer than every name takes nothing. An
    // empty prefix lists every file.
    const Case cases[] = {
        {"", {"ep1_day.lua", "ep1_night.lua", "ep10.lua", "ep2.lua", "Ep1_big.lua"}},
        {"ep1", {"ep1_day.lua", "ep1_night.lua", "ep10.lua"}},
        {"ep1_", {"ep1_day.lua", "ep1_night.lua"}},
        {"EP1", {}},
        {"ep1_day.lua.old", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Kesh::LuaVar list = lua().runString(Kesh::utf8string(std::string("return Kesh.getShiftFiles('") + c.prefix + "', 'script/rooms')"));
        ASSERT_TRUE(list.isTable());
        std::set<std::string> names;
        for (auto it = list.begin(); !it.atEnd(); ++it) {
            const std::string path = it.value.toString().bytes();
            EXPECT_NE(path.find("script/rooms/"), std::string::npos) << path;
            // Only the part after the last slash is compared with the expected names.
            names.insert(path.substr(path.rfind('/') + 1));
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(GameAppTest, TheCursorWithoutAWindowIsInScreenPixels) {
    start(kAppGame);
    // Without a window, the screen position set here comes back unchanged.
    Platform::SetCursorPos(123, 45);
    EXPECT_EQ(runLua("local p = Kesh.getMouseCursorPos() return p.x .. ',' .. p.y"), "123,45");
}

TEST_F(GameAppTest, AQuitRequestInTheSplashOrWithoutASceneEndsAtOnce) {
    // Only a TaskManager is listed, so no scene exists and the request stops the game.
    start("return { { name = 'TaskManager' } }");
    app().showQuitMessage();
    EXPECT_FALSE(app().isRunning()) << "no scene";

    // The second assignment to scenes.splash runs last and replaces the first, so the splash
    // becomes a SplashScene.
    writeData("script/blueprints.lua", std::string(kAppBlueprints) + "scenes.splash = { class = 'SplashScene' }");
    start(kAppGame);
    ASSERT_TRUE(dynamic_cast<SplashScene*>(app().getSceneManager()->getCurrentScene()));
    app().showQuitMessage();
    EXPECT_FALSE(app().isRunning());
    // Quitting from the splash leaves no question dialog behind.
    EXPECT_FALSE(app().getSceneManager()->getCurrentScene()->findDialog("QUESTION_QUIT"));
}

TEST_F(GameAppTest, TheQuitQuestionEndsTheGameOnceItsDeadlineHasPassed) {
    Platform::setVirtualClock(true, 10000);
    start(kAppGame);
    Kesh::Scene* scene = makeCurrent("game");
    ASSERT_TRUE(scene);
    const uint64_t opened = Platform::timeGetTime64();
    app().showQuitMessage();
    auto* question = dynamic_cast<YesNoDialog*>(scene->findDialog("QUESTION_QUIT"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->getMessageText(), "Quit the game?");
    EXPECT_EQ(question->getHeaderText(), "Quit");
    // The deadline is the time of the first request plus 3000 ms.
    EXPECT_EQ(app().getQuitConfirmDeadline(), opened + 3000);
    EXPECT_TRUE(app().isRunning());

    // A request exactly at the deadline keeps the game running and the same dialog open.
    Platform::setVirtualTime(opened + 3000);
    app().showQuitMessage();
    EXPECT_TRUE(app().isRunning()) << "asked again within the time";
    EXPECT_EQ(scene->findDialog("QUESTION_QUIT"), question);

    // One millisecond after the deadline, a request ends the game and removes the dialog.
    Platform::setVirtualTime(opened + 3001);
    app().showQuitMessage();
    EXPECT_FALSE(app().isRunning());
    EXPECT_FALSE(scene->findDialog("QUESTION_QUIT"));
}

TEST_F(GameAppTest, AnsweringYesEndsTheGameAndANewQuestionArmsANewDeadline) {
    Platform::setVirtualClock(true, 5000);
    start(kAppGame);
    Kesh::Scene* scene = makeCurrent("game");
    runLua("Kesh.showQuitMessage()");
    auto* question = dynamic_cast<YesNoDialog*>(scene->findDialog("QUESTION_QUIT"));
    ASSERT_TRUE(question);
    // Removing the dialog stands for answering no.
    scene->removeDialog(question);  // answered no

    // A new request at 9000 arms a new deadline of 9000 + 3000 = 12000, not one counted from the
    // start time of 5000.
    Platform::setVirtualTime(9000);
    app().showQuitMessage();
    EXPECT_EQ(app().getQuitConfirmDeadline(), 12000u) << "armed again";
    question = dynamic_cast<YesNoDialog*>(scene->findDialog("QUESTION_QUIT"));
    ASSERT_TRUE(question);
    EXPECT_TRUE(app().isRunning());
    // Pressing yes runs the button's callback, which stops the application.
    question->yes().callMethod();
    EXPECT_FALSE(app().isRunning());
}

TEST_F(GameAppTest, AQuitRequestWhileTheScenesChangeIsAskedByTheSceneToComeOnce) {
    Platform::setVirtualClock(true, 10000);
    start(kAppGame);
    // Smart pointers keep all three scenes alive across the switch, so their dialogs can still be
    // checked.
    Kesh::SmartPtr<Kesh::Scene> left(makeCurrent("room"));
    Kesh::SceneManager& scenes = *app().getSceneManager();
    Kesh::SceneTransition* fade = scenes.setTransition("fade");
    Kesh::SmartPtr<Kesh::Scene> coming(scenes.createScene("room", "coming"));
    ASSERT_TRUE(left && fade && coming);
    scenes.setNextScene(coming);
    const uint64_t asked = Platform::timeGetTime64();
    // The request comes after setNextScene but before the switch has run.
    app().showQuitMessage();  // the switch is asked for
    scenes.update(0);         // the transition runs
    Platform::setVirtualTime(asked + 1000);
    app().showQuitMessage();
    // Neither request, the first or the one 1000 ms later, puts a dialog on the leaving scene, the
    // coming scene or the transition, and neither quits.
    for (Kesh::Scene* scene : {left.get(), coming.get(), static_cast<Kesh::Scene*>(fade)})
        EXPECT_FALSE(scene->findDialog("QUESTION_QUIT")) << "nothing asked while the scenes change";
    EXPECT_TRUE(app().isRunning());

    // Finishing the transition and updating makes the coming scene current, and the pending
    // question opens there.
    fade->switchToTarget();
    scenes.update(0);
    ASSERT_EQ(scenes.getCurrentScene(), coming.get());
    ASSERT_EQ(coming->getDialogs().size(), 1);
    EXPECT_EQ(coming->getDialogs()[0]->getName(), "QUESTION_QUIT");
    // The request 1000 ms later did not re-arm the deadline.
    EXPECT_EQ(app().getQuitConfirmDeadline(), asked + 3000) << "counted from the first request";
    EXPECT_TRUE(app().isRunning());
    Platform::setVirtualTime(asked + 3001);
    app().showQuitMessage();
    EXPECT_FALSE(app().isRunning());
}

TEST_F(GameAppTest, ShutdownHidesTheScenesAndMayRunAgain) {
    start(kAppGame);
    Kesh::SmartPtr<Kesh::Scene> splash(makeCurrent("splash"));
    ASSERT_TRUE(splash);
    // Shutdown hides the current scene and releases the scene manager.
    app().shutdown();
    EXPECT_EQ(splash->getState(), Kesh::SceneState::Hidden);
    // The test drops its own reference before checking that the manager is gone.
    splash = nullptr;
    EXPECT_FALSE(app().getSceneManager());
    // A second shutdown, and the destructor's, run on an application that is already shut down.
    app().shutdown();
    stop();  // the destructor shuts down once more
}

}  // namespace

// The game's application with a profile class that records its activations.
class RecordingGameApp : public GameApp {
public:
    // Adds the TestPlayer class under the name "TestPlayer" on top of the game's own factories.
    void registerFactories() override {
        GameApp::registerFactories();
        objectFactory->registerShared<StartupTest::TestPlayer>("TestPlayer");
    }
};

class GameAppProfileTest : public StartupTest::StartupFixtureFor<RecordingGameApp> {};

TEST_F(GameAppProfileTest, TheTaskManagerEntryMakesTheCurrentProfileActive) {
    start("return { { name = 'PlayerManager' }, { name = 'TaskManager' } }");
    Kesh::PlayerManager& players = *app().getPlayerManager();
    // Ann is added and selected in the first start, so later starts load her as the current
    // profile.
    players.players.pushBack(std::make_shared<StartupTest::TestPlayer>("Ann"));
    players.selectPlayer("Ann");
    struct Case {
        const char* entries;
        int activations;  // loading the profiles makes the current one active once
    };
    const Case cases[] = {
        {"{ name = 'PlayerManager' }, { name = 'TaskManager' }", 2},
        {"{ name = 'TaskManager' }, { name = 'PlayerManager' }", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        stop();
        // The log is cleared after stop, so only the activations of the next start are counted.
        StartupTest::activationLog().clear();
        start(std::string("return { ") + c.entries + " }");
        // The expected log is c.activations entries, each ("Ann", true).
        const std::vector<std::pair<std::string, bool>> expected(c.activations, {"Ann", true});
        EXPECT_EQ(StartupTest::activationLog(), expected);
    }
}
