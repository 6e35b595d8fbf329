#pragma once
// GameLevel: the shift-playing level. Lua class "GameLevel" on "BaseLevel",
// created by that name through the game's class registry.
//
// It keeps two counts of the shift's score: the true score, raised at once
// when points are earned, and the displayed score, raised as the hearts and
// floaters reach the score bar. While the limits are active every change of
// either count is clamped to them; every change restarts the score timer
// (1000 ms). Scripts read the true score as "score".

#include <climits>
#include <cstdint>

#include "game/sprites/timer.h"
#include "game/world/level/base_level.h"
#include "script/object_factory.h"

class GameLevel : public BaseLevel {
public:
    GameLevel();
    static void registerLuaClass(Kesh::LuaState* state);

    // The base level's tick, then the score timer.
    void tick(int dt) override;
    // The base level's interface, then the coin target: the interface's
    // "2star_indicator" (the score bar's second star), when it has a sprite
    // of that name.
    void createGui(const Kesh::LuaVar& hud, const Kesh::LuaVar& bar) override;

    // --- the score ----------------------------------------------------------------
    bool keepsScore() override { return true; }
    void addScore(int64_t amount, bool alsoDisplayed) override;
    void addDisplayedScore(int64_t amount) override;
    int getScore() const { return score_; }
    int getDisplayedScore() const { return displayedScore_; }
    // Inactive limits still keep both counts within the int range.
    void setScoreLimits(int minimum, int maximum, bool active);
    int getScoreMinimum() const { return scoreMinimum_; }
    int getScoreMaximum() const { return scoreMaximum_; }
    bool areScoreLimitsActive() const { return scoreLimitsActive_; }
    const Timer& getScoreTimer() const { return scoreTimer_; }

    // The score bar's node that the hearts fly to (found when the interface
    // is built); null without one.
    Kesh::GameNode* getCoinTarget() override { return coinTarget_.lock().get(); }
    void setCoinTarget(Kesh::GameNode* target) { coinTarget_ = target; }

private:
    // count + amount, clamped; restarts the score timer.
    int changed(int count, int64_t amount);

    int score_ = 0;
    int displayedScore_ = 0;
    int scoreMinimum_ = 0;
    int scoreMaximum_ = INT_MAX;
    bool scoreLimitsActive_ = true;
    Timer scoreTimer_{1000};
    Kesh::WeakRef<Kesh::GameNode> coinTarget_;
};
