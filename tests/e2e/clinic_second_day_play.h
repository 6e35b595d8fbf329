#pragma once
// The clinic's second day (episode 1, day 2) won by mouse alone, in frames
// of 100 ms counted from the run's start (clinic_second_day_test.cpp tells
// what happens): the profile it starts from and the input that plays it,
// through its result and what day 3 brings to the map.

#include <string>

#include "e2e/e2e_data.h"

namespace KeshE2E::ClinicSecondDay {

// The profile of a player who has won day 1 with two stars, the map having
// shown day 2 open (its news told): day 2 is selected on the map, and
// Return opens its level start.
inline const std::string kAfterTheFirstDay =
    "_unlockedEpisode = 1, _unlockedShift = 2, _episodeId = 1, _shiftId = 2, "
    "neverShowHints = { \"CHALLENGE_MAP_START\", \"busierDay\" }, m = { [\"\"] = 100 }, "
    "upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, "
    "sh = { { { hhs = 24, hssa = 2, ntsf = 1, sua = true }, { sua = true } } }";

// Where things are: the chairs, the x-ray, the trolley, the couch, the
// desk; the tutorial's OK, the result's continue, the unlocked dialog's OK.
inline constexpr int kChair1X = 130, kChair2X = 220, kChairY = 580;
inline const std::string kPlay =
    // The overlay's PLAY, Return for the level start, Return into the shift.
    "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" +
    // The sprain to the x-ray; the rash to the trolley, the heroine called.
    clickAt(342, kChair1X, kChairY) + clickAt(344, 650, 290) + inputAt(346, "click", 650, 290) +
    clickAt(370, kChair2X, kChairY) + clickAt(372, 890, 345) + inputAt(375, "click", 890, 345) +
    // Ruth's OK; the two patches creamed.
    clickAt(402, 551, 346) + creamBothPatches(406) +
    // The stiff back, seated on the second chair, to the couch.
    clickAt(487, kChair2X, kChairY) + clickAt(489, 410, 300) + inputAt(491, "click", 410, 300) +
    massageOnTheCouch(511) +
    // The desk; the result's continue; the OK of what day 3 brings.
    clickAt(570, 840, 560) + clickAt(950, 512, 510) + clickAt(1100, 512, 592);

}  // namespace KeshE2E::ClinicSecondDay
