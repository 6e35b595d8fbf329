/*
 * Runs a scripted scene as a modifier group over a weak list of actor objects, stepped one tick at
 * a time. step places the animation alone in a list and ticks it with a pass number of its own.
 * tickChildren holds back the start until canStart allows it, then takes each live actor's lock
 * and advances the skip timer. It then ticks the members and, once they leave time over, the
 * children; when both lists are empty it calls finish. finish cancels the started tasks that have
 * not ended and drops the locks. skipToEnd and runToEnd repeat steps with the story-skip flag set
 * by a scoped guard.
 */
#include "game/world/tasks/tasks_animation.h"

#include <climits>

#include "game/sprites/app_services.h"
#include "game/sprites/timer.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/object.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/task_system.h"
#include "modifiers/anim_tree.h"
#include "script/lua_binding.h"

using namespace Kesh;

// The timer is advanced only in tickChildren after the start, so isSkippable stays false until
// kSkipDelay ms of started play have passed.
TasksAnimation::TasksAnimation() : timer_(std::make_shared<Timer>(kSkipDelay, true)) {
    setLuaClass("TasksAnimation");
}

TasksAnimation::~TasksAnimation() = default;

// --- actors ------------------------------------------------------------------------------

bool TasksAnimation::hasActor(Object* actor) const {
    // Dead entries are skipped, so a dead reference never matches the given pointer.
    if (!actor) return false;
    for (const WeakRef<Object>& entry : actors_)
        if (entry.alive() && entry.getUnchecked() == actor) return true;
    return false;
}

void TasksAnimation::addActor(Object* actor) {
    // Duplicates are kept out by hasActor, so each live object is listed at most once.
    if (actor && !hasActor(actor)) actors_.pushBack(WeakRef<Object>(actor));
}

void TasksAnimation::removeActor(Object* actor) {
    // Only the first live match goes, and the loop returns at once after the erase; dead entries
    // stay in actors_ and are filtered out by getActors.
    for (int i = 0; i < actors_.size(); ++i) {
        if (actors_[i].alive() && actors_[i].getUnchecked() == actor) {
            actors_.erase(i);
            return;
        }
    }
}

std::vector<Object*> TasksAnimation::getActors() const {
    // Built fresh on each call, keeping the order in which the actors were added.
    std::vector<Object*> live;
    for (const WeakRef<Object>& entry : actors_)
        if (entry.alive()) live.push_back(entry.getUnchecked());
    return live;
}

// --- the gates ------------------------------------------------------------------------------

bool TasksAnimation::canStart() const {
    // An exclusive animation waits on the whole level: no current level or no task system counts
    // as free.
    if (exclusive_) {
        BaseLevel* level = BaseLevel::getCurrent();
        TaskSystem* system = level ? level->getTaskSystem() : nullptr;
        return !system || system->runningTasks().empty();
    }
    // Any unexpired entry in any live actor's task list blocks the start; for example, two actors
    // where one still has one live task give false.
    for (Object* actor : getActors())
        for (const std::weak_ptr<Task>& entry : actor->getTasks())
            if (!entry.expired()) return false;
    return true;
}

bool TasksAnimation::isSkippable() const {
    if (!animSkippable_ || !timer_->expired()) return false;
    // Only members that are Tasks are asked; other modifier kinds and the children never block a
    // skip.
    for (const ModifierPtr& member : members_)
        if (auto* task = dynamic_cast<Task*>(member.get()); task && !task->isSkippable()) return false;
    return true;
}

// --- the frame ------------------------------------------------------------------------------

namespace {

// Passes of their own, apart from the animation tree's: a modifier is
// stamped with its root's pass (below 1) when it is attached, so these
// never pass one over.
int nextAnimationPass() {
    static int pass = 0;
    // Wraps to 1 rather than overflowing, so after the first call the result is always between 1
    // and INT_MAX; INT_MAX is followed by 1.
    pass = pass < INT_MAX ? pass + 1 : 1;
    return pass;
}

}  // namespace

