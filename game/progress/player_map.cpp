#include <string>

#include "progress/player.h"

int Player::countTrophiesToCollect() {
    constexpr int kTrophyRecords = 21;
    int count = 0;
    for (int n = 1; n <= kTrophyRecords; ++n) {
        const auto found = upgrades_.find("trophy" + Kesh::utf8string(std::to_string(n)));
        if (found != upgrades_.end() && found->second.stateOf("upgrade") == UpgradeRecord::kOwned) ++count;
    }
    return count;
}
