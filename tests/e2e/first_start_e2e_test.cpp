// A new player's way through the project's data as it is, played with the
// mouse and keys through --input from a fresh profile: the story image,
// the intro in the reception (its film, then the heroine walks in, a line of
// text, a click to go on), the episode map, Return for the level start of the selected
// day and Return again into the shift, the menu out of the shift back to
// the map; then later starts from a saved profile that has seen the intro,
// as the first start leaves it: one goes through the branding straight to
// the map under its overlay, another quits the game through the map's menu.
//
// Frames are 100 ms; a run serves several shots, each the picture of its
// frame. The last picture shown closes a run; with a frame limit, a scene
// answers the window's close there with its quit question, and the run
// ends 3 s later, as a second close would end the game.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace {

using KeshTest::findColour;
using KeshTest::near;
using KeshTest::Rgb;
using KeshE2E::Play;

// The colours the data draws: the reception's desk and heroine; the
// menu's panel and its wide buttons; the map's meadow; the ring of a
// checked day; the labels of the overlay's buttons; the quit question's
// panel.
constexpr Rgb kDesk{170, 110, 60};
constexpr Rgb kMenuPanel{242, 232, 205}, kWideButton{80, 150, 170};
using KeshE2E::kMeadow;
constexpr Rgb kCheckedRing{255, 215, 60};
constexpr Rgb kButtonLabel{191, 51, 51}, kQuestionPanel{242, 235, 204}, kWhite{255, 255, 255};

// The first start, played on in the shift (its frames of 100 ms): the
// shift's MENU, the menu's MAP and the question's YES, and on the map a
// click on day 2.
const char* const kMenuInTheShift = "frame 10 click 55 740\n";
const char* const kBackToTheMap = "frame 20 click 311 200\nframe 28 click 392 450\nframe 75 click 362 280\n";

// The pixels of the colour in the rows top to bottom (exclusive).
KeshTest::ColourArea findColourIn(const KeshTest::RgbPicture& picture, Rgb colour, unsigned top, unsigned bottom) {
    KeshTest::ColourArea area = findColour(KeshTest::partOf(picture, 0, top, picture.width, bottom - top), colour);
    area.top += top;
    area.bottom += top;
    return area;
}

class FirstStartEndToEnd : public ::testing::Test {
protected:
    // Plays the project's data in frames of 100 ms up to the frame limit
    // (without a limit when 0: the game must end by itself) with the input
    // lines; the pictures of the frames given, and in the frames watched
    // the scene shown with its dialogs as "shown" and the room shown.
    KeshE2E::GameRun play(int frames, std::string input, std::vector<int> shots, std::vector<int> watched) {
        KeshE2E::Play play;
        play.frames = frames;
        play.input = std::move(input);
        play.shots = std::move(shots);
        play.stepMs = 100;
        KeshE2E::observe(dir_, play, {.frames = std::move(watched), .values = kShown});
        return KeshE2E::playTheData(dir_, "start", play);
    }
    static inline const std::vector<std::pair<std::string, std::string>> kShown = {
        {"shown", "scene() .. ':' .. dialogs()"}, {"room", "roomName()"}};
    // The saved profiles' text (scrambled on disk).
    std::string savedProfiles() const { return KeshE2E::savedText(KeshE2E::savedPlayersFile(dir_)); }

    KeshTest::TempDir dir_;
};

TEST_F(FirstStartEndToEnd, TheIntroShowsTheHeroineAtTheDesk) {
    // The intro after its film: the reception close up on the desk, the heroine arrived
    // beside it from the right, the line and the prompt along the bottom.
    const KeshE2E::GameRun run = play(183, "", {}, {182});
    const KeshTest::RgbPicture& p = run.picture;
    ASSERT_EQ(p.width, 1024u);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(182, "shown") + " in " + seen.text(182, "room"), "roam: in reception");
    const KeshTest::ColourArea desk = findColour(p, kDesk);
    const KeshE2E::HeroineLook heroine = KeshE2E::heroineIn(p);
    ASSERT_GT(desk.count, 0);
    ASSERT_GT(heroine.dress.count, 0);
    EXPECT_NEAR(heroine.middle(), 871, 2) << "standing on her place, her picture centred over it, at twice its size";
    EXPECT_NEAR(heroine.dress.width(), 104, 3);
    EXPECT_EQ(int(heroine.facing), int(KeshE2E::Facing::Down)) << "arrived, she faces the player";
    EXPECT_FALSE(heroine.walking);
    EXPECT_GT(findColour(p, kWhite, 4).count, 500) << "the line and the prompt";
    EXPECT_GT(findColour(p, kWhite, 4).top, 560u);
    EXPECT_EQ(savedProfiles().find("hasSeenIntro"), std::string::npos) << "not before the click";
}

