#pragma once
// Whole numbers of the shift's rules: a script's number truncated toward
// zero and saturated to the int range (NaN as 0), and a 64-bit sum brought
// back into the int range instead of wrapping.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "script/lua_safe.h"

namespace WholeNumbers {

inline int saturated(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

inline int fromNumber(double value) { return saturated(Kesh::LuaSafe::truncateToInt(value)); }

}  // namespace WholeNumbers
