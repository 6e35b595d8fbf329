#pragma once
// Floored remainders: the result has the sign of the divisor, so angles and
// phases wrap into [0, b) for a positive b. A divisor of 0 gives 0.

namespace Kesh {

// 0 <= r < b for b > 0, b < r <= 0 for b < 0.
float floorMod(float a, float b);
double floorMod(double a, double b);

// a % b moved into the divisor's sign: floorModInt(-1, 4) is 3.
int floorModInt(int a, int b);

}  // namespace Kesh
