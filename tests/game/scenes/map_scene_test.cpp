// The episode map in the real game application: its pages and badges at
// activation, the day and story clicks with the level start, the Return
// key, page changes, its commands and overlay, the title cross-fade, the
// e-mail request with its address check, the challenge introduction, the
// endless minigame, and a blueprint without the nodes and dialogs the map
// expects.

#include <string>

#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/dialogs/hint_dialog.h"
#include "game/dialogs/level_start_dialog.h"
#include "game/dialogs/map_overlay.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/minigames/minigame.h"
#include "game/progress/player.h"
#include "game/scenes/day_sprite.h"
#include "game/scenes/episode_sprite.h"
#include "game/scenes/map_scene.h"
#include "game/sprites/swipe_sprite.h"
#include "nodes/task_manager.h"
#include "platform/platform.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/input_label.h"
#include "window/input_messages.h"

namespace {

// Drives the map scene through a GameApp started from an in-memory Lua description. SetUp writes
// the blueprint script and the game's own day script into the data directory, starts the app, lets
// the splash run and clears the debug record. Each test reaches a map through visit, which creates
// a scene from a blueprint and lets one scene-manager update make it current. The test then acts
// on the map through commands, key presses, day clicks or timed task runs. Results are read back
// from the shift queue, the scene asked for next, the map's dialogs, saved player data and debug
// lines that name a missing node or dialog.
const char* const kMapGame =
    "return { { name = 'Application', gameId = 'MapSceneTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' }, { file = 'script/map_days.lua' } } } }";

// A map with every node it expects, and the dialogs it opens (the days'
// setup is the game's own, script/map_days.lua).
const char* const kMapBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.game = { class = 'SceneEx' }\n"
    "scenes.roam = { class = 'SceneEx' }\n"
    "scenes.trophies = { class = 'SceneEx' }\n"
    "scenes.diamond = { class = 'SceneEx' }\n"
    "local function corner(name) return { class = 'Button', name = name, width = 100, height = 80,\n"
    "  children = { { class = 'Sprite', name = 'collectables_left', visible = false },\n"
    "               { class = 'Label', name = 'collectables_left_text', visible = false } } } end\n"
    "local titles = {}\n"
    "for i = 1, 6 do titles[i] = { class = 'Sprite', name = 'title' .. i } end\n"
    "local days = {}\n"
    "for s = 1, 15 do days[s] = { x = 100 * s, y = 500 } end\n"
    "days[4].stories = { { x = 400, y = 700, anim = 'ep1_story', image = 'x' } }\n"
    "scenes.map = { class = 'MapScene', components = {\n"
    "  { class = 'SwipeSprite', name = 'scroll' }, corner('trophy'), corner('diamond'),\n"
    "  { class = 'Button', name = 'menu' }, { class = 'Sprite', name = 'titlebar', children = titles } },\n"
    "  dayPositions = { days, days, days, days, days, days },\n"
    "  animateEpisode = function(self, page, episode) animated = (animated or '') .. episode end }\n"
    "scenes.bare = { class = 'MapScene' }\n"
    "scenes.untitled = { class = 'MapScene', components = { { class = 'SwipeSprite', name = 'scroll' } } }\n"
    "roomNames = { 'ward', 'ward', 'ward', 'ward', 'ward', 'ward' }\n"
    "dialogs.levelStart = { class = 'LevelStartDialog' }\n"
    "dialogs.map_overlay = { class = 'MapOverlay' }\n"
    "dialogs.memorable_moments = { class = 'DialogEx' }\n"
    "dialogs.yes_no = { class = 'YesNoDialog', components = { { class = 'Button', name = 'button_yes' } } }\n"
    "dialogs.request_email = { class = 'DialogEx', width = 400, height = 200, components = {\n"
    "  { class = 'Button', name = 'ok' }, { class = 'Button', name = 'close' },\n"
    "  { class = 'InputLabel', name = 'input_email', label = { class = 'Label' } } } }\n"
    "texts.REQUEST_EMAIL = 'Join us'\n"
    "texts.DIALOG_START_STORY = 'Again?'\n"
    "requestEmailURL = 'https://lists.example.com/join'\n"
    "presentsDesc = {}\n"
    "for n = 1, 13 do presentsDesc[n] = { price = 100 } end\n";

// Each test gets a fresh app from SetUp, and the helpers keep no state of their own, so a test may
// call visit several times and work on the newest map each time.
class MapSceneTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        // Written before start, since kMapGame names both script files for its Lua component.
        writeData("script/blueprints.lua", kMapBlueprints);
        // The days come from the game's own data in the source tree, so these tests check the real
        // day layout rather than a copy made for the tests.
        writeData("script/map_days.lua", KeshTest::readFile(KeshTest::sourceDir() + "/data/script/map_days.lua"));
        start(kMapGame);
        scenes().update(0);  // the splash
        // Cleared after startup so that tests searching debugOutput for a node name see only the
        // lines from their own steps.
        Kesh::Platform::clearDebugOutputRecord();
    }
    Kesh::SceneManager& scenes() { return *app().getSceneManager(); }
    Player& player() { return *getCurrentPlayer(); }
    ShiftQueue& queue() { return player().getShiftQueue(); }
    // A new map of the blueprint made current, as the scene manager's next
    // update does.
    MapScene* visit(const char* blueprint = "map") {
        Kesh::Scene* scene = scenes().createScene(blueprint, Kesh::utf8string());
        scenes().setNextScene(scene);
        scenes().update(0);
        // Null when the current scene is not a MapScene, which the tests catch with ASSERT_TRUE.
        return dynamic_cast<MapScene*>(scenes().getCurrentScene());
    }
    DaySprite* day(MapScene* map, int episode, int shift) {
        EpisodeSprite* page = map->getEpisode(episode);
        // Null when the page is missing, as on the bare blueprint, so callers can assert on it
        // instead of crashing.
        return page ? page->getDay(shift) : nullptr;
    }
    // A click on the day as the player makes it: the day's "onClick",
    // which the page's callback holds.
    void click(DaySprite* dayNode) { dayNode->sendCommandToTarget("onClick"); }
    // The level start that is open (not one fading out).
    LevelStartDialog* levelStart(MapScene* map) {
        // openLevelStart is static and takes the map, and dynamic_cast gives null for any dialog
        // that is not a LevelStartDialog.
        return dynamic_cast<LevelStartDialog*>(MapScene::openLevelStart(map));
    }
    void run(int ms) {
        // Time advances in 50 ms steps, so a count that is not a multiple of 50 rounds up:
        // run(150) and run(120) both make three calls.
        for (int t = 0; t < ms; t += 50) app().getTaskManager()->runTasks(50);
    }
    Kesh::GameNode* sourceOf(Kesh::Dialog* dialog) {
        Kesh::GameNode* node = nullptr;
        // node starts as null, so the result stays null when getCppObject leaves it unset.
        Kesh::LuaVar(dialog->luaMember("source")).getCppObject(node);
        return node;
    }
    std::string debugOutput() {
        std::string all;
        // The lines are joined with no separator, so the tests search only for quoted names that
        // cannot span two lines.
        for (const auto& line : Kesh::Platform::debugOutputRecord()) all += line;
        return all;
    }
    // The name of the scene asked for next; empty when none is.
    std::string nextScene() {
        Kesh::Scene* next = scenes().getNextScene();
        return next ? next->getName().bytes() : std::string();
    }
    void pressReturn(MapScene* map) { press(map, Kesh::KeyCode::Return); }
    void press(MapScene* map, int code) {
        // Only keyCode is set; the rest of the message keeps its defaults.
        Kesh::KeyboardMessageData key;
        key.keyCode = code;
        EXPECT_FALSE(map->onKeyDown(&key)) << "the map never reports a key as handled";
    }
};

