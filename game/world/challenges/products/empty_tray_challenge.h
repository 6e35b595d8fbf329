#pragma once
// EmptyTrayChallenge: every product must leave a tray to a patient: one
// discarded (or spoiled, or dropped) fails it at once, and so does a
// heroine's tray that still holds a product when the shift closes; an empty
// one then completes it.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EmptyTrayChallenge : public Challenge {
public:
    EmptyTrayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onProductRemovedFromTray(Kesh::GameNode* product, bool delivered, bool other) override;
    void onShiftClosed() override;
};