TEST_F(FirstStartEndToEnd, FromTheIntroIntoAShiftWhoseMenuLeadsBackToTheMapWhereTheIntroIsKeptAsSeen) {
    // The click: the map; Return, Return: the first shift of episode 1; its
    // MENU: the menu at the left edge with MAP, TRY AGAIN, HOW TO PLAY,
    // SETTINGS and WHO IS WHO.
    Play shift;
    shift.frames = 80;
    shift.input = std::string(kMenuInTheShift) + kBackToTheMap;
    shift.shots = {15};
    shift.stepMs = 100;
    KeshE2E::observe(dir_, shift,
                     {.frames = {15, 79},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"}, {"texts", "shownTexts(\"main_menu\")"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kFirstShiftsFirstFrame, 100)});
    const KeshE2E::GameRun run = KeshE2E::playTheFirstShift(dir_, "shift", shift);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const KeshTest::RgbPicture& menu = run.shots.at(15);
    ASSERT_EQ(menu.width, 1024u);
    EXPECT_EQ(seen.text(15, "shown"), "game:main_menu");
    EXPECT_EQ(seen.text(15, "texts"), "MAP|TRY AGAIN|HOW TO PLAY|SETTINGS|WHO IS WHO");
    // Its wide buttons down the left edge.
    for (unsigned y : {200u, 518u}) EXPECT_TRUE(near(menu.pixel(150, y), kWideButton)) << y;

    // MAP and YES: back on the map (no overlay), where a click on a day
    // that is still locked leaves the selected day the only one checked.
    const KeshTest::RgbPicture& p = run.picture;
    ASSERT_EQ(p.width, 1024u);
    EXPECT_EQ(seen.text(79, "shown"), "map:");
    // The left of day 2's disc: grey, not the ring of a checked day.
    EXPECT_FALSE(near(p.pixel(330, 270), kCheckedRing, 30)) << std::hex << p.pixel(330, 270);
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir_);
    EXPECT_EQ(KeshSaved::selectedDay(profile), 101) << "the locked day not selected";
    EXPECT_TRUE(profile["properties"]["hasSeenIntro"].isTrue()) << savedProfiles();
}

TEST_F(FirstStartEndToEnd, ALaterStartShowsTheBrandingThenTheMapUnderItsOverlayWhoseMenuLeavesTheGame) {
    // Every branding image, then the map under its overlay, whose PLAY
    // lies above the days and MENU below them, and no level start.
    KeshE2E::writeSavedProfile(dir_);
    // The overlay's MENU, the menu's QUIT (under CREDITS) and the question's YES; the game
    // ends by itself, the question over the menu and the darkened map.
    const KeshE2E::GameRun run = play(0, "frame 198 click 512 680\nframe 201 click 311 518\nframe 205 click 392 450\n",
                                      {190}, {190, 204});
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const KeshTest::RgbPicture& map = run.shots.at(190);
    ASSERT_EQ(map.width, 1024u);
    EXPECT_EQ(seen.text(190, "shown"), "map:map_overlay") << "no level start under the overlay";
    const KeshTest::ColourArea playLabel = findColourIn(map, kButtonLabel, 0, 384);
    const KeshTest::ColourArea menuLabel = findColourIn(map, kButtonLabel, 384, 768);
    ASSERT_GT(playLabel.count, 0);
    ASSERT_GT(menuLabel.count, 0);
    EXPECT_LT(playLabel.bottom, 240u) << "above the first row of days";
    EXPECT_GT(menuLabel.top, 620u) << "below the last row";

    // The question over the menu over the map; it darkens to half what
    // lies beneath it: the menu, and the map already darkened by the
    // overlay.
    EXPECT_EQ(seen.text(204, "shown"), "map:map_overlay,main_menu,QUESTION_QUIT");
    const KeshTest::RgbPicture& p = run.picture;
    ASSERT_EQ(p.width, 1024u);
    const Rgb menuUnderQuestion{kMenuPanel.r / 2, kMenuPanel.g / 2, kMenuPanel.b / 2},
        meadowUnderBoth{kMeadow.r / 4, kMeadow.g / 4, kMeadow.b / 4};
    EXPECT_TRUE(near(p.pixel(40, 700), menuUnderQuestion)) << std::hex << p.pixel(40, 700);
    EXPECT_TRUE(near(p.pixel(300, 300), kQuestionPanel)) << std::hex << p.pixel(300, 300);
    EXPECT_TRUE(near(p.pixel(1000, 700), meadowUnderBoth)) << std::hex << p.pixel(1000, 700);
}

}  // namespace