TEST_F(MapSceneTest, ActivationBuildsSixPagesBehindTheCarouselAndShowsTheTrophyBadge) {
    // trophy1 and trophy7 are selected and trophy8 is already collected, so the badge count
    // expected below is 2, not 3.
    player().selectUpgradeVariation("trophy1", "upgrade", false);
    player().selectUpgradeVariation("trophy7", "upgrade", false);
    player().upgradeState("trophy8").variations["upgrade"] = 3;  // collected already
    MapScene* map = visit();
    ASSERT_TRUE(map);
    SwipeSprite* carousel = map->getCarousel();
    ASSERT_TRUE(carousel);
    EXPECT_EQ(carousel->getItemCount(), 6);
    EXPECT_EQ(carousel->getItemParent()->getNextSibling(), carousel) << "the pages are drawn behind the arrows";
    for (int e = 1; e <= 6; ++e) {
        ASSERT_TRUE(map->getEpisode(e));
        EXPECT_EQ(map->getEpisode(e)->getTag(), e);
        EXPECT_TRUE(day(map, e, 15)) << "episode " << e;
    }
    // The blueprint's animateEpisode appends each episode number to the Lua global animated, so
    // "123456" shows that every page was animated once, in order.
    EXPECT_EQ(runLua("return animated"), "123456");
    EXPECT_TRUE(map->getBlink());

    EXPECT_EQ(map->getTrophiesToCollect(), 2);
    auto* trophy = map->getChild<Kesh::Button>("trophy");
    ASSERT_TRUE(trophy);
    EXPECT_TRUE(trophy->findChild("collectables_left", true)->isVisible());
    auto* count = dynamic_cast<Kesh::Label*>(trophy->findChild("collectables_left_text", true));
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->getText(), "2");
    auto* diamond = map->getChild<Kesh::Button>("diamond");
    EXPECT_FALSE(diamond->findChild("collectables_left", true)->isVisible()) << "no diamonds, no presents to collect";
    // With every node in the blueprint, no debug line names MapScene.
    EXPECT_EQ(debugOutput().find("MapScene"), std::string::npos) << debugOutput();
}

