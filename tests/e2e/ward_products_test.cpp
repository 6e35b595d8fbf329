// The ward's dispensers and its introductions, played on the project's data
// as it is from a fresh profile through --input (the intro's click, Return,
// Return into the ward's first shift, as in the shift's own test): a click
// on the jar of pills throws a copy of its picture on an arc to the
// heroine's tray over the bar, where the pill's icon lies once it has
// landed; a click on the lamp wins the first shift, whose result's continue
// leads to the map, and the map's Return and the shop's START into the
// second shift, which brings two plants that the player is shown as new;
// the saved profile then remembers every introduction it has recorded.
//
// Frames are 50 ms; the screenshot is the last picture shown.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;

// The data's colours (tools/gen-resource-data.py): the jar of pills, the
// tray, the pill's icon, the plants.
constexpr KeshTest::Rgb kPillsJar{140, 40, 40}, kTray{160, 160, 170}, kPillIcon{255, 140, 0}, kPlant{30, 110, 30};

// Into the first shift (its clock runs from frame 310); the jar of pills
// stands at (700, 300) - (764, 364), the tray over the bar's left end.
const char* const kIntoTheFirstShift = "frame 130 click 512 384\nframe 220 key return\nframe 240 key return\n";
const char* const kThrowThePills = "frame 320 click 732 332\n";

struct ThrowShot {
    int frames;
    bool flying;  // the copy is on its way, neither at the jar nor on the tray
    bool landed;  // the pill's icon lies on the tray
};

void PrintTo(const ThrowShot& s, std::ostream* out) { *out << "frame " << s.frames; }

class WardThrowEndToEnd : public ::testing::TestWithParam<ThrowShot> {};

TEST_P(WardThrowEndToEnd, TheJarsCopyFliesToTheTrayAndItsIngredientLandsThere) {
    const ThrowShot& s = GetParam();
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture =
        KeshE2E::playTheData(dir, "throw", s.frames, std::string(kIntoTheFirstShift) + kThrowThePills).picture;
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea tray = findColour(picture, kTray);
    ASSERT_GT(tray.count, 0u);
    EXPECT_GT(tray.top, 650u) << "over the bar";
    // The copy in the picture's own colour (the jar itself glows under the
    // cursor): above the tray, left of the jar.
    const KeshTest::ColourArea copy = findColour(picture, kPillsJar);
    EXPECT_EQ(copy.count > 0, s.flying);
    if (s.flying) {
        EXPECT_LT(copy.right, 700u);
        EXPECT_LT(copy.bottom, tray.top);
    }
    const KeshTest::ColourArea icon = findColour(picture, kPillIcon);
    EXPECT_EQ(icon.count > 0, s.landed);
    if (s.landed) {
        EXPECT_GE(icon.left, tray.left);
        EXPECT_LE(icon.right, tray.right);
        EXPECT_GE(icon.top, tray.top);
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, WardThrowEndToEnd,
                         ::testing::Values(ThrowShot{326, true, false}, ThrowShot{336, false, true}),
                         [](const ::testing::TestParamInfo<ThrowShot>& info) {
                             return "AtFrame" + std::to_string(info.param.frames);
                         });

TEST(WardIntroductionsEndToEnd, TheSecondShiftShowsItsPlantsAndTheProfileKeepsWhatWasIntroduced) {
    KeshTest::TempDir dir;
    // The lamp's 100 points win the first shift; its result's continue
    // (Return) leads to the map, whose Return opens the second shift's shop,
    // and the shop's START begins the shift.
    const std::string input = std::string(kIntoTheFirstShift) +
                              "frame 320 click 632 300\nframe 480 key return\nframe 625 key return\n"
                              "frame 745 mousemove 927 743\nframe 746 click 927 743\n";
    const KeshTest::RgbPicture picture = KeshE2E::playTheData(dir, "second", 850, input).picture;
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea plants = findColour(picture, kPlant);
    EXPECT_GT(plants.count, 0u);
    EXPECT_NEAR(plants.left, 930, 1);
    const std::string saved = KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt");
    for (const char* key : {"\"ward_pills\"", "\"ward_water\"", "\"ward_plant1\"", "\"ward_plant2\""})
        EXPECT_NE(saved.find(key), std::string::npos) << key << " in " << saved;
    EXPECT_NE(saved.find("seenIntroductionObjects"), std::string::npos);
}

}  // namespace
