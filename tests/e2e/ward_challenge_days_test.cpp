// The ward's challenge days of episode 2 (days 2, 5, 8, 11 and 14), each
// played on the project's data as it is through --input
// from the saved profile of a player who has won the episode's days before
// it (the story day after it open, as winning the one before it leaves
// it) and the challenge day selected: the title's PLAY, Return for the
// day's level start and Return into the shift, whose shop's START follows,
// then the shift in frames of 100 ms, counted from the shift's first
// frame. Each day is won as a player who reads the screen wins it: its
// challenge's icon shows on the bar's open drawer as the shift begins (and
// the patients waiting on the chairs show the examination table's icon in
// their balloons), the
// challenge is done (the drawer shows the check mark), the result says the
// day is completed, and the profile has the day's diamond, the story day
// after it still the furthest open.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/ward_habit.h"

namespace WardChallengeDays {

using KeshTest::findColour;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// On the screen (the ward at half size): Ann's and Bo's chairs, Cy's
// gurney, the examination table, the checkout desk, the entertainer's
// spot, the jar of pills, the tray's first place.
constexpr int kAnnX = 180, kBoX = 260, kChairsY = 580, kGurneyX = 63, kGurneyY = 660, kTableX = 700, kTableY = 600,
              kDeskX = 560, kDeskY = 440, kEntertainerX = 80, kEntertainerY = 110, kPillsX = 732, kPillsY = 332,
              kTrayX = 118, kTrayY = 738;

std::string click(int frame, int x, int y) {
    return "frame " + std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The data's colours (tools/gen-resource-data.py): the examination
// table's top, in the room and on its icon.
constexpr Rgb kTableTop{250, 250, 200};

long iconPixels(const RgbPicture& picture, Rgb colour) {
    return findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}

// The shift's first frame (in frames of 50 ms), and the open dialogs of the
// shift's scene (the result's dialog stays there while a scene of its own
// lies over it).
constexpr int kShiftsFirstFrame = 580;
const char* const kShiftDialogs =
    "(function() local s = gameTree:getChild({ 'game', false }) local list = s and s:getChild({ 'dialogs', false }) "
    "local names = {} local c = list and list:firstChild() while c do if c:isVisible() and not c:isObsolete() then "
    "names[#names + 1] = c:getName() end c = c:getSibling() end return table.concat(names, ',') end)()";
// Whether the shift's scene holds the result's REPLAY, which only a day
// lost keeps.
const char* const kReplayKept =
    "(function() local s = gameTree:getChild({ 'game', false }) local r = s and s:getChild('replay') "
    "return r ~= nil and not r:isObsolete() end)()";

struct Day {
    int shift;
    Rgb icon;
    std::string (*input)();
    int done, result;  // frames where the check mark shows, and the result
};
void PrintTo(const Day& d, std::ostream* os) { *os << "day " << d.shift; }

// The shop's START, some frames into the shift's first frame; the frame
// where the challenge bar's drawer is open with the day's icon.
constexpr int kStart = 40, kOpen = 55;
std::string start() { return click(kStart, 925, 742); }
// A patient on a chair (or the gurney) sent to the examination table; the
// desk, where the heroine checks out whoever waits there.
std::string examine(int frame, int x, int y) { return click(frame, x, y) + click(frame + 2, kTableX, kTableY); }
std::string desk(int frame) { return click(frame, kDeskX, kDeskY); }
// The entertainer, at her spot, sent to the patient on a chair.
std::string entertain(int frame, int x) {
    return click(frame, kEntertainerX, kEntertainerY) + click(frame + 2, x, kChairsY);
}

// Day 2 ("ENTERTAIN 3 WAITING PATIENTS"): Ann entertained, then examined;
// Bo entertained once the entertainer is back at her spot, then examined;
// Cy examined; the first patient who came in at the door entertained on
// Ann's chair, the third; the rest examined and checked out for the star.
std::string dayTwo() {
    return start() + entertain(50, kAnnX) + examine(75, kAnnX, kChairsY) + entertain(100, kBoX) +
           examine(125, kBoX, kChairsY) + examine(137, kGurneyX, kGurneyY) + desk(150) + desk(200) +
           entertain(235, kAnnX) + examine(260, kAnnX, kChairsY) + desk(280) + examine(290, kGurneyX, kGurneyY) +
           examine(310, kBoX, kChairsY) + examine(330, kAnnX, kChairsY) + desk(350);
}

// Day 5 ("FETCH 6 PILLS FROM THE JAR"): three pills fetched onto the tray
// of three, which is full then; each taken off again by a click on the
// tray's first place, three more fetched; meanwhile and afterwards the
// patients examined and checked out for the star.
std::string dayFive() {
    std::string input = start();
    for (int f : {50, 52, 54, 112, 114, 116}) input += click(f, kPillsX, kPillsY);
    for (int f : {100, 104, 108}) input += click(f, kTrayX, kTrayY);
    for (int round : {75, 200, 300}) {
        input += examine(round, kAnnX, kChairsY) + examine(round + 15, kBoX, kChairsY) +
                 examine(round + 30, kGurneyX, kGurneyY);
    }
    for (int f : {130, 160, 250, 270, 350, 390, 410}) input += desk(f);
    return input + examine(370, kAnnX, kChairsY) + examine(375, kBoX, kChairsY);
}

// Day 8 ("DO 4 TREATMENTS WITHIN ONE MINUTE"): Ann, Bo and Cy examined one
// after the other, and the first patient who came in at the door, the
// fourth within the minute; then rounds of the same, and the desk, for the
// star.
std::string dayEight() {
    std::string input = start();
    for (int round : {50, 100, 200, 300}) {
        input += examine(round, kAnnX, kChairsY) + examine(round + 12, kBoX, kChairsY) +
                 examine(round + 24, kGurneyX, kGurneyY);
    }
    for (int f : {90, 140, 170, 250, 350, 390}) input += desk(f);
    return input;
}

// The days' icons: a smile on pink, a pill on green, a stopwatch on orange.
constexpr Rgb kSmile{215, 80, 160}, kPill{50, 150, 90}, kStopwatch{210, 100, 30};
// Two hearts on gold, four heads on blue.
constexpr Rgb kGold{215, 165, 20}, kKinds{40, 120, 190};

// Day 11 ("CHECK OUT 3 GOLDEN PAIRS"): the patient on Ann's chair
// entertained (a heart more) and then examined (the golden ninth heart);
// the patient on Bo's chair the same once the entertainer is back at her
// spot; the pair checked out together at the desk once both wait there.
// Cy, on the gurney where the entertainer does not go, is examined and
// checked out with the second pair.
std::string dayEleven() {
    std::string input = start() + examine(145, kGurneyX, kGurneyY);
    for (int round : {50, 150, 250}) {
        input += entertain(round, kAnnX) + examine(round + 35, kAnnX, kChairsY) + entertain(round + 50, kBoX) +
                 examine(round + 75, kBoX, kChairsY) + desk(round + 95);
    }
    return input;
}

// Day 14 ("CHECK OUT ALL 4 KINDS WITH 4 HEARTS"), a working day: the
// working days' habit (e2e/ward_habit.h).
constexpr int kFourteenDone = 580, kFourteenResult = 900;
std::string dayFourteen() {
    std::string input = start();
    for (int f = kStart + 40, n = 0; f < kFourteenResult - 80; f += 20, ++n) input += KeshE2E::wardHabitRound(n, f);
    return input;
}

const Day kDays[] = {
    {2, kSmile, dayTwo, 265, 450},
    {5, kPill, dayFive, 150, 540},
    {8, kStopwatch, dayEight, 150, 500},
    {11, kGold, dayEleven, 360, 500},
    {14, kKinds, dayFourteen, kFourteenDone, kFourteenResult},
};

class WardChallengeDay : public testing::TestWithParam<Day> {};

TEST_P(WardChallengeDay, IsWonWithItsChallengeDone) {
    const Day& day = GetParam();
    KeshTest::TempDir dir;
    std::string records;
    for (int d = 1; d < day.shift; ++d) records += "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }, ";
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 2, _unlockedShift = " + std::to_string(day.shift + 1) +
                                        ", _episodeId = 2, _shiftId = " + std::to_string(day.shift) +
                                        ", neverShowHints = { \"CHALLENGE_MAP_START\", \"WrongItemOnTray\", \"TrayFull\" }, "
                                        "upgrades = { trophy1 = { s = \"upgrade\", variations = { upgrade = 3 } } }, " +
                                        KeshE2E::episodeRecordsAfterTheFirst(records + "{ sua = true }"));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = day.input();
    play.shots = {kOpen};
    play.frames = day.result;
    // A working day is some 1,300 frames in all, among the suite's longer runs.
    if (day.result > 600) play.hangGuardSeconds = 2 * KeshE2E::kHangGuardSeconds;
    KeshE2E::observe(dir, play,
                     {.frames = {kOpen, day.done, day.result},
                      .values = {{"drawer", "tostring(challengeBar.isOpen) .. ' ' .. challengeBar:getChild({ 'bar', true }).progress"},
                                 {"icon", "challengeBar.iconName"},
                                 {"result", kShiftDialogs},
                                 {"replay", kReplayKept}},
                      .offset = KeshE2E::shiftOffset(kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playAlongTheWayIn(
        dir, "day" + std::to_string(day.shift), play, "frame 376 click 512 175\nframe 520 key return\nframe 540 key return\n",
        kShiftsFirstFrame);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& open = run.shots.at(kOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_EQ(seen.text(kOpen, "drawer"), "true 0") << "the drawer open, the challenge's ring empty";
    EXPECT_GT(iconPixels(open, day.icon), 600) << "the day's icon";
    EXPECT_GT(findColour(KeshTest::partOf(open, 130, 440, 170, 100), kTableTop, 3).count, 60)
        << "the examination table's icon in the balloons of the patients waiting on the chairs";
    EXPECT_EQ(seen.text(day.done, "drawer"), "true 1") << "the drawer open, the challenge done";
    EXPECT_EQ(seen.text(day.done, "icon"), KeshE2E::kChallengeMet) << "its check mark";
    EXPECT_EQ(seen.text(day.result, "result"), "levelDone") << "the result";
    EXPECT_EQ(seen.text(day.result, "replay"), "false") << "the day completed: no REPLAY";
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_NE(saved.find("[\"challenge_token\"] = 1"), std::string::npos) << "its diamond earned";
    // The story day after it, open since the story day before it was won,
    // stays the furthest open: a challenge day never holds the episode up.
    EXPECT_NE(saved.find("[\"_unlockedEpisode\"] = 2,"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[\"_unlockedShift\"] = " + std::to_string(day.shift + 1) + ","), std::string::npos)
        << saved;
}

INSTANTIATE_TEST_SUITE_P(WardChallengeDaysEndToEnd, WardChallengeDay, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<Day>& info) { return "day" + std::to_string(info.param.shift); });

}  // namespace WardChallengeDays
