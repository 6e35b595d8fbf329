#pragma once
// BrokenTrayChallenge: a level event breaks the default tray. Its goal is
// the tray's size (set up from the tray when the shift begins); the level's
// "challenge" trigger shrinks the tray to the trigger's "size" (one less
// than now without a number; always 1 to 6): the products beyond the new
// size fall off, the tray shows its smaller picture and blinks as full, and
// the goal becomes the new size. The bar shows how full the tray is. Won by
// the shift's first star, or at the shift's end with the tray full. A level
// without a default tray keeps the goal it was given and breaks nothing.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class BrokenTrayChallenge : public Challenge {
public:
    // The sizes a broken tray can have.
    static constexpr int kSmallest = 1, kLargest = 6;

    BrokenTrayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onEventCreated(const Kesh::LuaVar& trigger) override;
    void onTrayCountChanged(int before, int after, int capacity, bool delivered) override;
    bool isScoreGoalReached(int) override { return true; }
    bool completesWhenGoalReached() override { return false; }
};
