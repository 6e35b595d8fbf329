/*
 * Gives Timer's derived readings. Each treats a negative duration as endless, and the fraction
 * readings also treat a duration of 0 as complete.
 */
#include "game/sprites/timer.h"

#include <algorithm>
#include <climits>

Timer::Timer(int32_t duration, bool active) : duration_(duration), active_(active) { setLuaClass("Timer"); }

// The bases are built fresh rather than copied, so the copy gets its own script table and then its
// class name.
Timer::Timer(const Timer& other)
    : BaseObject(), LuaObject(), duration_(other.duration_), elapsed_(other.elapsed_), active_(other.active_) {
    setLuaClass("Timer");
}

Timer::~Timer() = default;

int32_t Timer::clampedTime() const { return duration_ < 0 ? elapsed_ : std::min(elapsed_, duration_); }

int32_t Timer::timeLeft() const { return duration_ < 0 ? 0 : duration_ - elapsed_; }

// Example: duration 400 and time 500 give timeLeft -100, clampedTimeLeft 0, fraction 1.25 and
// clampedFraction 1.
int32_t Timer::clampedTimeLeft() const { return duration_ < 0 ? 0 : duration_ - std::min(elapsed_, duration_); }

float Timer::fraction() const {
    return duration_ <= 0 ? 1.0f : static_cast<float>(elapsed_) / static_cast<float>(duration_);
}

float Timer::clampedFraction() const {
    return duration_ <= 0 ? 1.0f : static_cast<float>(std::min(elapsed_, duration_)) / static_cast<float>(duration_);
}

Timer* Timer::makeDefault() { return new Timer(0, true); }
