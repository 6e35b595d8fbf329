// The menu's pages: the settings write each change at once (and nothing as
// they open), the difficulty goes to the profile, the effects sample plays
// at most every half second while its knob is held; the jukebox's buttons
// and what a song without a stream leaves; the help page's stacked items,
// its height and the texts culled to its visible band; the gallery's two
// rows of portraits, the detail view a click fills and the rows it sends off.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "application/game_settings.h"
#include "audio/sound_kit.h"
#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/how_to_play_dialog.h"
#include "game/dialogs/play_music_dialog.h"
#include "game/dialogs/settings_dialog.h"
#include "game/dialogs/who_is_who_dialog.h"
#include "game/world/level/game_level.h"
#include "media/sound/sound_manager.h"
#include "platform/platform.h"
#include "resources/resource_manager.h"
#include "sprites/label.h"
#include "widgets/scroll_panel.h"
#include "widgets/button.h"
#include "widgets/slider.h"
#include "widgets/switch.h"

namespace {

// The game's module list for these tests, as a Lua chunk returning a table. Its gameId PagesTest
// names the save directory that registry() reads. It has no ResourceManager, so no song stream can
// be found. JukeboxTest passes the same list with one added.
const char* const kPagesGame =
    "return { { name = 'Application', gameId = 'PagesTest' }, { name = 'SettingsManager' },"
    "  { name = 'SoundManager' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// Settings, a bare settings page and the jukebox. The default volumes match the values the first
// test saves, so opening the page with them changes nothing. The three difficulty switches share
// group 1, and label_d2 sits beside d2 inside the same diff sprite. "bare" has no components at
// all. "other_button" names no song.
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
    // Makes the named blueprint and casts it to T. If the blueprint is missing or makes another
    // class, the cast gives null and nothing is added. Otherwise the board's SmartPtr takes the
    // dialog.
    template <typename T>
    T* open(const char* blueprint) {
        auto* dialog = dynamic_cast<T*>(board()->createDialogByName(blueprint));
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    // The file the settings are written to, inside the save directory named by the gameId
    // PagesTest.
    std::string registry() { return saveDir("PagesTest") + "/registry.lua"; }
    // Reads Kesh.registry.<key> back from the saved file as text. For example, musicvolume gives
    // "0.25" once the music slider is set to 0.25.
    std::string saved(const char* key) { return evalSaved(registry(), std::string("Kesh.registry.") + key); }
};

// Saving first makes sure the registry exists, so "before" holds its bytes and the open can be
// compared byte for byte.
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
    // The profile's difficulty is 1 here, as the later checks of getDifficulty show, so d1 is the
    // switch checked when the page opens.
    EXPECT_TRUE(page->getChild<Kesh::Switch>("d1")->isChecked()) << "the profile's difficulty";
    EXPECT_EQ(page->getChild<Kesh::Switch>("d2")->getExtraSprite(), page->getChild<Kesh::Sprite>("label_d2"));
    // The fills lie behind the knobs, clipped at them.
    EXPECT_EQ(page->getChild<Kesh::Sprite>("slider_back_1")->getParent(), music);

    // No save() follows any setValue or setChecked below: each change must already be in the file
    // when it is read back.
    music->setValue(0.25f);
    EXPECT_EQ(saved("musicvolume"), "0.25");
    effects->setValue(0.5f);
    EXPECT_EQ(saved("soundvolume"), "0.5");
    // The effects volume also goes to the sound manager at once, not only to the registry.
    EXPECT_FLOAT_EQ(app().getSoundManager()->getSoundVolume(), 0.5f);
    auto* hints = page->getChild<Kesh::Switch>("switch_showhints");
    // Flips whatever state the hints switch opened with, so the check holds for either default.
    hints->setChecked(!hints->isChecked());
    EXPECT_EQ(saved("usehints"), hints->isChecked() ? "true" : "false");
    page->getChild<Kesh::Switch>("switch_fullscreen")->setChecked(true);
    EXPECT_EQ(saved("fullscreen"), "true");
    // Checking d2 sets the difficulty to 2 and writes the players file.
    page->getChild<Kesh::Switch>("d2")->setChecked(true);
    EXPECT_EQ(player().getDifficulty(), 2);
    EXPECT_TRUE(std::filesystem::exists(saveDir("PagesTest") + "/players.dtt"));
}

