/*
 * Wraps one Animation so that a task list or a script can play it on the task's actor. setup and
 * the Lua properties fill the animation record and the wait flag. onStart plays the animation, may
 * stretch its frames and starts a loop sound. advance runs the task's timer and, with wait, then
 * polls the actor's current animation. onFinish stops the sound and, with wait, closes the
 * animation. Every property except wait and loopSound reads or writes the animation record itself.
 */
#include "game/world/tasks/play_animation_task.h"

#include <cmath>

#include "game/sprites/timer.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"

using namespace Kesh;

// Empty name, 0 cycles, Stay, default frame time. The task's duration is 0 and wait is false, so
// the first advance passes the timer check (0 < 0 fails) and ends the task.
PlayAnimationTask::PlayAnimationTask()
    : animation_(utf8string(), 0, Animation::Stay, Animation::kDefaultFrameTime, false) {
    setLuaClass("PlayAnimationTask");
}

// A duration of -1 makes advance skip the timer check, so the end rests only on wait and the
// actor's remaining cycles.
PlayAnimationTask::PlayAnimationTask(const Animation& animation) : Task(-1), animation_(animation), wait_(true) {
    setLuaClass("PlayAnimationTask");
}

PlayAnimationTask::~PlayAnimationTask() = default;

void PlayAnimationTask::setCyclesFromLua(const LuaVar& value) {
    // NaN, nil and any non-number become -1, the endless count. For example, 2.9 is truncated to
    // 2.
    const bool counted = value.isNumber() && !std::isnan(value.toNumber());
    animation_.setCycles(counted ? int(LuaSafe::truncateToInt(value.toNumber())) : -1);
}

void PlayAnimationTask::setup(const LuaVar& table) {
    Task::setup(table);
    animation_.setup(table);
    // The record counts NaN as no cycles; here it is as endless as any
    // other value that is no count.
    if (table.isTable()) {
        const LuaVar cycles = table.get("cycles");
        if (cycles.isNumber() && std::isnan(cycles.toNumber())) animation_.setInfinite();
    }
    // An endless animation never runs out of cycles, so waiting on it would hold the task forever.
    if (animation_.getCycles() == -1) wait_ = false;
}

bool PlayAnimationTask::onStart() {
    // Checked again because cycles can change through Lua or setCycles between setup and start.
    if (animation_.getCycles() == -1) wait_ = false;
    Object* actor = getActor();
    // Returning true without an actor lets the task run out its timer, playing nothing.
    if (!actor) return true;
    const SmartPtr<Object> hold(actor);
    actor->playAnimation(animation_);
    // Stretching needs a finite number of cycles to fill a positive duration, for example 3 cycles
    // in 1500 ms. It applies only with the "calculate" frame time.
    if (getDuration() > 0 && animation_.getFrameTime() == Animation::kCalculateFrameTime && animation_.getCycles() > 0)
        actor->matchFrameTimeTo(getDuration());
    // volume, pan and pitch come from the task's own table and are nil when unset. The actor's
    // "loopSample" is called only if it is callable.
    if (!loopSound_.empty() && actor->getLuaTable().isTable()) {
        actor->luaMember("loopSample")
            .callMethodIfCallableWith({LuaVar(getLuaState(), loopSound_), luaTable.get("volume"), luaTable.get("pan"),
                                       luaTable.get("pitch")});
    }
    return true;
}

bool PlayAnimationTask::advance(int dt) {
    Timer& timer = *getTimer();
    timer.update(dt);
    // A non-negative duration holds the task until the timer reaches it. A negative one never
    // holds it here.
    if (timer.getDuration() >= 0 && timer.time() < timer.getDuration()) return false;
    if (!wait_) return true;
    Object* actor = getActor();
    // Ends once the actor's current animation reports no cycles left, or once the actor is gone.
    return !actor || actor->currentAnimation().getCycles() <= 0;
}

bool PlayAnimationTask::skip() {
    if (Object* actor = getActor()) actor->finishCycleAnimation(false);
    // Always true, so a skipped task ends on that same step.
    return true;
}

void PlayAnimationTask::onFinish() {
    Object* actor = getActor();
    if (!actor) return;
    if (!loopSound_.empty()) actor->stopLoopSample();
    // Only with wait is the animation closed. Otherwise it keeps playing after the task.
    if (wait_) actor->finishCycleAnimation(true);
}

void PlayAnimationTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "PlayAnimationTask", "Task");
    if (!cls.isTable()) return;
    using T = PlayAnimationTask;
    LuaClassBinder<T>(state, cls)
        .property("animation", &T::getAnimationName, &T::setAnimationName)
        .property("cycles", &T::getCycles, &T::setCyclesFromLua)
        .property("frameTime", &T::getFrameTime,
                  std::function([](T* t, LuaVar value) { t->animation_.setFrameTimeFromLua(value); }))
        .property("whenFinished", std::function([](T* t) { return t->animation_.getWhenFinishedName(); }),
                  std::function([](T* t, LuaVar value) { t->animation_.setWhenFinishedFromLua(value); }))
        .property("reversed", std::function([](T* t) { return t->animation_.isReversed(); }), &T::setReversed)
        .property("playDuringStory", std::function([](T* t) { return t->animation_.getPlayDuringStoryForLua(); }),
                  std::function([](T* t, LuaVar value) { t->animation_.setPlayDuringStoryFromLua(value); }))
        .property("wait", &T::getWait, &T::setWait)
        .property("loopSound", &T::getLoopSound, &T::setLoopSound)
        .method("setInfinite", &T::setInfinite);
}
