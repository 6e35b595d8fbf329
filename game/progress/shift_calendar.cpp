/*
 * Looks up an episode's shift layout in two constant tables: one for episode 1 and one for every
 * other episode number, including numbers outside 2..6. Each lookup range-checks its 1-based
 * argument and returns 0 outside the range.
 */
#include "game/progress/shift_calendar.h"

#include "game/progress/player.h"

namespace {

// story and challenge are indexed by shift - 1, and shiftOfStory inverts story; e.g. in episode 1,
// shift 4 has story 3 and shiftOfStory[2] is 4.
struct Numbers {
    int story[ShiftCalendar::kShifts];
    int challenge[ShiftCalendar::kShifts];
    int shiftOfStory[ShiftCalendar::kStoryShifts];
};

constexpr Numbers kFirstEpisode = {
    {1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 0, 9, 0, 10},
    {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 5, 0},
    {1, 2, 4, 5, 7, 8, 10, 11, 13, 15},
};
constexpr Numbers kLaterEpisodes = {
    {1, 0, 2, 3, 0, 4, 5, 0, 6, 7, 0, 8, 9, 0, 10},
    {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0},
    {1, 3, 4, 6, 7, 9, 10, 12, 13, 15},
};

const Numbers& numbersOf(int episode) { return episode == 1 ? kFirstEpisode : kLaterEpisodes; }

bool inCalendar(int shift) { return shift >= 1 && shift <= ShiftCalendar::kShifts; }

}  // namespace

int ShiftCalendar::storyNumberByShift(int episode, int shift) {
    return inCalendar(shift) ? numbersOf(episode).story[shift - 1] : 0;
}

int ShiftCalendar::challengeNumberByShift(int episode, int shift) {
    return inCalendar(shift) ? numbersOf(episode).challenge[shift - 1] : 0;
}

int ShiftCalendar::shiftByStoryNumber(int episode, int story) {
    return story >= 1 && story <= kStoryShifts ? numbersOf(episode).shiftOfStory[story - 1] : 0;
}

bool ShiftCalendar::isPlainChallenge(int episode, int shift) {
    // A challenge shift counts as plain only when it has no room-name exception.
    return isChallenge(episode, shift) && Player::getRoomNameException(episode, shift).empty();
}
