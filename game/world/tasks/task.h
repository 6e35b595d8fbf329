#pragma once
// Task: one unit of behaviour of one actor (walk, work, play, wait), a
// modifier that lives in one of two places: queued in the level's task
// system, which starts it when its actor is free and steps it from the
// actor's tick; or inside a modifier tree (a TaskGroup, a scripted
// animation), which starts and steps it and hands it to the task system
// for the start, step and finish protocol. A plain task waits for its
// timer: its default step advances the timer and ends when the duration
// has passed (0: at once; negative: never).
//
// The task keeps its actor and its task system weakly (a task outliving
// either acts as if it had none). Its done flag (the modifier's) marks a
// task that has ended for good and is never cleared.
//
// Lua class "Task" on "Modifier", created by that name through the game's
// class registry. Lua: "actor" (an object, or a name looked up in the
// level; an unknown name is kept as "actorName" and looked up again at the
// next read; "entertainer" and "cleaner" that the level lacks end the
// task), "duration" (ms, truncated), "skippable", "skipped", "isScripted",
// "workTarget" and "timer" (read), "update"(dt) (the kind's own advance:
// the timer of a plain task, a walk's step, a work's update; a LuaTask's
// own Lua "update" is not run by it). A task or group whose table holds a
// true "condition" starts in a modifier tree only when its script method
// "evaluateActorSetting"("condition") answers true.

#include <cstdint>
#include <memory>

#include "core/object_model.h"
#include "game/world/characters/target.h"
#include "game/world/objects/object.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

class Object;
class TaskSystem;
class Timer;

class Task : public Kesh::Modifier {
public:
    // A task of durationMs milliseconds, for the task system of the level
    // current now.
    Task() : Task(0) {}
    explicit Task(int durationMs);
    ~Task() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // --- the task's own operations ------------------------------------------------------
    // Asked when the task is offered to an actor; false refuses it.
    virtual bool onAdd() { return true; }
    // Called once when the task system starts the task; false refuses it
    // (the task is then cancelled).
    virtual bool onStart() { return true; }
    // One step of dt ms; true when the task has finished its work. The
    // kind's own advance, unless the kind steps otherwise (a LuaTask runs
    // its script's "update").
    virtual bool onUpdate(int dt) { return advance(dt); }
    // Called once when the task ends normally, or is cancelled.
    virtual void onFinish() {}
    virtual void onCancel() {}
    // A click at a position in game units; whether the task used it.
    virtual bool click(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }
    // Asked at each step of a scripted task while the story is skipped;
    // true ends the task.
    virtual bool skip() { return true; }
    // Where the actor must stand to do the task (none: anywhere).
    virtual Target getWorkTarget() { return Target::ofNode(nullptr); }
    // The object under the cursor as the task sees it, or null.
    virtual Object* getMouseOverObject() { return nullptr; }
    // The kind's own advance by dt ms (the Lua "update" runs it); true once
    // the task is over. A plain task advances its timer.
    virtual bool advance(int dt) { return advanceTimer(dt); }
    // Advances the timer; true once the duration is not negative and has
    // passed.
    bool advanceTimer(int dt);

    // --- in a modifier tree -------------------------------------------------------------
    // The start: a failing "condition" ends the task at once (done, no
    // callbacks); otherwise the task system starts it, and a task without
    // one, or refused, ends at once. The inherited client is not taken.
    void start() override;
    // A step through the task system: the time left over once the task has
    // ended, -1 while it runs (always without a task system).
    int update(int dt) override;
    // Ends the task: once done, the task system's finish runs, only the
    // first time.
    void finish() override;

    // --- fields ---------------------------------------------------------------------------
    // The node becomes the actor when it is a level object; otherwise (and
    // for null) the task has none.
    void setActor(Kesh::GameNode* node);
    // The actor while it lives.
    Object* getActor() const { return actor_.alive() ? actor_.getUnchecked() : nullptr; }
    // Whether the task was given an actor that has died since: nothing
    // steps or starts it any more.
    bool hasLostActor() const { return hadActor_ && !actor_.alive(); }
    TaskSystem* getTaskSystem() const;
    void setTaskSystem(TaskSystem* system);
    const std::shared_ptr<Timer>& getTimer() const { return timer_; }
    int getDuration() const;
    void setDuration(int duration);
    bool isSkippable() const { return skippable_; }
    void setSkippable(bool skippable) { skippable_ = skippable; }
    bool isSkipped() const { return skipped_; }
    void setSkipped(bool skipped) { skipped_ = skipped; }
    bool isScripted() const { return isScripted_; }
    void setScripted(bool scripted) { isScripted_ = scripted; }
    // Marks the task done: it ends for good, without callbacks.
    void markDone() { setStatus(kDone); }

    // Set by the task system once the task's finish or cancel has begun:
    // no second one runs.
    bool hasEnded() const { return ended_; }
    void setEnded() { ended_ = true; }

    // Whether the script lets a task or group with this table start: true
    // without a true "condition", else the truth of its method
    // "evaluateActorSetting"("condition").
    static bool passesCondition(const Kesh::LuaObject& object);

    // --- script side ------------------------------------------------------------------------
    // The actor's table; an unset actor is first looked up under the table's
    // "actorName".
    Kesh::LuaVar getActorForLua();
    // An object, or a name (see the class comment).
    void setActorFromLua(const Kesh::LuaVar& value);
    Kesh::LuaVar getTimerForLua();

    // Counts the changes of the actor of a task that a task system's index
    // of pending tasks holds: the index is rebuilt when it moves.
    static uint64_t actorChanges() { return actorChanges_; }
    // The actor under which a task system's index keeps the task while it
    // is pending (a key only, never dereferenced); null when not indexed.
    bool isPendingIndexed() const { return pendingIndexed_; }
    const void* pendingKey() const { return pendingKey_; }
    void setPendingIndex(bool indexed, const void* key) {
        pendingIndexed_ = indexed;
        pendingKey_ = key;
    }

private:
    static inline uint64_t actorChanges_ = 0;
    const void* pendingKey_ = nullptr;
    bool pendingIndexed_ = false;
    Kesh::WeakRef<Object> actor_;
    Kesh::WeakRef<TaskSystem> taskSystem_;
    std::shared_ptr<Timer> timer_;
    bool skippable_ = true;
    bool skipped_ = false;
    bool isScripted_ = false;
    bool ended_ = false;
    bool hadActor_ = false;
};
