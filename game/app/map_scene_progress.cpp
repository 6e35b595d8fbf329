// The map's presentation of the player's progress.

#include "app/map_scene.h"

void MapScene::updateDays(const Kesh::ModifierPtr& root, bool jumpToSelected) {
    (void)root;
    (void)jumpToSelected;
}
