#pragma once
// Kesh::Layer: a sprite without an image that only groups other nodes, so
// that they are drawn, ticked, moved, faded, shown and hidden together.
// Scenes keep their open dialogs in one, dialogs keep their components in
// one, and scripts make them by the class name "Layer". A layer reads no
// setup key of its own: its setup is the sprite's.

#include "sprites/sprite.h"

namespace Kesh {

class LuaState;

class Layer : public Sprite {
public:
    Layer();

    // Registers the Lua class "Layer" on "Sprite"; no members of its own.
    static void registerLuaClass(LuaState* state);
};

}  // namespace Kesh
