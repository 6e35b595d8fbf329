// The trophy room and the diamond room on the project's data as it is,
// from a saved profile that has seen the intro: after the branding the
// player takes the map's overlay away and opens the room with its corner
// button. The trophy room shows the trophies awarded and locked and reveals
// a newly awarded one (which the profile then keeps as revealed); the
// diamond room shows the presents the player's diamonds cover, and a click
// on one and the question's YES buy it.
//
// Frames are 100 ms: the overlay's PLAY at frame 188, the corner button at
// frame 200, the room shown by frame 220.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

bool nearTrophyColour(uint32_t rgb, Rgb c) { return KeshTest::near(rgb, c, 4); }

// Trophies and presents are drawn in strong colours of their own
// (tools/gen-resource-data.py); the room and a locked trophy are dull.
bool isOwnColour(uint32_t rgb) {
    const int r = rgb >> 16 & 0xff, g = rgb >> 8 & 0xff, b = rgb & 0xff;
    return std::max({r, g, b}) - std::min({r, g, b}) > 80;
}
constexpr Rgb kLocked{110, 110, 110};

// The run ends at frame 220 by closing the window; the picture is the one
// shown 3 s later, when the room has ended its fade in (from about frame
// 232 on).
constexpr int kRoomShown = 240;

class RoomsEndToEnd : public ::testing::Test {
protected:
    // The number that follows key within the saved record of name.
    int savedNumber(const std::string& name, const std::string& key) const {
        const std::string text = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir_));
        const size_t record = text.find("[\"" + name + "\"]");
        if (record == std::string::npos) return -1;
        const size_t at = text.find("[\"" + key + "\"] = ", record);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 6);
    }
    // Plays a start from the saved profile with the given fields into the
    // room behind the map's corner button at x; the room's picture.
    // What the observer reads in frame kRoomShown goes to seen_.
    KeshTest::RgbPicture openRoom(const std::string& profileFields, int cornerButtonX,
                                  std::vector<std::pair<std::string, std::string>> values = {}) {
        KeshE2E::writeSavedProfile(dir_, profileFields);
        KeshE2E::Play play;
        play.frames = 220;
        play.input = "frame 188 click 512 175\nframe 200 click " + std::to_string(cornerButtonX) + " 15\n";
        play.stepMs = 100;
        values.push_back({"scene", "scene()"});
        KeshE2E::observe(dir_, play, {.frames = {kRoomShown}, .values = values});
        const KeshE2E::GameRun run = KeshE2E::playTheData(dir_, "room", play);
        seen_ = KeshE2E::observed(run);
        EXPECT_EQ(run.picture.width, 1024u);
        return run.picture;
    }

    KeshTest::TempDir dir_;
    KeshE2E::Observed seen_;
};

// Whether each of the presents 1, 12 and 13 takes clicks: the diamonds
// cover its price.
const std::vector<std::pair<std::string, std::string>> kCovered = {
    {"1", "node('diamond1').clickable"}, {"12", "node('diamond12').clickable"}, {"13", "node('diamond13').clickable"}};

// The middle of the cup of trophy n in the picture (the room picture,
// 2048 x 1200 at half scale, stands with its trophies' rows, 60 to 940 of
// it, in the middle of the 648 units above the bar: from 74 down).
unsigned cupX(int n) { return unsigned((180 + (n - 1) % 6 * 300) * 0.5 + 40); }
unsigned cupY(int n) { return unsigned(74 + (60 + (n - 1) / 6 * 360) * 0.5 + 27); }

