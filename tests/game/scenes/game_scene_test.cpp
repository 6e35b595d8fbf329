// The shift scene in the real game application: the room's scripts in
// order and the level from "levelDesc", the menu and quit pauses, the
// menu's ways out of the shift, focus loss and the pause key, the level's
// commands, and leaving the shift.

#include <memory>
#include <string>

#include "application/startup_fixture.h"
#include "audio/sound_kit.h"
#include "game/app/game_app.h"
#include "game/dialogs/menu_dialog.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/progress/player.h"
#include "game/scenes/game_scene.h"
#include "game/world/level/game_level.h"
#include "platform/platform.h"
#include "media/sound/sound_manager.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "support/stub_window.h"
#include "widgets/button.h"
#include "window/input_messages.h"

namespace {

// The game's application with a window the tests can make inactive.
class WindowedGameApp : public GameApp {
public:
    // Swaps the app's window for a stub and returns it. The app's window pointer shares ownership
    // of the stub, so the reference lasts while the app keeps it.
    KeshTest::StubWindow& useStubWindow() {
        auto stub = std::make_shared<KeshTest::StubWindow>();
        window = stub;
        return *stub;
    }
};

// A game with no window, renderer or resource manager; the shift scene runs on scripts alone.
const char* const kShiftGame =
    "return { { name = 'Application', gameId = 'GameSceneTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";
// Blueprints for the scenes a shift can lead to, six rooms all named ward, the dialogs the shift
// opens, and the text of the quit question.
const char* const kShiftBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.game = { class = 'GameScene' }\n"
    "scenes.map = { class = 'SceneEx' }\n"
    "scenes.roam = { class = 'SceneEx' }\n"
    "roomNames = { 'ward', 'ward', 'ward', 'ward', 'ward', 'ward' }\n"
    "dialogs.main_menu = { class = 'MenuDialog' }\n"
    "dialogs.credits = { class = 'CreditsDialog' }\n"
    "dialogs.yes_no = { class = 'YesNoDialog', components = { { class = 'Button', name = 'button_yes' } } }\n"
    "texts.QUESTION_QUIT = 'Quit the game?'\n";

class GameSceneTest : public StartupTest::StartupFixtureFor<WindowedGameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        writeData("script/blueprints.lua", kShiftBlueprints);
        // Each script appends its name to the Lua global ran, so the order they ran can be read
        // back. ward.lua runs first and so starts ran from nothing.
        writeData("script/rooms/ward.lua",
                  "ran = (ran or '') .. 'room;'\nlevelDesc = { class = 'GameLevel', name = 'shift' }\n");
        writeData("script/rooms/defaults/ward_game.lua", "ran = ran .. 'defaults;'\n");
        writeData("script/levels/l1.lua", "ran = ran .. 'level;'\n");
        writeData("script/levels/l1_2.lua", "ran = ran .. 'difficulty;'\n");
        start(kShiftGame);
        scenes().update(0);  // the splash
        // The queue names the room and the level and difficulty scripts that loading a shift
        // reads.
        ShiftQueue& queue = player().getShiftQueue();
        queue.room = "ward";
        queue.levelScript = "script/levels/l1.lua";
        queue.difficultyScript = "script/levels/l1_2.lua";
    }

    Kesh::SceneManager& scenes() { return *app().getSceneManager(); }
    // The current player from PlayerManager, cast to the game's Player.
    Player& player() { return *dynamic_cast<Player*>(app().getPlayerManager()->current.get()); }

    // A new shift scene made current, as the scene manager's next update does.
    GameScene* visitGame() {
        Kesh::Scene* scene = scenes().createScene("game", Kesh::utf8string());
        scenes().setNextScene(scene);
        scenes().update(0);
        // Null when the current scene is not a GameScene.
        return dynamic_cast<GameScene*>(scenes().getCurrentScene());
    }
    GameScene* playing() {
        GameScene* scene = visitGame();
        // A missing level is recorded as a failure, but the scene is still returned so the test
        // can go on.
        if (scene && !scene->getLevel()) ADD_FAILURE() << "the room built no level";
        return scene;
    }
    int pauses(GameScene* scene) { return scene->getLevel()->getPauseCount(); }
    // Counts the open dialogs named as the menu, to check that a request opens at most one.
    int menus(GameScene* scene) {
        int count = 0;
        for (const auto& dialog : scene->getDialogs())
            if (dialog && dialog->getName() == GameScene::kMenuDialog) ++count;
        return count;
    }
    // The level's "menu" button, as its interface places it.
    Kesh::Button* addMenuButton(GameScene* scene, bool enabled) {
        Kesh::SmartPtr<Kesh::Button> button(new Kesh::Button());
        button->setName("menu");
        button->setEnabled(enabled);
        scene->getLevel()->addChild(button.get());
        return button.get();
    }
};

