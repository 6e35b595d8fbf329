#pragma once
// MinimumStockChallenge: a stock lowered below the goal fails it (raising a
// stock never does, whatever its level). Always failable, so reaching the
// goal completes nothing; won at the shift's end unless it failed; shows no
// bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class MinimumStockChallenge : public Challenge {
public:
    MinimumStockChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onStockChanged(const Kesh::utf8string& objectName, int stock, int change) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool isFailable() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};
