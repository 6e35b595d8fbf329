#pragma once
// LevelLayer: one of a level's twelve layers, an empty game sprite that only
// groups other nodes. The game layer keeps its children in depth order
// through the game sprite's adding of children. To scripts a layer is a
// "SpriteExt"; only the level makes layers.

#include "game/sprites/sprite_ext.h"

class LevelLayer : public SpriteExt {
public:
    // At (0, 0), without image and without setup.
    LevelLayer() : SpriteExt(0, 0, nullptr) {}
};
