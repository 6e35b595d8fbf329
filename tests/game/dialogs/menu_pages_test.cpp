// The menu's pages: the settings write each change at once (and nothing as
// they open), the difficulty goes to the profile, the effects sample plays
// at most every half second while its knob is held; the jukebox's buttons
// and what a song without a stream leaves; the help page's stacked items,
// its height and the texts culled to its visible band.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "application/game_settings.h"
#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/how_to_play_dialog.h"
#include "game/dialogs/play_music_dialog.h"
#include "game/dialogs/settings_dialog.h"
#include "media/sound/sound_manager.h"
#include "sprites/label.h"
#include "widgets/scroll_panel.h"
#include "widgets/button.h"
#include "widgets/slider.h"
#include "widgets/switch.h"

namespace {

const char* const kPagesGame =
    "return { { name = 'Application', gameId = 'PagesTest' }, { name = 'SettingsManager' },"
    "  { name = 'SoundManager' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

const char* const kPagesBlueprints = R"(
defaultSoundVolume = 0.75
defaultMusicVolume = 0.5
dialogs.settings = { class = 'SettingsDialog', size = { 600, 500 }, components = {
    { class = 'Switch', name = 'switch_fullscreen' }, { class = 'Sprite', name = 'label_fullscreen' },
    { class = 'Switch', name = 'switch_showhints' },
    { class = 'Slider', name = 'slider_musicvol', width = 300, height = 20, button = { class = 'Button' } },
    { class = 'Slider', name = 'slider_fxvol', width = 300, height = 20, button = { class = 'Button' } },
    { class = 'Sprite', name = 'slider_back_1', width = 300, height = 20 },
    { class = 'Sprite', name = 'slider_back_2', width = 300, height = 20 },
    { class = 'Sprite', name = 'diff', children = {
        { class = 'Switch', name = 'd0', group = 1 }, { class = 'Switch', name = 'd1', group = 1 },
        { class = 'Switch', name = 'd2', group = 1 }, { class = 'Sprite', name = 'label_d2' } } } } }
dialogs.bare = { class = 'SettingsDialog' }
dialogs.playmusic = { class = 'PlayMusicDialog', components = {
    { class = 'Button', name = 'song1_button' }, { class = 'Button', name = 'song2_button' },
    { class = 'Button', name = 'other_button' } } }
)";

class MenuPagesTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kPagesBlueprints, kPagesGame);
    }
    template <typename T>
    T* open(const char* blueprint) {
        auto* dialog = dynamic_cast<T*>(board()->createDialogByName(blueprint));
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    std::string registry() { return saveDir("PagesTest") + "/registry.lua"; }
    std::string saved(const char* key) { return evalSaved(registry(), std::string("Kesh.registry.") + key); }
};

