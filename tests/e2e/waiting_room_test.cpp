// The ward's waiting room played on the project's data as it is, from a
// saved profile through --input (frames of 50 ms, counted from the shift's
// first frame; one run serves the shots of each test). Cy is rolled in on
// the gurney as the level opens; Ann and Bo, who come for the examination,
// take the entrance queue's two chairs by themselves. A click on Ann
// selects her and a click on the examination table sends her there: she
// leaves her chair, walks over and lies down on it. The table takes one
// patient, so Bo sent after her is refused: the table blinks red, and Bo
// stays seated. The table examines Ann by itself; with
// nothing left to treat she walks to the checkout desk by herself and
// waits there first in its queue.
// Fay comes in with the first visitor (frame 40) and goes to the entrance
// queue by herself: she takes the chair Ann left and sits down, or, with
// every place taken, walks out through the door at the room's left and is
// gone. All before the second visitor (frame 80), with whom the patients
// leave their places. Di waits by the window from the shift's start with 5
// hearts and loses one every half second: her mood shows (1 to 4 hearts:
// her worried colour), and at none she drools (her drooling colour); until
// then she is never content again (her own colour).

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The colours of the waiting room (tools/gen-resource-data.py).
constexpr Rgb kAnn{230, 150, 0}, kBo{0, 150, 230}, kCy{230, 0, 150}, kChair{150, 100, 50},
    kGurney{130, 130, 150},
    kExam{250, 250, 200}, kLostHeartInk{255, 0, 0}, kDi{60, 180, 120}, kDiWorried{250, 120, 120}, kDiDrooling{120, 120, 120};

// Ann (on the first chair), then the table; the cursor then leaves, so
// that nothing glows under it.
const char* const kSendAnn =
    "frame 19 mousemove 180 575\nframe 20 click 180 575\nframe 21 mousemove 700 600\nframe 22 click 700 600\n"
    "frame 23 mousemove 900 100\n";
const char* const kSendBo =
    "frame 33 mousemove 260 575\nframe 34 click 260 575\nframe 35 mousemove 700 610\nframe 36 click 700 610\n"
    "frame 37 mousemove 900 100\n";

// The pixels of the table's box that are red: strong red, weak green and
// blue.
long redOnTheTable(const KeshTest::RgbPicture& picture) {
    long red = 0;
    for (unsigned y = 500; y < 630; ++y)
        for (unsigned x = 640; x < 760; ++x) {
            const uint32_t p = picture.pixel(x, y);
            if ((p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) < 100 && (p & 0xff) < 100) ++red;
        }
    return red;
}

// Where Fay is in a shot (away: not in the room).
enum class Fay { walkingOut, away, comingToAnnsChair, onAnnsChair };
// Where Ann is.
enum class Ann { seated, onHerWay, onTheTable, atTheDesk };

struct WaitingShot {
    const char* name;
    int frame;
    Ann ann;
    bool refused;
    Fay fay;
    const char* who;  // Ann, Bo, Cy and Fay: each "state:station" (observer.h's status)
};

// What the observer reads of the four.
const std::vector<std::pair<std::string, std::string>> kWho = {
    {"who", "status('ann') .. ' | ' .. status('bo') .. ' | ' .. status('cy') .. ' | ' .. status('fay')"}};

// The gurney has rolled in by this frame.
constexpr int kGurneyRolledIn = 44;

void checkTheWaitingRoom(const WaitingShot& s, const KeshTest::RgbPicture& picture, const KeshE2E::Observed& seen) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(seen.text(s.frame, "who"), s.who);
    ASSERT_EQ(picture.width, 1024u);
    // Bo on the second chair and Cy on the gurney at its place after
    // the roll-in (x 60 of the room, half size on the screen).
    const KeshTest::ColourArea bo = findColour(picture, kBo), cy = findColour(picture, kCy),
                               gurney = findColour(picture, kGurney);
    EXPECT_NEAR(bo.left, 247, 1);
    EXPECT_NEAR(bo.bottom, 595, 1);
    if (s.frame >= kGurneyRolledIn) {
        EXPECT_NEAR(cy.left, 52, 1);
        EXPECT_NEAR(gurney.left, 32, 1);
    }
    // The table right of the waiting room, whose patients' balloons show
    // its icon.
    const KeshTest::ColourArea ann = findColour(picture, kAnn), exam = findColour(picture, kExam, 4, 400);
    if (s.refused) {
        EXPECT_NEAR(ann.left, 687, 1) << "on the table";
        EXPECT_EQ(exam.count, 0);
        EXPECT_GT(redOnTheTable(picture), 2000);
        return;
    }
    EXPECT_EQ(redOnTheTable(picture), 0);
    ASSERT_GT(ann.count, 0);
    switch (s.ann) {
    case Ann::seated:
        EXPECT_NEAR(ann.left, 167, 1);
        break;
    case Ann::onHerWay:
        EXPECT_GT(ann.left, 170u);
        EXPECT_LT(ann.left, 670u);
        break;
    case Ann::onTheTable:
        EXPECT_NEAR(ann.left, 687, 1);
        break;
    case Ann::atTheDesk:
        // First in the checkout desk's queue.
        EXPECT_NEAR(ann.left, 417, 1);
        EXPECT_NEAR(ann.bottom, 430, 1);
        break;
    }
    EXPECT_NEAR(exam.left, 652, 1);
    // Her chair's seat shows whole once she has left it (11 rows on the
    // screen, beside its middle); a seated patient's feet hide a part. Only
    // the waiting room's row counts, below the bench of the day's arrivals.
    const long chairUnderAnn = findColour(KeshTest::partOf(picture, 0, 560, 1024, 208), kChair).inColumn(175);
    if (s.ann == Ann::seated || s.fay == Fay::onAnnsChair) {
        EXPECT_LT(chairUnderAnn, 9);
    } else {
        EXPECT_GT(chairUnderAnn, 9);
    }
}

