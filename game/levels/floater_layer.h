#pragma once
// FloaterLayer: the level's layer 10, which holds the score and heart
// floaters. For now it is made as a plain layer; scheduling the floaters
// comes with the floaters themselves.

#include "levels/level_layer.h"

class FloaterLayer : public LevelLayer {
public:
    FloaterLayer() = default;
    ~FloaterLayer() override = default;
};