TEST_F(MenuPagesTest, OpeningTheSettingsWritesNothingAndEachChangeIsWrittenAtOnce) {
    Kesh::GameSettings& options = *app().getSettings();
    options.setMusicVolume(0.5f);
    options.setSoundVolume(0.75f);
    options.save();
    const std::string before = KeshTest::readFile(registry());
    auto* page = open<SettingsDialog>("settings");
    ASSERT_TRUE(page);
    EXPECT_EQ(KeshTest::readFile(registry()), before) << "opening writes nothing";
    auto* music = page->getChild<Kesh::Slider>("slider_musicvol");
    auto* effects = page->getChild<Kesh::Slider>("slider_fxvol");
    EXPECT_FLOAT_EQ(music->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(effects->getValue(), 0.75f);
    EXPECT_TRUE(page->getChild<Kesh::Switch>("d1")->isChecked()) << "the profile's difficulty";
    EXPECT_EQ(page->getChild<Kesh::Switch>("d2")->getExtraSprite(), page->getChild<Kesh::Sprite>("label_d2"));
    // The fills lie behind the knobs, clipped at them.
    EXPECT_EQ(page->getChild<Kesh::Sprite>("slider_back_1")->getParent(), music);

    music->setValue(0.25f);
    EXPECT_EQ(saved("musicvolume"), "0.25");
    effects->setValue(0.5f);
    EXPECT_EQ(saved("soundvolume"), "0.5");
    EXPECT_FLOAT_EQ(app().getSoundManager()->getSoundVolume(), 0.5f);
    auto* hints = page->getChild<Kesh::Switch>("switch_showhints");
    hints->setChecked(!hints->isChecked());
    EXPECT_EQ(saved("usehints"), hints->isChecked() ? "true" : "false");
    page->getChild<Kesh::Switch>("switch_fullscreen")->setChecked(true);
    EXPECT_EQ(saved("fullscreen"), "true");
    page->getChild<Kesh::Switch>("d2")->setChecked(true);
    EXPECT_EQ(player().getDifficulty(), 2);
    EXPECT_TRUE(std::filesystem::exists(saveDir("PagesTest") + "/players.dtt"));
}

TEST_F(MenuPagesTest, APageWithoutControlsOrProfileOpensAndChangesNothing) {
    app().getPlayerManager()->setCurrentPlayer(nullptr);
    EXPECT_TRUE(open<SettingsDialog>("bare"));
    auto* page = open<SettingsDialog>("settings");
    ASSERT_TRUE(page);
    for (const char* name : {"d0", "d1", "d2"}) EXPECT_FALSE(page->getChild<Kesh::Switch>(name)->isChecked()) << name;
    page->getChild<Kesh::Switch>("d0")->setChecked(true);
    page->tick(16);
    EXPECT_EQ(player().getDifficulty(), 1) << "no profile: the difficulty stays";
}

TEST_F(MenuPagesTest, TheEffectsSampleFollowsTheKnobsPlaceAndPlaysAtMostEveryHalfSecond) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value, maxValue;
        int sample;
    };
    const Case cases[] = {{0, 1, 1},   {0.28f, 1, 1},  {0.3f, 1, 2},   {0.5f, 1, 2}, {1, 1, 4},
                          {6, 6, 7},   {7, 6, 1},      {-1, 1, 1},     {0.5f, -1, 1}, {0.5f, -2, 1},
                          {nan, 1, 1}, {0.5f, nan, 1}, {inf, 1, 1},    {1e30f, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(SettingsDialog::sampleNumber(c.value, c.maxValue), c.sample)
        << c.value << " of " << c.maxValue;

    auto* page = open<SettingsDialog>("settings");
    ASSERT_TRUE(page);
    uint64_t now = 10000;
    page->setClock([&now] { return now; });
    Kesh::Button* knob = page->getChild<Kesh::Slider>("slider_fxvol")->getButton();
    ASSERT_TRUE(knob);
    page->tick(16);
    EXPECT_EQ(page->getLastSampleTime(), 0u) << "not while the knob is free";
    knob->setStateFlag(Kesh::Button::Pressed, true);
    page->tick(16);
    EXPECT_EQ(page->getLastSampleTime(), 10000u);
    for (uint64_t t : {10100u, 10500u}) {
        now = t;
        page->tick(16);
        EXPECT_EQ(page->getLastSampleTime(), 10000u) << t;
    }
    now = 10501;
    page->tick(16);
    EXPECT_EQ(page->getLastSampleTime(), 10501u);
}

TEST_F(MenuPagesTest, TheJukeboxWiresItsSongsAndASongWithoutItsStreamLeavesTheMusic) {
    EXPECT_STREQ(PlayMusicDialog::songStream("song2_button"), "MUSIC_whoiamhearts:music");
    EXPECT_STREQ(PlayMusicDialog::songStream("song4_button"), "MUSIC_itgetsbetter:music");
    EXPECT_EQ(PlayMusicDialog::songStream("other_button"), nullptr);
    auto* page = open<PlayMusicDialog>("playmusic");
    ASSERT_TRUE(page);
    auto* song = page->getChild<Kesh::Button>("song2_button");
    ASSERT_TRUE(song);
    EXPECT_TRUE(Kesh::LuaVar(song->getOnClick()).isCallable());
    // The game has none of the songs here: the music stays as it is.
    Kesh::SoundManager& sounds = *app().getSoundManager();
    const auto before = sounds.getCurrentMusic();
    Kesh::LuaVar(song->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(sounds.getCurrentMusic(), before);
    EXPECT_FALSE(sounds.getIncomingMusic());
    EXPECT_FALSE(sounds.isFadingOutToStop());
}

TEST_F(MenuPagesTest, HelpItemsStackByTheirPicturesAndTextsAndOnlyTextsInSightAreDrawn) {
    runLua("blueprints = blueprints or {}\n"
           "blueprints.howtoplay_item = { class = 'Sprite', children = {\n"
           "    { class = 'Label', name = 'header' }, { class = 'Sprite', name = 'image', width = 200, height = 900 },\n"
           "    { class = 'Label', name = 'text' } } }\n"
           "dialogs.howtoplay = { class = 'HowToPlayDialog', size = { 500, 400 }, components = {\n"
           "    { class = 'ScrollPanel', name = 'scroll', width = 500, height = 400 } } }\n"
           "texts.HOWTOPLAY_1 = 'CLICK A PATIENT'; texts.HOWTOPLAY_1_HEADER = 'PATIENTS'\n"
           "texts.HOWTOPLAY_3 = 'CLICK THE DESK'; texts.HOWTOPLAY_3_HEADER = 'THE DESK'");
    auto* page = open<HowToPlayDialog>("howtoplay");
    ASSERT_TRUE(page);
    auto* panel = page->getChild<Kesh::ScrollPanel>("scroll");
    Kesh::GameNode* first = panel->findChild("item0", true);
    Kesh::GameNode* third = panel->findChild("item2", true);
    ASSERT_TRUE(first);
    ASSERT_TRUE(third) << "named by its text's number";
    EXPECT_FALSE(panel->findChild("item1", true));
    EXPECT_FLOAT_EQ(first->getX(), 250.0f);
    EXPECT_FLOAT_EQ(first->getY(), 30.0f);
    auto* header = first->getChild<Kesh::Label>("header");
    auto* text = first->getChild<Kesh::Label>("text");
    EXPECT_EQ(header->getText().bytes(), "PATIENTS");
    EXPECT_FLOAT_EQ(header->getY(), 0.0f) << "at the item's top";
    EXPECT_EQ(text->getText().bytes(), "CLICK A PATIENT");
    EXPECT_FLOAT_EQ(text->getY(), 930.0f) << "30 below the picture";
    const float second = 30 + 900 + 30 + text->getHeight() + 60;
    EXPECT_FLOAT_EQ(third->getY(), second);
    const float end = second + 930 + third->getChild<Kesh::Label>("text")->getHeight() + 60;
    EXPECT_FLOAT_EQ(panel->getScrollArea()->getHeight(), end);

    // Taller than the screen: the page is as high as the screen, at its top.
    page->layout();
    EXPECT_FLOAT_EQ(page->getHeight(), 768.0f);
    EXPECT_FLOAT_EQ(page->getY(), 0.0f);
    // The first text lies below the band at the start, in it part of the
    // way down, above it at the end; the walk ends at the missing item1, so
    // the third's text is never hidden.
    for (const auto& [scroll, shown] : {std::pair{0.0f, false}, std::pair{0.4f, true}, std::pair{1.0f, false}}) {
        SCOPED_TRACE(scroll);
        panel->scrollToY(scroll);
        page->tick(16);
        EXPECT_EQ(text->isVisible(), shown);
        EXPECT_TRUE(third->getChild<Kesh::Label>("text")->isVisible());
    }
}

}  // namespace
