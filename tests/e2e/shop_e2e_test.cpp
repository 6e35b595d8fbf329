// The ward's second shift, played on the project's data as it is through
// --input from the profile that a won first shift of the ward in episode 2
// leaves: a later start (the branding, the map's overlay, the map on
// episode 2 with the stars earned, its day 3, Return) opens the shift with
// its shop, which shows the blue bed on sale over the room's plain one, with
// its outline and its price tag, and the bar with the money; a click on the
// bed opens the item's dialog with the bed's picture and its sparkles, BUY
// buys it (the bed
// stays blue, the money saved drops from 50 to 10) and START begins the
// shift. The shift then introduces its two new plants one after the other,
// top to bottom, each with a "NEW PLANT" badge over it, and the saved
// profile adds their keys to the introductions it had recorded.
//
// One run serves every shot: frames are 100 ms, each shot the picture of
// its frame.

#include <gtest/gtest.h>
#include <cstdlib>

#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, script/game_scene.lua):
// the beds, the bed's outline on sale, the price tag, the shop's bar, the
// plants, the introduction's badge and its text.
constexpr Rgb kPlainBed{230, 230, 240}, kBlueBed{70, 110, 220}, kShopOutline{255, 240, 0}, kShopTag{40, 160, 90},
    kShopBar{150, 90, 40}, kPlant{30, 110, 30}, kBadge{90, 200, 120}, kWhite{255, 255, 255};

// The shop's frames: the bed (at 200 .. 360, 260 .. 356, its blanket from
// (250, 307) on), then BUY, then
// START, each a frame after the cursor got there. A bought bed blinks for
// a while.
constexpr int kOpen = KeshE2E::kSecondShopsFirstFrame + 5, kClickTheBed = kOpen + 2, kBuy = kClickTheBed + 10,
              kStart = kBuy + 22;
const std::string kShopClicks =
    "frame " + std::to_string(kClickTheBed - 1) + " mousemove 280 308\nframe " + std::to_string(kClickTheBed) +
    " click 280 308\nframe " + std::to_string(kBuy - 1) + " mousemove 402 556\nframe " + std::to_string(kBuy) +
    " click 402 556\nframe " + std::to_string(kStart - 1) + " mousemove 927 743\nframe " + std::to_string(kStart) +
    " click 927 743\n";

// The plants' middles: (1860 + 32, 360 + 80) and (1860 + 32, 560 + 80) on
// the level's canvas, which the view shows at half its size.
constexpr unsigned kPlantX = 946, kFirstPlantY = 220, kSecondPlantY = 320;

// In each shot: what the picture shows, and whether the item dialog is
// open and the shift's bar (its "score_bar") is there, as the observer
// reads them.
struct SecondShiftShot {
    const char* name;
    int frame;
    bool blueBed, outline, tag, shopBar, dialog, shiftBar;
    unsigned badgeY;  // the middle of the badge's height; 0 without one
};

// Whether the colour covers more than a few letters' edges would.
bool covers(const KeshTest::ColourArea& area) { return area.count > 200; }

const SecondShiftShot kSecondShiftShots[] = {
    {"Open", kOpen, true, true, true, true, false, false, 0},
    // The dialog hides the bed's blanket.
    {"ItemDialog", kClickTheBed + 7, false, true, false, true, true, false, 0},
    {"Bought", kBuy + 20, true, false, false, true, false, false, 0},
    // The badges, each 0.3 s into its half second of full size; the second,
    // which would cover the first, once the first has gone.
    {"FirstPlantIntroduced", kStart + 5, true, false, false, false, false, true, kFirstPlantY},
    {"SecondPlantIntroduced", kStart + 15, true, false, false, false, false, true, kSecondPlantY},
    {"ShiftStarted", kStart + 24, true, false, false, false, false, true, 0},
};

// The item dialog's picture of the bed, in the middle of the dialog's top:
// 240 x 150 from (392, 259), its mattress blue. A sparkle brightens some of
// it a little after the dialog has faded in, and is gone again after 700
// ms: the pixels that differ from that later shot by more than a shade.
constexpr Rgb kShopPictureBlue{60, 110, 220};
const int kSparkleFrames[] = {kClickTheBed + 4, kClickTheBed + 5};

long sparkles(const KeshTest::RgbPicture& picture, const KeshTest::RgbPicture& without) {
    long count = 0;
    for (unsigned y = 259; y < 409; ++y)
        for (unsigned x = 392; x < 632; ++x) {
            const uint32_t p = without.pixel(x, y);
            count += !KeshTest::near(picture.pixel(x, y), Rgb{int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)}, 24);
        }
    return count;
}

