#pragma once
// RequestBalloon: Lua class "RequestBalloon" on "SpriteExt",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "sprites/sprite_ext.h"

class RequestBalloon : public SpriteExt {
public:
    RequestBalloon(int columns, int maxSlotCount);
    static void registerLuaClass(Kesh::LuaState* state);
    using RequestBalloonFactory = Kesh::NodeFactory<RequestBalloon>;

private:
    int columns;
    int maxSlotCount;
};
