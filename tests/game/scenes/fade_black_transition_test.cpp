// The game's fade to black between scenes: the cover's phases, the source
// torn down under the opaque cover, the loading label and sprite, the
// resources freed before the target is shown, and the target shown once.

#include <climits>
#include <string>

#include "application/startup_fixture.h"
#include "game/app/game_app.h"
#include "game/scenes/fade_black_transition.h"
#include "game/scenes/scene_ex.h"
#include "nodes/task_manager.h"
#include "resources/png_fixtures.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"

namespace {

using Kesh::FadeBlackTransition;
using Kesh::SceneState;

// The game setup uses a 320 by 240 window measured as 1024 by 768 units, the size the cover takes.
// Resources come from res/list.lua and the blueprints from script/blueprints.lua.
const char* const kFadeGame =
    "return { { name = 'Application', gameId = 'FadeTest' }, { name = 'GameTree' }, { name = 'AnimTree' },"
    "  { name = 'SceneManager' },"
    "  { name = 'GameWindow', width = 320, height = 240, unitWidth = 1024, unitHeight = 768, fullScreen = false },"
    "  { name = 'Renderer' }, { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// Scene blueprints: room holds a chair sprite so its teardown can be seen, and hall counts its
// shows in hallShows. The transitions differ only in their times, in the loading pair of a label
// and a sprite, and in unload. -2147483648 is INT_MIN.
const char* const kFadeBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.room = { class = 'SceneEx', components = { { class = 'Sprite', name = 'chair' } } }\n"
    "hallShows = 0\n"
    "scenes.hall = { class = 'SceneEx', onShow = function(self) hallShows = hallShows + 1 end }\n"
    "scenes.plain = { class = 'FadeBlackTransition', time = 100 }\n"
    "local loading = { { class = 'Label', name = 'LOADING_LABEL', text = 'Loading', alpha = 0.8 },\n"
    "                  { class = 'Sprite', name = 'LOADING_SPRITE' } }\n"
    "scenes.loading = { class = 'FadeBlackTransition', time = 100, showDelay = 200, showTime = 300,\n"
    "                   components = loading }\n"
    "scenes.at_once = { class = 'FadeBlackTransition', time = 100, showDelay = 0, showTime = 300,\n"
    "                   components = loading }\n"
    "scenes.keep = { class = 'FadeBlackTransition', time = 100, unload = false }\n"
    "scenes.hostile = { class = 'FadeBlackTransition', time = -2147483648, showDelay = 0,\n"
    "                   showTime = -2147483648, components = loading }\n";

// Each frame advances the tasks by 10 ms, so the phase lengths below are measured to within one
// frame.
constexpr int kFadeFrame = 10;

class FadeBlackTransitionTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        // A 4 by 4 PNG with every byte 255 is listed twice in section x: as the image tile and as
        // the alpha mask tileMask. Their ids therefore look up as "tile:x" and "tileMask:x".
        ResourceTest::PngSpec png;
        png.width = png.height = 4;
        png.rows.assign(4, std::vector<uint8_t>(16, 255));
        writeData("res/tile.png", ResourceTest::makePng(png));
        writeData("res/list.lua",
                  "resourceList = { ['res/tile.png'] = { class = 'Image', id = 'tile', sections = 'x' },\n"
                  "  tileMask = { class = 'Mask', id = 'tileMask', alphaMask = 'res/tile.png', sections = 'x' } }");
        writeData("script/blueprints.lua", kFadeBlueprints);
        start(kFadeGame);
        ASSERT_TRUE(app().isRunning());
        frame();
    }
    void TearDown() override {
        // The held scenes are dropped before the base TearDown, while the app still exists.
        room_ = nullptr;
        hall_ = nullptr;
        StartupFixtureFor::TearDown();
    }
    Kesh::SceneManager& scenes() { return *app().getSceneManager(); }
    void frame() { app().getTaskManager()->runTasks(kFadeFrame); }
    // Makes "room" current, then asks for "hall" through the transition of
    // that blueprint; the next frame starts it.
    FadeBlackTransition* leaveRoomThrough(const char* transition) {
        // room becomes current on this first frame, so the transition below starts from a real
        // source scene.
        Kesh::Scene* room = scenes().createScene("room", Kesh::utf8string());
        scenes().setNextScene(room);
        frame();
        room_ = room;
        // The cast is null when the blueprint makes no FadeBlackTransition, and every caller
        // ASSERTs on the result.
        auto* fade = dynamic_cast<FadeBlackTransition*>(scenes().setTransition(transition));
        hall_ = scenes().createScene("hall", Kesh::utf8string());
        scenes().setNextScene(hall_.get());
        // This frame hands room and hall to the transition and takes its first step, so the cover
        // is already partly faded when the tests look.
        frame();
        return fade;
    }
    // Frames until the transition leaves the phase; the milliseconds run.
    int runPhase(FadeBlackTransition* fade, int phase) {
        int ms = 0;
        // The 100000 ms cap ends the loop after 10000 frames if the phase never changes.
        while (fade->getPhase() == phase && ms < 100000) {
            frame();
            ms += kFadeFrame;
        }
        return ms;
    }
    int hallShows() { return std::stoi(runLua("return hallShows")); }

    // room_ and hall_ keep both scenes alive after the manager lets them go, so their state can
    // still be read.
    Kesh::SmartPtr<Kesh::Scene> room_;
    Kesh::SmartPtr<Kesh::Scene> hall_;
};

