#pragma once
// ShiftCalendar: the fixed calendar of an episode's fifteen shifts. Every
// shift is either a story shift (a story number 1..10, challenge number 0)
// or a challenge shift (a challenge number 1..5, story number 0). Episode 1
// has a layout of its own; episodes 2 to 6 share one. In every episode shift
// 14 is a challenge shift and shift 15 a story shift.

#include "core/utf8string.h"

class ShiftCalendar {
public:
    static constexpr int kShifts = 15;
    static constexpr int kStoryShifts = 10;
    static constexpr int kChallengeShifts = 5;

    // The story number of the shift; 0 for a challenge shift and for a
    // shift outside 1..15.
    static int storyNumberByShift(int episode, int shift);
    // The challenge number of the shift; 0 for a story shift and for a shift
    // outside 1..15.
    static int challengeNumberByShift(int episode, int shift);
    // The shift of a story number 1..10; 0 for any other number.
    static int shiftByStoryNumber(int episode, int story);
    static bool isChallenge(int episode, int shift) { return challengeNumberByShift(episode, shift) > 0; }
    // A challenge shift played in the episode's own room: one without a room
    // exception (a challenge shift with one is a guest shift).
    static bool isPlainChallenge(int episode, int shift);
};
