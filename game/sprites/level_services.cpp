/*
 * Clears the current level when it ends, and picks where a sprite's timed effect runs.
 */
#include "game/sprites/level_services.h"

#include "modifiers/modifier.h"
#include "scenes/scene_manager.h"

using namespace Kesh;

LevelServices::~LevelServices() {
    // Only clears it when it is this level, so a newer current level stays in place.
    if (current_ == this) current_ = nullptr;
}

void runUnderLevelOrScene(const ModifierPtr& modifier, const utf8string& name) {
    if (LevelServices* level = LevelServices::current())
        if (ModifierPtr root = level->getLevelAnimationRoot()) {
            root->add(modifier);
            return;
        }
    if (ModifierPtr group = newSceneAnimation(name)) group->add(modifier);
}
