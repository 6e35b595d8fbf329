#pragma once
// OnlyProductsOnTray: Lua class "OnlyProductsOnTray" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class OnlyProductsOnTray : public Challenge {
public:
    OnlyProductsOnTray();
    static void registerLuaClass(Kesh::LuaState* state);
    using OnlyProductsOnTrayFactory = Kesh::SharedObjectFactory<OnlyProductsOnTray>;
};
