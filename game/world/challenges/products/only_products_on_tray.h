#pragma once
// OnlyProductsOnTray: the default tray may never hold the goal's number of
// products: the product that brings it there fails the challenge (a level
// without a default tray has nothing to watch). Won at the shift's end
// unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class OnlyProductsOnTray : public Challenge {
public:
    OnlyProductsOnTray();
    static void registerLuaClass(Kesh::LuaState* state);

    void onProductAddedToTray(Kesh::GameNode* product) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};