// How often the saved text holds the part.
int countInSaved(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

void checkShot(const SecondShiftShot& s, const KeshTest::RgbPicture& picture, const KeshE2E::Observed& seen) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(seen.text(s.frame, "dialogs"), s.dialog ? "shop_item" : "");
    EXPECT_EQ(seen.text(s.frame, "shiftBar"), s.shiftBar ? "true" : "false");
    ASSERT_EQ(picture.width, 1024u);
    // The item dialog darkens the shop beneath it to half.
    auto shown = [&s](Rgb c) { return s.dialog ? Rgb{c.r / 2, c.g / 2, c.b / 2} : c; };
    EXPECT_FALSE(covers(findColour(picture, shown(kPlainBed))));
    const KeshTest::ColourArea blue = findColour(picture, shown(kBlueBed));
    EXPECT_EQ(covers(blue), s.blueBed);
    if (s.blueBed) {
        EXPECT_NEAR(blue.left, 250, 2);
        EXPECT_NEAR(blue.top, 307, 2);
    }
    const KeshTest::ColourArea outline = findColour(picture, shown(kShopOutline));
    EXPECT_EQ(covers(outline), s.outline);
    if (s.outline) {
        EXPECT_NEAR(outline.left, 196, 2) << "round the bed";
        if (!s.dialog) {
            EXPECT_NEAR(outline.right, 363, 2);
        }
    }
    const KeshTest::ColourArea tag = findColour(picture, shown(kShopTag));
    EXPECT_EQ(covers(tag), s.tag);
    if (s.tag) {
        EXPECT_NEAR(tag.left, 365, 3) << "at the bed's right end, clear of the sink";
    }
    // The shop's bar slides away as the shift starts.
    EXPECT_EQ(covers(findColour(picture, shown(kShopBar))), s.shopBar);

    // Both plants stand by the window from the shop on; a badge covers one
    // of them while it is introduced, and once the shift runs Eve's bench,
    // balloons and hearts bar stand over their left edges (her balloon at
    // the x-ray, popping in over the one that goes, reaches a little past
    // the first plant's middle).
    const KeshTest::ColourArea plants = findColour(picture, shown(kPlant));
    EXPECT_GT(plants.count, 0u);
    EXPECT_GE(plants.left, 929u);
    EXPECT_LE(plants.left, kPlantX + 16);
    const KeshTest::ColourArea badge = findColour(picture, shown(kBadge));
    EXPECT_EQ(covers(badge), s.badgeY != 0);
    if (s.badgeY != 0) {
        EXPECT_NEAR((badge.left + badge.right) / 2, kPlantX, 3);
        EXPECT_NEAR((badge.top + badge.bottom) / 2, s.badgeY, 3);
        // Its text in white over it.
        const KeshTest::RgbPicture inside =
            KeshTest::partOf(picture, badge.left, badge.top, badge.width(), badge.height());
        EXPECT_GT(findColour(inside, kWhite, 40).count, 200u) << "NEW PLANT";
    }
}

TEST(SecondShiftEndToEnd, ItsShopSellsTheBlueBedAndItsStartIntroducesThePlantsOneAfterTheOther) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstShift);
    KeshE2E::Play play;
    play.frames = kSecondShiftShots[std::size(kSecondShiftShots) - 1].frame + 1;
    play.input = KeshE2E::kIntoTheSecondShift + kShopClicks;
    play.stepMs = 100;
    for (const SecondShiftShot& s : kSecondShiftShots) play.shots.push_back(s.frame);
    for (int frame : kSparkleFrames) play.shots.push_back(frame);
    KeshE2E::Watch watch{.values = {{"dialogs", "dialogs()"}, {"shiftBar", "shown('score_bar')"}}};
    for (const SecondShiftShot& s : kSecondShiftShots) watch.frames.push_back(s.frame);
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "second", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const SecondShiftShot& s : kSecondShiftShots) checkShot(s, run.shots.at(s.frame), seen);
    {
        SCOPED_TRACE("the item dialog: the bed's picture in the middle of its top, sparkling");
        const KeshTest::ColourArea bed = findColour(run.shots.at(kClickTheBed + 7), kShopPictureBlue);
        EXPECT_NEAR(bed.left, 406, 2);
        EXPECT_NEAR(bed.right, 617, 2);
        EXPECT_NEAR(bed.top, 317, 2);
        long sparkled = 0;
        for (int frame : kSparkleFrames) sparkled += sparkles(run.shots.at(frame), run.shots.at(kClickTheBed + 7));
        EXPECT_GT(sparkled, 20);
    }

    // The map on the way in showed the stars the profile earned: episode 1's
    // three on each day, and the first day of episode 2 still its one.
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_EQ(countInSaved(saved, "[\"hssa\"] = 3,"), 15) << saved;
    EXPECT_EQ(countInSaved(saved, "[\"hssa\"] = 1,"), 1) << saved;

    // The bed's price paid; the plants' keys recorded beside those of the
    // first shift's dispensers.
    EXPECT_NE(saved.find("[\"\"] = 10"), std::string::npos) << saved;
    const size_t introductions = saved.find("[\"seenIntroductionObjects\"]");
    ASSERT_NE(introductions, std::string::npos) << saved;
    const std::string seenKeys = saved.substr(introductions, saved.find('}', introductions) - introductions);
    for (const char* key : {"\"ward_pills\"", "\"ward_water\"", "\"ward_plant1\"", "\"ward_plant2\""})
        EXPECT_NE(seenKeys.find(key), std::string::npos) << key << " in " << seenKeys;
}

}  // namespace