TEST_F(MapSceneTest, DayClicksSelectUnlockedDaysAndOpenOneLevelStart) {
    // Shifts 1 to 3 are unlocked, so day 5, clicked further down, stays locked.
    queue().unlockedShift = 3;
    MapScene* map = visit();
    ASSERT_TRUE(map);

    click(day(map, 1, 1));
    LevelStartDialog* first = levelStart(map);
    ASSERT_TRUE(first);
    EXPECT_EQ(sourceOf(first), day(map, 1, 1));
    EXPECT_EQ(first->getDialogState(), Kesh::DialogState::Open);
    EXPECT_EQ(queue().episodeId, 1);
    EXPECT_EQ(queue().shiftId, 1);
    // roomNames gives ward for every episode, and the queued script combines room and shift: ward
    // and 1 give script/levels/ward_1.lua.
    EXPECT_EQ(queue().room.bytes(), "ward");
    EXPECT_EQ(queue().levelScript.bytes(), "script/levels/ward_1.lua") << "the day's shift is queued";
    EXPECT_TRUE(day(map, 1, 1)->isChecked());

    // The same day again leaves its level start as it is.
    click(day(map, 1, 1));
    EXPECT_EQ(levelStart(map), first);

    // Another unlocked day: the open level start closes, one for that day opens.
    click(day(map, 1, 2));
    LevelStartDialog* second = levelStart(map);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(sourceOf(second), day(map, 1, 2));
    EXPECT_EQ(first->getDialogState(), Kesh::DialogState::Closing) << "it fades out";
    EXPECT_EQ(queue().shiftId, 2);
    EXPECT_EQ(queue().levelScript.bytes(), "script/levels/ward_2.lua");
    EXPECT_TRUE(day(map, 1, 2)->isChecked());
    EXPECT_FALSE(day(map, 1, 1)->isChecked()) << "the days are one radio group";

    // Day 2 is not the challenge day, which the introduction test finds on day 3, so this level
    // start does not mark the hint as taught.
    EXPECT_TRUE(player().canShowHint("CHALLENGE_MAP_START")) << "only a challenge day's level start teaches it";

    // A locked day opens nothing and leaves the selected day checked.
    click(day(map, 1, 5));
    EXPECT_EQ(levelStart(map), second);
    EXPECT_EQ(queue().shiftId, 2);
    EXPECT_TRUE(day(map, 1, 2)->isChecked());
    EXPECT_FALSE(day(map, 1, 5)->isChecked());

    // The glows follow the checked day.
    map->onCheckedChanged();
    EXPECT_TRUE(day(map, 1, 2)->getGlow()->isVisible());
    EXPECT_FALSE(day(map, 1, 1)->getGlow()->isVisible());

    // Another page closes the level start.
    map->getCarousel()->setActiveItem(2, false);
    // Leaving page one for another page closes the level start.
    EXPECT_FALSE(levelStart(map));
}