// With no current player, neither page may fail to open. No difficulty switch starts checked, and
// checking d0 followed by a frame leaves the difficulty at 1.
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

// A live GameLevel makes the page act as during a shift. The level is made before the page opens
// and dropped only after the page is removed, so it outlives the page.
TEST_F(MenuPagesTest, DuringAShiftTheSettingsHaveNoDifficultySection) {
    Kesh::SmartPtr<GameLevel> level(new GameLevel());
    auto* page = open<SettingsDialog>("settings");
    ASSERT_TRUE(page);
    for (const char* name : {"diff", "d0", "d1", "d2", "label_d2"}) {
        Kesh::GameNode* node = page->findChild(name, true);
        // The difficulty nodes may be gone or only marked obsolete; either passes.
        EXPECT_TRUE(!node || node->isObsolete()) << name;
    }
    EXPECT_TRUE(page->getChild<Kesh::Slider>("slider_musicvol")) << "the rest stays";
    EXPECT_EQ(player().getDifficulty(), 1);
    board()->removeDialog(page);
    level = nullptr;
}

TEST_F(MenuPagesTest, TheEffectsSampleFollowsTheKnobsPlaceAndPlaysAtMostEveryHalfSecond) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value, maxValue;
        int sample;
    };
    // Ratios inside the range pick samples 1 to 7: 0 and 0.28 of 1 give 1, 0.3 gives 2, 1 of 1
    // gives 4, and 6 of 6 gives 7. A value above its maximum (7 of 6), a negative value, a maximum
    // of 0 or below, a NaN, an infinity or 1e30 each fall back to 1.
    const Case cases[] = {{0, 1, 1},   {0.28f, 1, 1},  {0.3f, 1, 2},   {0.5f, 1, 2}, {1, 1, 4},
                          {6, 6, 7},   {7, 6, 1},      {-1, 1, 1},     {0.5f, -1, 1}, {0.5f, -2, 1},
                          {nan, 1, 1}, {0.5f, nan, 1}, {inf, 1, 1},    {1e30f, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(SettingsDialog::sampleNumber(c.value, c.maxValue), c.sample)
        << c.value << " of " << c.maxValue;

    auto* page = open<SettingsDialog>("settings");
    ASSERT_TRUE(page);
    // A clock injected at 10000. A last sample time of 0 means no sample has played yet.
    uint64_t now = 10000;
    page->setClock([&now] { return now; });
    Kesh::Button* knob = page->getChild<Kesh::Slider>("slider_fxvol")->getButton();
    ASSERT_TRUE(knob);
    page->tick(16);
    EXPECT_EQ(page->getLastSampleTime(), 0u) << "not while the knob is free";
    // Once the knob is pressed, the next frame plays at once. At 10100 and at exactly 10500
    // nothing plays. At 10501, more than 500 ms after the last sample, it plays again.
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
    // Song button names map to stream ids with the ":music" section. This holds for song4_button
    // too, though this page has no such button. Unknown names give nullptr.
    EXPECT_STREQ(PlayMusicDialog::songStream("song2_button"), "MUSIC_whoiamhearts:music");
    EXPECT_STREQ(PlayMusicDialog::songStream("song4_button"), "MUSIC_itgetsbetter:music");
    EXPECT_EQ(PlayMusicDialog::songStream("other_button"), nullptr);
    auto* page = open<PlayMusicDialog>("playmusic");
    ASSERT_TRUE(page);
    auto* song = page->getChild<Kesh::Button>("song2_button");
    ASSERT_TRUE(song);
    // The click handler is wired when the page opens, as a callable Lua value.
    EXPECT_TRUE(Kesh::LuaVar(song->getOnClick()).isCallable());
    // The game has none of the songs here: the music stays as it is.
    Kesh::SoundManager& sounds = *app().getSoundManager();
    // Without a resource manager the stream is not found. The click then leaves the current music,
    // starts no incoming music and starts no fade to stop.
    const auto before = sounds.getCurrentMusic();
    Kesh::LuaVar(song->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(sounds.getCurrentMusic(), before);
    EXPECT_FALSE(sounds.getIncomingMusic());
    EXPECT_FALSE(sounds.isFadingOutToStop());
}

// The jukebox in a game that has its songs, on the sound kit's loopback
// output.
class JukeboxTest : public MenuPagesTest {
protected:
    void SetUp() override {
        Kesh::Platform::CommandLine options;
        options.headless = true;
        Kesh::Platform::initialize(options);
        // Calls the base fixture's SetUp directly, not MenuPagesTest's, so startWith runs only
        // once, with the list below. The headless platform is set up before anything else.
        DialogsTest::Fixture::SetUp();
        // Both song files get the same bytes, taken from the demo theme.
        const std::string theme = KeshTest::readFile(KeshTest::sourceDir() + "/tests/demo/music/theme.ogg");
        writeData("music/funeral.ogg", theme);
        writeData("music/hearts.ogg", theme);
        // The two streams use ids that songStream gives for song1 and song2, in section "music",
        // so the names with ":music" resolve.
        writeData("res/music.lua",
                  "resourceList = {"
                  "  MUSIC_funeral = { class = 'Stream', id = 'MUSIC_funeral', file = 'music/funeral.ogg',"
                  "    sections = 'music' },"
                  "  MUSIC_whoiamhearts = { class = 'Stream', id = 'MUSIC_whoiamhearts', file = 'music/hearts.ogg',"
                  "    sections = 'music' } }");
        // kPagesGame's list plus a ResourceManager reading res/music.lua.
        startWith(kPagesBlueprints,
                  "return { { name = 'Application', gameId = 'PagesTest' }, { name = 'SettingsManager' },"
                  "  { name = 'SoundManager' }, { name = 'PlayerManager' },"
                  "  { name = 'ResourceManager', compiledFile = 'res/music.lua' },"
                  "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
                  "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }");
    }
    // The base teardown runs first. The sound kit is then shut down and sent back to the device
    // output, so the next test does not start on this one's output.
    void TearDown() override {
        MenuPagesTest::TearDown();
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
    }
};

TEST_F(JukeboxTest, ASongsClickCrossfadesToItWithTheJukeboxsTimes) {
    auto* page = open<PlayMusicDialog>("playmusic");
    ASSERT_TRUE(page);
    Kesh::SoundManager& sounds = *app().getSoundManager();
    const auto stream = [this](const char* name) { return app().getResourceManager()->getStreamingAudio(name); };
    // Nothing is playing yet, so the first song becomes the current music at once, with no
    // cross-fade.
    Kesh::LuaVar(page->getChild<Kesh::Button>("song1_button")->getOnClick()).call(Kesh::LuaVar());
    ASSERT_TRUE(stream("MUSIC_funeral:music"));
    EXPECT_EQ(sounds.getCurrentMusic(), stream("MUSIC_funeral:music")) << "nothing played: it starts at once";

    // The playing song fades out over 1000 ms; the next fades in over 700
    // once 300 ms have passed.
    Kesh::LuaVar(page->getChild<Kesh::Button>("song2_button")->getOnClick()).call(Kesh::LuaVar());
    ASSERT_TRUE(sounds.isCrossfadePending());
    EXPECT_EQ(sounds.getIncomingMusic(), stream("MUSIC_whoiamhearts:music"));
    EXPECT_EQ(sounds.getStartDelay(), 300);
    // fadeStep is the volume change per millisecond: 1/1000 takes full volume to silence in 1000
    // ms, and 1/700 brings the incoming song to its target of 1 in 700 ms.
    EXPECT_FLOAT_EQ(sounds.getCurrentMusic()->fadeStep, 1.0f / 1000);
    EXPECT_FLOAT_EQ(sounds.getIncomingMusic()->fadeStep, 1.0f / 700);
    EXPECT_FLOAT_EQ(sounds.getIncomingMusic()->targetVolume, 1.0f);
}

// The jukebox names the song playing (during a cross-fade, the one coming
// in) and marks its button; with the music stopped or fading out to stop,
// it says that none plays.
TEST_F(JukeboxTest, ThePageNamesAndMarksTheSongPlaying) {
    // %s in SONG_PLAYING is filled with the song button's label text. The mark and the label are
    // found by name on the page.
    runLua("texts.SONG_PLAYING = 'NOW: %s'; texts.SONG_NONE = 'NO SONG'\n"
           "dialogs.nowplaying = { class = 'PlayMusicDialog', components = {\n"
           "    { class = 'Button', name = 'song1_button', y = 100, label = { text = 'FUNERAL' } },\n"
           "    { class = 'Button', name = 'song2_button', y = 200, label = { text = 'HEARTS' } },\n"
           "    { class = 'Sprite', name = 'playing_mark' }, { class = 'Label', name = 'playing' } } }");
    Kesh::SoundManager& sounds = *app().getSoundManager();
    auto* page = open<PlayMusicDialog>("nowplaying");
    ASSERT_TRUE(page);
    auto* mark = page->getChild<Kesh::GameNode>("playing_mark");
    auto* name = page->getChild<Kesh::Label>("playing");
    ASSERT_TRUE(mark && name);
    // At first nothing plays: the none text shows and the mark is hidden.
    EXPECT_EQ(name->getText().bytes(), "NO SONG");
    EXPECT_FALSE(mark->isVisible());
    const auto click = [page](const char* button) {
        Kesh::LuaVar(page->getChild<Kesh::Button>(button)->getOnClick()).call(Kesh::LuaVar());
    };
    click("song1_button");
    EXPECT_EQ(name->getText().bytes(), "NOW: FUNERAL");
    EXPECT_TRUE(mark->isVisible());
    // The mark takes the y of the playing song's button.
    EXPECT_FLOAT_EQ(mark->getY(), 100.0f);
    click("song2_button");
    ASSERT_TRUE(sounds.isCrossfadePending());
    EXPECT_EQ(name->getText().bytes(), "NOW: HEARTS") << "the song coming in";
    EXPECT_FLOAT_EQ(mark->getY(), 200.0f);
    // The page leaves before the music stops, so the next page reads the fading state when it
    // opens.
    page->removeFromScene();

    sounds.stopMusic(500);
    ASSERT_TRUE(sounds.isFadingOutToStop());
    auto* again = open<PlayMusicDialog>("nowplaying");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getChild<Kesh::Label>("playing")->getText().bytes(), "NO SONG");
    EXPECT_FALSE(again->getChild<Kesh::GameNode>("playing_mark")->isVisible());
}

TEST_F(MenuPagesTest, HelpItemsStackByTheirPicturesAndTextsAndOnlyTextsInSightAreDrawn) {
    // Item blueprint: header, a picture 900 high, then text. Texts exist only for items 1 and 3.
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
    // Items are named by their text's number less one, so HOWTOPLAY_1 gives item0 and HOWTOPLAY_3
    // gives item2. There is no item1, because HOWTOPLAY_2 has no text.
    Kesh::GameNode* first = panel->findChild("item0", true);
    Kesh::GameNode* third = panel->findChild("item2", true);
    ASSERT_TRUE(first);
    ASSERT_TRUE(third) << "named by its text's number";
    EXPECT_FALSE(panel->findChild("item1", true));
    // x is half the panel's width of 500. The first item starts 30 down.
    EXPECT_FLOAT_EQ(first->getX(), 250.0f);
    EXPECT_FLOAT_EQ(first->getY(), 30.0f);
    auto* header = first->getChild<Kesh::Label>("header");
    auto* text = first->getChild<Kesh::Label>("text");
    EXPECT_EQ(header->getText().bytes(), "PATIENTS");
    EXPECT_FLOAT_EQ(header->getY(), 0.0f) << "at the item's top";
    EXPECT_EQ(text->getText().bytes(), "CLICK A PATIENT");
    EXPECT_FLOAT_EQ(text->getY(), 930.0f) << "30 below the picture";
    // The next item starts after the first item's 30 top, its 900 picture, a 30 gap, its text's
    // height and a 60 gap. The scroll area ends the same way after the third item.
    const float second = 30 + 900 + 30 + text->getHeight() + 60;
    EXPECT_FLOAT_EQ(third->getY(), second);
    const float end = second + 930 + third->getChild<Kesh::Label>("text")->getHeight() + 60;
    EXPECT_FLOAT_EQ(panel->getScrollArea()->getHeight(), end);

    // Taller than the screen: the page is as high as the screen, at its top.
    page->layout();
    // The content is far taller than 768, so the page's height is capped at the screen's.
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

// The text of the portrait's short name (the node's label).
std::string shortName(Kesh::GameNode* node) {
    for (Kesh::GameNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        if (auto* label = dynamic_cast<Kesh::Label*>(child)) return label->getText().bytes();
    return "(no label)";
}

TEST_F(MenuPagesTest, TheGalleryLaysItsPortraitsInTwoRowsAndAClickFillsTheDetailViewAsTheRowsGoToTheEdges) {
    // Seven entries with ids C1 to C7, except that the third's id is the number 3. Detail texts
    // exist only for id 3; short names exist only for C1 and C7.
    runLua("local who = {}\n"
           "for k = 1, 7 do who[k] = { id = 'C' .. k, image = 'none' .. k } end\n"
           "who[3].id = 3\n"
           "dialogs.whoiswho = { class = 'WhoIsWhoDialog', who = who, components = {\n"
           "    { class = 'Sprite', name = 'character', width = 60, height = 400 },\n"
           "    { class = 'Sprite', name = 'back', alpha = 0 },\n"
           "    { class = 'Label', name = 'header' }, { class = 'Label', name = 'hint' },\n"
           "    { class = 'Label', name = 'name' }, { class = 'Label', name = 'function' },\n"
           "    { class = 'Label', name = 'personality1' }, { class = 'Label', name = 'personality2' },\n"
           "    { class = 'Label', name = 'personality3' }, { class = 'Label', name = 'history' },\n"
           "    { class = 'Label', name = 'extra' } } }\n"
           "texts.WHOISWHO_C1_SHORTNAME = 'ANN'; texts.WHOISWHO_C7_SHORTNAME = 'BO'\n"
           "for _, suffix in ipairs({ 'NAME', 'FUNCTION', 'PERSONALITY1', 'PERSONALITY2', 'PERSONALITY3',\n"
           "                          'HISTORY', 'EXTRA' }) do texts['WHOISWHO_3_' .. suffix] = 'CY ' .. suffix end");
    auto* page = open<WhoIsWhoDialog>("whoiswho");
    ASSERT_TRUE(page);
    // Seven: three above, four below.
    const Kesh::PointF places[] = {{125, 453.6f}, {315, 453.6f}, {505, 453.6f}, {125, 785.2f},
                                   {315, 785.2f}, {505, 785.2f}, {695, 785.2f}};
    Kesh::GameNode* nodes[7];
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // Nodes are named by their place in the list, from node0.
        nodes[k] = page->findChild("node" + Kesh::utf8string::fromInt(k), true);
        ASSERT_TRUE(nodes[k]);
        EXPECT_FLOAT_EQ(nodes[k]->getX(), places[k].x);
        EXPECT_FLOAT_EQ(nodes[k]->getY(), places[k].y);
        auto* portrait = nodes[k]->getChild<Kesh::Button>("button");
        ASSERT_TRUE(portrait);
        ASSERT_TRUE(portrait->getHitRect());
        EXPECT_EQ(*portrait->getHitRect(), Kesh::RectangleF(0, 0, portrait->getWidth(), 140))
            << "its width, 140 down from its top";
    }
    EXPECT_FALSE(page->findChild("node7", true));
    EXPECT_EQ(shortName(nodes[0]), "ANN");
    EXPECT_EQ(shortName(nodes[6]), "BO");
    EXPECT_EQ(shortName(nodes[1]), "") << "a missing text: an empty label";

    // A node standing at exactly 700 counts as the lower row.
    nodes[1]->setY(700);
    // nodes[2] holds the entry whose id is 3, so its click reads the WHOISWHO_3_ texts.
    Kesh::LuaVar(nodes[2]->getChild<Kesh::Button>("button")->getOnClick()).call(Kesh::LuaVar());
    EXPECT_TRUE(page->isDetailViewOpen());
    EXPECT_EQ(page->getChild<Kesh::Label>("name")->getText().bytes(), "CY NAME") << "the list's third entry";
    EXPECT_EQ(page->getChild<Kesh::Label>("personality2")->getText().bytes(), "CY PERSONALITY2");
    EXPECT_EQ(page->getChild<Kesh::Label>("extra")->getText().bytes(), "CY EXTRA");
    // The picture takes clicks 100 units to either side, from 20 above it,
    // 270 down.
    auto* character = page->getChild<Kesh::Sprite>("character");
    ASSERT_TRUE(character->getHitRect());
    // The hit rect runs from −100 to 160 across (width 60 + 200) and from −20 to 250 down (−20 +
    // 270).
    EXPECT_EQ(*character->getHitRect(), Kesh::RectangleF(-100, -20, 60 + 200, 270));
    const Kesh::PointF corner = character->localToScreen(0, 0);
    EXPECT_TRUE(character->isInside(corner.x - 90, corner.y - 10));
    // 260 below the corner is past the rect's bottom at 250, though still inside the 400-high
    // picture.
    EXPECT_FALSE(character->isInside(corner.x + 20, corner.y + 260)) << "the picture's lower part";
    // The rows go to the page's edges: the upper to y 8, the lower 390 down.
    const float up = WhoIsWhoDialog::kUpperRise, down = WhoIsWhoDialog::kLowerDrop;
    // kUpperRise is thus 445.6, bringing 453.6 to 8.
    EXPECT_FLOAT_EQ(453.6f - up, 8.0f);
    EXPECT_FLOAT_EQ(down, 390.0f);
    const float targets[] = {453.6f - up, 700 + down, 453.6f - up, 785.2f + down,
                             785.2f + down, 785.2f + down, 785.2f + down};
    // At 250 ms every move of 300 to 500 ms is past its end and swinging
    // back (a shorter move would have settled, a longer one not got there).
    run(250);
    for (int k = 0; k < 7; ++k) {
        const float before = k == 1 ? 700 : places[k].y;
        // A positive product means the node has passed its target in the direction it was
        // travelling, so it is overshooting.
        EXPECT_GT((nodes[k]->getY() - targets[k]) * (targets[k] - before), 0.0f) << k << " at " << nodes[k]->getY();
    }
    run(600);
    // By 850 ms every move has settled within 0.01, and the back has faded fully in.
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(nodes[k]->getY(), targets[k], 0.01f) << k;
    EXPECT_FLOAT_EQ(page->getChild<Kesh::Sprite>("back")->color.a, 1.0f);
    // The page's heading, which the card covers, faded out.
    EXPECT_FLOAT_EQ(page->getChild<Kesh::Label>("header")->color.a, 0.0f);
    EXPECT_FLOAT_EQ(page->getChild<Kesh::Label>("hint")->color.a, 0.0f);

    // A later click changes only the picture and the texts.
    Kesh::LuaVar(nodes[0]->getChild<Kesh::Button>("button")->getOnClick()).call(Kesh::LuaVar());
    run(600);
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(nodes[k]->getY(), targets[k], 0.01f) << k;
    EXPECT_EQ(page->getChild<Kesh::Label>("name")->getText().bytes(), "");
}

TEST_F(MenuPagesTest, AGalleryOfOneOrNoneAndABlueprintWithoutTheDetailView) {
    // The lone entry has no id, so its short-name key has nothing between the two underscores.
    runLua("dialogs.alone = { class = 'WhoIsWhoDialog', who = { { image = 'none' } } }\n"
           "dialogs.nobody = { class = 'WhoIsWhoDialog', who = {} }\n"
           "dialogs.unset = { class = 'WhoIsWhoDialog' }\n"
           "texts.WHOISWHO__SHORTNAME = 'NO ID'");
    // An empty list and a missing list both make no nodes.
    for (const char* name : {"nobody", "unset"}) {
        auto* page = open<WhoIsWhoDialog>(name);
        ASSERT_TRUE(page) << name;
        EXPECT_FALSE(page->findChild("node0", true)) << name;
    }
    auto* page = open<WhoIsWhoDialog>("alone");
    ASSERT_TRUE(page);
    Kesh::GameNode* node = page->findChild("node0", true);
    ASSERT_TRUE(node);
    // A single entry takes the lower row's first place.
    EXPECT_FLOAT_EQ(node->getX(), 125.0f) << "one: the lower row";
    EXPECT_FLOAT_EQ(node->getY(), 785.2f);
    EXPECT_EQ(shortName(node), "NO ID") << "an entry without an id";
    // No picture, labels or back to fill: the rows move all the same.
    page->showCharacter(0);
    run(600);
    EXPECT_TRUE(page->isDetailViewOpen());
    EXPECT_NEAR(node->getY(), 785.2f + WhoIsWhoDialog::kLowerDrop, 0.01f);
}

}  // namespace
