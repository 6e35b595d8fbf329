// What the ward shows of its people and things, on the project's data as it
// is through --input: the names written in the room go with what they name
// (the gurney's rolls out with it and its patient, the entertainer's stands
// at her feet), and the visitors are drawn at the people's size (a little
// taller than a patient, not twice her height).

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace ward_labels_e2e {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The room's writing (script/rooms/ward.lua: dark letters edged in light
// yellow), the clothes of the two visitors and of a patient of the ward's
// first working day (tools/gen-resource-data.py).
constexpr Rgb kWriting{89, 51, 26}, kFirstVisitor{204, 102, 0}, kSecondVisitor{102, 0, 204}, kPatient{120, 180, 90};

long writingIn(const KeshTest::RgbPicture& picture, unsigned left, unsigned top, unsigned width, unsigned height) {
    return findColour(partOf(picture, left, top, width, height), kWriting, 8).count;
}

// Episode 1's day 4, the visit to the ward, from its saved profile (frames
// of 100 ms): Cy is rolled in on the gurney by the door as the shift opens;
// sent to the examination table (after Ann and Bo), she leaves the gurney,
// which rolls out of the room.
TEST(WardLabelsEndToEnd, TheGurneysNameLeavesWithItAndTheEntertainersStandsAtHerFeet) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsThreeDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = 385;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + clickAt(320, 180, 575) +
                 clickAt(322, 700, 600) + clickAt(332, 260, 575) + clickAt(334, 700, 600) + clickAt(344, 63, 660) +
                 clickAt(346, 700, 600);
    constexpr int kRolledIn = 325, kRolledOut = 380;
    play.shots = {kRolledIn, kRolledOut};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "labels", play);
    struct Case {
        int frame;
        bool gurney;
    };
    for (const Case& c : {Case{kRolledIn, true}, Case{kRolledOut, false}}) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        const KeshTest::RgbPicture& shot = run.shots.at(c.frame);
        ASSERT_EQ(shot.width, 1024u);
        // "GURNEY" right of the gurney (which stands from the room's left
        // edge to x 120, at the bottom above the shift's bar), only while
        // it is there.
        EXPECT_EQ(writingIn(shot, 110, 684, 110, 22) > 40, c.gurney);
        // "ENTERTAINER" just below her feet (she waits at (80, 150)), and
        // nothing where it stood apart from her.
        EXPECT_GT(writingIn(shot, 20, 150, 120, 22), 100);
        EXPECT_EQ(writingIn(shot, 40, 228, 120, 22), 0);
    }
}

// Episode 2's first day, the ward's first working day, from a profile that
// has finished episode 1 and seen the ward's opening (frames of 50 ms): its
// two visitors stand in the room twelve seconds in, each in her clothes'
// colour, as tall as the patients on the chairs (a tenth taller).
TEST(WardLabelsEndToEnd, TheVisitorsAreDrawnAtThePeoplesSize) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen);
    KeshE2E::Play play;
    play.frames = 750;
    play.input = KeshE2E::kIntoTheShift;
    play.shots = {740};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "visitors", play);
    const KeshTest::RgbPicture& shot = run.shots.at(740);
    ASSERT_EQ(shot.width, 1024u);
    const unsigned patient = findColour(shot, kPatient).height();
    ASSERT_GT(patient, 20u);
    for (Rgb visitor : {kFirstVisitor, kSecondVisitor}) {
        const unsigned height = findColour(shot, visitor).height();
        EXPECT_GE(height, patient) << visitor.r;
        EXPECT_LE(height, patient * 5 / 4) << visitor.r << ": twice the patient's " << patient;
    }
}

}  // namespace ward_labels_e2e
