#pragma once
// OnlyProductsOnTray: Lua class "OnlyProductsOnTray" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class OnlyProductsOnTray : public Challenge {
public:
    OnlyProductsOnTray();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};
