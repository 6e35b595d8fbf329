#include "progress/trophy.h"

#include "progress/player.h"

Kesh::utf8string Trophy::getId() const { return Kesh::utf8string::format("trophy%d", type_ + 1); }

int Trophy::getState() const {
    Player* player = getCurrentPlayer();
    if (!player) return 0;
    const UpgradeRecord& record = player->upgradeRecord(getId());
    return record.stateOf(record.selection);
}

void Trophy::setRevealed(bool revealed) {
    Player* player = getCurrentPlayer();
    if (!player) return;
    UpgradeRecord& record = player->upgradeRecord(getId());
    if (record.selection.empty()) record.selection = "upgrade";
    record.states[record.selection] = revealed ? kRevealed : kAwarded;
}
