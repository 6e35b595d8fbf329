/*
 * Stamps the heroine's last walk on the owner's clock and turns the time since then into the
 * seconds left of the goal, failing when none remain.
 */
#include "game/world/challenges/hero/dont_stand_still.h"

#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/challenge_time.h"
#include "game/world/challenges/hero/heroine.h"
#include "script/lua_binding.h"

using namespace Kesh;

DontStandStill::DontStandStill() { setLuaClass("DontStandStill"); }

void DontStandStill::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "DontStandStill", "Challenge");
}

void DontStandStill::update(int) {
    Object* hero = Heroine::get();
    // The stamp stops once the owner is completed now or completed at the shift's end, so the
    // countdown then runs on from the last walk.
    if (hero && owner_ && !owner_->isCompletedNow() && !owner_->isCompletedAtShiftEnd() && Heroine::isWalking(hero))
        lastWalk_ = owner_->getElapsedTime();
    refresh();
}

void DontStandStill::recalculateProgress() {
    // A failed challenge is not recalculated, so fail() is reached only once from here.
    if (!owner_ || owner_->isFailed()) return;
    progress_ = ChallengeTime::secondsLeft(goal_, double(owner_->getElapsedTime()) - lastWalk_);
    if (progress_ <= 0) fail();
}
