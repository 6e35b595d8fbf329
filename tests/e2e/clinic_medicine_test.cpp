// The clinic's fourth story day (episode 1, day 5) from a saved profile, on
// the project's data as it is through --input, in frames of 100 ms counted
// from the run's start: its first patient is a weak one, who asks on the
// couch for pills, water and pills from the dispensers, and then has her
// pulse checked (the minigame "PulseCheck", which a click on its heart
// monitor ends with three hearts for her).
//
// The heroine puts a pill and two waters on her tray while the patient
// comes in; the full tray opens the tip that says so, and its OK closes it
// (as a player reads it once); the patient, seated, is sent to the couch, and
// the couch clicked at once. There her balloon asks for the three products; the
// heroine arrives and the pill and a water fly from the tray to the
// balloon, which then asks only for the second pill. The couch clicked
// again with nothing but water on the tray: the balloon flashes red. A pill
// fetched and the couch clicked: it flies to her and starts the step, the
// heroine at work with her gloves. A click on the couch then opens the
// minigame (her balloon shows the couch meanwhile, which is to be clicked
// again); a click on its monitor ends it, and the patient rests on the
// couch under the treatment's clock.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace MedicineDay {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The data's colours (tools/art.py): the pill's red half, the water drop,
// the weak patient's clothes, the heroine's gloves, the pulse's trace on the
// monitor, the station clock's fill and the couch's icon.
constexpr Rgb kPill{220, 60, 60}, kDrop{40, 130, 230}, kWeak{40, 160, 150}, kGloves{120, 200, 235},
    kTrace{80, 230, 110}, kClockFill{90, 200, 90}, kFlashRed{255, 0, 0}, kCouchIcon{150, 220, 190};

// Where things are on the screen: the dispensers, the first chair, the
// couch and the minigame's monitor in the middle of the window.
constexpr int kPillsX = 918, kWaterX = 848, kDispenserY = 190, kChairX = 130, kChairY = 580, kCouchX = 410,
              kCouchY = 300;
using KeshE2E::EpisodeOne::kTipOkX;
using KeshE2E::EpisodeOne::kTipOkY;

// The way in: the title's PLAY, then Return twice (the level start, then
// into the shift), whose patient sits down by frame 330; the tip about the
// full tray opens as the third product lands.
const std::string kPlay = KeshE2E::kIntoTheFifthDay + clickAt(314, kPillsX, kDispenserY) +
                          clickAt(316, kWaterX, kDispenserY) + clickAt(318, kWaterX, kDispenserY) +
                          clickAt(323, kTipOkX, kTipOkY) + clickAt(330, kChairX, kChairY) +
                          clickAt(332, kCouchX, kCouchY) + clickAt(334, kCouchX, kCouchY) +
                          clickAt(356, kCouchX, kCouchY) + clickAt(366, kPillsX, kDispenserY) +
                          clickAt(372, kCouchX, kCouchY) + clickAt(388, kCouchX, kCouchY) + clickAt(404, 512, 384);

// Frames of the pictures: the balloon asking for the three; the pill and a
// water in flight; the balloon asking for the last pill; its red flash
// 200 ms after the delivery of nothing she wants, and white again 200 ms
// later; just before and as the last pill starts the step; the minigame;
// after its end.
constexpr int kAsking = 344, kFlying = 347, kAsksForTheThird = 352, kRed = 362, kWhiteAgain = 364,
              kBeforeTheStep = 376, kStepStarts = 377, kPulseNext = 386, kMinigame = 404, kTreated = 416;

// The player of the saved profile has read the tip about a product that
// nobody needs already (the day's own run answers it: the water left over
// here would open it as the pill and a water fly).
std::string withTheWrongProductsTipRead(std::string profile) {
    const std::string read = "\"CHALLENGE_MAP_START\"";
    return profile.replace(profile.find(read), read.size(), read + ", \"WrongItemOnTray\"");
}