TEST_F(FadeBlackTransitionTest, TheCoverTearsDownTheSourceAndRevealsTheTargetShownOnce) {
    FadeBlackTransition* fade = leaveRoomThrough("plain");
    ASSERT_TRUE(fade);
    // keep holds the transition past its purge from the tree, so its last alpha and parent are
    // still readable at the end.
    Kesh::SmartPtr<FadeBlackTransition> keep(fade);
    EXPECT_EQ(scenes().getActiveScene(), fade);
    EXPECT_EQ(fade->getWidth(), 1024.0f) << "window-sized in game units";
    EXPECT_EQ(fade->getHeight(), 768.0f);
    EXPECT_EQ(fade->drawStyle, Kesh::DrawColor);
    EXPECT_EQ(fade->getPhase(), FadeBlackTransition::Covering);
    EXPECT_GT(fade->color.a, 0.0f) << "the cover fades in from alpha 0";
    EXPECT_LT(fade->color.a, 1.0f);
    EXPECT_TRUE(room_->isVisible()) << "the source stays drawn under the cover";
    EXPECT_TRUE(room_->findChild("chair", true));
    EXPECT_EQ(hallShows(), 0);

    // plain covers over 100 ms, about ten frames.
    runPhase(fade, FadeBlackTransition::Covering);
    // Covered: the source is emptied and hidden, and, without a label, the
    // very next tick reveals.
    EXPECT_FLOAT_EQ(fade->color.a, 1.0f);
    EXPECT_FALSE(room_->findChild("chair", true));
    EXPECT_EQ(room_->getState(), SceneState::Hidden);
    EXPECT_FALSE(scenes().findScene("room")) << "a game scene leaves after its visit";
    EXPECT_EQ(fade->getPhase(), FadeBlackTransition::Covered);
    EXPECT_EQ(hallShows(), 0);
    // One frame later the target is shown beneath the full cover, before the reveal can uncover
    // it.
    frame();
    EXPECT_EQ(fade->getPhase(), FadeBlackTransition::Revealing);
    EXPECT_EQ(hall_->getState(), SceneState::Shown) << "shown under the cover";
    EXPECT_TRUE(hall_->isVisible());
    EXPECT_EQ(hallShows(), 1);

    while (scenes().getActiveScene() == fade) frame();
    EXPECT_EQ(scenes().getActiveScene(), hall_.get());
    EXPECT_EQ(hall_->getState(), SceneState::Active);
    EXPECT_EQ(hallShows(), 1) << "the manager does not show the target again";
    EXPECT_FALSE(scenes().getTransition());
    EXPECT_FALSE(fade->getParent()) << "purged from the tree";
    EXPECT_FLOAT_EQ(fade->color.a, 0.0f);
}

TEST_F(FadeBlackTransitionTest, TheLoadingLabelAndSpriteShowWhileCovered) {
    FadeBlackTransition* fade = leaveRoomThrough("loading");
    ASSERT_TRUE(fade);
    Kesh::SmartPtr<FadeBlackTransition> keep(fade);
    // The label is found through its own getter and the sprite by name. Both hang on the
    // transition after being moved out of the component layer.
    Kesh::Label* label = fade->getLoadingLabel();
    ASSERT_TRUE(label);
    auto* sprite = dynamic_cast<Kesh::Sprite*>(fade->findChild("LOADING_SPRITE", true));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(label->getParent(), fade) << "moved out of the component layer";
    EXPECT_EQ(sprite->getParent(), fade);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f) << "hidden until the delay has run";
    EXPECT_GT(sprite->color.a, 0.0f) << "the sprite fades in with the cover";

    // From full cover, the loop counts the Covered phase in 10 ms steps and watches for dots. It
    // checks the label halfway through its fade: the 200 ms delay plus 150 of its 300 ms.
    runPhase(fade, FadeBlackTransition::Covering);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
    bool dots = false;
    int ms = 0;
    while (fade->getPhase() == FadeBlackTransition::Covered && ms < 100000) {
        frame();
        ms += kFadeFrame;
        dots = dots || label->getText().bytes().rfind("Loading.", 0) == 0;
        if (ms == 200 + 150) {
            EXPECT_GT(label->color.a, 0.2f) << "fading in over 300 ms after the delay";
            EXPECT_LT(label->color.a, 0.8f);
        }
    }
    // The delay, then the label's time.
    EXPECT_NEAR(ms, 200 + 300, kFadeFrame);
    EXPECT_TRUE(dots) << "dots run after the label's text";
    EXPECT_GT(label->color.a, 0.9f);
    // The sprite fades out over a quarter of the time, the label over all of it.
    frame();
    frame();
    frame();
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    EXPECT_GT(label->color.a, 0.0f);
}