TEST_F(MapSceneTest, ReturnOpensTheCheckedDaysLevelStartThenStartsTheShift) {
    MapScene* map = visit();
    ASSERT_TRUE(map);
    // A fresh map checks the first day of page one without any click, and Return acts on that
    // checked day.
    ASSERT_TRUE(day(map, 1, 1)->isChecked());
    ASSERT_FALSE(levelStart(map));
    pressReturn(map);
    ASSERT_TRUE(levelStart(map));
    EXPECT_EQ(sourceOf(levelStart(map)), day(map, 1, 1));
    // Opening the level start alone asks for no scene.
    EXPECT_EQ(nextScene(), "");

    // Escape closes it; Return opens the day's again, while the one closed
    // may still be fading out.
    Kesh::SmartPtr<LevelStartDialog> first(levelStart(map));
    press(map, Kesh::KeyCode::Escape);
    EXPECT_NE(first->getDialogState(), Kesh::DialogState::Open);
    EXPECT_EQ(MapScene::openLevelStart(map), nullptr);
    pressReturn(map);
    Kesh::Dialog* again = MapScene::openLevelStart(map);
    ASSERT_TRUE(again);
    EXPECT_NE(again, first.get());
    EXPECT_EQ(nextScene(), "");

    // With a level start open, Return starts the shift instead of opening another.
    pressReturn(map);
    EXPECT_EQ(nextScene(), "game") << "the level start sent start_game";
}

TEST_F(MapSceneTest, CommandsLeadToTheirScenes) {
    struct Case {
        const char* command;
        const char* next;
    } cases[] = {
        {"start_game", "game"},     {"start_game_now", "game"}, {"xstart_game", ""}, {"START_GAME", ""},
        {"trophy", "trophies"},     {"diamond", "diamond"},     {"new_player", "map"}, {"unknown", ""},
    };
    // Command names match exactly: a prefix or upper case leads nowhere, and new_player asks for a
    // new map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MapScene* map = visit();
        ASSERT_TRUE(map);
        // Keeps a reference to this map for the whole iteration while the command asks for another
        // scene.
        Kesh::SmartPtr<MapScene> hold(map);
        // Skipping is turned on before each command, so the start_game check shows that the
        // command turns it off.
        app().setSkipping(true);
        map->handleCommand(c.command, nullptr);
        EXPECT_EQ(nextScene(), c.next);
        if (std::string(c.command) == "start_game") {
            EXPECT_FALSE(app().isSkipping());
        }
    }
    // A roaming level queued: the map leads to the room scene.
    MapScene* map = visit();
    // With a roaming level type queued, start_game asks for the roam scene instead of the game
    // scene.
    queue().queuedLevelType = "roam";
    map->handleCommand("start_game", nullptr);
    EXPECT_EQ(nextScene(), "roam");
}

TEST_F(MapSceneTest, AfterAChangeOfPlayerTheNewMapOpensWithItsOverlay) {
    MapScene* map = visit();
    ASSERT_TRUE(map);
    map->handleCommand("player_changed", nullptr);
    auto* next = dynamic_cast<MapScene*>(scenes().getNextScene());
    ASSERT_TRUE(next);
    EXPECT_NE(next, map);
    // The flag is read when the new map activates, which happens on the update that follows.
    EXPECT_TRUE(next->getShowOverlayOnActivate());
    scenes().update(0);
    ASSERT_EQ(scenes().getCurrentScene(), next);
    ASSERT_TRUE(next->getOverlay());
    EXPECT_TRUE(next->getOverlay()->getMenuInPlace());
    // While the overlay is in place, both corner buttons are fully transparent.
    EXPECT_EQ(next->getChild<Kesh::Sprite>("trophy")->color.a, 0.0f);
    EXPECT_EQ(next->getChild<Kesh::Sprite>("diamond")->color.a, 0.0f);

    // Closing the overlay brings the corner buttons back.
    next->getOverlay()->close();
    EXPECT_FALSE(next->getOverlay());
    // 700 ms lets the overlay fade out, after which it is gone from the map's dialogs and the
    // trophy button is opaque again.
    run(700);
    EXPECT_FALSE(next->findDialog("map_overlay")) << "faded out";
    EXPECT_EQ(next->getChild<Kesh::Sprite>("trophy")->color.a, 1.0f);
}

TEST_F(MapSceneTest, TheOverlayOfTheMenuButtonGivesTheCarouselItsInputBackWhenPlayClosesIt) {
    MapScene* map = visit();
    ASSERT_TRUE(map && map->getCarousel());
    SwipeSprite* carousel = map->getCarousel();
    // Before any overlay opens, the carousel takes input.
    ASSERT_TRUE(carousel->isSelfInputActive());
    map->handleCommand("menu", map->getChild<Kesh::Button>("menu"));
    MapOverlay* overlay = map->getOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->getMenuInPlace()) << "opened by the button: animated";
    EXPECT_FALSE(carousel->isSelfInputActive());
    // Lets the opening animation finish; the map and overlay take input after it, and the carousel
    // still does not.
    for (int ms = 0; ms < 700; ms += 50) app().getTaskManager()->runTasks(50);
    EXPECT_TRUE(map->isSelfInputActive());
    EXPECT_TRUE(overlay->isSelfInputActive());
    EXPECT_FALSE(carousel->isSelfInputActive()) << "while the overlay lies over the pages";

    // play drops the overlay at once, but the carousel gets its input back only after the fade.
    overlay->handleCommand("play", nullptr);
    EXPECT_FALSE(map->getOverlay());
    for (int ms = 0; ms < 700; ms += 50) app().getTaskManager()->runTasks(50);
    EXPECT_TRUE(carousel->isSelfInputActive());
    EXPECT_TRUE(map->isSelfInputActive());
    EXPECT_EQ(map->getChild<Kesh::Sprite>("menu")->color.a, 1.0f);
}

