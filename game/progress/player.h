#pragma once
// Player: the game's player profile, with its statistics, its trophies and
// its upgrade records. It is what the level asks when the hero walks.
// Lua class "Player" on "AbstractPlayer", created by that name through the
// game's class registry.

#include <map>
#include <memory>

#include "application/player_manager.h"
#include "levels/level_profile.h"
#include "progress/upgrade_record.h"
#include "script/object_factory.h"

class GameStatistics;
class QXTrophyManager;

class Player : public Kesh::AbstractPlayer, public LevelProfile {
public:
    explicit Player(const Kesh::utf8string& name);
    ~Player() override;
    // Returns the profile to the progress of a new game.
    void resetProgress() {}

    GameStatistics& getStatistics() { return *statistics_; }
    QXTrophyManager& getTrophyManager() { return *trophyManager_; }

    // The record of an upgrade group, made empty when missing.
    UpgradeRecord& upgradeRecord(const Kesh::utf8string& name) { return upgrades_[name]; }
    // The variation becomes owned and selected, with the flag.
    void selectUpgradeVariation(const Kesh::utf8string& name, const Kesh::utf8string& variation, bool flag);
    // The item itself: the variation "upgrade" with the flag set.
    void buyUpgrade(const Kesh::utf8string& name) { selectUpgradeVariation(name, "upgrade", true); }
    bool hasUpgrade(const Kesh::utf8string& name) {
        return upgradeRecord(name).stateOf("upgrade") >= UpgradeRecord::kOwned;
    }

    // The statistics count the distance, then the walking trophy is checked
    // with awarding.
    void addHeroWalkDistance(float distance) override;

    static void registerLuaClass(Kesh::LuaState* state);
    using PlayerFactory = Kesh::SharedObjectFactory<Player>;

private:
    std::shared_ptr<GameStatistics> statistics_;
    std::shared_ptr<QXTrophyManager> trophyManager_;
    std::map<Kesh::utf8string, UpgradeRecord> upgrades_;
};
