// The splash: the short sequence of a profile's first start and the full
// one with the theme music, skipped and broken images, subtitles, the
// timing globals, and the three ways out (intro, map with its overlay, the
// name dialog when there is no profile).

#include <string>
#include <vector>

#include "application/startup_fixture.h"
#include "audio/sound_kit.h"
#include "game/app/game_app.h"
#include "game/dialogs/name_input_dialog.h"
#include "game/progress/player.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/splash_scene.h"
#include "media/sound/sound_manager.h"
#include "nodes/task_manager.h"
#include "resources/png_fixtures.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "widgets/button.h"
#include "widgets/input_label.h"
#include "window/game_window.h"

namespace {

// A 320×240 window counted as 1024×768 game units, and a resource list holding the theme music
// stream.
const char* const kSplashGame =
    "return { { name = 'Application', gameId = 'SplashTest' }, { name = 'SoundManager' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' },"
    "  { name = 'GameWindow', width = 320, height = 240, unitWidth = 1024, unitHeight = 768, fullScreen = false },"
    "  { name = 'Renderer' }, { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// Fade 100 ms and display 200 ms, so each image takes 2 × 100 + 200 = 400 ms.
const char* const kSplashBlueprints =
    "scenes.splash = { class = 'SplashScene' }\n"
    "scenes.map = { class = 'MapScene' }\n"
    "scenes.roam = { class = 'RoamingScene' }\n"
    "dialogs.new_player = { class = 'NameInputDialog', components = {\n"
    "  { class = 'InputLabel', name = 'input_name' }, { class = 'Button', name = 'BUTTON_OK' },\n"
    "  { class = 'Button', name = 'BUTTON_CANCEL' }, { class = 'Switch', name = 'D1' } } }\n"
    "splashFadeTime = 100\n"
    "splashDisplayTime = 200\n";

// Milliseconds of tasks run by each frame().
constexpr int kSplashFrame = 10;

// A PNG w pixels wide, so that a test tells the images apart by width.
std::string pngOfWidth(int width) {
    ResourceTest::PngSpec png;
    png.width = width;
    png.height = 2;
    // Four bytes per pixel, every byte 200; only the width matters to the tests.
    png.rows.assign(2, std::vector<uint8_t>(static_cast<size_t>(width) * 4, 200));
    return ResourceTest::makePng(png);
}

class SplashSceneTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        Kesh::Platform::CommandLine options;
        options.headless = true;  // music mixed into memory, no device needed
        Kesh::Platform::initialize(options);
        // The theme is a real Ogg file copied from the source tree.
        writeData("music/theme.ogg", KeshTest::readFile(KeshTest::sourceDir() + "/tests/demo/music/theme.ogg"));
        writeData("res/list.lua",
                  "resourceList = { MUSIC_theme = { class = 'Stream', id = 'MUSIC_theme', file = 'music/theme.ogg',"
                  "  sections = 'music' } }");
        writeData("script/blueprints.lua", kSplashBlueprints);
        // branding1 with a subtitle, branding2 missing, branding3 broken.
        writeData("branding/branding1.png", pngOfWidth(1));
        writeData("branding/branding1_sub.png", pngOfWidth(6));
        writeData("branding/branding3.png", "not an image");
        // With widths 1, 4 and 5 for the readable images, a full sequence reads {1, 4, 5}: the
        // missing and the broken image are skipped.
        writeData("branding/branding4.png", pngOfWidth(4));
        writeData("branding/original_story.png", pngOfWidth(5));
        // The intro plays in the lobby, whose task system starts it.
        writeData("script/animations/intro.lua", "animationsDesc = { { id = 'intro_start', room = 'lobby' } }\n");
        // The lobby's task system makes only "intro_start".
        writeData("script/rooms/lobby.lua",
                  "levelDesc = { class = 'RoamingLevel', init = function(self)\n"
                  "  taskSystem.createAnimation = function(tasks, id) return id == 'intro_start' end end }\n");
    }
    void TearDown() override {
        StartupFixtureFor::TearDown();
        // Restores the device output that SetUp replaced with headless mixing.
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
    }
    void frame() { app().getTaskManager()->runTasks(kSplashFrame); }
    // A new splash made current, as after the finale; its first activation
    // reads the profile and the globals as they are now.
    SplashScene* visitSplash() {
        Kesh::Scene* scene = scenes().createScene("splash", Kesh::utf8string());
        scenes().setNextScene(scene);
        frame();
        // Null when the listed splash is not the one just made current.
        return splash() == scene ? splash() : nullptr;
    }
    Kesh::SceneManager& scenes() { return *app().getSceneManager(); }
    SplashScene* splash() { return dynamic_cast<SplashScene*>(scenes().findScene("splash")); }
    Player* player() { return dynamic_cast<Player*>(app().getPlayerManager()->current.get()); }
    // The width of the image the splash shows now; 0 when none.
    int shownWidth() {
        SplashScene* scene = splash();
        auto* container = scene ? scene->getChild<Kesh::Sprite>("splash") : nullptr;
        auto* picture = container ? dynamic_cast<Kesh::Sprite*>(container->getFirstChild()) : nullptr;
        return picture ? picture->getImageWidth() : 0;
    }
    // Runs frames while the splash is current; the images shown, in order,
    // and the milliseconds until the sequence was over.
    std::vector<int> runSequence(int* sequenceMs = nullptr) {
        std::vector<int> shown;
        int ms = 0;
        // Stops once the splash is gone or its sequence is done; the 100000 ms cap ends a sequence
        // that never finishes.
        while (splash() && !splash()->isSequenceDone() && ms < 100000) {
            const int width = shownWidth();
            // Records a width only when it changes, so each image counts once however many frames
            // it stays.
            if (width && (shown.empty() || shown.back() != width)) shown.push_back(width);
            frame();
            ms += kSplashFrame;
        }
        if (sequenceMs) *sequenceMs = ms;
        return shown;
    }
};

