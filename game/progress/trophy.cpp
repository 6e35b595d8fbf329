#include "game/progress/trophy.h"

#include "game/progress/player.h"

Kesh::utf8string Trophy::getId() const { return Kesh::utf8string::format("trophy%d", type_ + 1); }

int Trophy::getState() const {
    const Player* player = getCurrentPlayer();
    const UpgradeRecord* record = player ? player->findUpgradeRecord(getId()) : nullptr;
    return record ? record->stateOf(record->selection) : 0;
}

void Trophy::setRevealed(bool revealed) {
    Player* player = getCurrentPlayer();
    if (!player) return;
    UpgradeRecord& record = player->upgradeRecord(getId());
    if (record.selection.empty()) record.selection = "upgrade";
    record.states[record.selection] = revealed ? kRevealed : kAwarded;
}
