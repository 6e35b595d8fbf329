#pragma once
// ScoreChallenge: completed by the first star the shift reaches at or above
// "scoreLevel" (1 by default; any value but nil and false is taken: true
// counts 1, a numeric string its number, anything else 0).

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ScoreChallenge : public Challenge {
public:
    ScoreChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    bool isScoreGoalReached(int star) override { return star >= starLevel_; }

    int getStarLevel() const { return starLevel_; }

private:
    int starLevel_ = 1;
};