TEST_F(SplashSceneTest, TheProfileDecidesTheSequenceTheMusicAndWhereTheSplashLeads) {
    struct Case {
        const char* what;
        const char* profile;  // Lua run on the profile before the splash starts
        std::vector<int> images;
        bool music;
        const char* next;
    };
    // A new profile sees only the last image, hears no music and goes to the intro; one that has
    // seen the intro or has unlocked shift 3 of episode 1 gets the full sequence with music and
    // the map.
    const Case cases[] = {
        {"a new profile", "", {5}, false, "roam"},
        {"a profile that has seen the intro", "player.properties.hasSeenIntro = true", {1, 4, 5}, true, "map"},
        {"a profile further on", "", {1, 4, 5}, true, "map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts the game again, so profiles and music do not carry over.
        start(kSplashGame);
        ASSERT_TRUE(app().isRunning());
        runLua(c.profile);
        if (std::string(c.what) == "a profile further on") player()->unlockShift(1, 3);
        ASSERT_TRUE(visitSplash());
        EXPECT_EQ(scenes().getCurrentScene(), splash());
        EXPECT_EQ(splash()->getWidth(), 1024.0f) << "the window's size in game units";
        EXPECT_EQ(splash()->drawStyle, Kesh::DrawColor);
        // ARGB 0xff000000: alpha 255, black.
        EXPECT_EQ(splash()->color.toARGB(), 0xff000000u) << "opaque black";
        auto theme = app().getResourceManager()->findResource("MUSIC_theme:music");
        EXPECT_EQ(app().getSoundManager()->getCurrentMusic() != nullptr, c.music);
        EXPECT_EQ(theme->isLoaded(), c.music);

        int ms = 0;
        EXPECT_EQ(runSequence(&ms), c.images);
        // Each image fades in, stays and fades out, one after the other.
        EXPECT_NEAR(ms, static_cast<int>(c.images.size()) * 400, 2 * kSplashFrame);
        // Two frames let the splash leave and the next scene become current.
        frame();
        frame();
        Kesh::Scene* next = scenes().getCurrentScene();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->getName().bytes(), c.next);
        EXPECT_FALSE(scenes().findScene("splash")) << "the splash serves one visit";
        if (std::string(c.next) == "roam") {
            // The intro's animation, its script, the lobby room from intro.lua and episode 1,
            // shift 1 are queued for the roaming scene.
            EXPECT_EQ(player()->getQueuedAnimation().bytes(), "intro_start");
            EXPECT_EQ(player()->getLoadedAnimationScript().bytes(), "script/animations/intro.lua");
            EXPECT_EQ(player()->getShiftQueue().queuedLevelType.bytes(), "roam");
            EXPECT_EQ(player()->getShiftQueue().room.bytes(), "lobby") << "the intro's room is queued";
            EXPECT_EQ(player()->getShiftQueue().unlockedEpisode, 1);
            EXPECT_EQ(player()->getShiftQueue().unlockedShift, 1);
        } else {
            auto* map = dynamic_cast<MapScene*>(next);
            ASSERT_TRUE(map);
            // Coming from the splash, the map shows its overlay when activated.
            EXPECT_TRUE(map->getShowOverlayOnActivate());
            EXPECT_TRUE(player()->getQueuedAnimation().empty());
        }
    }
}

