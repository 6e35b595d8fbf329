/*
 * Looks up a node's colour layers by dynamic cast, returning null when it has none.
 */
#include "nodes/layer_colors.h"

#include "nodes/game_node.h"

namespace Kesh {

LayerColors* layerColorsOf(GameNode* node) { return dynamic_cast<LayerColors*>(node); }

}  // namespace Kesh
