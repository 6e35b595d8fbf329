#pragma once
// UpgradeState: a player's record of one upgrade (an item of the shop, a
// trophy, a present): the variation chosen, the flag a purchase sets, and
// the state of each variation (2 or more: owned). The variation "upgrade"
// stands for the item itself. Saved in the profile's "upgrades" under the
// upgrade's name as "s", "ae" and "variations".

#include <map>

#include "core/utf8string.h"

struct UpgradeState {
    static constexpr int kOwned = 2;

    Kesh::utf8string selectedVariation;
    bool ae = false;
    std::map<Kesh::utf8string, int> variations;

    // The state of a variation, 0 when it has none.
    int stateOf(const Kesh::utf8string& variation) const {
        auto it = variations.find(variation);
        return it == variations.end() ? 0 : it->second;
    }
};