TEST_F(GameSceneTest, TheRoomScriptsRunInOrderAndTheLevelLiesBeneathTheComponents) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene && scene->getLevel());
    // The room script runs first, then the defaults for the room and level type (ward_game.lua),
    // then the level, then the difficulty.
    EXPECT_EQ(runLua("return ran"), "room;defaults;level;difficulty;");
    // The level is the component layer's first child, so it draws beneath the rest.
    EXPECT_EQ(scene->getComponentLayer()->getFirstChild(), scene->getLevel());
    EXPECT_FALSE(scene->getLevel()->isObsolete());
    EXPECT_EQ(BaseLevel::getCurrent(), scene->getLevel());
    // Lua's scene global is set and is not the level.
    EXPECT_EQ(runLua("return tostring(scene == level and 'same' or (scene and 'scene'))"), "scene");
    EXPECT_TRUE(app().hasListener(scene));
}

TEST_F(GameSceneTest, MissingDefaultsAndLevelScriptsAreSkippedAndAMissingRoomStillLoads) {
    // This ward.lua resets ran itself. With level type roam there is no ward_roam.lua, and the
    // difficulty file is absent, so only room and level run.
    writeData("script/rooms/ward.lua", "ran = 'room;'\nlevelDesc = { class = 'GameLevel' }\n");
    player().getShiftQueue().queuedLevelType = "roam";  // no ward_roam.lua
    player().getShiftQueue().difficultyScript = "script/levels/absent.lua";
    ASSERT_TRUE(playing());
    EXPECT_EQ(runLua("return ran"), "room;level;");

    // An unknown room loads with no level: the levelDesc from the run before does not carry over.
    player().getShiftQueue().room = "nowhere";  // reported; levelDesc was cleared
    GameScene* scene = visitGame();
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->getLevel());
}

// A shift that "roomNamesExeptions" names is played in the room named
// there, with that room's scripts; the queued room plays the others.
TEST_F(GameSceneTest, ARoomNameExceptionPlaysItsShiftInTheRoomItNames) {
    writeData("script/rooms/cellar.lua", "ran = (ran or '') .. 'cellar;'\nlevelDesc = { class = 'GameLevel' }\n");
    // The exception list holds one entry, for episode 2, shift 4, plus a stray string that does
    // not stop the lookup.
    runLua("roomNamesExeptions = { { episodeId = 2, shiftId = 4, roomName = 'cellar' }, 'odd' }");
    struct Case {
        int episode, shift;
        const char* ran;
    };
    // cellar has no defaults script, so (2, 4) runs cellar, level and difficulty. The other shifts
    // run all four ward scripts.
    const Case cases[] = {{2, 4, "cellar;level;difficulty;"}, {2, 3, "room;defaults;level;difficulty;"},
                          {1, 4, "room;defaults;level;difficulty;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        // ran is reset in each case, since cellar.lua and ward.lua both append to it.
        runLua("ran = nil");
        player().getShiftQueue().episodeId = c.episode;
        player().getShiftQueue().shiftId = c.shift;
        ASSERT_TRUE(playing());
        EXPECT_EQ(runLua("return ran"), c.ran);
        EXPECT_EQ(Player::hasRoomNameException(c.episode, c.shift), c.episode == 2 && c.shift == 4);
    }
}

// Each case writes a ward.lua whose levelDesc is of the wrong kind or names the wrong class. The
// report lists every script that ran, comma separated, then gives the reason.
TEST_F(GameSceneTest, ALevelDescriptionThatMakesNoGameLevelLeavesTheSceneWithoutOneAndSaysWhy) {
    const struct {
        const char* description;
        const char* why;
    } cases[] = {
        {"levelDesc = 3", "\"levelDesc\" is 3, not a table"},
        {"levelDesc = 'ward'", "\"levelDesc\" is the string \"ward\", not a table"},
        {"levelDesc = { class = 'Sprite' }", "\"levelDesc\" names the class \"Sprite\", not \"GameLevel\""},
        {"levelDesc = { }", "\"levelDesc\" names the class nil, not \"GameLevel\""},
    };
    // The files that describe the level, in the order they ran.
    const std::string files =
        "script/rooms/ward.lua, script/rooms/defaults/ward_game.lua, script/levels/l1.lua, script/levels/l1_2.lua: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        writeData("script/rooms/ward.lua", c.description);
        Kesh::Platform::clearDebugOutputRecord();
        GameScene* scene = visitGame();
        ASSERT_TRUE(scene);
        EXPECT_FALSE(scene->getLevel());
        std::string debug;
        for (const auto& line : Kesh::Platform::debugOutputRecord()) debug += line;
        EXPECT_NE(debug.find(files + c.why + "; the room has no level\n"), std::string::npos) << debug;
        // With no level, the menu command opens nothing.
        scene->handleCommand("menu", nullptr);
        scene->tick(16);
        EXPECT_EQ(menus(scene), 0) << "no level, no menu";
    }
}