// Plays the shift with the input lines and checks the waiting room in each
// shot.
template <size_t N>
void playTheWaitingRoom(const std::string& input, const WaitingShot (&shots)[N]) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = shots[N - 1].frame;
    play.input = input;
    KeshE2E::Watch watch{.values = kWho, .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    for (const WaitingShot& s : shots) {
        play.shots.push_back(s.frame);
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "shift", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const WaitingShot& s : shots) checkTheWaitingRoom(s, run.shots.at(s.frame), seen);
}

const WaitingShot kSeated[] = {{"FayFindsTheRoomFullAndWalksOut", 44, Ann::seated, false, Fay::walkingOut,
                                "waiting in queue:chair1 | waiting in queue:chair2 | waiting in queue:gurney | leavingOnEnter:"},
                               {"SeatedTheGurneyRolledInFayGone", 75, Ann::seated, false, Fay::away,
                                "waiting in queue:chair1 | waiting in queue:chair2 | waiting in queue:gurney | "}};
// With the second visitor (frame 80) the patients still in the room get up
// and walk to the door; Fay, gone already, is left be.
constexpr int kAllLeaving = 86;
const WaitingShot kSent[] = {{"AnnOnHerWay", 30, Ann::onHerWay, false, Fay::away,
                              "walking to station: | waiting in queue:chair2 | walking to queue:gurney | "},
                             {"BoRefused", 38, Ann::onTheTable, true, Fay::away,
                              "working in station:exam | waiting in queue:chair2 | walking to queue:gurney | "},
                             {"AnnExaminedWaitsAtTheDeskFayOnHerChair", 60, Ann::atTheDesk, false, Fay::onAnnsChair,
                              "waiting at checkout:checkout | waiting in queue:chair2 | waiting in queue:gurney | "
                              "waiting in queue:chair1"}};
TEST(WaitingRoomEndToEnd, PatientsWaitOnTheChairsAndTheGurneyALateOneFindsNoPlaceAndWalksOutAndAllLeaveAtTheEnd) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kAllLeaving;
    play.shots = {kSeated[0].frame, kSeated[1].frame};
    KeshE2E::observe(dir, play,
                     {.frames = {kSeated[0].frame, kSeated[1].frame, kAllLeaving},
                      .values = kWho,
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "leaving", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const WaitingShot& s : kSeated) checkTheWaitingRoom(s, run.shots.at(s.frame), seen);
    // Ann, Bo and Cy up from their places and on their way to the door;
    // Fay gone.
    EXPECT_EQ(seen.text(kAllLeaving, "who"), "leaving: | leaving: | leaving: | ");
}

TEST(WaitingRoomEndToEnd, AnnSentToTheTableIsExaminedAndWalksToTheDeskBoSentAfterHerIsRefusedAndFayTakesHerChair) {
    playTheWaitingRoom(std::string(kSendAnn) + kSendBo, kSent);
}

// Di as a shot shows her: by the window (her picture at x 1920 to 2000, y
// 740 to 900 of the room) in clothes of that colour alone (about 26 x 33
// pixels of the screen, outline aside; looked for right of x 900, away
// from the icons in the waiting patients' balloons, and below the day's
// challenge bar in the top right corner), the pop of her last heart ("-1",
// its letters outlined) over her middle, hiding up to a third of them.
void expectDiIn(const KeshTest::RgbPicture& whole, Rgb shows, const char* when) {
    ASSERT_EQ(whole.width, 1024u) << when;
    constexpr unsigned kBelowTheChallengeBar = 120;
    const KeshTest::RgbPicture picture =
        KeshTest::partOf(whole, 0, kBelowTheChallengeBar, whole.width, whole.height - kBelowTheChallengeBar);
    const KeshTest::ColourArea di = findColour(picture, shows, 4, 900);
    EXPECT_GT(di.count, 350) << when;
    EXPECT_EQ(di.left, 967u) << when;
    EXPECT_EQ(di.right, 992u) << when;
    EXPECT_EQ(di.bottom + kBelowTheChallengeBar, 430u) << when;
    EXPECT_GT(findColour(picture, kLostHeartInk, 4, 900).count, 0) << when << ": the red \"-1\" of a heart lost";
    for (const Rgb other : {kDi, kDiWorried, kDiDrooling}) {
        if (other.r != shows.r || other.g != shows.g || other.b != shows.b) {
            EXPECT_EQ(findColour(picture, other, 4, 900).count, 0) << when;
        }
    }
}

TEST(WaitingMoodEndToEnd, AWaitingPatientLosesHeartsAndDrools) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 60;
    play.shots = {30};
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "mood", play);
    expectDiIn(run.shots.at(30), kDiWorried, "1.5 s: hearts lost, she worries");
    expectDiIn(run.picture, kDiDrooling, "3 s: none left, she drools");
}

}  // namespace
