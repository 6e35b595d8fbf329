#pragma once
// Presents: the presents on offer in the diamond room, as the profile and
// the room count them. Present n is described by entry n of the Lua global
// "presentsDesc" (its "price" in diamonds, which the profile counts as
// "challenge_token") and, once bought, is the profile's upgrade "diamond"
// followed by n.

#include "core/utf8string.h"

namespace Presents {

// The profile's count that pays for presents.
constexpr const char* kCurrency = "challenge_token";

// "diamond" followed by the number.
Kesh::utf8string presentName(int index);
// The whole-number "price" of "presentsDesc"[index]; 0 when there is none.
int priceOf(int index);

}  // namespace Presents
