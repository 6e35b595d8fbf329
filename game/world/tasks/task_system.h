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
//
// Scripted animations (TasksAnimation): the system keeps them in creation
// order and steps each once in its tick (a copy of the list: animations
// made meanwhile wait for the next tick, removed ones are stepped once
// more); one that has ended or was removed is finished and dropped. Lua:
// "newAnimation"(setup, actors) (a new animation from the setup table, its
// actors the objects among the values of actors, each once),
// "getScriptedAnimation"(name) (the first of that name, else nil),
// "removeAnimation"(name) (the first of that name ends at the next tick),
// "handleTrigger"(type, data) (type "animation" and a data table with a
// string "name": its script "createAnimation"(name, data.params,
// data.root), the name first given "-" and the player's choice for the
// data's "upgradeGroup" when it has one; whether the trigger was one).
// Its script makes the animations: the system's own Lua "createAnimation"
// (self, name, params, root) answers one, normally through "newAnimation".
//
// The story skip: while the story runs, the level offers its skip when
// isSkippable; skipAllAnimations then runs the animations to their ends
// one after another, with the game's story-skip flag set.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "game/world/tasks/task.h"
#include "modifiers/modifier.h"
#include "nodes/game_node.h"
#include "script/object_factory.h"

class Object;
class TasksAnimation;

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
    // Whether an animation of the list (started or not) is exclusive or
    // lists the actor.
    virtual bool isActorInAnimation(Object* actor);
    // Takes the object's first entry out of every animation's actors.
    void removeActorFromAnimations(Object* actor);
    // The first running (pending) task that satisfies the predicate; the
    // number of running and pending ones that do. An empty predicate throws
    // std::bad_function_call when a list is searched.
    std::shared_ptr<Task> findRunningTask(const Predicate& predicate) const;
    std::shared_ptr<Task> findPendingTask(const Predicate& predicate) const;
    // The first pending task of the actor (in the pending order) that
    // satisfies the predicate, found through the index of pending tasks by
    // actor: a walk of the actor's few tasks, not of every one pending.
    Task* findPendingTaskOf(const Object* actor, const Predicate& predicate);
    int countTasks(const Predicate& predicate) const;
    // A work task at the object; a work task of the actor.
    static bool isWorkTaskOn(Task* task, Object* object);
    static bool isWorkTaskOfActor(Task* task, Object* actor);

    // The running tasks in order, as a copy that keeps them alive while the
    // caller walks it (a task may end or start others meanwhile).
    virtual std::vector<std::shared_ptr<Task>> getRunningTasks();
    const Kesh::KeshVector<std::shared_ptr<Task>>& runningTasks() const { return running_; }
    const Kesh::KeshVector<std::shared_ptr<Task>>& pendingTasks() const { return pending_; }

    // --- scripted animations -----------------------------------------------------------
    // Nothing while the current level is paused; otherwise the tasks whose
    // actor has died are cancelled (dropOrphans), and each animation of a
    // copy of the list is stepped by dt, and one that is then obsolete or
    // done is finished and leaves the list.
    void tick(int dt) override;
    // Cancels the running and pending tasks whose actor has died (without
    // the actor's callbacks): an actor steps and starts its own tasks, so
    // nothing else would, and the lists would keep them for the rest of the
    // level. A patient who walks out leaves her last call running so, each
    // time one leaves unhappy.
    void dropOrphans();
    // A new animation set up from the setup value and appended to the
    // list, with the objects among the values of the actors table (each
    // once) as its actors.
    std::shared_ptr<TasksAnimation> newAnimation(const Kesh::LuaVar& setup, const Kesh::LuaVar& actors);
    // The first animation of exactly that name, or null.
    std::shared_ptr<TasksAnimation> getScriptedAnimation(const Kesh::utf8string& name) const;
    // Marks the first animation of that name obsolete: the next tick ends
    // it and drops it.
    void removeAnimation(const Kesh::utf8string& name);
    // A trigger: false unless the type is "animation" and the data a table
    // with a string "name"; then the animation of that name (with "-" and
    // the player's choice for the data's "upgradeGroup", the empty text
    // without a profile) is asked for with the data's "params" and "root",
    // and the answer is true whether or not one was made.
    bool handleTrigger(const Kesh::utf8string& type, const Kesh::LuaVar& data);
    // The system's script "createAnimation"(self, name, params, root): the
    // animation it answers, or null (also without the method, or when it
    // fails). The list is left to the script ("newAnimation").
    std::shared_ptr<TasksAnimation> createAnimation(const Kesh::utf8string& name, const Kesh::LuaVar& params,
                                                    const Kesh::LuaVar& root);
    // Reports the end of every animation of the list now ("onAnimationFinished"
    // on the level's task system, each once); they run on.
    void endAllAnimations();
    const Kesh::KeshVector<std::shared_ptr<TasksAnimation>>& getAnimations() const { return animations_; }

    // --- the story ---------------------------------------------------------------------
    // Whether the story may be skipped now: every running task skippable
    // and an animation that is.
    virtual bool isSkippable();
    // The player's skip: with the story-skip flag set, the first animation
    // is run to its end and leaves the list, again and again (at most 999),
    // until the list is empty or the flag was cleared meanwhile; the flag is
    // then set. An animation that cannot be skipped ends it all: it stays,
    // and the flag is cleared.
    virtual void skipAllAnimations();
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

    // Keeps the index of pending tasks by actor in step with pending_.
    void indexPending(Task* task, bool atFront);
    void unindexPending(Task* task);
    // The index, rebuilt first when some task's actor has changed since.
    const std::vector<Task*>* pendingIndexOf(const Object* actor);

    Kesh::KeshVector<std::shared_ptr<TasksAnimation>> animations_;
    Kesh::KeshVector<std::shared_ptr<Task>> pending_;
    Kesh::KeshVector<std::shared_ptr<Task>> running_;
    // The pending tasks of each actor, in pending_'s order (pending_ owns
    // them). With every character asking for its next task each frame, a
    // walk of the whole pending list per character grew with the square of
    // the crowd.
    std::unordered_map<const void*, std::vector<Task*>> pendingByActor_;
    uint64_t indexedActorChanges_ = 0;
};
