#pragma once
// TaskSystem: the level's task scheduler, a node named "TASKSYSTEM". Tasks
// offered to it wait in the pending list; each actor's tick
// (Object::tick, through updateActor) steps the actor's current task and,
// once the actor is free, starts its next pending one, walking it first to
// the task's work target when that lies elsewhere. One task of an actor
// runs at a time; the next starts in a later frame than the one in which
// the previous ended. Tasks in modifier trees (task groups, scripted
// animations) are stepped by their tree and call the same start, step and
// finish protocol.
//
// The protocol raises Lua callbacks, each only when the table holds one:
// on the actor "onTaskAssigned", "onTaskStart", "onTaskUpdate",
// "onTaskFinishing", "onTaskFinished", "onTaskCancel"; on the task system's
// own table "onTaskStart" (a true answer refuses the start), "onTaskFinish"
// and "onTaskCancel". A task ends once: after its finish or cancel has
// begun, a second one is ignored, and a callback that cancels a task while
// it starts ends the start there. The task, its actor and the task system
// itself are held until the operation that raised a callback has returned.
//
// Lua class "TaskSystem" on "GameNode", created by that name through the
// game's class registry; the level publishes it as the global
// "taskSystem". Lua: "addTask"(value) and "addTaskAtFront"(value) (a task,
// a setup table or a function as the modifier factory makes them; the task
// when it was taken, else nil), "cancelTask"(task), "cancelAllTasksFor"
// (actor), "abortWorkTasksFor"(actor, work object), "hasAnyTaskFor"(actor),
// "hasFlowBreakingPendingTaskFor"(actor).

#include <functional>
#include <memory>
#include <vector>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "game/world/tasks/task.h"
#include "modifiers/modifier.h"
#include "nodes/game_node.h"
#include "script/object_factory.h"

class Object;

class TaskSystem : public Kesh::GameNode {
public:
    using Predicate = std::function<bool(Task*)>;
    // The most start attempts of one actor in one frame.
    static constexpr int kMaxStartAttempts = 999;

    TaskSystem();
    ~TaskSystem() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // --- offering ---------------------------------------------------------------------
    // Appends the task to pending (addTaskAtFront: before all others);
    // false for null, for a task that has ended or is listed already, and
    // when its actor does not accept it. A task without an actor waits
    // until it is given one.
    bool addTask(const std::shared_ptr<Task>& task);
    bool addTaskAtFront(const std::shared_ptr<Task>& task);

    // --- the protocol -----------------------------------------------------------------------
    // Starts the task for the actor (who becomes its actor): true when it
    // runs; refused (by the system's "onTaskStart" or the task's own start)
    // it is cancelled and the answer is false. A task that has ended is
    // refused without callbacks. While the story is skipped, the skip flag
    // takes the task's skippable value.
    bool startTask(const std::shared_ptr<Task>& task, Object* actor);
    // One step: the actor's "onTaskUpdate", the task's own step and, for a
    // scripted task while the story is skipped, its skip; true when any of
    // them ends the task.
    bool stepTask(Task& task, Object* actor, int dt);
    // The task's normal end, and its cancellation: the callbacks, the
    // task's own finish or cancel, out of the actor's list and the system's
    // lists, done and obsolete.
    void finishTask(const std::shared_ptr<Task>& task, Object* actor);
    void cancelTaskInternal(const std::shared_ptr<Task>& task, Object* actor);
    // Cancels the actor's pending tasks, then the tasks of its own list
    // (onlyWalks: only walks), each as present at the call.
    void cancelTasksFor(Object* actor, bool onlyWalks);
    // The same for the actor's work tasks at the work object.
    void abortWorkTasksFor(Object* actor, Object* workObject);
    // The actor's step, from its tick.
    void updateActor(Object* actor, int dt);

    // --- queries ---------------------------------------------------------------------------
    // The first pending task of the actor that it may start now.
    std::shared_ptr<Task> nextPendingFor(Object* actor);
    // A pending task the actor may start, or a scripted animation that
    // holds it.
    bool hasAnyTaskFor(Object* actor);
    // A pending task the actor may start that is not a treatment chain
    // reset.
    bool hasFlowBreakingPendingTaskFor(Object* actor);
    // Whether a scripted animation holds the actor; none do yet.
    virtual bool isActorInAnimation(Object* actor);
    // Takes the object out of the scripted animations' actors.
    void removeActorFromAnimations(Object* actor);
    // The first running (pending) task that satisfies the predicate; the
    // number of running and pending ones that do. An empty predicate throws
    // std::bad_function_call when a list is searched.
    std::shared_ptr<Task> findRunningTask(const Predicate& predicate) const;
    std::shared_ptr<Task> findPendingTask(const Predicate& predicate) const;
    int countTasks(const Predicate& predicate) const;
    // A work task at the object; a work task of the actor.
    static bool isWorkTaskOn(Task* task, Object* object);
    static bool isWorkTaskOfActor(Task* task, Object* actor);

    // The running tasks in order, as a copy that keeps them alive while the
    // caller walks it (a task may end or start others meanwhile).
    virtual std::vector<std::shared_ptr<Task>> getRunningTasks();
    const Kesh::KeshVector<std::shared_ptr<Task>>& runningTasks() const { return running_; }
    const Kesh::KeshVector<std::shared_ptr<Task>>& pendingTasks() const { return pending_; }

    // --- the story ---------------------------------------------------------------------
    // Whether the running story animation may be skipped now.
    virtual bool isSkippable() { return false; }
    // Skips the scripted animations one after another.
    virtual void skipAllAnimations() {}
    // Starts the scripted animation of that name with no parameters,
    // through the system's Lua method "createAnimation"; whether one was
    // made (false when the method is missing or answers nil or false).
    virtual bool createAnimation(const Kesh::utf8string& name);
    // The same, giving the animation made: null when none was made or the
    // script's answer is no animation.
    virtual Kesh::ModifierPtr startAnimation(const Kesh::utf8string& name);

private:
    bool offer(const std::shared_ptr<Task>& task, bool atFront);
    // Whether the task is in pending or running.
    bool isListed(const std::shared_ptr<Task>& task) const;
    // Takes the task out of pending and running.
    void unlist(const std::shared_ptr<Task>& task);
    // Cancels the actor's pending tasks that pass the test, then those of
    // its own list.
    void cancelActorTasks(Object* actor, const Predicate& test);

    Kesh::KeshVector<std::shared_ptr<Task>> pending_;
    Kesh::KeshVector<std::shared_ptr<Task>> running_;
};
