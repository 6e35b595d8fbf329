#pragma once
// TravelDistanceChallenge: the heroine's walk in whole metres (by the Lua
// global "pixelsPerMeter") is its progress; walking the goal completes it
// (unless "failable"). No progress effect.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TravelDistanceChallenge : public Challenge {
public:
    TravelDistanceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onHeroWalked(float distance) override;
    bool showsProgressEffect() override { return false; }

private:
    double walked_ = 0;
};