TEST_F(GameSceneTest, TheMenuCommandOpensTheMenuOnceAndHoldsOnePauseUntilItHasGone) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    // A request is only queued until tick acts on it, so each command is followed by a tick.
    scene->handleCommand("menu", nullptr);
    scene->tick(16);
    EXPECT_EQ(menus(scene), 1);
    EXPECT_EQ(pauses(scene), 1);
    EXPECT_TRUE(scene->getLevel()->isSuspended());

    // A second request while the menu is open opens nothing more, but it stays waiting.
    scene->handleCommand("menu", nullptr);
    scene->tick(16);
    EXPECT_EQ(menus(scene), 1) << "nothing while the menu is open";
    EXPECT_EQ(pauses(scene), 1);

    // Closing the menu lets the waiting request open it again in the same tick. The pause count
    // stays at 1 rather than counting twice.
    scene->removeDialogByName(GameScene::kMenuDialog);
    scene->tick(16);
    EXPECT_EQ(menus(scene), 1) << "the waiting request opens it again at once";
    EXPECT_EQ(pauses(scene), 1);
    scene->removeDialogByName(GameScene::kMenuDialog);
    scene->tick(16);
    EXPECT_EQ(menus(scene), 0);
    EXPECT_EQ(pauses(scene), 0);
    EXPECT_FALSE(scene->getLevel()->isSuspended());
}

TEST_F(GameSceneTest, TheMenuLeadsBackToTheMapOrIntoTheShiftAgainOnceAnswered) {
    struct Case {
        const char* button;
        const char* question;
        const char* next;
    };
    // Each menu button asks its question first. Only yes sets the next scene: map for map, and
    // game for try_again.
    for (const Case& c : {Case{"map", "GOTO_MAP", "map"}, Case{"try_again", "RETRY_LEVEL", "game"}}) {
        SCOPED_TRACE(c.button);
        GameScene* scene = playing();
        ASSERT_TRUE(scene);
        scene->handleCommand("menu", nullptr);
        scene->tick(16);
        auto* menu = dynamic_cast<MenuDialog*>(scene->findDialog(GameScene::kMenuDialog));
        ASSERT_TRUE(menu);
        ASSERT_GE(menu->getButtons().size(), 2);
        EXPECT_EQ(menu->getButtons()[0]->getName().bytes(), "map");
        EXPECT_EQ(menu->getButtons()[1]->getName().bytes(), "try_again");
        menu->handleCommand(c.button, nullptr);
        EXPECT_FALSE(scenes().getNextScene()) << "asked first";
        auto* question = dynamic_cast<YesNoDialog*>(scene->findDialog(c.question));
        ASSERT_TRUE(question);
        // yes() gives the Lua handler, which is called here as a click on the yes button would
        // call it.
        Kesh::LuaVar(question->yes()).call(Kesh::LuaVar());
        ASSERT_TRUE(scenes().getNextScene());
        EXPECT_EQ(scenes().getNextScene()->getName().bytes(), c.next);
        // The update switches scenes before the next case plays a new shift.
        scenes().update(0);
    }
}

