// Story mode: the nested scripted scenes during which the player cannot act,
// the interface fades and the skip button and the click-to-continue label
// may show; and the triggers that scripted animations send the level.

#include "levels/base_level.h"

void BaseLevel::startStory(bool animated, bool hideGui) {
    (void)animated;
    (void)hideGui;
    ++storyDepth_;
}

void BaseLevel::endStory(bool animated) {
    (void)animated;
    if (storyDepth_ > 0) --storyDepth_;
}

bool BaseLevel::handleTrigger(const Kesh::utf8string& name, const Kesh::LuaVar& params) {
    (void)name;
    (void)params;
    return false;
}
