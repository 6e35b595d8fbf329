// The profile as the shift level reads and records it: the current shift's
// place in the calendar, the adaptive difficulty, the record of the last finished shift and each shift's
// statistics.

#include <algorithm>

#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"

int Player::getStoryNumber() const { return ShiftCalendar::storyNumber(shiftQueue_.episode, getShift()); }

int Player::getStoryNumberOf(int episode, int shift) const { return ShiftCalendar::storyNumber(episode, shift); }

int Player::getChallengeNumber() const { return ShiftCalendar::challengeNumber(shiftQueue_.episode, getShift()); }

int Player::getStarScore(int star) const { return ::getStarScore(shiftQueue_.episode, getShift(), star); }

Kesh::utf8string Player::getRoomNameException() const {
    return getRoomNameException(shiftQueue_.episode, getShift());
}

Kesh::LuaVar Player::getProperties() const { return getLuaTable().rawGetField("properties"); }

void Player::advanceShift() {
    // A current shift of -1 (the next one to play) counts as that shift.
    int episode = shiftQueue_.episode;
    int shift = getShift();
    if (shift >= kRecordShifts) {
        if (episode >= kRecordEpisodes) return;
        episode = std::max(episode + 1, 1);
        shift = 1;
    } else if (episode < 1) {
        episode = 1;
        shift = 1;
    } else if (episode > kRecordEpisodes) {
        episode = kRecordEpisodes;
        shift = kRecordShifts;
    } else {
        shift = shift + 1;
    }
    shiftQueue_.episode = episode;
    shiftQueue_.shift = shift;
    unlockShift(episode, shift);
}

bool Player::unlockNextShift(int episode, int shift) {
    episode = std::clamp(episode, 1, kRecordEpisodes);
    shift = std::clamp(shift, 1, kRecordShifts);
    if (shift == kRecordShifts) return unlockShift(std::min(episode + 1, kEpisodes), 1);
    return unlockShift(episode, shift + 1);
}

int Player::getCount(const Kesh::utf8string& currency) const {
    auto it = wallet_.find(currency);
    return it == wallet_.end() ? 0 : it->second;
}

ShiftStatistics* Player::shiftStats() {
    const int episode = shiftQueue_.episode, shift = getShift();
    if (episode < 1 || episode > kRecordEpisodes || shift < 1 || shift > kRecordShifts) return nullptr;
    return &shiftStatistics_[episode - 1][shift - 1];
}

bool Player::readShiftRecord(ShiftRecordValues& out) const {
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