TEST_F(GameSceneTest, ThePauseKeyOpensTheMenuWhileTheMenuButtonIsEnabled) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    // The pause key is the MenuShortcut message. It opens the menu only when the level has a
    // button named menu that is enabled.
    scene->onMessage(Kesh::Message(Kesh::MessageId::MenuShortcut));
    scene->tick(16);
    EXPECT_EQ(menus(scene), 0) << "no menu button";

    Kesh::Button* button = addMenuButton(scene, false);
    scene->onMessage(Kesh::Message(Kesh::MessageId::MenuShortcut));
    scene->tick(16);
    EXPECT_EQ(menus(scene), 0) << "the button is disabled";

    button->setEnabled(true);
    scene->onMessage(Kesh::Message(Kesh::MessageId::MenuShortcut));
    scene->tick(16);
    EXPECT_EQ(menus(scene), 1) << "the window is active: the request must survive the tick";
    EXPECT_EQ(pauses(scene), 1);
}

TEST_F(GameSceneTest, LosingTheFocusOpensTheMenuOnceTheLevelCanBePlayed) {
    KeshTest::StubWindow& window = app().useStubWindow();
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    scene->getLevel()->setStoryDepth(1);
    // The window goes inactive and the scene hears ActiveChanged false. While the story depth is
    // above 0, the menu waits.
    window.setState(false, false);
    scene->onMessage(Kesh::Message(Kesh::MessageId::ActiveChanged,
                                   std::make_shared<Kesh::TemplateMessageData<bool>>(false)));
    scene->tick(16);
    EXPECT_EQ(menus(scene), 0) << "a story runs";

    // Once the story ends, the next tick opens the menu with its one pause.
    scene->getLevel()->setStoryDepth(0);
    scene->tick(16);
    EXPECT_EQ(menus(scene), 1);
    EXPECT_EQ(pauses(scene), 1);

    // The window coming back leaves the pause in place; only closing the menu lifts it.
    window.setState(true, false);
    scene->tick(16);
    EXPECT_EQ(pauses(scene), 1) << "paused while the menu is open";
    scene->removeDialogByName(GameScene::kMenuDialog);
    scene->tick(16);
    EXPECT_EQ(menus(scene), 0);
    EXPECT_EQ(pauses(scene), 0);
}

TEST_F(GameSceneTest, TheQuitQuestionHoldsOnePauseUntilItHasGone) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    // A second quit request opens no second question and adds no pause. Each call returns true,
    // and the app keeps running.
    EXPECT_TRUE(scene->onQuitRequest());
    EXPECT_TRUE(scene->onQuitRequest());
    EXPECT_TRUE(scene->findDialog(GameScene::kQuitDialog));
    EXPECT_EQ(pauses(scene), 1);
    EXPECT_TRUE(app().isRunning());

    // The menu's pause stacks on the question's, making 2, and both go once both dialogs are
    // closed.
    scene->handleCommand("menu", nullptr);
    scene->tick(16);
    EXPECT_EQ(pauses(scene), 2) << "the menu's pause is its own";
    scene->removeDialogByName(GameScene::kQuitDialog);
    scene->removeDialogByName(GameScene::kMenuDialog);
    scene->tick(16);
    EXPECT_EQ(pauses(scene), 0);
}

