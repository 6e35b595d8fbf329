#pragma once
// TaskSystem: the level's task scheduler, a node named "TASKSYSTEM" that the
// level ticks. It keeps the running tasks in start order; the level walks a
// copy of them to offer clicks and to ask for the object under the cursor.
//
// Lua class "TaskSystem" on "GameNode", created by that name through the
// game's class registry.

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

    TaskSystem();
    static void registerLuaClass(Kesh::LuaState* state);

    // The task's own start: accepted, it joins the running list; refused,
    // it is marked obsolete. Whether it started.
    bool startTask(const std::shared_ptr<Task>& task);
    // The task's own finish; it is marked obsolete and leaves the list.
    void finishTask(const std::shared_ptr<Task>& task);

    // Appends the task to the pending tasks; false for null and when its
    // actor does not accept it.
    bool addTask(const std::shared_ptr<Task>& task);
    // The task's end by cancellation: out of the actor's list and the
    // system's lists, obsolete.
    void cancelTaskInternal(const std::shared_ptr<Task>& task, Object* actor);
    // The actor's step, from its tick.
    void updateActor(Object* actor, int dt);
    // Whether a scripted animation holds the actor; none do yet.
    virtual bool isActorInAnimation(Object* actor);
    // Takes the object out of the scripted animations' actors.
    void removeActorFromAnimations(Object* actor);
    // The first running (pending) task that satisfies the predicate; the
    // number of running and pending ones that do.
    std::shared_ptr<Task> findRunningTask(const Predicate& predicate) const;
    std::shared_ptr<Task> findPendingTask(const Predicate& predicate) const;
    int countTasks(const Predicate& predicate) const;
    // A work task at the object.
    static bool isWorkTaskOn(Task* task, Object* object);
    const Kesh::KeshVector<std::shared_ptr<Task>>& pendingTasks() const { return pending_; }

    // The running tasks in order, as a copy that keeps them alive while the
    // caller walks it (a task may end or start others meanwhile).
    virtual std::vector<std::shared_ptr<Task>> getRunningTasks();
    const Kesh::KeshVector<std::shared_ptr<Task>>& runningTasks() const { return running_; }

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
    Kesh::KeshVector<std::shared_ptr<Task>> pending_;
    Kesh::KeshVector<std::shared_ptr<Task>> running_;
};
