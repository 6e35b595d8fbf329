#pragma once
// ClampedCounter: a count kept twice, the value the game logic uses and the
// value the player sees, with limits that hold only once they are switched
// on. An object's stock is one (Object), a patient's hearts another.
//
// Clamping: a value at or below the minimum becomes the minimum, any other
// the smaller of it and the maximum (so the minimum wins when the bounds
// cross). Sums are taken in 64 bits, so a change of any size by scripts
// lands on the nearest int (or limit) instead of wrapping.

#include <climits>
#include <cstdint>

struct ClampedCounter {
    int value = 0;
    int displayValue = 0;
    int minValue = -INT_MAX;
    int maxValue = INT_MAX;
    bool limited = false;

    // v clamped to the limits when they are on, else to the int range.
    int clamp(int64_t v) const;
    // Both counts become v, clamped.
    void set(int64_t v) { value = displayValue = clamp(v); }
    // Each count moved by n, clamped; the new count.
    int add(int64_t n) { return value = clamp(int64_t(value) + n); }
    int addDisplay(int64_t n) { return displayValue = clamp(int64_t(displayValue) + n); }
    // Switches the limits on with the given maximum and clamps both counts.
    void limitTo(int maximum);
};