// Each case gives the episode and shift that get stored and the level script that gets queued. (0,
// 7) is stored as (1, 1) and (7, 3) as (6, 15), while (3, -1) and (2, 4) stay as given.
TEST_F(GameSceneTest, StartShiftClampsTheEpisodeAndPlaysTheShiftInAFreshScene) {
    struct Case {
        int episode, shift, storedEpisode, storedShift;
        const char* level;  // queued for the shift
    };
    // Shift -1 of episode 3 comes after (6, 15) is unlocked: shift 14, the
    // fifth challenge.
    for (const Case& c : {Case{0, 7, 1, 1, "script/levels/ward_1.lua"}, Case{7, 3, 6, 15, "script/levels/ward_10.lua"},
                          Case{3, -1, 3, -1, "script/levels/ward_c5.lua"}, Case{2, 4, 2, 4, "script/levels/ward_3.lua"}}) {
        SCOPED_TRACE(std::to_string(c.episode) + "," + std::to_string(c.shift));
        GameScene* scene = playing();
        ASSERT_TRUE(scene);
        // keep and level hold the old scene and level after the manager replaces them, so both can
        // still be checked.
        Kesh::SmartPtr<Kesh::Scene> keep(scene);
        Kesh::SmartPtr<GameLevel> level(scene->getLevel());
        scene->startShift(c.episode, c.shift);
        EXPECT_EQ(player().getShiftQueue().episodeId, c.storedEpisode);
        EXPECT_EQ(player().getShiftQueue().shiftId, c.storedShift);
        EXPECT_EQ(player().getShiftQueue().room.bytes(), "ward");
        EXPECT_EQ(player().getShiftQueue().levelScript.bytes(), c.level);
        // startShift suspends the scene and the level with one pause and does not skip. The new
        // scene comes only with the next update.
        EXPECT_TRUE(scene->isSuspended());
        EXPECT_TRUE(level->isSuspended());
        EXPECT_EQ(level->getPauseCount(), 1);
        EXPECT_FALSE(app().isSkipping());

        scenes().update(0);
        auto* next = dynamic_cast<GameScene*>(scenes().getCurrentScene());
        ASSERT_TRUE(next);
        EXPECT_NE(next, scene) << "a replay builds a new scene";
        EXPECT_TRUE(next->getLevel());
        // The old level is marked obsolete, and the old scene no longer holds it.
        EXPECT_TRUE(level->isObsolete()) << "the hidden scene let its level go";
        EXPECT_FALSE(scene->getLevel());
    }
}

TEST_F(GameSceneTest, LeavingTheShiftTakesEveryDialogAwayAtOnce) {
    // A plain dialog blueprint to sit beside the game's menu dialog.
    runLua("dialogs.note = { class = 'Dialog' }");
    struct Way {
        const char* what;
        void (*leave)(GameScene*);
    };
    for (const Way& way : {Way{"startShift", [](GameScene* s) { s->startShift(1, 1); }},
                           Way{"releaseLevel", [](GameScene* s) { s->releaseLevel(); }}}) {
        SCOPED_TRACE(way.what);
        GameScene* scene = playing();
        ASSERT_TRUE(scene);
        Kesh::SmartPtr<Kesh::Scene> keep(scene);
        // A game dialog, which would fade out when closed, and a plain one.
        std::vector<Kesh::SmartPtr<Kesh::Dialog>> dialogs;
        for (const char* name : {GameScene::kMenuDialog, "note"}) {
            Kesh::SmartPtr<Kesh::Dialog> dialog(scene->createDialogByName(name));
            ASSERT_TRUE(dialog) << name;
            scene->addDialog(dialog);
            dialogs.push_back(dialog);
        }
        // Both startShift and releaseLevel must empty the dialog list at once. Every dialog ends
        // obsolete and Closed, the menu included, with no fade left running.
        way.leave(scene);
        EXPECT_TRUE(scene->getDialogs().empty());
        for (const auto& dialog : dialogs) {
            EXPECT_TRUE(dialog->isObsolete()) << dialog->getName().bytes();
            EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closed) << dialog->getName().bytes();
        }
        // The update lets the startShift case move on to its new scene before the next way is
        // tried.
        scenes().update(0);
    }
}

