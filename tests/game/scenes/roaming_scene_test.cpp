// The roaming scene in the real game application: the queued room's
// scripts and its level, the head-up display of the trophy and diamond
// rooms, a room without a level, the intro's letterbox and
// credits over the intro video, the end of the intro's last video, and the
// map command.

#include <string>

#include "game/app/game_app.h"
#include "game/progress/player.h"
#include "game/scenes/roaming_scene.h"
#include "game/scenes/scene_visit_fixture.h"
#include "game/world/level/roaming_level.h"
#include "media/video/video.h"
#include "platform/platform.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"

namespace {

// The game's components as a Lua chunk that returns one table per component; the Lua component's
// only file is the blueprints script that SetUp writes before start runs.
const char* const kRoamingGame =
    "return { { name = 'Application', gameId = 'RoamingTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";
// "roam" is a plain RoamingScene, while "roam_hud" also gives its level a Sprite named "hud" as
// guiHud, which the head-up display test reaches through the level's getHud.
const char* const kRoamingBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.map = { class = 'SceneEx' }\n"
    "scenes.game = { class = 'SceneEx' }\n"
    "scenes.roam = { class = 'RoamingScene' }\n"
    "scenes.roam_hud = { class = 'RoamingScene', guiHud = { class = 'Sprite', name = 'hud' } }\n";

class RoamingSceneTest : public SceneVisitFixture<RoamingScene> {
protected:
    void SetUp() override {
        SceneVisitFixture::SetUp();
        writeData("script/blueprints.lua", kRoamingBlueprints);
        // Each stage appends its name to the global ran, so one string records the order of the
        // room script, its defaults file, the level script, the level's init and
        // onLevelInitialized; "(ran or '')" lets the first write start from an empty string.
        writeData("script/rooms/hall.lua",
                  "ran = (ran or '') .. 'room;'\n"
                  "levelDesc = { class = 'RoamingLevel', init = function(self, d) ran = ran .. 'init;' end,\n"
                  "  onLevelInitialized = function(self) ran = ran .. 'initialized;' end }\n");
        // The hall's defaults file for the level type "roam"; the first test expects it to run
        // right after the room script and before the level script.
        writeData("script/rooms/defaults/hall_roam.lua", "ran = ran .. 'defaults;'\n");
        writeData("script/levels/l1.lua", "ran = ran .. 'level;'\n");
        // Two animations of the hall's level "l1"; the task system makes
        // neither by itself.
        writeData("script/animations/intro.lua",
                  "animationsDesc = { { id = 'unmade', room = 'hall', level = 'l1' },\n"
                  "  { id = 'walk_in', room = 'hall', level = 'l1' } }\n");
        // An empty animation list at the path the first test expects getLoadedAnimationScript to
        // hold once the roaming flow has started.
        writeData("script/animations/roaming.lua", "animationsDesc = {}\n");
        start(kRoamingGame);
        // Leaves the startup scene behind, so each test's visit replaces it.
        scenes().update(0);  // the splash
        // The visit reads this queue: the scene type "roam", the room whose scripts run and the
        // level script; no file is written for the difficulty script.
        ShiftQueue& queue = player().getShiftQueue();
        queue.queuedLevelType = "roam";
        queue.room = "hall";
        queue.levelScript = "script/levels/l1.lua";
        queue.difficultyScript = "script/levels/absent.lua";
        // Clears the record so that the test which searches the debug output sees only lines
        // written after SetUp.
        Kesh::Platform::clearDebugOutputRecord();
    }
    RoamingScene* visitRoom() { return visit("roam"); }
    // Counts only the node's direct children that are Labels, not deeper ones; the credits test
    // uses it on the video node.
    static int labelsUnder(Kesh::GameNode* node) {
        int count = 0;
        for (Kesh::GameNode* c = node->getFirstChild(); c; c = c->getNextSibling()) count += !!dynamic_cast<Kesh::Label*>(c);
        return count;
    }
};

// "unmade" is in intro.lua but the task system creates nothing for it, so the room falls back to
// the roaming flow: the queue empties, roaming.lua becomes the loaded animation script and the
// queued level script is cleared.
TEST_F(RoamingSceneTest, TheQueuedRoomsScriptsRunAndItsLevelLiesBeneathTheComponents) {
    player().queueAnimation("script/animations/intro.lua", "unmade");
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room && room->getLevel());
    // Room script, defaults, level script, then the level's two callbacks, in that order.
    EXPECT_EQ(runLua("return ran"), "room;defaults;level;init;initialized;");
    EXPECT_EQ(room->getComponentLayer()->getFirstChild(), room->getLevel());
    EXPECT_EQ(player().getQueuedAnimation().bytes(), "") << "no animation was made: the roaming flow starts";
    EXPECT_EQ(player().getLoadedAnimationScript().bytes(), "script/animations/roaming.lua");
    EXPECT_EQ(player().getShiftQueue().levelScript.bytes(), "");
}

