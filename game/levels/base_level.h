#pragma once
// BaseLevel: Lua class "BaseLevel" on "Sprite".

#include "nodes/input_listener.h"
#include "sprites/sprite.h"

class BaseLevel : public Kesh::Sprite, public Kesh::iInputListener {
public:
    BaseLevel();
    // The sprite's setup, then the input flags.
    void setup(const Kesh::LuaVar& table) override;
    static void registerLuaClass(Kesh::LuaState* state);
};
