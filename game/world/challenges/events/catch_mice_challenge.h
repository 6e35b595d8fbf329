#pragma once
// CatchMiceChallenge: the player finds the level's mice. At setup it takes
// over the mice (the direct children of the level's game layer whose Lua
// "className" is "Mouse"): they give no score of their own
// ("scoreWhenFound" 0), stop choosing their own appearances
// ("pickNewShowDelay" does nothing, "onTick" nil) and, with a "show" time,
// show that long ("mouseShowTime"). It then spreads "appear" appearances
// evenly from the shift's start to span (the shift's length less
// "deviation" and "show", in milliseconds), each delayed by a random draw
// in [0, "deviation"); at most one appearance a millisecond of the shift.
//
// Each frame every appearance that is due shows a mouse: one that is
// hidden and not "showing", other than the mouse shown last where it can
// (999 random tries), through its Lua "doShow". An appearance without a
// free mouse stays due. The level's scripts tell the manager
// ("onMouseFound") of a mouse found: it counts, and that mouse takes no
// part in later appearances. Mice are held weakly: one a script removed
// from the level is passed over.
//
// Setup: "appear" (1), "deviation" (0), "show" (0), each taken when a
// number. Draws come from the game's random numbers.

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

namespace Kesh {
class GameNode;
}

class CatchMiceChallenge : public Challenge {
public:
    // Tries at drawing a free mouse for one appearance.
    static constexpr int kPickTries = 999;

    CatchMiceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    void update(int dt) override;
    bool onMouseFound(Object* mouse) override;

    // The appearances' times (ms of the challenge clock), in order, and the
    // first that has not shown a mouse yet.
    const Kesh::KeshVector<int>& getSchedule() const { return schedule_; }
    int getNextAppearance() const { return next_; }
    // The mice still taking part (found ones are dropped).
    int miceCount() const { return mice_.size(); }

private:
    void buildSchedule(int levelDuration);
    void takeOverMice();
    // A free mouse for the next appearance, or null.
    Kesh::GameNode* pickMouse();

    int appearances_ = 1;
    int deviation_ = 0;
    int showTime_ = 0;
    Kesh::KeshVector<int> schedule_;
    int next_ = 0;
    Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>> mice_;
    Kesh::WeakRef<Kesh::GameNode> lastShown_;
};
