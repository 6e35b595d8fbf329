/*
 * Clamps a 64-bit candidate to the limits while limited is set, otherwise to the int range.
 */
#include "game/world/objects/clamped_counter.h"

int ClampedCounter::clamp(int64_t v) const {
    if (limited) {
        if (v <= minValue) return minValue;
        return v < maxValue ? int(v) : maxValue;
    }
    if (v < INT_MIN) return INT_MIN;
    return v > INT_MAX ? INT_MAX : int(v);
}

void ClampedCounter::limitTo(int maximum) {
    maxValue = maximum;
    limited = true;
    value = clamp(value);
    displayValue = clamp(displayValue);
}
