// What the level gives the speech balloons: the profile's upgrade
// variations (the balloon layer and the level's scale are in the header).

#include "levels/base_level.h"
#include "levels/level_profile.h"

Kesh::utf8string BaseLevel::getUpgradeVariation(const Kesh::utf8string& upgradeId) {
    LevelProfile* profile = LevelProfile::current();
    return profile ? profile->getUpgradeSelection(upgradeId) : Kesh::utf8string();
}
