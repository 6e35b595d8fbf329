#pragma once
// BalloonDialog: Lua class "BalloonDialog" on "SpriteExt",
// created by that name through the game's class registry.

#include "nodes/input_listener.h"
#include "script/object_factory.h"
#include "sprites/sprite_ext.h"

class BalloonDialog : public SpriteExt, public Kesh::iInputListener {
public:
    BalloonDialog();
    // The sprite's setup, then the input flags.
    void setup(const Kesh::LuaVar& table) override;
    static void registerLuaClass(Kesh::LuaState* state);
    using BalloonDialogFactory = Kesh::NodeFactory<BalloonDialog>;
};