TEST_F(SplashSceneTest, ASubtitleFadesWithItsImageAtTheBottomRight) {
    start(kSplashGame);
    runLua("player.properties.hasSeenIntro = true");
    ASSERT_TRUE(visitSplash());
    auto* container = splash()->getChild<Kesh::Sprite>("splash");
    ASSERT_TRUE(container);
    // The container's scale and x centre the 2048-unit design width in the 1024-unit window.
    EXPECT_FLOAT_EQ(container->scaleX, 0.5f) << "1024 units over the design width of 2048";
    EXPECT_FLOAT_EQ(container->getX(), 512.0f);
    // The image (2 high) and its subtitle below it, from 1 above the
    // container's middle to 384 below it, as one about the window's middle.
    EXPECT_FLOAT_EQ(container->getY(), 384.0f - (384.0f - 1.0f) / 2 * 0.5f);
    auto* sub = container->getChild<Kesh::Sprite>("sub");
    ASSERT_TRUE(sub);
    // The subtitle (width 6) is anchored at its bottom right at (512, 384) in the container's
    // units.
    EXPECT_EQ(sub->getImageWidth(), 6);
    EXPECT_EQ(sub->anchor.mode, Kesh::AnchorBottomRight);
    EXPECT_FLOAT_EQ(sub->getX(), 512.0f);
    EXPECT_FLOAT_EQ(sub->getY(), 384.0f);
    auto* picture = dynamic_cast<Kesh::Sprite*>(container->getFirstChild());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->anchor.mode, Kesh::AnchorCenter);
    // Over the first 200 ms, fading in and then staying, the subtitle's alpha matches the
    // picture's at every frame, ending fully opaque.
    for (int ms = 0; ms < 200; ms += kSplashFrame) {
        EXPECT_FLOAT_EQ(sub->color.a, picture->color.a);
        frame();
    }
    EXPECT_FLOAT_EQ(picture->color.a, 1.0f);
    EXPECT_FLOAT_EQ(sub->color.a, 1.0f);
    EXPECT_FALSE(splash()->getChild<Kesh::Sprite>("sub") == nullptr);
    // The next image has none.
    while (shownWidth() == 1) frame();
    EXPECT_FALSE(splash()->getChild<Kesh::Sprite>("sub"));
}