TEST_F(MapSceneTest, TheMenuButtonsOverlayZoomsInWholeAfterAMomentAndTakesClicksWhenItHasZoomed) {
    // Redefined before the visit, so the menu opens an overlay with a 400 ms transition and a
    // child sprite whose scale shows the zoom.
    runLua("dialogs.map_overlay = { class = 'MapOverlay', transitionDuration = 400,"
           "  components = { { class = 'Sprite', name = 'ilvara' } } }");
    MapScene* map = visit();
    ASSERT_TRUE(map);
    map->handleCommand("menu", map->getChild<Kesh::Button>("menu"));
    MapOverlay* overlay = map->getOverlay();
    ASSERT_TRUE(overlay);
    auto* heroine = overlay->getChild<Kesh::Sprite>("ilvara");
    ASSERT_TRUE(heroine);
    run(150);
    EXPECT_EQ(overlay->color.a, 0.0f) << "a moment of nothing first";
    // The zoom starts after 200 ms, from its start: at 250 ms it has run
    // 50 of its 400 ms.
    run(100);
    EXPECT_EQ(overlay->color.a, 1.0f);
    // The zoom starts from a scale above 1.5 and ends at 1.
    EXPECT_GT(heroine->scaleX, 1.5f);
    EXPECT_FALSE(overlay->isSelfInputActive());
    // At 550 ms the zoom has run 350 of its 400 ms, so input waits until it ends at 600 ms.
    run(300);
    EXPECT_FALSE(overlay->isSelfInputActive()) << "the zoom still runs";
    run(100);
    EXPECT_TRUE(overlay->isSelfInputActive());
    EXPECT_EQ(heroine->scaleX, 1.0f);
}

TEST_F(MapSceneTest, StoryButtonsAskFirstThenQueueTheStory) {
    // The animation script gives the story its own room, which the queue takes over on yes:
    // garden, not the episode's ward.
    writeData("script/animations/ep1_anim.lua", "animationsDesc = { { id = 'ep1_story', room = 'garden' } }\n");
    queue().unlockedShift = 5;
    MapScene* map = visit();
    ASSERT_TRUE(map);
    // story_4 comes from days[4].stories in the blueprint; the story buttons are searched
    // recursively from the page's parent.
    auto* story = dynamic_cast<Kesh::Button*>(map->getEpisode(1)->getParent()->findChild("story_4", true));
    ASSERT_TRUE(story);
    story->sendCommandToTarget("onClick");
    auto* question = dynamic_cast<YesNoDialog*>(map->findDialog("DIALOG_START_STORY"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->getMessageText(), "Again?");
    EXPECT_EQ(nextScene(), "");
    // Calls the yes callback directly, as the yes button would.
    Kesh::LuaVar(question->yes()).call(Kesh::LuaVar());
    EXPECT_EQ(player().getQueuedAnimation(), "ep1_story");
    EXPECT_EQ(player().getLoadedAnimationScript(), "script/animations/ep1_anim.lua");
    // The story belongs to day 4, so the queued shift is 4.
    EXPECT_EQ(queue().shiftId, 4);
    EXPECT_EQ(queue().room.bytes(), "garden") << "the story's room";
    EXPECT_EQ(nextScene(), "roam") << "a story scene";
}

TEST_F(MapSceneTest, TheTitlesCrossFadeWithTheCarousel) {
    MapScene* map = visit();
    ASSERT_TRUE(map);
    SwipeSprite* carousel = map->getCarousel();
    auto title = [&](int i) { return map->getChild<Kesh::Sprite>(Kesh::utf8string("title" + std::to_string(i)))->color.a; };
    carousel->setActiveItem(0, false);
    map->tick(0);
    EXPECT_EQ(title(1), 1.0f);
    EXPECT_LT(title(2), 0.0f) << "values below 0 are passed on";
    // Half-way between the first and the second page.
    carousel->setItemParentX((carousel->restPosition(0) + carousel->restPosition(1)) / 2);
    map->tick(0);
    // At half the distance between the two pages, each title has a quarter of its opacity, not a
    // half.
    EXPECT_FLOAT_EQ(title(1), 0.25f);
    EXPECT_FLOAT_EQ(title(2), 0.25f);
}

TEST_F(MapSceneTest, TheAddressCheck) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"a@b.cd", true},       {"a@b.c", false},          {"a@.cd", false},      {"@b.cd", false},
        {"ab.cd", false},       {"ab@cd.ef.gh", true},     {"", false},           {"a@bc.d", false},
        {"@a@b.cd", true},      {"é@ü.çà", true},          {"a@bcdef", false},
    };
    // The cases show what is accepted. There must be text before the @ and a dot after it with
    // text between the two. At least two characters must follow the last dot, and a second @ is
    // allowed. Non-ASCII letters count like any other character.
    for (const Case& c : cases) EXPECT_EQ(MapScene::isEmailAddress(c.text), c.valid) << c.text;
}