TEST_F(GameSceneTest, TheShowRunsWhatTheRoomStartedOnceAtOnce) {
    // The room script starts an animation on the scene whose onTick counts its calls and returns
    // -1.
    writeData("script/rooms/ward.lua",
              "levelDesc = { class = 'GameLevel', name = 'shift' }\n"
              "Kesh.anim.animation({ scene, 'opening' }).onTick = function()\n"
              "  openingTicks = (openingTicks or 0) + 1\n"
              "  return -1\n"
              "end\n");
    ASSERT_TRUE(playing());
    // By the time playing() returns, the opening has ticked exactly once.
    EXPECT_EQ(runLua("return tostring(openingTicks)"), "1");
}

TEST_F(GameSceneTest, AShiftThatStartsWithAStorySceneLeadsToTheRoomScene) {
    // The animation list for episode 2 names the story ep2_3_start in room hall.
    writeData("script/animations/ep2_anim.lua", "animationsDesc = { { id = 'ep2_3_start', room = 'hall' } }\n");
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    // (2, 4) starts with that story. The queue switches to a roam level in hall with the story's
    // script, queues the animation and sets roam as the next scene.
    scene->startShift(2, 4);
    const ShiftQueue& queue = player().getShiftQueue();
    EXPECT_EQ(queue.queuedLevelType.bytes(), "roam");
    EXPECT_EQ(queue.room.bytes(), "hall");
    EXPECT_EQ(queue.levelScript.bytes(), "script/levels/ep2_3_start.lua");
    EXPECT_EQ(player().getQueuedAnimation().bytes(), "ep2_3_start");
    ASSERT_TRUE(scenes().getNextScene());
    EXPECT_EQ(scenes().getNextScene()->getName().bytes(), "roam");
}

TEST_F(GameSceneTest, RestartShiftResolvesTheNextShift) {
    ShiftQueue& queue = player().getShiftQueue();
    queue.episodeId = 2;
    queue.shiftId = -1;
    // With shift -1, restartShift resolves to one below the unlocked shift: 9 gives 8 and 16 gives
    // 15. The episode stays 2.
    for (const auto& [unlocked, expected] : {std::pair{9, 8}, std::pair{16, 15}}) {
        queue.shiftId = -1;
        queue.unlockedShift = unlocked;
        GameScene* scene = playing();
        ASSERT_TRUE(scene);
        scene->restartShift();
        EXPECT_EQ(queue.episodeId, 2);
        EXPECT_EQ(queue.shiftId, expected);
        // The update leaves the old scene before the next case plays again.
        scenes().update(0);
    }
}

TEST_F(GameSceneTest, TheLevelsCommandsLeaveForTheMapOrTheSplashAndOpenTheCredits) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    // The credits command opens its dialog directly.
    scene->handleCommand("credits", nullptr);
    EXPECT_TRUE(scene->findDialog("credits"));

    // goToMap pauses the level once, and the next update makes map current.
    scene->goToMap(false);
    EXPECT_EQ(pauses(scene), 1);
    scenes().update(0);
    EXPECT_EQ(scenes().getCurrentScene(), scenes().findScene("map"));

    scene = playing();
    ASSERT_TRUE(scene);
    // finalAnimEnd leads to the splash, the only scene blueprint of the plain Scene class.
    scene->handleCommand("finalAnimEnd", nullptr);
    scenes().update(0);
    Kesh::Scene* splash = scenes().getCurrentScene();
    EXPECT_TRUE(splash && splash != scene && !dynamic_cast<SceneEx*>(splash)) << "the splash";
}

// The scene and the tree hold the level once each, so it goes when the
// scene lets it go (the layer already holds components when it is put in).
TEST_F(GameSceneTest, TheLevelIsFreedWhenTheSceneLetsItGo) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    // The first level is let go and purged, so loadRoom below builds a fresh one.
    scene->releaseLevel();
    Kesh::GameNode::purgeObsolete(scene);
    Kesh::SmartPtr<Kesh::Sprite> hud(new Kesh::Sprite(0, 0, nullptr));
    // A sprite already sits in the component layer before the room loads, and the new level must
    // be put in ahead of it.
    scene->getComponentLayer()->addChild(hud.get());
    scene->loadRoom();
    ASSERT_TRUE(scene->getLevel());
    ASSERT_EQ(scene->getLevel()->getNextSibling(), hud.get());
    Kesh::WeakRef<GameLevel> level(scene->getLevel());
    // There are two references, the scene's and the tree's. Lua's level global is cleared and
    // collected before the purge, so nothing else keeps the level.
    EXPECT_EQ(scene->getLevel()->getRefCount(), 2);
    scene->releaseLevel();
    runLua("level = nil; collectgarbage(); return ''");
    Kesh::GameNode::purgeObsolete(scene);
    EXPECT_FALSE(level.alive());
}

