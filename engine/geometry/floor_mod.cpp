#include "geometry/floor_mod.h"

#include <cmath>

namespace Kesh {

double floorMod(double a, double b) {
    if (b == 0.0) return 0.0;
    double r = a - std::floor(a / b) * b;
    // Rounding can leave the result just outside the divisor's range.
    if (b > 0.0 ? r < 0.0 : r > 0.0) r += b;
    if (b > 0.0 ? r >= b : r <= b) r -= b;
    return r;
}

float floorMod(float a, float b) {
    float r = static_cast<float>(floorMod(static_cast<double>(a), static_cast<double>(b)));
    // A remainder just below |b| can round to b itself in float; b wraps to 0.
    if (b > 0.0f ? r >= b : r <= b) r = 0.0f;
    return r;
}

int floorModInt(int a, int b) {
    // No remainder for 0; and -1 divides everything (INT_MIN % -1 would
    // overflow).
    if (b == 0 || b == -1) return 0;
    const int r = a % b;
    return (r != 0 && (r < 0) != (b <= 0)) ? r + b : r;
}

}  // namespace Kesh
