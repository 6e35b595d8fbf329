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
// What the player reads of a present: its name, the text "PRESENT_" and
// its present name ("PRESENT_diamond3").
Kesh::utf8string shownName(int index);
// A price in diamonds as the player reads it: the text "PRICE_ONE_DIAMOND"
// for 1, else "PRICE_DIAMONDS" with its "%d" made the number.
Kesh::utf8string priceText(int price);
// The question before present index is bought: the text "BUY_PRESENT"
// with its first "%s" made the present's shown name and its second its
// price (priceText of priceOf). A script's text is no format: anything
// else in it stays as it is.
Kesh::utf8string buyQuestion(int index);
// The whole-number "price" of "presentsDesc"[index]; 0 when there is none.
int priceOf(int index);

}  // namespace Presents
