// The profile's shift progress: the current shift's place in the calendar,
// moving on and unlocking, the shift records, the mice found, and the
// shift as the shift level reads and records it.

#include <algorithm>

#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/shift_calendar.h"

int Player::day() const { return ShiftCalendar::storyNumberByShift(shiftQueue_.episodeId, shift()); }

int Player::challenge() const { return ShiftCalendar::challengeNumberByShift(shiftQueue_.episodeId, shift()); }

int Player::getStoryNumberOf(int episode, int shift) const { return ShiftCalendar::storyNumberByShift(episode, shift); }

int Player::getStarScore(int star) const { return ::getStarScore(shiftQueue_.episodeId, shift(), star); }

std::vector<Kesh::utf8string> Player::starScoreMistakes() const {
    return checkStarScores(shiftQueue_.episodeId, shift()).mistakes;
}

Kesh::utf8string Player::getRoomNameException() const { return getRoomNameException(shiftQueue_.episodeId, shift()); }

Kesh::LuaVar Player::getProperties() const { return getLuaTable().rawGetField("properties"); }

// Moves the current shift one on. From the last shift it goes to shift 1 of the next episode, but
// in the last episode it returns unchanged. For example, episode 2 at shift kRecordShifts gives
// episode 3, shift 1. An episode below 1 goes to episode 1, shift 1. One above the range goes to
// the last shift of the last episode, unless it is already on the last shift, in which case it
// returns unchanged. The new shift is then unlocked.
void Player::advanceShift() {
    // A current shift of -1 (the next one to play) counts as that shift.
    int episode = shiftQueue_.episodeId;
    int next = shift();
    if (next >= kRecordShifts) {
        if (episode >= kRecordEpisodes) return;
        episode = std::max(episode + 1, 1);
        next = 1;
    } else if (episode < 1) {
        episode = 1;
        next = 1;
    } else if (episode > kRecordEpisodes) {
        episode = kRecordEpisodes;
        next = kRecordShifts;
    } else {
        next = next + 1;
    }
    shiftQueue_.episodeId = episode;
    shiftQueue_.shiftId = next;
    unlockShift(episode, next);
}

// Unlocks the shift after the given one, with both values clamped into the grid. After the last
// shift, that is shift 1 of the next episode, capped at kEpisodes. Returns unlockShift's result.
bool Player::unlockNextShift(int episode, int shift) {
    episode = std::clamp(episode, 1, kRecordEpisodes);
    shift = std::clamp(shift, 1, kRecordShifts);
    if (shift == kRecordShifts) return unlockShift(std::min(episode + 1, kEpisodes), 1);
    return unlockShift(episode, shift + 1);
}

// A currency that was never stored counts as 0.
int Player::getCount(const Kesh::utf8string& currency) const {
    auto it = wallet_.find(currency);
    return it == wallet_.end() ? 0 : it->second;
}

// Null outside the record grid; every caller here checks for it.
ShiftStatistics* Player::shiftStats() {
    const int episode = shiftQueue_.episodeId, current = shift();
    if (episode < 1 || episode > kRecordEpisodes || current < 1 || current > kRecordShifts) return nullptr;
    return &shiftStatistics_[episode - 1][current - 1];
}

void Player::foundMouse() {
    // The record is flagged once per shift. The trophy check goes to the current player's manager,
    // which need not be this profile's.
    if (ShiftStatistics* stats = shiftStats(); stats && !stats->mouseFound) stats->mouseFound = true;
    neverShowHints_.insert("mouse");
    if (Player* current = getCurrentPlayer()) current->getTrophyManager().checkTrophyProgress(QXTrophyManager::kMouseTrophy, true);
}

int Player::countFoundMice() const {
    int count = 0;
    for (const auto& episode : shiftStatistics_)
        for (const ShiftStatistics& stats : episode) count += stats.mouseFound ? 1 : 0;
    return count;
}

bool Player::readShiftRecord(ShiftRecordValues& out) const {
    // The const_cast is there only to reuse shiftStats; nothing is written through it, and out is
    // left untouched on false.
    const ShiftStatistics* stats = const_cast<Player*>(this)->shiftStats();
    if (!stats) return false;
    out.challengeCompleted = stats->challengeCompleted;
    out.highScore = stats->highScore;
    out.timesPlayed = stats->timesPlayed;
    return true;
}

void Player::writeShiftRecord(const ShiftRecordValues& values) {
    ShiftStatistics* stats = shiftStats();
    if (!stats) return;
    stats->challengeCompleted = values.challengeCompleted;
    stats->highScore = values.highScore;
    stats->timesPlayed = values.timesPlayed;
}
