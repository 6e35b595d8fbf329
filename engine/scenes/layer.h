#pragma once
// Kesh::Layer: a node without an image of its own that only groups other
// nodes, so that they are drawn, ticked, moved, faded, shown and hidden
// together. Scenes keep their open dialogs in one, dialogs keep their
// components in one, and scripts make them by the class name "Layer".
//
// Until the sprite class exists a layer sits on the plain node; it reads
// no setup key of its own.

#include "scene/game_node.h"

namespace Kesh {

class LuaState;

class Layer : public GameNode {
public:
    Layer();

    // Registers the Lua class "Layer" on "GameNode"; no members of its own.
    static void registerLuaClass(LuaState* state);
};

}  // namespace Kesh
