// The player profiles on the project's data as it is, played with the mouse
// and keys through --input from saved profiles that have seen the intro:
// the map overlay's CHANGE PLAYER lists them with a border on the current
// one; REMOVE and YES hand over to the next profile, saved; OK goes back to
// the map. Another player picked gets a map of her own, whose level start
// opened under the overlay is closed by it and leaves the map's dialogs. Removing the only profile asks for a new name at once (without
// CANCEL): the name typed with blanks around it becomes the profile; a name
// longer than the field takes is cut at its length, and one as long as it
// takes fits the welcome, the list and the field.
//
// Frames are 100 ms: the branding has shown by frame 190, the map's
// overlay is up.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"
#include "support/test_support.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The list's rows (wide buttons), the border on the current row, the names
// on the rows, and the red labels of the text buttons.
constexpr Rgb kRow{80, 150, 170}, kBorder{255, 200, 40}, kName{255, 255, 255}, kButtonLabel{191, 51, 51};

// The overlay's CHANGE PLAYER; on the list (520 x 600, centred) REMOVE,
// ADD and OK; the question's YES. Row i's middle is at y = 206 + 72 i.
const char* const kChangePlayer = "frame 198 click 512 114\n";
const char* const kRemoveAndYes = "frame 206 click 512 612\nframe 212 click 392 450\n";

class ProfilesEndToEnd : public ::testing::Test {
protected:
    // Saves the profiles of these names, the first one current, each past
    // the intro.
    void saveProfiles(const std::vector<std::string>& names) {
        std::string records;
        for (const std::string& name : names)
            records += "{ class = \"Player\", _name = \"" + name + "\", _rev = 1, properties = { hasSeenIntro = true } }, ";
        std::string text =
            "playerManager = { currentPlayer = \"" + names[0] + "\", players = { " + records + "} }\n";
        Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
        const std::string file = KeshE2E::savedPlayersFile(dir_);
        KeshTest::makeDirs(file.substr(0, file.rfind('/')));
        KeshTest::writeFile(file, text);
    }
    // The run keeps, in the frames watched, the scene shown with its
    // dialogs as "shown", and how opaque the map's overlay, the player list
    // and the message of a failed save show (0 when not there) as
    // "overlay", "list" and "message".
    KeshE2E::GameRun play(int frames, const std::string& input, std::vector<int> shots, bool stderrExpected = false,
                          std::vector<int> watched = {}) {
        KeshE2E::Play play;
        play.frames = frames;
        play.input = input;
        play.shots = std::move(shots);
        play.stepMs = 100;
        play.stderrExpected = stderrExpected;
        if (!watched.empty())
            KeshE2E::observe(dir_, play,
                             {.frames = std::move(watched),
                              .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                         {"overlay", "alpha('map_overlay')"},
                                         {"list", "alpha('player_select')"},
                                         {"message", "alpha('PROFILES_NOT_SAVED')"}}});
        return KeshE2E::playTheData(dir_, "profiles", play);
    }
    std::string savedText() { return KeshE2E::savedText(KeshE2E::savedPlayersFile(dir_)); }
    // The names saved, in list order, and the current one after a colon.
    std::string savedNames() {
        const KeshSaved::SavedPlayers store = KeshSaved::savedPlayers(savedText());
        std::string names;
        for (const std::string& name : store.names()) names += (names.empty() ? "" : ",") + name;
        return names + ":" + (store.store["currentPlayer"].there() ? store.currentName() : "-");
    }

    KeshTest::TempDir dir_;
};

TEST_F(ProfilesEndToEnd, TheListMarksTheCurrentPlayerAndRemovingItHandsOverToTheNext) {
    saveProfiles({"ANN", "BO", "CY"});
    // The list, then REMOVE and YES, then OK; the map comes back under its
    // overlay.
    const KeshE2E::GameRun run =
        play(245, std::string(kChangePlayer) + kRemoveAndYes + "frame 222 click 672 612\n", {204, 220}, false, {240});

    const KeshTest::RgbPicture& list = run.shots.at(204);
    ASSERT_EQ(list.width, 1024u);
    // Five rows, 72 apart, in the middle of the screen.
    for (int i = 0; i < 5; ++i) {
        const KeshTest::ColourArea row = findColour(KeshTest::partOf(list, 300, 206 + 72 * i - 20, 424, 40), kRow);
        EXPECT_GT(row.count, 2000) << "row " << i;
    }
    // The border around the first row, the current player's; names on the
    // first three rows only.
    const KeshTest::ColourArea border = findColour(list, kBorder);
    ASSERT_GT(border.count, 0);
    EXPECT_NEAR((border.top + border.bottom) / 2.0, 206, 3);
    EXPECT_NEAR((border.left + border.right) / 2.0, 512, 3);
    EXPECT_GT(border.width(), 360u) << "around the row";
    for (int i = 0; i < 5; ++i) {
        const long letters = findColour(KeshTest::partOf(list, 352, 206 + 72 * i - 16, 320, 32), kName).count;
        if (i < 3) {
            EXPECT_GT(letters, 50) << "row " << i;
        } else {
            EXPECT_EQ(letters, 0) << "row " << i;
        }
    }

    // After the removal: the border on the first row, now BO's; two names.
    const KeshTest::RgbPicture& after = run.shots.at(220);
    ASSERT_EQ(after.width, 1024u);
    EXPECT_NEAR((findColour(after, kBorder).top + findColour(after, kBorder).bottom) / 2.0, 206, 3);
    EXPECT_GT(findColour(KeshTest::partOf(after, 352, 206 + 72 - 16, 320, 32), kName).count, 50);
    EXPECT_EQ(findColour(KeshTest::partOf(after, 352, 206 + 144 - 16, 320, 32), kName).count, 0);

    // OK: the map under its overlay, no list.
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(240, "shown").rfind("map:", 0), 0u) << seen.text(240, "shown");
    EXPECT_EQ(seen.text(240, "overlay") + " " + seen.text(240, "list"), "1 0");
    EXPECT_EQ(savedNames(), "BO,CY:BO");
}