TEST_F(GameSceneTest, ShopContinueLeadsTheLevelFromItsShopIntoTheShift) {
    // After setEpisodeAndShiftId(2, 4, false) the level opens in its shop phase, and shop_continue
    // moves it to the shift phase.
    player().setEpisodeAndShiftId(2, 4, false);
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getLevel()->getPhase(), GameLevel::kPhaseShop);
    scene->handleCommand("shop_continue", nullptr);
    EXPECT_EQ(scene->getLevel()->getPhase(), GameLevel::kPhaseShift);
}

TEST_F(GameSceneTest, TheEndOfEachPauseWorksTheShiftsLengthOutAgain) {
    // getDifficultyValue returns its value unchanged, so closeDelay becomes the level's duration
    // directly: 1000 ms at the start.
    writeData("script/rooms/ward.lua", "levelDesc = { class = 'GameLevel',"
                                       "  getDifficultyValue = function(self, v) return v end,"
                                       "  values = { closeDelay = 1000 } }\n");
    // The record of a shift before goes when the scene is shown: the new
    // level starts from nothing.
    player().setLastShiftResult(std::make_shared<EndLevelInfo>(1, 1, true, 70, 1, 2, 3, 4, false, false, 3, 0, false));
    // Showing the scene clears the last shift result, and the level's score starts at 0.
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    GameLevel* level = scene->getLevel();
    EXPECT_EQ(player().getLastShiftResult(), nullptr);
    EXPECT_EQ(level->getScore(), 0);
    EXPECT_EQ(level->getLevelDuration(), 1000);

    // A new closeDelay is not applied while the menu's pause lasts, only once it ends: 1000 stays,
    // then 5000 takes over.
    runLua("level.values.closeDelay = 5000; return ''");
    scene->handleCommand("menu", nullptr);
    scene->tick(16);
    EXPECT_EQ(level->getLevelDuration(), 1000) << "not while paused";
    scene->removeDialogByName(GameScene::kMenuDialog);
    scene->tick(16);
    EXPECT_EQ(level->getLevelDuration(), 5000);

    // The quit question's pause ends the same way and picks up 7000.
    runLua("level.values.closeDelay = 7000; return ''");
    scene->onQuitRequest();
    scene->removeDialogByName(GameScene::kQuitDialog);
    scene->tick(16);
    EXPECT_EQ(level->getLevelDuration(), 7000);
}

// The same game with sound mixed into memory and two pieces of music.
class GameSceneMusicTest : public GameSceneTest {
protected:
    void SetUp() override {
        // The platform is initialized headless before the base SetUp. The game is then started
        // again with a SoundManager and a resource list of two streams, both copies of the demo
        // theme.
        Kesh::Platform::CommandLine options;
        options.headless = true;
        Kesh::Platform::initialize(options);
        GameSceneTest::SetUp();
        const std::string theme = KeshTest::readFile(KeshTest::sourceDir() + "/tests/demo/music/theme.ogg");
        writeData("music/game.ogg", theme);
        writeData("music/fire.ogg", theme);
        // Section music gives the ids MUSIC_GAME:music and EVENT_fire:music.
        writeData("res/music.lua",
                  "resourceList = {"
                  "  MUSIC_GAME = { class = 'Stream', id = 'MUSIC_GAME', file = 'music/game.ogg', sections = 'music' },"
                  "  EVENT_fire = { class = 'Stream', id = 'EVENT_fire', file = 'music/fire.ogg', sections = 'music' } }");
        start("return { { name = 'Application', gameId = 'GameSceneTest' }, { name = 'SoundManager' },"
              "  { name = 'PlayerManager' }, { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' },"
              "  { name = 'ResourceManager', compiledFile = 'res/music.lua' }, { name = 'TaskManager' },"
              "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }");
        scenes().update(0);
        ShiftQueue& queue = player().getShiftQueue();
        queue.room = "ward";
        queue.levelScript = "script/levels/l1.lua";
    }
    void TearDown() override {
        // After the base TearDown the sound kit is shut down and its output is set back to Device
        // for later tests.
        GameSceneTest::TearDown();
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
    }
    std::shared_ptr<Kesh::StreamingAudio> music(const char* name) {
        return app().getResourceManager()->getStreamingAudio(name);
    }
};

