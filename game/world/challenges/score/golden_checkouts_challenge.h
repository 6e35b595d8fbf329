#pragma once
// GoldenCheckoutsChallenge: counts the checkout runs in which at least
// "numGoldenCharacters" (4 by default) of the patients who scored had a golden
// heart.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class GoldenCheckoutsChallenge : public Challenge {
public:
    GoldenCheckoutsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onCheckoutCombo(int checkedOut, int golden) override;

    int getGoldenMinimum() const { return goldenMinimum_; }

private:
    int goldenMinimum_ = 4;
};