void TasksAnimation::step(int dt) {
    const ModifierPtr self = this->self();
    // Without an owning pointer there is nothing to put in the list, so the step is dropped; self
    // also keeps the animation alive through the tick.
    if (!self) return;
    ModifierList one;
    one.pushBack(self);
    tickList(one, dt, nextAnimationPass());
}

int TasksAnimation::tickChildren(int dt, int pass) {
    // A finished animation uses none of the time and hands all of dt back.
    if (getStatus() & kDone) return dt;
    if (!started_) {
        // A removed animation that never began has no one to take over.
        if (isObsolete() || !canStart()) return dt;
        // Actors that died before the start get no lock, and actors added later are never locked.
        for (Object* actor : getActors()) locks_.push_back(actor->lock());
        // started_ is set before the callback, so a tick reached from the script does not run the
        // start a second time.
        started_ = true;
        raiseOnTaskSystem("onAnimationStarted");
    }
    // The timer takes the full dt, even a tick where the members use only part of it.
    timer_->update(dt);
    int left = dt;
    // An obsolete animation no longer ticks its members; tickList gives the time left over, or a
    // negative value while something still runs.
    if (!isObsolete() && !members_.empty()) left = tickList(members_, dt, pass);
    // Children run only once the members have left time over, and they get just that remainder: dt
    // 16 with members ending after 10 gives the children 6.
    if (left >= 0 && !children_.empty()) {
        int& depth = nestingDepth();
        // At kMaxNesting the children are not ticked on this call, and left stays what the members
        // returned.
        if (depth < kMaxNesting) {
            ++depth;
            left = tickList(children_, left, pass);
            --depth;
        }
    }
    AnimTree::purgeModifiers(this);
    // The emptiness test sees the lists as AnimTree::purgeModifiers leaves them.
    if (members_.empty() && children_.empty() && !(getStatus() & kDone)) {
        finish();
        // finishReported_ may already have been set through setFinishReported, and then finish
        // runs with no callback.
        if (!finishReported_) {
            finishReported_ = true;
            raiseOnTaskSystem("onAnimationFinished");
        }
    }
    return left;
}

bool TasksAnimation::isDone() const { return (getStatus() & kDone) != 0; }

void TasksAnimation::collectUnfinishedTasks(const ModifierList& list, std::vector<std::shared_ptr<Task>>& out) const {
    // Searches members of groups and children of every modifier, so tasks at any depth are found,
    // each parent before the tasks nested under it.
    for (const ModifierPtr& modifier : list) {
        if (auto* task = dynamic_cast<Task*>(modifier.get());
            task && (task->getStatus() & kStarted) && !task->hasEnded())
            out.push_back(std::static_pointer_cast<Task>(modifier));
        if (auto* group = dynamic_cast<ModifierGroup*>(modifier.get())) collectUnfinishedTasks(group->getMembers(), out);
        collectUnfinishedTasks(modifier->getChildren(), out);
    }
}

void TasksAnimation::finish() {
    if (getStatus() & kDone) return;
    // The done flag is set first, so a finish reached again during the cancellations returns at
    // once.
    setStatus(kDone);
    const std::shared_ptr<Modifier> hold = self();
    // Stopped before their end (the animation was removed), its running
    // tasks would hold their actors' task lists for good.
    std::vector<std::shared_ptr<Task>> open;
    // The tasks are all collected before any is cancelled, so the walk over the lists is over
    // before a cancellation runs other code.
    collectUnfinishedTasks(members_, open);
    collectUnfinishedTasks(children_, open);
    for (const std::shared_ptr<Task>& task : open)
        if (TaskSystem* system = task->getTaskSystem()) system->cancelTaskInternal(task, task->getActor());
    // Clearing the handles is what lets the actors go.
    locks_.clear();
}