TEST_F(GameSceneMusicTest, TheLevelsMusicStartsWithTheSceneAndFollowsItsMoodEveryTick) {
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    Kesh::SoundManager& sounds = *app().getSoundManager();
    ASSERT_TRUE(music("MUSIC_GAME:music"));
    // The level's music is already current when the scene becomes current.
    EXPECT_EQ(sounds.getCurrentMusic(), music("MUSIC_GAME:music")) << "started as the scene is shown";

    scene->handleCommand("menu", nullptr);
    scene->tick(16);
    ASSERT_EQ(menus(scene), 1);
    // Setting musicMood while the menu pauses the level still brings the fire stream in on the
    // next tick.
    runLua("level.musicMood = 'fire'");
    scene->tick(16);
    EXPECT_EQ(sounds.getIncomingMusic(), music("EVENT_fire:music")) << "also while the menu is open";
}

// The end of a shift with an unlock for the next: the music falls silent
// as the result shows, and comes back from its start for the unlock.
TEST_F(GameSceneMusicTest, TheMusicFallsSilentAtTheShiftsResultAndComesBackForAnUnlock) {
    // getDifficultyValue passes values through, star1Score is 0, and the introductions entry
    // supplies the unlock the test expects after leaving.
    writeData("script/rooms/ward.lua",
              "levelDesc = { class = 'GameLevel', getDifficultyValue = function(self, v) return v end,"
              "  values = { star1Score = 0 }, introductions = { bed = { ep = 1, shift = 2 } } }\n");
    runLua("dialogs.levelDone = { class = 'LevelDoneDialog' }; dialogs.unlocked = { class = 'GameplayUnlockedDialog' };"
           "return ''");
    GameScene* scene = playing();
    ASSERT_TRUE(scene);
    GameLevel* level = scene->getLevel();
    Kesh::SoundManager& sounds = *app().getSoundManager();
    const std::shared_ptr<Kesh::StreamingAudio> theme = music("MUSIC_GAME:music");
    ASSERT_TRUE(theme);
    ASSERT_EQ(sounds.getCurrentMusic(), theme);
    // 100 ms of update brings the theme above silence before the shift ends.
    sounds.update(100);
    ASSERT_GT(theme->volume, 0.0f);

    // Up to twenty ticks of 500 ms, 10 s of play, run the level to its end.
    for (int i = 0; i < 20 && level->getPhase() < GameLevel::kPhaseLevelDone; ++i) level->tick(500);
    ASSERT_EQ(level->getPhase(), GameLevel::kPhaseLevelDone);
    ASSERT_TRUE(scene->findDialog("levelDone"));
    // The theme drops to 0 as the levelDone dialog shows, and 1000 ms more of update leave it
    // there.
    EXPECT_EQ(theme->volume, 0.0f) << "silent at once";
    sounds.update(1000);
    EXPECT_EQ(theme->volume, 0.0f) << "and it stays so";

    // Leaving opens the unlock dialog and clears the end sound flag so the sound plays once. The
    // theme is current and open again, back at full volume after 1000 ms.
    level->leave();
    EXPECT_TRUE(scene->findDialog("unlocked"));
    EXPECT_FALSE(level->getPlayEndLevelSound()) << "once only";
    EXPECT_EQ(sounds.getCurrentMusic(), theme);
    EXPECT_TRUE(theme->isOpen());
    sounds.update(1000);
    EXPECT_FLOAT_EQ(theme->volume, 1.0f);
}

}  // namespace
