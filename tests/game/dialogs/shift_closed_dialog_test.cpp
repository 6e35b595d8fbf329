// The notice that the shift has closed: its plate's and caption's zoom by
// the blueprint's times, its removal, its sting by the room, no input, and
// the notice without its plate or its times.

#include <gtest/gtest.h>

#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/shift_closed_dialog.h"
#include "audio/sound_kit.h"
#include "core/file_stream.h"
#include "media/sound/sound_manager.h"
#include "platform/platform.h"
#include "scenes/scene_manager.h"

namespace {

const char* const kNoticeBlueprints = R"(
local function parts() return { { class = 'Sprite', name = 'back', size = { 100, 40 } },
                                { class = 'Label', name = 'level_closed' } } end
dialogs.shift_close = { class = 'ShiftClosedDialog', initDelay = 500, textDelay = 300, appearDuration = 400,
                        showDuration = 1000, removeDuration = 600, components = parts() }
dialogs.no_plate = { class = 'ShiftClosedDialog', initDelay = 500, textDelay = '300', appearDuration = 400.9,
                     showDuration = 1000, removeDuration = 600,
                     components = { { class = 'Label', name = 'level_closed' } } }
dialogs.no_times = { class = 'ShiftClosedDialog', initDelay = 'soon', showDuration = -400, components = parts() }
roomNamesExeptions = { { episodeId = 1, shiftId = 4, roomName = 'ward' } }
)";

class ShiftClosedDialogTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        FixtureFor::SetUp();
        startWith(kNoticeBlueprints);
    }
    ShiftClosedDialog* open(const char* blueprint) {
        auto* dialog = dynamic_cast<ShiftClosedDialog*>(board()->createDialogByName(blueprint));
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    // Runs the frames up to ms after the show, 50 ms each.
    void runTo(int ms) {
        for (; clock_ < ms; clock_ += 50) app().getTaskManager()->runTasks(50);
    }
    static Kesh::Sprite* part(Kesh::Dialog* dialog, const char* name) {
        return dynamic_cast<Kesh::Sprite*>(dialog->findChild(name, true));
    }
    int clock_ = 0;
};

TEST_F(ShiftClosedDialogTest, ThePlateAndCaptionZoomInHoldAndShrinkAwayThenTheNoticeGoes) {
    ShiftClosedDialog* dialog = open("shift_close");
    ASSERT_TRUE(dialog);
    Kesh::SmartPtr<ShiftClosedDialog> hold(dialog);
    Kesh::Sprite* back = part(dialog, "back");
    Kesh::Sprite* caption = part(dialog, "level_closed");
    EXPECT_FALSE(dialog->isSelfInputActive()) << "clicks go to the level beneath";
    struct Moment {
        int ms;
        float backScale, backAlpha, captionScale;
    } moments[] = {
        {450, 2.0f, 0.0f, 2.0f},   // the initial delay
        {900, 0.9f, 1.0f, 2.0f - 0.25f * 0.25f},  // the plate past its size; the caption started
        {1100, 1.0f, 1.0f, 2.0f - 1.0f * 0.75f * 0.75f},
        {1200, 1.0f, 1.0f, 1.0f},  // the caption settled
        {2100, 1.0f, 1.0f, 1.0f},  // the plate's hold over
        {2400, 1.08f, 1.0f, 0},
        {3000, 0.5f, 0.0f, 0},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.ms);
        runTo(m.ms);
        EXPECT_NEAR(back->scaleX, m.backScale, 1e-3);
        EXPECT_NEAR(back->color.a, m.backAlpha, 1e-3);
        if (m.ms <= 2100) {
            EXPECT_NEAR(caption->scaleX, m.captionScale, 1e-3);
        }
    }
    runTo(3950);
    EXPECT_TRUE(board()->hasDialogObject(dialog));
    runTo(4050);
    EXPECT_FALSE(board()->hasDialogObject(dialog)) << "1000 ms after the plate has gone";
    EXPECT_NE(dialog->getDialogState(), Kesh::DialogState::Closing) << "removed, never closed";
}

TEST_F(ShiftClosedDialogTest, WithoutItsPlateOrItsTimesTheNoticeStillGoesOnTime) {
    struct Case {
        const char* blueprint;
        int stays, gone;
    } cases[] = {
        {"no_plate", 3950, 4050},  // as with the plate; a time of 400.9 is 400
        {"no_times", 950, 1050},   // every time 0 (a negative one too): only the last second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blueprint);
        clock_ = 0;
        ShiftClosedDialog* dialog = open(c.blueprint);
        ASSERT_TRUE(dialog);
        Kesh::SmartPtr<ShiftClosedDialog> hold(dialog);
        runTo(c.stays);
        EXPECT_TRUE(board()->hasDialogObject(dialog));
        runTo(c.gone);
        EXPECT_FALSE(board()->hasDialogObject(dialog));
    }
}

TEST_F(ShiftClosedDialogTest, TheStingIsTheGuestRoomsOnADayPlayedThere) {
    struct Case {
        int shift;
        const char* sting;
    } cases[] = {{2, "qx_sting_dayend:sound 1 0 1"}, {4, "qx_sting_ilvara:sound 1 0 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        DialogsTest::SoundRecorder sounds;
        player().unlockShift(1, c.shift);
        player().setEpisodeAndShiftId(1, c.shift, false);
        Kesh::SmartPtr<ShiftClosedDialog> dialog(open("no_times"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(sounds.played(), std::vector<std::string>{c.sting}) << "no show sound of its own";
        board()->removeAllDialogs();
    }
}

TEST_F(ShiftClosedDialogTest, TheMusicComesBackEvenWhenTheSceneHasGoneMeanwhile) {
    // A headless run mixes into memory; the music's volume is the sound
    // manager's, faded per millisecond of its frames.
    Kesh::Platform::CommandLine options;
    options.headless = true;
    Kesh::Platform::initialize(options);
    startWith(kNoticeBlueprints,
              "return { { name = 'Application', gameId = 'DialogsTest' }, { name = 'PlayerManager' },"
              "  { name = 'SoundManager' }, { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' },"
              "  { name = 'TaskManager' }, { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }");
    Kesh::SoundManager* sound = app().getSoundManager().get();
    ASSERT_TRUE(sound);
    auto music = std::make_shared<Kesh::StreamingAudio>();
    music->setFile(Kesh::openFileStream(Kesh::utf8string(KeshTest::sourceDir() + "/tests/demo/music/theme.ogg")));
    ASSERT_TRUE(sound->playStream(music));
    // The sound manager is one of the frame's tasks.
    auto frames = [&](int ms) {
        for (int t = 0; t < ms; t += 50) app().getTaskManager()->runTasks(50);
    };
    ASSERT_TRUE(open("no_times"));
    frames(1200);
    EXPECT_NEAR(music->volume, 0.2f, 1e-3) << "turned down over a second";
    // The shift's scene goes (to the map, say) with the notice and its
    // animations.
    Kesh::SceneManager& scenes = *app().getSceneManager();
    scenes.setNextScene(Kesh::SmartPtr<Kesh::Scene>(scenes.createScene("splash", Kesh::utf8string())));
    scenes.update(0);
    frames(1200);
    EXPECT_NEAR(music->volume, 0.2f, 1e-3) << "down until 2.5 s after it started down";
    frames(1700);
    EXPECT_NEAR(music->volume, 1.0f, 1e-3) << "back up over 1.5 s";
    music = nullptr;
    player_.reset();
    stop();
    Kesh::SoundKit::instance().shutdown();
    Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
}

}  // namespace

