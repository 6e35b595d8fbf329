/*
 * Counts the owned trophies, and how many unowned presents the diamond balance covers when they
 * are bought greedily in index order.
 */
#include "game/progress/player.h"
#include "game/progress/presents.h"

int Player::countCollectedTrophies() const {
    constexpr int kTrophyRecords = 21;
    int count = 0;
    for (int n = 1; n <= kTrophyRecords; ++n) {
        const UpgradeState* trophy = findUpgradeState("trophy" + Kesh::utf8string::fromInt(n));
        // A missing state counts as not owned, and only the selected variation's state is checked.
        if (trophy && trophy->stateOf(trophy->selectedVariation) == UpgradeState::kOwned) ++count;
    }
    return count;
}

int Player::countAffordablePresents() const {
    constexpr int kPresents = 13;
    // Wide enough for thirteen prices of any int, negative ones included.
    long long diamondsLeft = getCount(Presents::kCurrency);
    int count = 0;
    for (int n = 1; n <= kPresents; ++n) {
        if (hasUpgrade(Presents::presentName(n))) continue;
        const int price = Presents::priceOf(n);
        // For example, with 10 diamonds and prices 6, 5 and 3: 6 fits (4 left), 5 is skipped, and
        // 3 fits, so the count is 2.
        if (price > diamondsLeft) continue;
        ++count;
        diamondsLeft -= price;
    }
    return count;
}
