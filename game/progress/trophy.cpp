/*
 * Links a trophy to the current player's upgrade record named by its id. getState reads the value
 * of the record's selected variation, and setRevealed writes 2 or 3 into the record that the
 * player returns for that id.
 */
#include "game/progress/trophy.h"

#include "game/progress/player.h"

// Type 0 gives "trophy1" and type 17 gives "trophy18".
Kesh::utf8string Trophy::getId() const { return Kesh::utf8string::format("trophy%d", type_ + 1); }

int Trophy::getState() const {
    const Player* player = getCurrentPlayer();
    const UpgradeState* upgrade = player ? player->findUpgradeState(getId()) : nullptr;
    return upgrade ? upgrade->stateOf(upgrade->selectedVariation) : 0;
}

void Trophy::setRevealed(bool revealed) {
    Player* player = getCurrentPlayer();
    if (!player) return;
    UpgradeState& upgrade = player->upgradeState(getId());
    // A record with no selected variation gets "upgrade", so getState, which reads the selected
    // variation, finds the value written on the next line.
    if (upgrade.selectedVariation.empty()) upgrade.selectedVariation = "upgrade";
    upgrade.variations[upgrade.selectedVariation] = revealed ? kRevealed : kAwarded;
}