TEST_F(SplashSceneTest, WithoutAProfileTheNameDialogOpensAndItsCommandLeavesForTheIntro) {
    start(kSplashGame);
    // No current player and no players at all.
    app().getPlayerManager()->setCurrentPlayer(nullptr);
    app().getPlayerManager()->players.clear();
    ASSERT_TRUE(visitSplash());
    // Without a profile, only the last image is shown and no music plays.
    EXPECT_EQ(runSequence(), std::vector<int>{5});
    EXPECT_FALSE(app().getSoundManager()->getCurrentMusic());
    // After the sequence the splash opens the name dialog and stays current instead of leaving.
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_TRUE(splash());
    EXPECT_FALSE(splash()->isLeavePending());
    EXPECT_EQ(scenes().getCurrentScene(), splash()) << "waiting for a name";
    auto* dialog = dynamic_cast<NameInputDialog*>(splash()->findDialog("new_player"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open);
    EXPECT_FALSE(dialog->getChild<Kesh::Button>("BUTTON_CANCEL")) << "nothing to go back to";
    splash()->handleCommand("something else", nullptr);
    frame();
    EXPECT_EQ(scenes().getCurrentScene(), splash()) << "other commands are ignored";

    // The name typed makes the profile, and the dialog tells the splash.
    dialog->getNameField()->setText(" Ada ");
    // Calls the OK button's Lua onClick with a nil argument, as a click would.
    Kesh::LuaVar(dialog->getOkButton()->getOnClick()).call(Kesh::LuaVar());
    frame();
    ASSERT_TRUE(scenes().getCurrentScene());
    EXPECT_EQ(scenes().getCurrentScene()->getName().bytes(), "roam");
    auto* profile = dynamic_cast<Player*>(app().getPlayerManager()->current.get());
    ASSERT_TRUE(profile);
    // The name is stored without its surrounding spaces, with difficulty 1 and the intro animation
    // queued.
    EXPECT_EQ(profile->getName().bytes(), "Ada");
    EXPECT_EQ(profile->getDifficulty(), 1);
    EXPECT_EQ(profile->getQueuedAnimation().bytes(), "intro_start");
}

TEST_F(SplashSceneTest, TheTimingGlobalsAndMissingImagesOrBlueprints) {
    struct Case {
        const char* what;
        const char* lua;
        int fade, display;
        const char* next;  // the scene after the splash ("" for none)
    };
    // Display 0 is kept, 50.9 is truncated to 50, values that are not numbers give 1000 and 1600,
    // a missing map blueprint keeps the splash current, and no readable image ends the sequence at
    // once.
    const Case cases[] = {
        {"no display time", "splashDisplayTime = 0", 100, 0, "map"},
        {"times cut to whole milliseconds", "splashFadeTime = 50.9", 50, 200, "map"},
        {"not numbers", "splashFadeTime = 'long'; splashDisplayTime = {}", 1000, 1600, "map"},
        {"no map blueprint", "scenes.map = nil", 100, 200, ""},
        {"no image at all", "", 100, 200, "map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool noImages = std::string(c.what) == "no image at all";
        // Removes the three readable images; the missing and broken ones leave nothing to show.
        if (noImages)
            for (const char* name : {"branding1.png", "branding4.png", "original_story.png"})
                std::filesystem::remove(dir_.path() + "/data/branding/" + name);
        start(kSplashGame);
        runLua(c.lua);
        runLua("player.properties.hasSeenIntro = true");
        ASSERT_TRUE(visitSplash());
        EXPECT_EQ(splash()->getFadeTime(), c.fade);
        EXPECT_EQ(splash()->getDisplayTime(), c.display);
        int ms = 0;
        runSequence(&ms);
        if (noImages) {
            EXPECT_EQ(ms, 0) << "the sequence ends at once";
        } else if (c.fade < 1000) {
            // Three images of 2 × fade + display each: 3 × 400 = 1200, 3 × 200 = 600 with no
            // display, 3 × 300 = 900 with fade 50; the 1000 ms case is not timed.
            EXPECT_NEAR(ms, 3 * (2 * c.fade + c.display), 3 * kSplashFrame);
        }
        frame();
        frame();
        Kesh::Scene* next = scenes().getCurrentScene();
        ASSERT_TRUE(next);
        // An empty name means the splash is still current.
        EXPECT_EQ(next->getName().bytes(), *c.next ? c.next : "splash");
    }
}

TEST_F(SplashSceneTest, AQuitRequestOnTheSplashEndsTheGame) {
    start(kSplashGame);
    ASSERT_TRUE(splash());
    // Unlike a SceneEx, the splash ends the game on a quit request.
    splash()->onQuitRequest();
    EXPECT_FALSE(app().isRunning());
}

}  // namespace
