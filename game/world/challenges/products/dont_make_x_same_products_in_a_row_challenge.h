#pragma once
// DontMakeXSameProductsInARowChallenge: fails when two products put on a
// tray one after the other have the same name. Won at the shift's end
// unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DontMakeXSameProductsInARowChallenge : public Challenge {
public:
    DontMakeXSameProductsInARowChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onProductAddedToTray(Kesh::GameNode* product) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }

private:
    Kesh::utf8string lastProduct_;
};
