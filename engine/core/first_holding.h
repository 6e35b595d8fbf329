#pragma once
// A search by halves over whole numbers for a condition that, once it
// holds, holds for every larger number (widths of growing prefixes, layouts
// of growing widths): a few tests for any range.

namespace Kesh {

// The least i in [low, high) for which holds(i) is true; high when there is
// none. holds is never asked about high.
template <class Holds>
int firstHolding(int low, int high, const Holds& holds) {
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace Kesh