TEST(ClinicMedicineEndToEnd, ProductsFromTheDispensersThenTheMinigameThenTheTreatment) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, withTheWrongProductsTipRead(KeshE2E::kAfterTheClinicsFourDays));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kTreated;
    play.input = kPlay;
    play.shots = {kAsking,        kFlying,     kAsksForTheThird, kRed,     kWhiteAgain,
                  kBeforeTheStep, kStepStarts, kPulseNext,       kMinigame};
    // The weak patient, the heroine's tray and the minigame open, read in
    // the frames of the pictures.
    KeshE2E::Watch watch{.frames = play.shots,
                         .values = {{"weak", "patient('patient1')"}, {"tray", "tray()"}, {"minigame", "minigame()"}}};
    watch.frames.push_back(kTreated);
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "medicine", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto weakIs = [&seen](int frame, const std::string& state) {
        return seen.text(frame, "weak").rfind("patient1:" + state + ":", 0) == 0 &&
               seen.text(frame, "weak").find(":couch@410,345") != std::string::npos;
    };
    ASSERT_EQ(run.picture.width, 1024u);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& {
        return frame == kTreated ? run.picture : run.shots.at(frame);
    };
    // The balloon over the couch and the floor below it.
    auto inBalloon = [&](int frame, Rgb c) { return findColour(partOf(shot(frame), 330, 120, 160, 145), c, 6).count; };
    auto between = [&](int frame, Rgb c) { return findColour(partOf(shot(frame), 0, 270, 1024, 430), c, 6).count; };
    auto gloves = [&](int frame) { return findColour(shot(frame), kGloves, 2).count; };
    // A pill or a drop shows about 120 pixels of its colour (a drop about
    // 330).
    {
        SCOPED_TRACE("on the couch, asking for pills, water and pills; a pill and two waters on the tray");
        EXPECT_GT(inBalloon(kAsking, kPill), 200);
        EXPECT_GT(inBalloon(kAsking, kDrop), 250);
        EXPECT_TRUE(weakIs(kAsking, "waiting in station")) << seen.text(kAsking, "weak");
        EXPECT_EQ(seen.text(kAsking, "tray"), "#pill,#water,#water");
    }
    {
        SCOPED_TRACE("the pill and a water on their way to her balloon, which asks for the third");
        EXPECT_GT(between(kFlying, kPill), 80);
        EXPECT_GT(between(kFlying, kDrop), 250);
        EXPECT_EQ(seen.text(kFlying, "tray"), "#water") << "one water left";
        EXPECT_GT(inBalloon(kFlying, kPill), 80);
        EXPECT_LT(inBalloon(kFlying, kPill), 200) << "one pill";
        EXPECT_EQ(inBalloon(kFlying, kDrop), 0);
    }
    EXPECT_EQ(between(kAsksForTheThird, kDrop), 0) << "arrived";
    EXPECT_GT(inBalloon(kAsksForTheThird, kPill), 80);
    EXPECT_EQ(inBalloon(kAsksForTheThird, kDrop), 0);
    EXPECT_EQ(gloves(kAsksForTheThird), 0) << "no work yet";
    {
        SCOPED_TRACE("nothing she wants: her balloon red, then white again; the water stays on the tray");
        EXPECT_EQ(inBalloon(kAsksForTheThird, kFlashRed), 0);
        EXPECT_GT(inBalloon(kRed, kFlashRed), 1000);
        EXPECT_EQ(inBalloon(kWhiteAgain, kFlashRed), 0);
        EXPECT_GT(inBalloon(kWhiteAgain, kPill), 80) << "still asking for the pill";
        EXPECT_EQ(seen.text(kWhiteAgain, "tray"), "#water");
        EXPECT_EQ(gloves(kRed), 0);
    }
    {
        SCOPED_TRACE("the last pill flies to her and starts the step: the heroine at work");
        EXPECT_EQ(seen.text(kBeforeTheStep, "tray"), "#water,#pill");
        EXPECT_TRUE(weakIs(kBeforeTheStep, "waiting in station")) << seen.text(kBeforeTheStep, "weak");
        EXPECT_EQ(gloves(kBeforeTheStep), 0);
        EXPECT_GT(between(kStepStarts, kPill), 80);
        EXPECT_EQ(seen.text(kStepStarts, "tray"), "#water") << "the water not taken";
        EXPECT_TRUE(weakIs(kStepStarts, "working in station")) << seen.text(kStepStarts, "weak");
        EXPECT_GT(gloves(kStepStarts), 0);
    }
    // The medicine given, her balloon shows the couch: the pulse check is
    // the couch's too, and waits for it to be clicked again.
    EXPECT_EQ(inBalloon(kStepStarts, kCouchIcon), 0);
    EXPECT_GT(inBalloon(kPulseNext, kCouchIcon), 100) << "the couch's icon in her balloon";
    EXPECT_EQ(seen.text(kStepStarts, "minigame"), "");
    EXPECT_EQ(seen.text(kMinigame, "minigame"), "PulseCheck");
    EXPECT_GT(findColour(shot(kMinigame), kTrace, 6).count, 300) << "the minigame's monitor (its trace about 380 pixels)";
    {
        SCOPED_TRACE("the click on the monitor ended the minigame: she rests on the couch under the clock");
        EXPECT_EQ(seen.text(kTreated, "minigame"), "");
        EXPECT_TRUE(weakIs(kTreated, "working in station")) << seen.text(kTreated, "weak");
        const KeshTest::ColourArea weak = findColour(shot(kTreated), kWeak, 2);
        ASSERT_GT(weak.count, 0);
        const KeshTest::ColourArea clock = findColour(shot(kTreated), kClockFill, 2);
        ASSERT_GT(clock.count, 0) << "the treatment's clock";
        EXPECT_GE(clock.left, weak.left) << "over her";
        EXPECT_LE(clock.right, weak.right);
    }
}

}  // namespace MedicineDay
