#pragma once
// TriggerSystem: Lua class "TriggerSystem" on "SpriteExt",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite_ext.h"

class TriggerSystem : public SpriteExt {
public:
    TriggerSystem();
    static void registerLuaClass(Kesh::LuaState* state);
    using TriggerSystemFactory = Kesh::NodeFactory<TriggerSystem>;
};