TEST_F(RoamingSceneTest, AnAnimationTheTaskSystemMakesTakesThePlaceOfTheRoamingFlow) {
    // Init replaces taskSystem.createAnimation with one that records the id and returns a table,
    // so the queued "walk_in" counts as made and the roaming flow never runs.
    writeData("script/rooms/hall.lua",
              "levelDesc = { class = 'RoamingLevel', init = function(self)\n"
              "  taskSystem.createAnimation = function(tasks, id) made = id; return {} end end }\n");
    player().queueAnimation("script/animations/intro.lua", "walk_in");
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room && room->getLevel());
    EXPECT_EQ(runLua("return made"), "walk_in");
    EXPECT_EQ(player().getQueuedAnimation().bytes(), "walk_in");
    EXPECT_EQ(player().getShiftQueue().levelScript.bytes(), "script/levels/l1.lua") << "no roaming flow";
}

// Each case writes a bare level script for its room and visits "roam_hud"; the trophy and diamond
// rooms keep the HUD visible, the hall hides it.
TEST_F(RoamingSceneTest, TheTrophyAndDiamondRoomsShowTheHeadUpDisplayTheRoomsHide) {
    struct Case {
        const char* room;
        bool shown;
    };
    for (const Case& c : {Case{"trophies", true}, Case{"diamond_scene", true}, Case{"hall", false}}) {
        SCOPED_TRACE(c.room);
        writeData(std::string("script/rooms/") + c.room + ".lua", "levelDesc = { class = 'RoamingLevel' }\n");
        player().getShiftQueue().room = c.room;
        RoamingScene* room = visit("roam_hud");
        ASSERT_TRUE(room && room->getLevel() && room->getLevel()->getHud());
        EXPECT_EQ(room->getLevel()->getHud()->isVisible(), c.shown);
    }
}

// While skipping, the level is hidden; one 16 ms tick after skipping ends is enough to show it
// again.
TEST_F(RoamingSceneTest, WhileTheStoryIsSkippedTheLevelHidesUntilTheSkippingEnds) {
    app().setSkipping(true);
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room && room->getLevel());
    EXPECT_FALSE(room->getLevel()->isVisible());
    app().setSkipping(false);
    room->getLevel()->tick(16);
    EXPECT_TRUE(room->getLevel()->isVisible());
}

// An empty room runs no room scripts; the level then comes from the global levelDesc alone, and
// the queued animation is cleared only when a level was made.
TEST_F(RoamingSceneTest, WithoutAQueuedRoomTheLevelIsTheOneTheApplicationDescribes) {
    player().getShiftQueue().room = Kesh::utf8string();
    for (bool described : {false, true}) {
        SCOPED_TRACE(described ? "described" : "not described");
        // Set straight in Lua, since no room script runs to set it.
        runLua(described ? "levelDesc = { class = 'RoamingLevel' }" : "levelDesc = nil");
        player().queueAnimation(Kesh::utf8string(), "no_such_animation");
        RoamingScene* room = visitRoom();
        ASSERT_TRUE(room);
        EXPECT_EQ(bool(room->getLevel()), described);
        EXPECT_EQ(runLua("return ran"), "") << "no room scripts";
        EXPECT_EQ(player().getQueuedAnimation().bytes(), described ? "" : "no_such_animation")
            << "without a level the queue is left as it is";
    }
}

