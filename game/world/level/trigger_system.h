#pragma once
// TriggerSystem: Lua class "TriggerSystem" on "SpriteExt",
// created by that name through the game's class registry.

#include "game/sprites/sprite_ext.h"
#include "script/object_factory.h"

class TriggerSystem : public SpriteExt {
public:
    TriggerSystem();
    static void registerLuaClass(Kesh::LuaState* state);
};
