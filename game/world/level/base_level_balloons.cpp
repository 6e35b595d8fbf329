// What the level gives the speech balloons and overheads: the profile's
// upgrade variations and the request balloons (the balloon layer and the
// level's scale are in the header).

#include "game/world/characters/request_balloon.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"

Kesh::utf8string BaseLevel::getUpgradeVariation(const Kesh::utf8string& upgradeId) {
    LevelProfile* profile = LevelProfile::current();
    return profile ? profile->getUpgradeSelection(upgradeId) : Kesh::utf8string();
}

Kesh::SmartPtr<Kesh::GameNode> BaseLevel::makeOverheadBalloon(const std::shared_ptr<Kesh::Image>& image) {
    return RequestBalloon::makeOverheadBalloon(image);
}
