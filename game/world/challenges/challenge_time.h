#pragma once
// The clocks the timed and walking kinds measure with, and the countdown
// they show: the shift level's clock (ms, 0 without a shift level), and the
// whole seconds left of a goal in seconds once elapsedMs have passed
// (computed in double and truncated, within the int range).

#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"

namespace ChallengeTime {

inline double levelNow() {
    const GameLevel* level = GameLevel::getCurrentGameLevel();
    return level ? double(level->getElapsedTime()) : 0.0;
}

inline int secondsLeft(int goalSeconds, double elapsedMs) {
    return WholeNumbers::fromNumber(double(goalSeconds) - elapsedMs / 1000.0);
}

}  // namespace ChallengeTime