TEST_F(MapSceneTest, TheEmailRequestOpensOnlyWhileItsConditionsHold) {
    struct Case {
        const char* setup;
        bool opens;
    } cases[] = {
        {"player.properties.request_email = true", true},
        {"player.properties.request_email = 1", true},
        {"player.properties.request_email = true; doEmailUpsell = false", false},
        {"player.properties.request_email = true; doEmailUpsell = 0", true},
        {"player.properties.request_email = true; texts.REQUEST_EMAIL = nil", false},
        {"player.properties.request_email = false", false},
        {"player.properties.request_email = true; player.properties.request_email_entered = true", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Resets the three globals before each case so that one case's setup does not carry into
        // the next.
        runLua("player.properties = {}; doEmailUpsell = nil; texts.REQUEST_EMAIL = 'Join us'\n" +
               std::string(c.setup));
        MapScene* map = visit();
        ASSERT_TRUE(map);
        Kesh::Dialog* dialog = map->findDialog("request_email");
        EXPECT_EQ(dialog != nullptr, c.opens);
        if (!dialog) continue;
        // An opened request sits at the top of the screen instead of centred, with the input
        // focused and ok disabled until an address passes the check.
        EXPECT_EQ(dialog->getY(), 0.0f);
        EXPECT_FALSE(dialog->isAutoCenter());
        EXPECT_TRUE(dialog->getChild<Kesh::InputLabel>("input_email")->isFocused());
        EXPECT_FALSE(dialog->getChild<Kesh::Button>("ok")->isEnabled());
    }
}

TEST_F(MapSceneTest, AnAddressSentIsRecordedSavedAndOpenedOnce) {
    // Installs an opener that returns 0, and the requested links are read back from
    // shellOpenRecord.
    Kesh::Platform::setShellOpener([](const Kesh::Platform::ShellOpenRecord&) { return intptr_t(0); });
    runLua("player.properties = { request_email = true }");
    MapScene* map = visit();
    ASSERT_TRUE(map);
    Kesh::Dialog* dialog = map->findDialog("request_email");
    ASSERT_TRUE(dialog);
    auto* input = dialog->getChild<Kesh::InputLabel>("input_email");
    auto* ok = dialog->getChild<Kesh::Button>("ok");

    input->setText("me@x.y");
    EXPECT_FALSE(ok->isEnabled());
    map->submitEmail(dialog);
    EXPECT_TRUE(Kesh::Platform::shellOpenRecord().empty()) << "nothing is sent while ok is disabled";

    input->setText("me@example.org");
    EXPECT_TRUE(ok->isEnabled());
    // Focus taken away comes back on the next frame.
    input->setFocused(false);
    map->tick(0);
    EXPECT_TRUE(input->isFocused());

    // Return in the input submits the address as ok would.
    input->luaMember("onReturn").callMethodIfCallable();
    ASSERT_EQ(Kesh::Platform::shellOpenRecord().size(), 1u);
    const std::string link = Kesh::Platform::shellOpenRecord()[0].file;
    EXPECT_EQ(link.rfind("https://lists.example.com/join?", 0), 0u) << link;
    // The address is percent-encoded in the query: @ becomes %40 and the dot becomes %2E.
    EXPECT_NE(link.find("email=me%40example%2Eorg"), std::string::npos) << link;
    // Submitting sets request_email_entered and clears request_email, and either one keeps later
    // visits from asking again.
    EXPECT_EQ(runLua("return tostring(player.properties.request_email_entered) .. ' ' .. "
                     "tostring(player.properties.request_email)"),
              "true false");
    EXPECT_EQ(map->findDialog("request_email")->getDialogState(), Kesh::DialogState::Closing);
    // The change is written to the saved player data at once, not only held in memory.
    EXPECT_EQ(evalSaved(saveDir("MapSceneTest") + "/players.dtt", "playerManager.players[1].properties.request_email_entered"),
              "true");

    // The next visit asks no more.
    map = visit();
    EXPECT_FALSE(map->findDialog("request_email"));
    // Removes the test opener so later tests use no stub.
    Kesh::Platform::setShellOpener(nullptr);
}

TEST_F(MapSceneTest, ClosingTheEmailRequestStopsItAndSaves) {
    runLua("player.properties = { request_email = true }");
    MapScene* map = visit();
    Kesh::Dialog* dialog = map->findDialog("request_email");
    ASSERT_TRUE(dialog);
    // Calls the close button's click handler directly, as a click would.
    dialog->getChild<Kesh::Button>("close")->getOnClick().toLuaVar().call(Kesh::LuaVar());
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_EQ(runLua("return tostring(player.properties.request_email)"), "false");
    EXPECT_EQ(evalSaved(saveDir("MapSceneTest") + "/players.dtt", "playerManager.players[1].properties.request_email"), "false");
}

// Whether the corner buttons take clicks and the carousel swipes.
std::string controls(MapScene* map) {
    // Four characters, one per control, 1 when it takes input: trophy, diamond, menu, then the
    // carousel swipe.
    std::string said;
    for (const char* name : {"trophy", "diamond", "menu"})
        said += map->getChild<Kesh::Button>(name)->isEnabled() ? "1" : "0";
    return said + (map->getCarousel()->getMaySwipe() ? "1" : "0");
}

TEST_F(MapSceneTest, TheChallengeIntroductionPointsAtTheFirstChallengeDayUntilItEnds) {
    // The hint blueprint must exist before the visit; without it no introduction opens, as the
    // next test shows.
    runLua("dialogs.hint = { class = 'HintDialog', size = { 300, 200 } }");
    // With three shifts unlocked, the challenge day (the third) is open.
    queue().unlockedShift = 3;
    MapScene* map = visit();
    ASSERT_TRUE(map);
    auto* hint = dynamic_cast<HintDialog*>(map->findDialog(HintDialog::kName));
    ASSERT_TRUE(hint);
    DaySprite* third = day(map, 1, 3);
    const auto& description = *hint->getDescription();
    EXPECT_EQ(description.name, "ChallengeIntroduction");
    ASSERT_EQ(description.targets.size(), 1);
    EXPECT_EQ(description.targets[0].lock().get(), third);
    EXPECT_EQ(description.anchorNode.lock().get(), third);
    EXPECT_EQ(description.flags, 1062);
    EXPECT_EQ(description.quadrant, 0);
    EXPECT_EQ(hint->getParent(), third->getParent()) << "the hint moves with the day's page";
    EXPECT_TRUE(third->isChecked());
    EXPECT_EQ(map->getCarousel()->getActiveItem(), 0);
    // While the introduction shows, all three buttons and the carousel swipe are off.
    EXPECT_EQ(controls(map), "0000");

    // A click elsewhere is taken by the hint; one on the day ends it and
    // reaches the day.
    // The days have no images here: the third gets a size to be clicked on.
    third->setWidth(80);
    third->setHeight(60);
    // Centre of the day in screen coordinates, where the hint tests whether a click lands on its
    // target.
    const Kesh::PointF inside = third->localToScreen(third->getWidth() / 2, third->getHeight() / 2);
    Kesh::MouseMessageData away(1, 1, 0, false, 0), onDay(inside.x, inside.y, 0, false, 0);
    // true: the hint consumes a click that misses the day.
    EXPECT_TRUE(hint->onMouseLeftUp(&away));
    EXPECT_EQ(controls(map), "0000");
    // false: a click on the day passes through, the hint closes and the controls come back.
    EXPECT_FALSE(hint->onMouseLeftUp(&onDay));
    EXPECT_EQ(hint->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_EQ(controls(map), "1111");

    // The hint lets that click through to the day: the challenge day's
    // level start opens, which teaches what the introduction says, so the
    // next map has none.
    click(third);
    ASSERT_TRUE(levelStart(map));
    EXPECT_EQ(sourceOf(levelStart(map)), third);
    EXPECT_FALSE(player().canShowHint("CHALLENGE_MAP_START"));
    MapScene* later = visit();
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->findDialog(HintDialog::kName));
    EXPECT_EQ(controls(later), "1111");
}

TEST_F(MapSceneTest, TheChallengeIntroductionOnlyWhileItsDayIsOpenAndItWasNotShown) {
    struct Case {
        int unlockedShift;
        bool shown, blueprint;
        bool opens;
    } cases[] = {
        {3, false, true, true},  {2, false, true, false}, {15, false, true, true},
        {3, false, false, false}, {3, true, true, false},
    };
    // Shift 2 keeps the challenge day locked, while shift 15 still opens it; a hint already shown
    // or a missing blueprint keeps the introduction closed.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shift " << c.unlockedShift << (c.shown ? " shown" : "")
                                        << (c.blueprint ? "" : " without blueprint"));
        runLua(c.blueprint ? "dialogs.hint = { class = 'HintDialog' }" : "dialogs.hint = nil");
        queue().unlockedShift = c.unlockedShift;
        if (c.shown) player().markHintShown("CHALLENGE_MAP_START");
        // Cleared per case so the debug line for a missing blueprint is looked for only in that
        // case's output.
        Kesh::Platform::clearDebugOutputRecord();
        MapScene* map = visit();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->findDialog(HintDialog::kName) != nullptr, c.opens);
        EXPECT_EQ(controls(map), c.opens ? "0000" : "1111");
        if (!c.blueprint) {
            EXPECT_NE(debugOutput().find("\"hint\""), std::string::npos) << debugOutput();
        }
    }
}

