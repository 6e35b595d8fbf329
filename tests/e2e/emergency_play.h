// Playing a shift of the emergency department (episodes 5 and 6) on the
// project's data as it is, through --input in frames of 100 ms, from the
// saved profile of a player at the episode's start moved on to that shift:
// the title's PLAY, Return for the day's level start on the map and Return
// into the shift, which a player then plays as she sees it and wins; Return
// then continues its result.
//
// She sends each patient from her seat to the station her balloon shows
// once she has sat down, and calls the heroine to it once the patient has
// arrived there; a burn's dressing is wound by dragging the dot once round
// the circle over the stretcher, anticlockwise, once the heroine stands
// there; a wrist's splint and gauze are fetched from the dispensers before
// the heroine is called to the stretcher; the checkout desk is clicked
// when patients wait there. A challenge day's icon shows on the challenge
// bar's open drawer as the shift begins, the drawer then shows the check
// mark of the challenge done, and the profile keeps the day won, its
// challenge done, with the day's diamond.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace EmergencyPlay {

using KeshTest::findColour;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// Where they stand on the screen (the department's canvas of 2048 x 1536
// shown at half size): the three seats, and the stretcher, the plaster
// table, the stitching trolley, the dispensers of splints and gauze and
// the desk, the patients on the stretcher and at the stitching trolley,
// and the supplies the dispensers are refilled from where a day stocks
// them. kWind is no place: the dot dragged round the stretcher's circle.
enum Place {
    kSeat1, kSeat2, kSeat3, kStretcher, kPlaster, kStitches, kSplints, kGauze, kDesk,
    kOnStretcher, kOnStitches, kSupplies, kNowhere, kWind,
    // Episode 6's minigames: a click on the open minigame's picture, at
    // the step's point of the game (gameX, gameY).
    kGame
};
// A station is clicked beside the place where its patient stands, so that
// a patient still on her way there is not clicked in its stead.
constexpr int kPlaceX[] = {130, 220, 310, 452, 695, 932, 808, 918, 840, 410, 880, 693},
              kPlaceY[] = {580, 580, 580, 305, 295, 345, 182, 182, 560, 300, 350, 185};

// The circle of the stretcher's gesture (its gesturePos at half size) and
// its radius on the screen (523 units of the dialog at its scale 0.3).
constexpr int kCircleX = 410, kCircleY = 280, kRadius = 157;

// A click in a frame of the shift (counted from its first frame) on a
// place, two frames after one on the place it sends from (a seat's
// patient, or one waiting at a station for her next step) when it sends a
// patient there.
struct Step {
    int frame;
    Place from, place;
    // kGame's point in the game's picture.
    int gameX = 0, gameY = 0;
};

// An open minigame stands at half size in the middle of the window: its
// game's picture (at (40, 64) of the container) from (372, 296).
constexpr int kGameX = 372, kGameY = 296;

struct Shift {
    int shift;
    std::string level;
    // The frames from the shift's first one until its result has shown.
    int frames;
    std::vector<Step> steps;
    // A challenge day's icon (its disc's colour), and the frames of the
    // shift where the drawer shows it and the check mark (0: a challenge
    // won as the shift ends, whose result follows before the drawer is
    // open).
    Rgb icon{0, 0, 0};
    int open = 0, done = 0;
    // A story day whose story challenge the play meets.
    bool storyChallengeMet = false;
    // The profile's "_difficulty": 0 easy, 1 medium, 2 hard.
    int difficulty = 1;
};
inline void PrintTo(const Shift& s, std::ostream* os) { *os << s.level << " on day " << s.shift; }