TEST_F(RoomsEndToEnd, TheTrophyRoomShowsAwardedAndLockedTrophiesAndRevealsNewOnes) {
    // Trophy 1 revealed before, trophy 2 awarded since the last visit.
    const KeshTest::RgbPicture picture =
        openRoom("upgrades = { trophy1 = { s = \"upgrade\", variations = { upgrade = 3 } },"
                 " trophy2 = { s = \"upgrade\", variations = { upgrade = 2 } } }",
                 975);
    ASSERT_GT(picture.width, 0u);
    EXPECT_EQ(seen_.text(kRoomShown, "scene"), "trophies");
    for (int n : {1, 2}) EXPECT_TRUE(isOwnColour(picture.pixel(cupX(n), cupY(n)))) << "trophy " << n;
    for (int n : {3, 18}) EXPECT_TRUE(nearTrophyColour(picture.pixel(cupX(n), cupY(n)), kLocked)) << "trophy " << n;
    // The room saves the profile as it opens; the reveal is kept with the
    // next save.
    EXPECT_EQ(savedNumber("trophy1", "upgrade"), 3);
    EXPECT_EQ(savedNumber("trophy2", "upgrade"), 2);
    EXPECT_EQ(savedNumber("trophy3", "upgrade"), -1) << "no record for a locked trophy";
}

// Near the top left corner of present n's price tag, in the picture; the
// dark outline of the price's digits.
constexpr Rgb kPriceInk{26, 38, 102};
unsigned tagX(int n) { return unsigned(60 + (n - 1) % 7 * 136 + 6); }
unsigned tagY(int n) { return unsigned(120 + (n - 1) / 7 * 240 + 106); }

TEST_F(RoomsEndToEnd, TheDiamondRoomShowsWhichPresentsTheDiamondsCover) {
    const KeshTest::RgbPicture picture = openRoom("m = { challenge_token = 11 }", 880, kCovered);
    ASSERT_GT(picture.width, 0u);
    // 11 diamonds: present 12 (11) is affordable, 13 (12) not; their tags
    // white and red.
    EXPECT_EQ(seen_.text(kRoomShown, "scene"), "diamond");
    for (const char* n : {"1", "12"}) EXPECT_EQ(seen_.text(kRoomShown, n), "true") << n;
    EXPECT_EQ(seen_.text(kRoomShown, "13"), "false");
    for (int n : {1, 12}) {
        EXPECT_TRUE(nearTrophyColour(picture.pixel(tagX(n), tagY(n)), {250, 250, 250}))
            << n << ": " << std::hex << picture.pixel(tagX(n), tagY(n));
    }
    EXPECT_TRUE(nearTrophyColour(picture.pixel(tagX(13), tagY(13)), {250, 0, 0}))
        << std::hex << picture.pixel(tagX(13), tagY(13));
    // Each price stands on its own tag, two digits as well as one: the
    // digits (the font's dark outline) within the tag's white, which ends
    // before the next present's tag.
    for (int n : {1, 12}) {
        SCOPED_TRACE(n);
        const KeshTest::RgbPicture tag = KeshTest::partOf(picture, tagX(n) - 26, tagY(n) - 8, 134, 64);
        const KeshTest::ColourArea white = KeshTest::findColour(tag, {250, 250, 250}, 6),
                                   digits = KeshTest::findColour(tag, kPriceInk, 30);
        ASSERT_GT(digits.count, 40);
        EXPECT_LT(white.width(), 131u);
        EXPECT_GE(digits.left, white.left);
        EXPECT_LE(digits.right, white.right);
        EXPECT_GE(digits.top, white.top);
        EXPECT_LE(digits.bottom, white.bottom);
    }
    EXPECT_EQ(savedNumber("m", "challenge_token"), 11);
}

