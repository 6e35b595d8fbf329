#pragma once
// The colour layers of a text node (a label keeps one colour per font
// layer), as the colour animations see them.

#include "graphics/color.h"

namespace Kesh {

class GameNode;

class LayerColors {
public:
    virtual ~LayerColors() = default;
    // A layer the node does not hold reads as opaque white.
    virtual Color getLayerColor(int layer) const = 0;
    // Changes red, green and blue; the layer's alpha stays. Grows the
    // layer list to hold the index (new layers white); an index beyond
    // the layers the node can have changes nothing.
    virtual void setLayerColor(const Color& color, int layer) = 0;
};

// The node's colour layers; null for a node that has none.
LayerColors* layerColorsOf(GameNode* node);

}  // namespace Kesh
