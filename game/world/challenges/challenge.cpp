/*
 * Implements the challenge base. setup reads the description key, goal and flags from the script
 * table. Progress changes through setProgress or refresh, which update the bar warning, tell the
 * current game level and run the completion check. Completion and failure go to the owning
 * manager, which keeps the outcome; without a manager they do nothing.
 */
#include "game/world/challenges/challenge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/level_profile.h"
#include "core/debug_output.h"
#include "game/world/level/whole_numbers.h"
#include "script/lua_binding.h"
#include "sprites/sprite.h"

using namespace Kesh;

Challenge::Challenge() { setLuaClass("Challenge"); }

Challenge::~Challenge() = default;

void Challenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<LuaObject>(state, "Challenge", "LuaObject");
}

// The profile's default key is set first so that a "description" string in the table can replace
// it.
void Challenge::setup(const LuaVar& table) {
    LuaObject::setup(table);
    LevelProfile* profile = LevelProfile::current();
    if (profile) {
        const utf8string episode = utf8string::fromInt(profile->getEpisode());
        const int challenge = profile->getChallengeNumber();
        descriptionKey_ = challenge > 0 ? "CHALLENGE" + episode + "_" + utf8string::fromInt(challenge)
                                        : "STORY_CHALLENGE" + episode + "_" +
                                              utf8string::fromInt(profile->getStoryNumber());
    }
    if (!table.isTable()) return;
    if (table.get("description").isString()) descriptionKey_ = table.get("description").toString();
    // The profile's script reads the goal for the player's difficulty.
    const LuaVar goal = table.get("goal");
    if (!goal.isNil()) {
        const float picked = profile ? profile->getDifficultyValue(goal) : LevelProfile::plainDifficultyValue(goal);
        const int own = goal_;
        goal_ = WholeNumbers::fromNumber(picked);
        // A number, or a table of one number for each difficulty; a goal
        // below 0, NaN, infinite or no number at all is a mistake of the
        // game's data.
        bool numbers = goal.isNumber();
        // A table counts as numeric if any one of its values is a number.
        if (goal.isTable())
            for (const auto& entry : goal) numbers = numbers || entry.value.isNumber();
        // Such a goal is left out: the challenge keeps the goal it has
        // without one.
        if (!(numbers && picked >= 0 && std::isfinite(picked))) {
            goal_ = own;
            // The message is keyed on the description, so each challenge reports its bad goal only
            // once.
            outputDebugTextOnce("challenge goal " + descriptionKey_.bytes(),
                                LevelNotes::describingFiles() + ": the challenge " + descriptionKey_ + " has the goal " +
                                    LevelNotes::describe(goal) +
                                    (numbers ? " (" + LevelNotes::describe(double(picked)) + " for this difficulty)"
                                             : utf8string()) +
                                    ", not a number of 0 or more; it is left out, and the goal is " +
                                    utf8string::fromInt(goal_) + ".\n");
        }
    }
    table.getString("id", id_);
    table.getBool("bar", showBar_);
    table.getBool("failable", failable_);
    const LuaVar spriteName = table.get("spriteName");
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // The icon is looked up only when the level has a challenge bar, and only a Sprite node gives
    // its picture; otherwise iconImage_ stays as it was.
    if (spriteName.isString() && level && level->getChallengeBar())
        if (auto* sprite = dynamic_cast<Sprite*>(level->findNode(spriteName.toString(), true)))
            iconImage_ = sprite->getImage();
}

bool Challenge::isSettled() const { return owner_ && (owner_->isCompletedNow() || owner_->isFailed()); }

void Challenge::completeOnGoal() {
    if (completesWhenGoalReached() && progress_ >= goal_) complete();
}

void Challenge::setProgress(int value) {
    // Progress is frozen once the manager reports completion, and an unchanged value returns at
    // once, so no effect or completion check repeats.
    if ((owner_ && owner_->isCompletedNow()) || value == progress_) return;
    const int before = progress_;
    progress_ = value;
    updateBarWarning();
    if (GameLevel* level = GameLevel::getCurrentGameLevel())
        level->onChallengeProgress(showsProgressEffect() && value > before);
    completeOnGoal();
}

void Challenge::refresh() {
    // Progress clamped to 0 .. goal: progress 7 with goal 5 gives 5 and -2 gives 0, so changes
    // beyond those bounds go unreported.
    auto clamped = [this] { return progress_ <= 0 ? 0 : std::min(progress_, goal_); };
    const int before = clamped();
    recalculateProgress();
    const int after = clamped();
    if (after != before)
        if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->onChallengeProgress(before > after);
    completeOnGoal();
}

void Challenge::updateBarWarning() {
    const float fraction = warningFraction();
    // A fraction of 0 or NaN turns warnings off and leaves barWarningShown_ as it is.
    if (!(fraction > 0)) return;
    // progress / goal as floats divide (a goal of 0 gives an infinite share,
    // or none for no progress).
    const float share = goal_ != 0 ? float(progress_) / float(goal_)
                        : progress_ == 0 ? std::numeric_limits<float>::quiet_NaN()
                                         : std::copysign(std::numeric_limits<float>::infinity(), float(progress_));
    // With goal 10, fraction 0.3 and progress 2 the share is 0.2 and the bar warns; a NaN share
    // makes the comparison false, and an infinite one is never below the fraction, so a goal of 0
    // never warns on no progress or on positive progress.
    const bool warn = fraction > share;
    // Acting only on a change keeps the blink from restarting on every update.
    if (warn == barWarningShown_) return;
    // The flag is stored even with no bar, so a bar that appears later changes only when the state
    // flips again.
    barWarningShown_ = warn;
    // A level without a challenge bar has nothing to show it on.
    GameLevel* level = GameLevel::getCurrentGameLevel();
    ChallengeBar* bar = level ? level->getChallengeBar() : nullptr;
    if (!bar) return;
    if (warn) {
        bar->startBlink(200);
        bar->setFillImage("challenge_fill_red:game");
    } else {
        bar->stopBlink();
        bar->setFillImage("challenge_fill:game");
    }
}

void Challenge::complete() {
    if (owner_) owner_->completeNow();
}

void Challenge::fail(int delayMs) {
    if (owner_) owner_->failNow(delayMs);
}

// The sum is formed in 64 bits before WholeNumbers::saturated brings it back into int, so adding n
// cannot overflow on the way.
void Challenge::count(int n) { setProgress(WholeNumbers::saturated(int64_t(progress_) + n)); }

int Challenge::clockMs() const { return owner_ ? WholeNumbers::fromNumber(owner_->getElapsedTime()) : 0; }

int Challenge::secondsToMs(int seconds) { return WholeNumbers::saturated(int64_t(seconds) * 1000); }

KeshVector<utf8string> Challenge::readNames(const LuaVar& table, const char* key) {
    KeshVector<utf8string> names;
    const LuaVar list = table.isTable() ? table.get(key) : LuaVar();
    if (list.isTable())
        for (const LuaVarIterator& entry : list) names.pushBack(entry.value.toString());
    return names;
}