// The room fills the window's width, so a 16:9 window shows 576 of its 768
// units: both rows of presents and their tags lie within them.
TEST_F(RoomsEndToEnd, BothRowsOfPriceTagsShowInAWideWindow) {
    KeshE2E::writeSavedProfile(dir_, "m = { challenge_token = 11 }");
    KeshE2E::Play play;
    play.frames = 220;
    play.stepMs = 100;
    play.input = "frame 1 resize 1280 720\nframe 188 click 640 165\nframe 200 click 1080 60\n";
    const KeshTest::RgbPicture picture = KeshE2E::playTheData(dir_, "wide", play).picture;
    ASSERT_EQ(picture.height, 720u);
    const double scale = 1280.0 / 1024;
    for (int n : {1, 8, 12, 13}) {
        const unsigned x = unsigned(tagX(n) * scale), y = unsigned(tagY(n) * scale);
        ASSERT_LT(y, 720u) << n;
        EXPECT_TRUE(nearTrophyColour(picture.pixel(x, y), n == 13 ? Rgb{250, 0, 0} : Rgb{250, 250, 250}))
            << n << ": " << std::hex << picture.pixel(x, y);
    }
}

TEST_F(RoomsEndToEnd, APresentTheDiamondsCoverIsBoughtWithTheQuestionsYes) {
    KeshE2E::writeSavedProfile(dir_, "m = { challenge_token = 11 }");
    // The room takes the mouse once the fade into it has ended (frame 235):
    // a click on present 1 (1 diamond) asks, and YES buys it.
    KeshE2E::Play play;
    play.frames = 260;
    play.input = "frame 188 click 512 175\nframe 200 click 880 15\nframe 240 click 110 200\nframe 245 click 392 450\n";
    play.stepMs = 100;
    KeshE2E::observe(dir_, play, {.frames = {243, play.frames}, .values = {{"dialogs", "dialogs()"}, kCovered[1]}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir_, "bought", play);
    const KeshTest::RgbPicture& picture = run.picture;
    ASSERT_EQ(picture.width, 1024u);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(243, "dialogs"), "BUY_PRESENT") << "asked";
    EXPECT_EQ(seen.text(play.frames, "dialogs"), "") << "answered";
    EXPECT_EQ(savedNumber("m", "challenge_token"), 10);
    EXPECT_EQ(savedNumber("diamond1", "upgrade"), 2) << "bought";
    // The bought present has no price tag; present 12 (11) is no longer
    // covered, its tag red.
    EXPECT_EQ(seen.text(play.frames, "12"), "false");
    EXPECT_FALSE(nearTrophyColour(picture.pixel(tagX(1), tagY(1)), {250, 250, 250}));
    EXPECT_TRUE(nearTrophyColour(picture.pixel(tagX(12), tagY(12)), {250, 0, 0}))
        << std::hex << picture.pixel(tagX(12), tagY(12));
}

// Each present is a picture of its own: no two of the thirteen (each 96
// pixels square from its top left at 136-pixel steps, seven in a row, the
// rows 240 apart) alike; and the count's panel shows a diamond at its left.
constexpr Rgb kDiamondBlue{90, 160, 225};
TEST_F(RoomsEndToEnd, EveryPresentIsAPictureOfItsOwnAndTheCountHasItsDiamond) {
    const KeshTest::RgbPicture picture = openRoom("m = { challenge_token = 11 }", 880);
    ASSERT_GT(picture.width, 0u);
    std::vector<KeshTest::RgbPicture> presents;
    for (int n = 1; n <= 13; ++n)
        presents.push_back(KeshTest::partOf(picture, unsigned(60 + (n - 1) % 7 * 136),
                                            unsigned(120 + (n - 1) / 7 * 240), 96, 96));
    for (int a = 0; a < 13; ++a)
        for (int b = a + 1; b < 13; ++b) {
            long differing = 0;
            for (unsigned y = 0; y < 96; ++y)
                for (unsigned x = 0; x < 96; ++x)
                    differing += !KeshTest::near(presents[a].pixel(x, y), {int(presents[b].pixel(x, y) >> 16),
                                                                           int(presents[b].pixel(x, y) >> 8 & 0xff),
                                                                           int(presents[b].pixel(x, y) & 0xff)},
                                                 40);
            EXPECT_GT(differing, 96 * 96 / 8) << "presents " << a + 1 << " and " << b + 1 << " look alike";
        }
    // The panel (20, 20) to (320, 80): the diamond in its left quarter, the
    // count's digits to its right.
    const KeshTest::ColourArea gem = KeshTest::findColour(KeshTest::partOf(picture, 20, 20, 300, 60), kDiamondBlue, 12);
    EXPECT_GT(gem.count, 200);
    EXPECT_LT(gem.right, 75u);
}

