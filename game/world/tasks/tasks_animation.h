#pragma once
// TasksAnimation: a scripted scene of some of the level's objects (its
// actors), a modifier group whose members are their tasks and other
// modifiers. The level's task system keeps it in its animations list and
// steps it once a frame (TaskSystem::stepAnimation).
//
// It waits until its actors are free (no task in their own lists; an
// exclusive one until no task runs anywhere in the level), then holds each
// actor's task lock, which pauses their own task lists, raises
// "onAnimationStarted" on the level's task system and runs its members,
// then its children (the modifiers added to run after it). When nothing of
// it is left it ends: it lets its actors go and raises
// "onAnimationFinished", once (never after the task system reported its
// end itself). An animation stopped before its end (removed by name)
// cancels the tasks of it that had started and not ended, which would
// otherwise hold their actors for good.
//
// The actors are held weakly: one that goes away simply drops out. The
// one-second timer runs from the start; until it has run out the
// animation cannot be skipped.
//
// Lua class "TasksAnimation" on "ModifierGroup", created by that name
// through the game's class registry. Lua: "exclusive", "animSkippable",
// "allowAutoSkip" (write only), "getActors"() (a new array of the live
// actors).

#include <memory>
#include <vector>

#include "core/kesh_vector.h"
#include "core/lock_handle.h"
#include "core/object_model.h"
#include "modifiers/modifier_group.h"
#include "script/object_factory.h"

class Object;
class Task;
class Timer;

class TasksAnimation : public Kesh::ModifierGroup {
public:
    // How long an animation runs before it may be skipped.
    static constexpr int kSkipDelay = 1000;
    // One step of a skip, and the most steps of one skip.
    static constexpr int kSkipStep = 0xFFFFFF;
    static constexpr int kMaxSkipSteps = 1000;

    TasksAnimation();
    ~TasksAnimation() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // --- the frame --------------------------------------------------------------------
    // One modifier tick of the animation by dt ms, as the task system and a
    // skip step it: its start before the first one, its own update, then
    // its members and children (tickChildren).
    void step(int dt);
    // The start gate, then one step of the members and the children; the
    // end once nothing is left. The time left over, or -1 while it runs.
    int tickChildren(int dt, int pass) override;
    // Ends it (once): its unfinished started tasks are cancelled and its
    // actors let go.
    void finish() override;
    // The done flag alone (an animation not yet started may have no members).
    bool isDone() const override;

    // Whether its actors are free (see the class comment).
    bool canStart() const;
    // animSkippable, its first second over, and every member that is a
    // task skippable.
    bool isSkippable() const;
    // Runs the animation to its end at once, with the story-skip flag set
    // (restored after): steps of kSkipStep ms, at most kMaxSkipSteps; false
    // as soon as it is not skippable, or when the steps run out; true once
    // it has ended (it is then finished).
    static bool skipToEnd(TasksAnimation& animation);
    // Runs a group to its end at once, skippable or not (the state a scene
    // leaves, taken without showing it): the same steps; whether it ended.
    static bool runToEnd(Kesh::ModifierGroup& animation);

    // --- actors -------------------------------------------------------------------------
    // Adds the object once; null is ignored.
    void addActor(Object* actor);
    // Takes the object's first entry out.
    void removeActor(Object* actor);
    bool hasActor(Object* actor) const;
    // The actors that still live, in order.
    std::vector<Object*> getActors() const;

    bool isExclusive() const { return exclusive_; }
    void setExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool hasStarted() const { return started_; }
    bool isAnimSkippable() const { return animSkippable_; }
    void setAnimSkippable(bool skippable) { animSkippable_ = skippable; }
    bool getAllowAutoSkip() const { return allowAutoSkip_; }
    void setAllowAutoSkip(bool allow) { allowAutoSkip_ = allow; }
    bool isFinishReported() const { return finishReported_; }
    void setFinishReported(bool reported) { finishReported_ = reported; }
    const std::shared_ptr<Timer>& getTimer() const { return timer_; }

    // Raises "onAnimationStarted" or "onAnimationFinished" on the current
    // level's task system with this animation.
    void raiseOnTaskSystem(const char* callback);

    Kesh::LuaVar getActorsForLua() const;

private:
    // The tasks of its tree that started and have not ended.
    void collectUnfinishedTasks(const Kesh::ModifierList& list, std::vector<std::shared_ptr<Task>>& out) const;

    Kesh::KeshVector<Kesh::WeakRef<Object>> actors_;
    std::vector<Kesh::LockHandle> locks_;
    bool exclusive_ = false;
    bool started_ = false;
    std::shared_ptr<Timer> timer_;
    bool animSkippable_ = true;
    bool finishReported_ = false;
    bool allowAutoSkip_ = true;
};
