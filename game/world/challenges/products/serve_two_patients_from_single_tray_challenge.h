#pragma once
// ServeTwoPatientsFromSingleTrayChallenge: counts once for every second
// product delivered from a tray without a product put on one in between
// (also when one treatment step takes both).

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ServeTwoPatientsFromSingleTrayChallenge : public Challenge {
public:
    ServeTwoPatientsFromSingleTrayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onProductAddedToTray(Kesh::GameNode* product) override;
    void onProductRemovedFromTray(Kesh::GameNode* product, bool delivered, bool other) override;

private:
    int deliveredSinceAddition_ = 0;
};
