#pragma once
// SwipeSprite: Lua class "SwipeSprite" on "Sprite",
// created by that name through the game's class registry.

#include "nodes/input_listener.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

class SwipeSprite : public Kesh::Sprite, public Kesh::iInputListener {
public:
    SwipeSprite();
    // The sprite's setup, then the input flags.
    void setup(const Kesh::LuaVar& table) override;
    static void registerLuaClass(Kesh::LuaState* state);
    using SwipeSpriteFactory = Kesh::NodeFactory<SwipeSprite>;
};
