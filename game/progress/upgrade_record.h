#pragma once
// UpgradeRecord: a player's record of one upgrade group (an item of the
// shop, a trophy, a present): the chosen variation, its flag, and the state
// of each variation (2 or more: owned). The variation "upgrade" stands for
// the item itself.

#include <map>

#include "core/utf8string.h"

struct UpgradeRecord {
    static constexpr int kOwned = 2;

    Kesh::utf8string selection;
    bool flag = false;
    std::map<Kesh::utf8string, int> states;

    // The state of a variation, 0 when it has none.
    int stateOf(const Kesh::utf8string& variation) const {
        auto it = states.find(variation);
        return it == states.end() ? 0 : it->second;
    }
};
