#include <string>

#include "game/progress/player.h"
#include "game/progress/presents.h"

int Player::countTrophiesToCollect() {
    constexpr int kTrophyRecords = 21;
    int count = 0;
    for (int n = 1; n <= kTrophyRecords; ++n) {
        const auto found = upgrades_.find("trophy" + Kesh::utf8string::fromInt(n));
        if (found != upgrades_.end() && found->second.stateOf("upgrade") == UpgradeState::kOwned) ++count;
    }
    return count;
}

int Player::countPresentsToCollect() const {
    constexpr int kPresents = 13;
    // Wide enough for thirteen prices of any int, negative ones included.
    long long diamondsLeft = getCount(Presents::kCurrency);
    int count = 0;
    for (int n = 1; n <= kPresents; ++n) {
        if (hasUpgrade(Presents::presentName(n))) continue;
        const int price = Presents::priceOf(n);
        if (price > diamondsLeft) continue;
        ++count;
        diamondsLeft -= price;
    }
    return count;
}