inline std::string at(int frame, const std::string& event, int x, int y) {
    return "frame " + std::to_string(frame) + " " + event + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The point of the circle that many degrees clockwise from its top.
inline std::string onCircle(int frame, int degrees) {
    const double a = degrees * 3.14159265358979 / 180;
    return at(frame, "mousemove", int(std::lround(kCircleX + kRadius * std::sin(a))),
              int(std::lround(kCircleY - kRadius * std::cos(a))));
}

// The dot grabbed at the circle's top and dragged round it anticlockwise
// in eighths, past the top again, and let go.
inline std::string wind(int frame) {
    std::string lines = at(frame, "mousemove", kCircleX, kCircleY - kRadius) +
                        at(frame, "lbuttondown", kCircleX, kCircleY - kRadius);
    for (int i = 1; i <= 8; ++i) lines += onCircle(frame + i, -45 * i);
    return lines + onCircle(frame + 9, -370) + at(frame + 10, "lbuttonup", kCircleX - 27, kCircleY - kRadius);
}

// The pixels of the colour on the challenge bar's drawer, where the day's
// icon shows.
inline long drawerPixels(const RgbPicture& picture, Rgb colour) {
    return findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}

// The shift's first frame comes about 2 s after the second Return.
constexpr int kIntoTheShift = 290;

// The title's PLAY, Return for the day's level start on the map and Return
// into the shift.
inline const std::string kIntoTheDay = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";

// The input lines of the planned clicks (and windings).
inline std::string playedSteps(const std::vector<Step>& steps) {
    std::string lines;
    for (const Step& step : steps) {
        const int f = kIntoTheShift + step.frame;
        if (step.place == kWind) {
            lines += wind(f);
            continue;
        }
        if (step.place == kGame) {
            lines += at(f, "click", kGameX + step.gameX / 2, kGameY + step.gameY / 2);
            continue;
        }
        if (step.from != kNowhere) lines += at(f - 2, "click", kPlaceX[step.from], kPlaceY[step.from]);
        lines += at(f, "click", kPlaceX[step.place], kPlaceY[step.place]);
    }
    return lines;
}

// The run of the shift as the table says (and more input, lines of an
// input file): its input up to the Return that continues its result, and
// its shots.
inline KeshE2E::Play shiftPlay(const Shift& s, const std::string& more = "") {
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay + playedSteps(s.steps) + more;
    // The result continued, back on the map.
    const int result = kIntoTheShift + s.frames;
    play.input += "frame " + std::to_string(result) + " key return\n";
    play.frames = result + 60;
    if (s.open) play.shots = {kIntoTheShift + s.open};
    // (read by the observer, which watches the frames of the shots)
    if (s.done) play.shots.push_back(kIntoTheShift + s.done);
    // The longer days (from a minute of the shift on) on a loaded machine.
    if (s.frames > 600) play.hangGuardSeconds = 2 * KeshE2E::kHangGuardSeconds;
    return play;
}

// Plays the episode's shift as the table says and checks that it is won:
// its first star, the next day open, a challenge day's icon, check mark,
// result and diamond, a story day's challenge as the table says. The saved
// profiles' text is returned for further checks.
inline std::string playAndWin(int episode, const Shift& s, const std::string& more = "") {
    KeshTest::TempDir dir;
    std::string profile = KeshE2E::episodeProfileAt(episode, s.shift);
    const std::string medium = "[\"_difficulty\"] = 1,";
    const size_t difficulty = profile.find(medium);
    EXPECT_NE(difficulty, std::string::npos) << medium;
    if (difficulty != std::string::npos)
        profile.replace(difficulty, medium.size(), "[\"_difficulty\"] = " + std::to_string(s.difficulty) + ",");
    KeshE2E::writeSavedPlayers(dir, profile);
    KeshE2E::Play play = shiftPlay(s, more);
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = KeshE2E::kShiftState});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, s.level, play);
    EXPECT_EQ(run.picture.width, 1024u);
    if (s.open) {
        const RgbPicture& open = run.shots.at(kIntoTheShift + s.open);
        EXPECT_TRUE(KeshE2E::drawerOpen(run, kIntoTheShift + s.open));
        EXPECT_GT(drawerPixels(open, s.icon), 600) << "the day's icon";
        if (s.done) {
            EXPECT_TRUE(KeshE2E::drawerOpen(run, kIntoTheShift + s.done));
            EXPECT_EQ(KeshE2E::observed(run).text(kIntoTheShift + s.done, "challengeIcon"), KeshE2E::kChallengeMet)
                << "the challenge done";
        }
    }

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const KeshSaved::Value kept = KeshSaved::savedPlayers(saved).current();
    const KeshSaved::DayRecord record = KeshSaved::dayRecord(kept, episode, s.shift);
    EXPECT_GE(record.stars, 1) << s.level << " won with its first star\n" << saved;
    EXPECT_GT(KeshSaved::furthestOpen(kept), episode * 100 + s.shift) << "the next day open";
    if (s.open) {
        EXPECT_TRUE(record.challengeDone) << "the challenge done: " << record;
        EXPECT_EQ(KeshSaved::diamonds(kept), 8) << "its diamond earned";
    } else {
        EXPECT_EQ(record.challengeDone, s.storyChallengeMet)
            << s.level << "'s story challenge: " << record;
    }
    return saved;
}

// The saved profile lists each of the minigames mastered ("mgl").
inline void expectMastered(const std::string& saved, const std::vector<std::string>& names) {
    const KeshSaved::Value mastered = KeshSaved::savedPlayers(saved).current()["mgl"];
    for (const std::string& name : names) EXPECT_TRUE(mastered.lists(name)) << name << " mastered\n" << saved;
}

// The saved profile's difficulty.
inline int savedDifficulty(const std::string& saved) {
    return KeshSaved::savedPlayers(saved).current()["_difficulty"].asInt();
}

}  // namespace EmergencyPlay