TEST_F(MapSceneTest, EndlessOpensTheRandomGameWhenTheScriptsDefineIt) {
    MapScene* map = visit();
    ASSERT_TRUE(map);
    map->handleCommand("endless", map);
    // RandomGame is not defined yet, so nothing opens and a debug line names the missing class.
    EXPECT_FALSE(map->findDialog("RandomGame"));
    EXPECT_NE(debugOutput().find("\"RandomGame\""), std::string::npos) << debugOutput();
    EXPECT_TRUE(map->getDialogs().empty());

    // Once the class is defined in Lua, the next endless command opens a Minigame dialog that
    // wraps it.
    runLua("defineClass('RandomGame', 'Sprite')");
    map->handleCommand("endless", map);
    ASSERT_EQ(map->getDialogs().size(), 1u);
    auto* game = dynamic_cast<Minigame*>(map->getDialogs()[0].get());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getDialogState(), Kesh::DialogState::Open);
    ASSERT_TRUE(game->getGame());
    EXPECT_EQ(Kesh::LuaVar(game->getGame()->luaMember("minigameClassName")).asString(), "RandomGame");
}

TEST_F(MapSceneTest, MissingNodesAndDialogsSkipTheirStepsWithADebugLine) {
    // Removes three dialogs while still asking for the e-mail request, so each lookup of them
    // fails.
    runLua("player.properties = { request_email = true }\n"
           "dialogs.map_overlay = nil; dialogs.memorable_moments = nil; dialogs.request_email = nil\n");
    player().selectUpgradeVariation("trophy1", "upgrade", false);
    // bare has no components, so every node the map looks for is missing.
    MapScene* map = visit("bare");
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->getCarousel());
    EXPECT_FALSE(map->getEpisode(1));
    map->tick(16);
    map->layout();
    pressReturn(map);
    // Each step skips what it lacks and goes on, and start_game still asks for the game scene, as
    // checked below.
    for (const char* command : {"menu", "close_overlay", "moments", "start_game"}) map->handleCommand(command, map);
    map->setButtonsEnabled(false);
    map->onPageChanged();
    const std::string said = debugOutput();
    for (const char* name : {"\"scroll\"", "\"trophy\"", "\"menu\"", "\"diamond\"", "\"map_overlay\"",
                             "\"memorable_moments\"", "\"request_email\""})
        EXPECT_NE(said.find(name), std::string::npos) << name << " in:\n" << said;
    EXPECT_EQ(nextScene(), "game");

    // With a carousel but no titles, the cross-fade is what is left out.
    map = visit("untitled");
    ASSERT_TRUE(map && map->getCarousel());
    // Moving the carousel makes the next tick try the cross-fade, which looks for the titlebar and
    // finds none.
    map->getCarousel()->setItemParentX(-100);
    map->tick(16);
    EXPECT_NE(debugOutput().find("\"titlebar\""), std::string::npos) << debugOutput();
}

}  // namespace
