/*
 * Implements the tiring walk: fatigue in [0, 1] rises while the heroine walks and falls while she
 * stands, with rates that switch once she is tired. Reaching 1 while walking makes her tired,
 * which means a slower walk, the tired look and walk animation, a floater, and a red blinking bar.
 * Falling to 0 while standing restores her speed, look and bar. Progress shows the fatigue as a
 * share of the fixed goal.
 */
#include "game/world/challenges/hero/tired_hero_walking_challenge.h"

#include <algorithm>
#include <cmath>

#include "game/sprites/animation.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/hero/heroine.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

constexpr const char* kTired = "tired";
constexpr const char* kWalkSpeed = "walkSpeed";

// A rate from the setup: only a number, and not NaN (which would leave the
// fatigue without a value).
void readRate(const LuaVar& table, const char* key, float& rate) {
    const LuaVar value = table.get(key);
    if (value.isNumber() && !std::isnan(value.toNumber())) rate = float(value.toNumber());
}

ChallengeBar* levelBar() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level ? level->getChallengeBar() : nullptr;
}

}  // namespace

TiredHeroWalkingChallenge::TiredHeroWalkingChallenge() { setLuaClass("TiredHeroWalkingChallenge"); }

void TiredHeroWalkingChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TiredHeroWalkingChallenge", "Challenge");
}

void TiredHeroWalkingChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) {
        readRate(table, "drop", drop_);
        readRate(table, "inc", inc_);
        readRate(table, "dropTired", dropTired_);
        readRate(table, "incTired", incTired_);
        const LuaVar speed = table.get(kWalkSpeed);
        // The tired walking speed is kept as a whole number, and only when the setup gives a
        // number.
        if (speed.isNumber()) tiredSpeed_ = WholeNumbers::fromNumber(speed.toNumber());
    }
    // Whatever goal the base setup read is replaced by the fixed goal.
    goal_ = kGoal;
    // The normal speed is read once, while it is still 0. A later setup therefore cannot record
    // the tired speed as normal, and a setup without a hero tries again next time.
    if (normalSpeed_ == 0)
        if (Object* hero = Heroine::get()) normalSpeed_ = WholeNumbers::fromNumber(hero->calcValue(kWalkSpeed, 0));
}

void TiredHeroWalkingChallenge::update(int dt) {
    Object* hero = Heroine::get();
    if (!hero) return;
    const bool walking = Heroine::isWalking(hero);
    const float rate = walking ? (tired_ ? incTired_ : inc_) : -(tired_ ? dropTired_ : drop_);
    // The rates are per 1000 units of dt. For example, dt 500 at inc 0.2 adds 0.1, and the clamp
    // makes exactly 1 and 0 reachable.
    fatigue_ = std::clamp(fatigue_ + float(dt) * rate / 1000.0f, 0.0f, 1.0f);
    // Tiring needs walking and recovering needs standing, so hovering at a bound without the
    // matching activity switches nothing.
    if (!tired_ && walking && fatigue_ >= 1.0f)
        becomeTired(hero);
    else if (tired_ && !walking && fatigue_ <= 0.0f)
        recover(hero);
    // For example, fatigue 0.5 shows half of the goal.
    setProgress(WholeNumbers::fromNumber(double(goal_) * double(fatigue_)));
}

void TiredHeroWalkingChallenge::becomeTired(Object* hero) {
    // The strong reference keeps the hero alive while the scripted and animation calls below run.
    const SmartPtr<Object> held(hero);
    tired_ = true;
    // The speed is written only when the hero has a Lua table to hold it.
    if (hero->getLuaTable().isTable()) hero->luaMember(kWalkSpeed).assignNumber(tiredSpeed_);
    hero->setAppearance(kTired, kTired, 0);
    hero->playAnimationNamed("walk", -1, Animation::Stay, -1.0f, false);
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) {
        // The floater position is converted from the hero's parent space into the level's floater
        // layer.
        const PointF at = GameNode::convertPoint(hero->getFloaterPosition(), hero->getParent(), level->getFloaterLayer());
        level->createGenericFloater("TIRED_HERO", at.x, at.y, "challenge");
    }
    if (ChallengeBar* bar = levelBar()) {
        bar->setFillImage("challenge_fill_red:game");
        bar->startBlink(kBlinkPeriod);
    }
}

void TiredHeroWalkingChallenge::recover(Object* hero) {
    const SmartPtr<Object> held(hero);
    tired_ = false;
    // The walking speed returns to the value recorded at setup.
    if (hero->getLuaTable().isTable()) hero->luaMember(kWalkSpeed).assignNumber(normalSpeed_);
    hero->removeAppearance(kTired);
    hero->replayCurrentAnimation();
    if (ChallengeBar* bar = levelBar()) {
        bar->setFillImage("challenge_fill:game");
        bar->stopBlink();
    }
}