// Another player picked: OK brings a new map for her under its overlay,
// which presents her first day and opens its level start by itself; the
// overlay closes it at once (no level start stays open beneath it), so it
// fades out from where it stands, unseen, and leaves the map's dialogs.
// PLAY then leaves the map alone, and Return opens the day's level start
// as ever.
TEST_F(ProfilesEndToEnd, AnotherPlayerPickedTheLevelStartOpenedUnderTheOverlayLeavesTheMapsDialogs) {
    saveProfiles({"ANN", "BO"});
    KeshE2E::Play play;
    play.frames = 265;
    play.stepMs = 100;
    play.input = std::string(kChangePlayer) + "frame 206 click 512 278\nframe 212 click 672 612\n" +
                 "frame 240 click 512 175\nframe 250 key return\n";
    // Every dialog the map holds, those fading out too, each with its alpha.
    KeshE2E::observe(dir_, play,
                     {.frames = {229, 233, 248, 262}, .values = {{"shown", "scene() .. ':' .. dialogList()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir_, "another", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(savedNames(), "ANN,BO:BO");
    EXPECT_EQ(seen.text(229, "shown"), "map:map_overlay@1 levelStart@0") << "opened and closed at once";
    EXPECT_EQ(seen.text(233, "shown"), "map:map_overlay@1") << "faded out and gone";
    EXPECT_EQ(seen.text(248, "shown"), "map:") << "PLAY: the map alone";
    EXPECT_EQ(seen.text(262, "shown"), "map:levelStart@1") << "Return: the day's level start";
}

TEST_F(ProfilesEndToEnd, RemovingTheOnlyPlayerAsksForANewNameWhichIsTrimmed) {
    saveProfiles({"TESTER"});
    // The name dialog follows the question at once; it has no CANCEL, and
    // OK stands in its middle. The name typed, Return, then the map.
    const KeshE2E::GameRun run =
        play(275, std::string(kChangePlayer) + kRemoveAndYes + "frame 222 char  Ada \nframe 224 key return\n", {220},
             false, {272});
    const KeshTest::RgbPicture& dialog = run.shots.at(220);
    ASSERT_EQ(dialog.width, 1024u);
    // The dialog (640 x 400 in the middle): its one red label, OK.
    const KeshTest::ColourArea labels = findColour(KeshTest::partOf(dialog, 192, 434, 640, 100), kButtonLabel);
    ASSERT_GT(labels.count, 0);
    EXPECT_NEAR((labels.left + labels.right) / 2.0 + 192, 512, 3) << "OK alone, in the middle";
    EXPECT_LT(labels.width(), 60u) << "no CANCEL";

    EXPECT_EQ(savedNames(), "Ada:Ada");
    EXPECT_EQ(KeshSaved::savedProfile(dir_)["_difficulty"].asInt(), 1) << savedText();
    EXPECT_EQ(KeshE2E::observed(run).text(272, "shown"), "map:") << "a fresh map for the new player";
}

TEST_F(ProfilesEndToEnd, ANameLongerThanTheFieldTakesIsCutAtItsLength) {
    saveProfiles({"TESTER"});
    // ADD on the list, a long name, Return.
    play(240, std::string(kChangePlayer) + "frame 206 click 352 612\nframe 212 char Florence Nightingale\n" +
                  "frame 214 key return\n",
         {});
    EXPECT_EQ(savedNames(), "Florence Nig,TESTER:Florence Nig");
}

TEST_F(ProfilesEndToEnd, ANameOfTheLongestLengthFitsTheWelcomeTheListAndTheField) {
    // As long as the field takes, of the widest letters.
    const std::string longest(12, 'W');
    saveProfiles({longest});
    // The overlay's welcome; CHANGE PLAYER's list; ADD and the name typed.
    const KeshE2E::GameRun run =
        play(216, std::string(kChangePlayer) + "frame 206 click 352 612\nframe 212 char " + longest + "\n",
             {196, 204, 214});
    // The overlay's plate, the name field's white; the font's outline
    // around the letters, or the ink of the names drawn without it (the
    // welcome and the name typed).
    constexpr Rgb kPlate{236, 244, 250}, kField{255, 255, 255}, kOutline{26, 38, 102}, kInk{26, 31, 46};
    struct Box {
        int frame;
        const char* what;
        unsigned x, y, width, height;  // the part of the screen that holds it
        Rgb box, letters;
    } const boxes[] = {
        {196, "the welcome on the overlay's plate", 260, 20, 510, 50, kPlate, kInk},
        {204, "the list's first row", 300, 170, 420, 70, kRow, kOutline},
        {214, "the name field", 300, 250, 425, 60, kField, kInk},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        const KeshTest::RgbPicture part = KeshTest::partOf(run.shots.at(b.frame), b.x, b.y, b.width, b.height);
        const KeshTest::ColourArea box = findColour(part, b.box), letters = findColour(part, b.letters);
        ASSERT_GT(box.count, 0);
        ASSERT_GT(letters.width(), 250u) << "the whole name";
        EXPECT_GE(letters.left, box.left + 2);
        EXPECT_LE(letters.right + 2, box.right);
        EXPECT_GE(letters.top, box.top);
        EXPECT_LE(letters.bottom, box.bottom);
    }
}

}  // namespace

// A store of 2,000 small profiles is written back after a removal (each
// profile written no larger than the limit allows for all of them), and
// the removed one stays removed at the next start.
TEST_F(ProfilesEndToEnd, TwoThousandProfilesSaveAfterARemovalAndItStaysRemoved) {
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) names.push_back("P" + std::to_string(10000 + i));
    saveProfiles(names);
    play(215, std::string(kChangePlayer) + kRemoveAndYes, {});
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::string saved = savedNames();
        EXPECT_EQ(saved.find("P10000"), std::string::npos) << "removed";
        EXPECT_EQ(saved.rfind(":P10001"), saved.size() - 7) << "the next one is current";
        EXPECT_NE(saved.find("P11999"), std::string::npos);
        EXPECT_EQ(std::count(saved.begin(), saved.end(), ','), 1998) << "1,999 profiles";
    };
    check("after the removal");
    // The next start reads the store and writes it again at once, as it
    // selects the current player: a few frames, long before the map.
    play(10, "", {});
    check("after a new start");
}

// A store that cannot be written (a folder that is not empty in the way of
// its temporary file): the first failed save, as the map comes up, is told on the screen
// in a message with its OK; a click beside it closes it, and the failed
// save of a removal says nothing more on the screen. stderr names the
// file once.
TEST_F(ProfilesEndToEnd, AStoreThatCannotBeWrittenIsToldOnTheScreenOnce) {
    saveProfiles({"ANN", "BO", "CY"});
    const std::string before = KeshTest::readFile(KeshE2E::savedPlayersFile(dir_));
    KeshTest::makeDirs(KeshE2E::savedPlayersFile(dir_) + ".tmp/kept");
    const std::string input = "frame 200 click 40 740\nframe 206 click 512 114\nframe 214 click 512 612\n"
                              "frame 220 click 392 450\n";
    const KeshE2E::GameRun run = play(235, input, {198}, true, {198, 204, 230});
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(198, "shown").rfind("map:", 0), 0u) << seen.text(198, "shown");
    EXPECT_EQ(seen.text(198, "message"), "1") << "the message over the map";
    // Its panel (560 wide) drawn in the middle.
    const KeshTest::ColourArea told = findColour(run.shots.at(198), Rgb{242, 235, 204});
    EXPECT_GT(told.count, 100000);
    EXPECT_NEAR((told.left + told.right) / 2.0, 512, 4);
    EXPECT_NEAR(told.width(), 560, 4);
    EXPECT_EQ(seen.text(204, "message"), "0") << "closed";
    EXPECT_EQ(seen.text(230, "list") + " " + seen.text(230, "message"), "1 0") << "the player list, told once";
    const std::string line = KeshE2E::savedPlayersFile(dir_) + " could not be written";
    const size_t at = run.result.err.find(line);
    EXPECT_NE(at, std::string::npos) << run.result.err;
    EXPECT_EQ(run.result.err.find(line, at + 1), std::string::npos) << run.result.err;
    EXPECT_EQ(KeshTest::readFile(KeshE2E::savedPlayersFile(dir_)), before) << "the file as it was";
}
