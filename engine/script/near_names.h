#pragma once
// What a misspelt name most likely meant: a setup key that its class never
// reads, a field assigned on a node where a property was meant.

#include <set>
#include <string>

namespace Kesh {

// Edits (a letter added, dropped, changed, or two swapped) from a to b.
size_t editDistance(const std::string& a, const std::string& b);

// The name of names that key most likely misspells; empty when none is near
// enough (one edit in a key of up to five letters, two in a longer one, or
// only the letters' case). Keys of fewer than three letters mean nothing.
std::string misspeltKey(const std::string& key, const std::set<std::string>& names);

// Whether key is one slip of the fingers from name: only the letters' case
// differs, or one letter is changed (for one of the same case), dropped,
// doubled or put in, or two neighbours are swapped; a letter added at
// either end does not count (a script's "images" or "xscale" is a name of
// its own), nor does a capital changed ("scaled" beside "scaleY"). Names of
// fewer than four letters never count.
bool isSlipOf(const std::string& key, const std::string& name);

}  // namespace Kesh