TEST_F(RoamingSceneTest, ARoomWithoutALevelSaysSoAndItsCommandsAndStepsPassItOver) {
    // A string instead of a table: the scene is made but has no level, and the debug output names
    // both scripts it read.
    writeData("script/rooms/hall.lua", "levelDesc = 'nothing'\n");
    player().queueAnimation(Kesh::utf8string(), "intro_start");
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->getLevel());
    std::string debug;
    for (const auto& line : Kesh::Platform::debugOutputRecord()) debug += line;
    EXPECT_NE(debug.find("script/rooms/hall.lua, script/rooms/defaults/hall_roam.lua: \"levelDesc\" is the string "
                         "\"nothing\", not a table; the room has no level"),
              std::string::npos)
        << debug;
    // Both commands are given with a null argument and no level; by the time they have run, the
    // queued animation is empty.
    for (const char* command : {"video_fade", "video_add_concept"}) room->handleCommand(command, nullptr);
    EXPECT_EQ(player().getQueuedAnimation().bytes(), "");
    room->tick(16);
    // The end of a video whose file name holds "falling" still queues the hospital animation when
    // the room has no level.
    Kesh::SmartPtr<Kesh::TheoraVideo> video(new Kesh::TheoraVideo("video/falling.ogv"));
    room->onVideoEnded(video.get());
    EXPECT_EQ(player().getQueuedAnimation().bytes(), "intro_enter_hospital");
}

TEST_F(RoamingSceneTest, TheIntroIsFramedByBarsAndTheCreditsLieOverItsVideo) {
    player().queueAnimation(Kesh::utf8string(), "intro_start");
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room && room->getLevel());
    // The scene's first two children are the letterbox bars, bottom then top.
    auto* bottom = dynamic_cast<Kesh::Sprite*>(room->getFirstChild());
    auto* top = bottom ? dynamic_cast<Kesh::Sprite*>(bottom->getNextSibling()) : nullptr;
    ASSERT_TRUE(top && bottom);
    // With a 768-unit screen, the top bar ends at 200 and the bottom bar starts at 568, so each
    // bar is 200 units high; both reach 3000 units wide and draw as plain colour.
    EXPECT_FLOAT_EQ(top->getBottom(), 200.0f);
    EXPECT_FLOAT_EQ(bottom->getTop(), 768.0f - 200.0f);
    EXPECT_EQ(top->drawStyle, Kesh::DrawColor);
    EXPECT_FLOAT_EQ(top->getWidth(), 3000.0f);

    // Credits need the video node; each command adds a set of five.
    room->handleCommand("video_add_concept", nullptr);
    Kesh::SmartPtr<Kesh::TheoraVideo> video(new Kesh::TheoraVideo("video/intro.ogv"));
    video->setName("video/intro.ogv");
    room->getComponentLayer()->addChild(video.get());
    for (int expected : {5, 10}) {
        room->handleCommand("video_add_concept", nullptr);
        EXPECT_EQ(labelsUnder(video.get()), expected);
    }
    auto* first = dynamic_cast<Kesh::Label*>(video->getFirstChild());
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->color.a, 0.0f) << "shown only after 500 ms";
    // The first credit sits at (256, 125) inside the video node.
    EXPECT_FLOAT_EQ(first->getX(), 256.0f);
    EXPECT_FLOAT_EQ(first->getY(), 125.0f);
}

TEST_F(RoamingSceneTest, OnlyTheEndOfAFallingVideoEndsTheIntro) {
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room);
    // Only the name with "falling" ends the intro: that video goes obsolete,
    // "intro_enter_hospital" is queued and the next update leaves the room.
    for (const char* file : {"video/intro.ogv", "video/falling_down.ogv"}) {
        SCOPED_TRACE(file);
        Kesh::SmartPtr<Kesh::TheoraVideo> video(new Kesh::TheoraVideo(file));
        room->getComponentLayer()->addChild(video.get());
        room->onVideoEnded(video.get());
        const bool ends = std::string(file).find("falling") != std::string::npos;
        EXPECT_EQ(video->isObsolete(), ends);
        EXPECT_EQ(player().getQueuedAnimation().bytes(), ends ? "intro_enter_hospital" : "");
        // The update is what switches scenes, so the check after it tells whether the room was
        // left.
        scenes().update(0);
        EXPECT_EQ(scenes().getCurrentScene() != room, ends) << "on to the scene of the queued level type";
    }
}

// "map" does nothing; only "button_map" takes the next update to the scene named "map".
TEST_F(RoamingSceneTest, TheMapButtonLeavesForTheMap) {
    RoamingScene* room = visitRoom();
    ASSERT_TRUE(room);
    room->handleCommand("map", nullptr);
    scenes().update(0);
    EXPECT_EQ(scenes().getCurrentScene(), room) << "only \"button_map\"";
    room->handleCommand("button_map", nullptr);
    scenes().update(0);
    EXPECT_EQ(scenes().getCurrentScene()->getName().bytes(), "map");
}

}  // namespace