TEST_F(FadeBlackTransitionTest, WithoutADelayTheLabelShowsAtOnceForItsTime) {
    FadeBlackTransition* fade = leaveRoomThrough("at_once");
    ASSERT_TRUE(fade);
    Kesh::SmartPtr<FadeBlackTransition> keep(fade);
    Kesh::Label* label = fade->getLoadingLabel();
    ASSERT_TRUE(label);
    // With showDelay 0 the label starts at its blueprint alpha of 0.8 rather than 0, and Covered
    // lasts only showTime, 300 ms.
    EXPECT_FLOAT_EQ(label->color.a, 0.8f) << "its own alpha, never faded in";
    runPhase(fade, FadeBlackTransition::Covering);
    EXPECT_NEAR(runPhase(fade, FadeBlackTransition::Covered), 300, kFadeFrame);
}

TEST_F(FadeBlackTransitionTest, HostileTimesFromTheSetupEndTheTransition) {
    // A script's most negative times: every fade is over at once, and the
    // label's time does not count down past the end of the integers.
    FadeBlackTransition* fade = leaveRoomThrough("hostile");
    ASSERT_TRUE(fade);
    Kesh::SmartPtr<FadeBlackTransition> keep(fade);
    EXPECT_EQ(fade->getShowTime(), INT_MIN);
    for (int i = 0; i < 10 && scenes().getActiveScene() == fade; ++i) frame();
    EXPECT_EQ(scenes().getActiveScene(), hall_.get());
    EXPECT_EQ(fade->getShowTime(), INT_MIN);
}

// A target that gets ready in three steps, holding the image its show
// will use from the first.
class PreparedScene : public SceneEx {
public:
    bool prepareStep() override {
        if (++steps == 1) held = resourceManager()->getImage("tile:x");
        return steps < 3;
    }
    int steps = 0;
    std::shared_ptr<Kesh::Image> held;
};

TEST_F(FadeBlackTransitionTest, UnderTheCoverTheTargetGetsReadyAStepAFrameAndKeepsWhatItHolds) {
    Kesh::Scene* room = scenes().createScene("room", Kesh::utf8string());
    scenes().setNextScene(room);
    frame();
    auto* fade = dynamic_cast<FadeBlackTransition*>(scenes().setTransition("loading"));
    ASSERT_TRUE(fade);
    Kesh::SmartPtr<FadeBlackTransition> keep(fade);
    // The target is made directly rather than from a blueprint, so no hall is involved.
    Kesh::SmartPtr<PreparedScene> target(new PreparedScene);
    scenes().setNextScene(target.get());
    frame();
    runPhase(fade, FadeBlackTransition::Covering);
    // At most one step may run before Covering ends.
    EXPECT_LE(target->steps, 1) << "none before the cover stands";
    const int before = target->steps;
    frame();
    EXPECT_EQ(target->steps, before + 1) << "a step a covered frame";
    runPhase(fade, FadeBlackTransition::Covered);
    EXPECT_EQ(target->steps, 3) << "no step once it has none left (the cover stood for 50 frames)";
    auto resources = app().getResourceManager();
    // The transition unloads resources before the reveal, yet tile:x stays loaded because the
    // target holds its image.
    EXPECT_TRUE(resources->findResource("tile:x")->isLoaded()) << "held through the unload";
    EXPECT_EQ(resources->getImage("tile:x"), target->held) << "the same image, not decoded again";
    // The held image is let go before the transition finishes.
    target->held.reset();
    while (scenes().getActiveScene() == fade) frame();
}

TEST_F(FadeBlackTransitionTest, ImagesAndMasksAreUnloadedBeforeTheTargetUnlessKept) {
    auto resources = app().getResourceManager();
    // plain unloads and keep does not. The ASSERTs at the top reload both resources on each pass,
    // so keep starts from loaded resources after plain has unloaded them.
    for (const char* blueprint : {"plain", "keep"}) {
        SCOPED_TRACE(blueprint);
        ASSERT_TRUE(resources->getImage("tile:x"));
        ASSERT_TRUE(resources->getMask("tileMask:x"));
        FadeBlackTransition* fade = leaveRoomThrough(blueprint);
        ASSERT_TRUE(fade);
        Kesh::SmartPtr<FadeBlackTransition> keep(fade);
        runPhase(fade, FadeBlackTransition::Covering);
        // At the end of Covering nothing is unloaded yet. The next frame starts the reveal, and by
        // then plain has unloaded both.
        EXPECT_TRUE(resources->findResource("tile:x")->isLoaded()) << "loaded until the reveal";
        frame();
        const bool kept = std::string(blueprint) == "keep";
        EXPECT_EQ(resources->findResource("tile:x")->isLoaded(), kept);
        // Every resource of section x, the image and the mask, is named in its failure message.
        auto masks = resources->getSections().at("x")->getResources();
        for (const auto& resource : masks) EXPECT_EQ(resource->isLoaded(), kept) << resource->toString().bytes();
        while (scenes().getActiveScene() == fade) frame();
    }
}

}  // namespace
