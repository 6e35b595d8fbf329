#pragma once
// CreateXProductsChallenge: counts the products put on a tray whose name is
// the "id"; completed as soon as they reach the goal, with the progress
// effect whatever "bar" says.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class CreateXProductsChallenge : public Challenge {
public:
    CreateXProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onProductAddedToTray(Kesh::GameNode* product) override;
    bool completesWhenGoalReached() override { return true; }
    bool showsProgressEffect() override { return true; }
};