// The question the room asks about a present.
constexpr const char* kBuyQuestion = "BUY_PRESENT";

TEST_F(RoomsEndToEnd, AClickOnTheWhitePriceTagBelowAPresentAsksWhetherToBuyIt) {
    KeshE2E::writeSavedProfile(dir_, "m = { challenge_token = 11 }");
    // The tags hang below their presents: present 13's red one, then
    // present 1's white one, each clicked at the middle of its lower half
    // (the room shows from about frame 232 on).
    const unsigned redX = tagX(13) + 42, redY = tagY(13) + 40, whiteX = tagX(1) + 42, whiteY = tagY(1) + 40;
    KeshE2E::Play play;
    play.frames = 266;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 200 click 880 15\n";
    for (const auto& [frame, x, y] : {std::tuple{250, redX, redY}, std::tuple{258, whiteX, whiteY}})
        play.input += "frame " + std::to_string(frame) + " mousemove " + std::to_string(x) + " " + std::to_string(y) +
                      "\nframe " + std::to_string(frame + 1) + " click " + std::to_string(x) + " " +
                      std::to_string(y) + "\n";
    KeshE2E::observe(dir_, play, {.frames = {258, play.frames}, .values = {{"dialogs", "dialogs()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir_, "tags", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(258, "dialogs"), "") << "a present the diamonds do not cover takes no clicks";
    EXPECT_EQ(seen.text(play.frames, "dialogs"), kBuyQuestion);
}

// The question names the present and its price: the questions about two
// presents differ in their message (the header, "PRESENT", alike); the
// message is longer than the old "BUY THIS PRESENT?" alone, in two lines.
TEST_F(RoomsEndToEnd, TheQuestionDiffersFromPresentToPresent) {
    KeshE2E::writeSavedProfile(dir_, "m = { challenge_token = 11 }");
    KeshE2E::Play play;
    play.frames = 262;
    play.stepMs = 100;
    // Present 1 asked about and answered no, then present 10.
    play.input = "frame 188 click 512 175\nframe 200 click 880 15\n" + KeshE2E::clickAt(240, 110, 200) +
                 KeshE2E::clickAt(246, 632, 466) + KeshE2E::clickAt(252, 520, 440);
    play.shots = {245};
    KeshE2E::observe(dir_, play,
                     {.frames = {245, 257},
                      .values = {{"dialogs", "dialogs()"},
                                 {"texts", std::string("shownTexts('") + kBuyQuestion + "')"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir_, "questions", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    ASSERT_EQ(seen.text(245, "dialogs"), kBuyQuestion);
    ASSERT_EQ(seen.text(257, "dialogs"), kBuyQuestion);
    const std::string first = seen.text(245, "texts"), tenth = seen.text(257, "texts");
    EXPECT_NE(first, tenth) << "the same message for two presents";
    EXPECT_GT(first.size(), std::string("PRESENT|BUY THIS PRESENT?").size()) << first;
    // The message's ink in two lines below the header, which ends above
    // y 340.
    const KeshTest::RgbPicture& shot = run.shots.at(245);
    ASSERT_EQ(shot.width, 1024u);
    constexpr Rgb kInk{45, 40, 60};
    const KeshTest::ColourArea one = KeshTest::findColour(KeshTest::partOf(shot, 240, 340, 544, 60), kInk, 30);
    EXPECT_GT(one.height(), 30u) << "two lines";
    EXPECT_GT(one.width(), 300u);
}

}  // namespace