void TasksAnimation::raiseOnTaskSystem(const char* callback) {
    BaseLevel* level = BaseLevel::getCurrent();
    TaskSystem* system = level ? level->getTaskSystem() : nullptr;
    // Without a task system or either Lua table, nothing is raised and nothing fails.
    if (!system || !system->getLuaTable().isTable() || !getLuaTable().isTable()) return;
    const std::shared_ptr<Modifier> hold = self();
    const SmartPtr<TaskSystem> keep(system);
    // hold and keep keep the animation and the task system alive while the script runs; the named
    // member is called with this animation's table only if it is callable.
    system->luaMember(callback).callMethodIfCallable(getLuaTable());
}

// --- skipping ----------------------------------------------------------------------------------

namespace {

// Sets the story-skip flag for as long as it lives, then puts the earlier
// value back.
class StorySkipScope {
public:
    // app_ is declared before previous_, so it is set before previous_'s initialiser reads it;
    // with no app services, previous_ is false and the destructor does nothing.
    StorySkipScope() : app_(AppServices::current()), previous_(app_ && app_->setSkipping(true)) {}
    ~StorySkipScope() {
        if (app_) app_->setSkipping(previous_);
    }
    // Copying is deleted so the flag is put back exactly once.
    StorySkipScope(const StorySkipScope&) = delete;
    StorySkipScope& operator=(const StorySkipScope&) = delete;

private:
    AppServices* app_;
    bool previous_;
};

}  // namespace

bool TasksAnimation::skipToEnd(TasksAnimation& animation) {
    const std::shared_ptr<Modifier> hold = animation.self();
    const StorySkipScope skipping;
    // Skippability is checked before every step; on step kMaxSkipSteps the result is false
    // whatever that step did, so only steps 1 to kMaxSkipSteps-1 can return true.
    for (int steps = 1; steps <= kMaxSkipSteps; ++steps) {
        if (!animation.isSkippable()) return false;
        animation.step(kSkipStep);
        if (steps == kMaxSkipSteps) return false;
        if (animation.isObsolete() || animation.isDone()) {
            // An obsolete animation also counts as ended; finish still runs the cancellations and
            // drops the locks, and does nothing if the step already finished it.
            animation.finish();
            return true;
        }
    }
    return false;
}

bool TasksAnimation::runToEnd(ModifierGroup& animation) {
    const std::shared_ptr<Modifier> hold = animation.self();
    const StorySkipScope skipping;
    // A TasksAnimation goes through step, with its start gate and its own pass; any other group
    // has tickChildren called on it directly, and it has ended when time is left over.
    auto* scripted = dynamic_cast<TasksAnimation*>(&animation);
    // There is no skippable check here; for example, a TasksAnimation whose actors stay busy never
    // starts, uses all kMaxSkipSteps steps and returns false.
    for (int steps = 0; steps < kMaxSkipSteps; ++steps) {
        bool ended = false;
        if (scripted) {
            scripted->step(kSkipStep);
            ended = scripted->isDone();
        } else {
            ended = animation.tickChildren(kSkipStep, nextAnimationPass()) >= 0;
        }
        if (animation.isObsolete() || ended) {
            animation.finish();
            return true;
        }
    }
    return false;
}

// --- script side ---------------------------------------------------------------------------------

LuaVar TasksAnimation::getActorsForLua() const {
    // Each call makes a new Lua array, in the same order as getActors.
    LuaVar list = getLuaTable().newTable();
    for (Object* actor : getActors()) list.append(actor->getLuaTable());
    return list;
}

void TasksAnimation::registerLuaClass(LuaState* state) {
    // If registration gives no class table, no fields are bound.
    const LuaVar cls = registerDerivedLuaClass<ModifierGroup>(state, "TasksAnimation", "ModifierGroup");
    if (!cls.isTable()) return;
    LuaClassBinder<TasksAnimation>(state, cls)
        .setter("exclusive", &TasksAnimation::setExclusive)
        .setter("animSkippable", &TasksAnimation::setAnimSkippable)
        .setter("allowAutoSkip", &TasksAnimation::setAllowAutoSkip)
        .method("getActors", &TasksAnimation::getActorsForLua);
}
