#pragma once
// NoMistakesChallenge: any product a tray loses without delivering it (a
// discard, a spoiled or dropped product) fails it. Won at the shift's end
// unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class NoMistakesChallenge : public Challenge {
public:
    NoMistakesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onProductRemovedFromTray(Kesh::GameNode* product, bool delivered, bool other) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};
