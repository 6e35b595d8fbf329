/*
 * Implements the task scheduler: pending_ holds offered tasks in order, and pendingByActor_
 * indexes them by actor so that each actor's search stays short. That index is rebuilt whenever
 * Task::actorChanges() has moved on since it was built. updateActor drives each actor: it steps
 * the first live task in the actor's own list, then moves pending tasks into running_ through
 * startTask, starting a walk first when the work target lies elsewhere. finishTask and
 * cancelTaskInternal set the task ended before raising any callback, so a nested finish or cancel
 * of the same task returns at once. tick cancels orphaned tasks and steps a copy of the scripted
 * animation list.
 */
#include "game/world/tasks/task_system.h"

#include <algorithm>
#include <iterator>

#include "game/sprites/app_services.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/objects/object.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/world/tasks/tasks_animation.h"
#include "game/world/tasks/walk_to_task.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// Raises a task callback on a table's owner (the actor or the system);
// nil when the owner has none or it fails.
LuaVar raiseTaskCallback(const LuaObject* owner, const char* name, const Task& task) {
    // The owner's Lua table must be a real table before its member is looked up; the task is
    // passed to the callback as its own Lua table.
    if (!owner || !owner->getLuaTable().isTable()) return LuaVar();
    return owner->luaMember(name).callMethodIfCallable(task.getLuaTable());
}

// Where the actor stands in the room (the level's game layer), where work
// targets lie: a character seated in a station as its child stands at its
// position in the station's space.
PointF positionInRoom(Object* actor) {
    BaseLevel* level = BaseLevel::getCurrent();
    GameNode* room = level ? level->getGameLayer() : nullptr;
    GameNode* parent = actor->getParent();
    // The raw position is kept when there is no level or room, the actor has no parent, sits
    // directly in the room, or hangs outside the room's subtree; only an actor nested inside the
    // room is converted.
    if (!room || !parent || parent == room || !parent->isInSubtreeOf(room)) return actor->getPosition();
    return GameNode::convertPoint(actor->getPosition(), parent, room);
}

bool isSkippingStory() {
    // Without the app services there is no skip, so this answers false.
    const AppServices* app = AppServices::current();
    return app && app->isSkipping();
}

}  // namespace

TaskSystem::TaskSystem() {
    setName("TASKSYSTEM");
    setLuaClass("TaskSystem");
}

TaskSystem::~TaskSystem() = default;

// --- offering ------------------------------------------------------------------------------------

bool TaskSystem::isListed(const std::shared_ptr<Task>& task) const {
    return pending_.contains(task) || running_.contains(task);
}

void TaskSystem::unlist(const std::shared_ptr<Task>& task) {
    // Only a pending task has an index entry, so the index is touched only when the task was in
    // pending_; pending_ is cleared first, so a later rebuild cannot bring the task back.
    if (pending_.contains(task)) {
        pending_.remove(task);
        unindexPending(task.get());
    }
    running_.remove(task);
}

void TaskSystem::indexPending(Task* task, bool atFront) {
    // A stale index is left alone because pendingIndexOf rebuilds it from pending_ wholesale. For
    // example, with the index built at count 5 and the count now 6, this insert is skipped and the
    // task is picked up by the rebuild.
    if (indexedActorChanges_ != Task::actorChanges()) return;  // rebuilt at the next query
    // The key is read after setPendingIndex records the actor, and unindexPending reads it before
    // clearing it, so both sides use the same key.
    task->setPendingIndex(true, task->getActor());
    std::vector<Task*>& tasks = pendingByActor_[task->pendingKey()];
    tasks.insert(atFront ? tasks.begin() : tasks.end(), task);
}

void TaskSystem::unindexPending(Task* task) {
    const void* key = task->pendingKey();
    task->setPendingIndex(false, nullptr);
    // The index is stale, so there is no entry to erase; the rebuild will leave this task out.
    if (indexedActorChanges_ != Task::actorChanges()) return;
    const auto found = pendingByActor_.find(key);
    if (found == pendingByActor_.end()) return;
    std::vector<Task*>& tasks = found->second;
    tasks.erase(std::find(tasks.begin(), tasks.end(), task));
    // Gone actors leave no keys behind.
    if (tasks.empty()) pendingByActor_.erase(found);
}

const std::vector<Task*>* TaskSystem::pendingIndexOf(const Object* actor) {
    // The rebuild records the current count first, so the indexPending calls below see an
    // up-to-date index and append. Each actor's vector then follows pending_'s order.
    if (indexedActorChanges_ != Task::actorChanges()) {
        pendingByActor_.clear();
        indexedActorChanges_ = Task::actorChanges();
        for (const std::shared_ptr<Task>& task : pending_) indexPending(task.get(), false);
    }
    const auto found = pendingByActor_.find(actor);
    // An actor with no pending task has no key, so the answer is null.
    return found == pendingByActor_.end() ? nullptr : &found->second;
}

Task* TaskSystem::findPendingTaskOf(const Object* actor, const Predicate& predicate) {
    if (!actor) return nullptr;
    const std::vector<Task*>* tasks = pendingIndexOf(actor);
    // By index: a predicate that offers or ends tasks leaves the walk sound.
    for (size_t i = 0; tasks && i < tasks->size(); ++i) {
        Task* task = (*tasks)[i];
        // A task whose actor is gone (or another object now at its address)
        // stays under the old key until it leaves.
        if (task->getActor() == actor && predicate(task)) return task;
        // The index is fetched again after each predicate call, because the predicate may add or
        // drop tasks or cause a rebuild. A null answer ends the loop.
        tasks = pendingIndexOf(actor);
    }
    return nullptr;
}

bool TaskSystem::offer(const std::shared_ptr<Task>& task, bool atFront) {
    // A task already in either list cannot be offered twice.
    if (!task || task->hasEnded() || task->isDone() || isListed(task)) return false;
    // The actor may veto the offer; a task without an actor skips this check.
    if (Object* actor = task->getActor(); actor && !actor->acceptsTask(*task)) return false;
    // Asked again: the actor's answer may have run scripts that listed it.
    if (isListed(task)) return false;
    // The front insert is mirrored in indexPending's atFront, so each actor's indexed order
    // matches pending_.
    if (atFront)
        pending_.insert(0, task);
    else
        pending_.pushBack(task);
    indexPending(task.get(), atFront);
    return true;
}

bool TaskSystem::addTask(const std::shared_ptr<Task>& task) { return offer(task, false); }

bool TaskSystem::addTaskAtFront(const std::shared_ptr<Task>& task) { return offer(task, true); }

// --- the protocol -----------------------------------------------------------------------------------

bool TaskSystem::startTask(const std::shared_ptr<Task>& task, Object* actor) {
    if (!task) return false;
    // All three held until the start is over, whatever the callbacks do.
    const SmartPtr<TaskSystem> hold(this);
    const std::shared_ptr<Task> keep = task;
    const SmartPtr<Object> keepActor(actor);
    // An ended task is only taken out of the lists, with no callbacks raised.
    if (keep->hasEnded()) {
        unlist(keep);
        return false;
    }
    // The actor is set before it is appended and before any callback, so every callback already
    // sees it.
    keep->setActor(actor);
    if (actor) {
        actor->appendTask(keep);
        raiseTaskCallback(actor, "onTaskAssigned", *keep);
    }
    bool started = false;
    // Each step checks hasEnded again, because any callback may cancel the task. A true answer
    // from the system's "onTaskStart" skips the task's onStart entirely, and onStart returning
    // false also refuses the start.
    if (!keep->hasEnded() && !raiseTaskCallback(this, "onTaskStart", *keep).isTrue() && !keep->hasEnded() &&
        keep->onStart() && !keep->hasEnded()) {
        if (actor) raiseTaskCallback(actor, "onTaskStart", *keep);
        // A callback may have ended it meanwhile; then it is not listed.
        if (!keep->hasEnded()) {
            // The task leaves pending (and running, if present) before it is appended, so it is
            // listed in running_ once.
            unlist(keep);
            running_.pushBack(keep);
            started = true;
        }
    }
    // A refused start is cancelled with the usual callbacks; a task that a callback already ended
    // is only unlisted by cancelTaskInternal.
    if (!started) cancelTaskInternal(keep, actor);
    // The skip flag is replaced only while a skip is already on, so a non-skippable task turns it
    // off.
    if (AppServices* app = AppServices::current(); app && app->isSkipping()) app->setSkipping(keep->isSkippable());
    return started;
}

bool TaskSystem::stepTask(Task& task, Object* actor, int dt) {
    // The task keeps itself alive through its own shared pointer, since its callbacks may drop
    // every other owner.
    const std::shared_ptr<Task> keep = task.sharedFromThisAs<Task>();
    const SmartPtr<Object> keepActor(actor);
    bool ended = actor && actor->onTaskUpdate(task, dt);
    // The task's onUpdate runs even when the actor's update already ended it, because the call is
    // placed before the ||.
    ended = task.onUpdate(dt) || ended;
    if (task.isScripted() && isSkippingStory()) ended = task.skip() || ended;
    return ended;
}

void TaskSystem::finishTask(const std::shared_ptr<Task>& task, Object* actor) {
    // A task that has already ended is not finished again; setting it ended first makes any nested
    // finish or cancel return.
    if (!task || task->hasEnded()) return;
    const SmartPtr<TaskSystem> hold(this);
    const std::shared_ptr<Task> keep = task;
    const SmartPtr<Object> keepActor(actor);
    keep->setEnded();
    if (actor) raiseTaskCallback(actor, "onTaskFinishing", *keep);
    raiseTaskCallback(this, "onTaskFinish", *keep);
    // The finish order is: actor's "onTaskFinishing", the system's "onTaskFinish", the task's
    // onFinish, then the actor's "onTaskFinished" and removal from the actor's list.
    keep->onFinish();
    if (actor) {
        raiseTaskCallback(actor, "onTaskFinished", *keep);
        actor->removeTask(keep.get());
    }
    keep->setObsolete(true);
    keep->markDone();
    // Only running_ is touched here; a finished task is expected to have left pending when it
    // started.
    running_.remove(keep);
}

void TaskSystem::cancelTaskInternal(const std::shared_ptr<Task>& task, Object* actor) {
    if (!task) return;
    const std::shared_ptr<Task> keep = task;
    // An ended task is only unlisted: a second cancel, or a cancel during a finish, raises
    // nothing.
    if (keep->hasEnded()) {
        unlist(keep);
        return;
    }
    const SmartPtr<TaskSystem> hold(this);
    const SmartPtr<Object> keepActor(actor);
    keep->setEnded();
    // Cancel runs the task's own onCancel before the callbacks, which is the reverse of finish.
    keep->onCancel();
    if (actor) raiseTaskCallback(actor, "onTaskCancel", *keep);
    raiseTaskCallback(this, "onTaskCancel", *keep);
    if (actor) actor->removeTask(keep.get());
    keep->setObsolete(true);
    keep->markDone();
    unlist(keep);
}

void TaskSystem::cancelActorTasks(Object* actor, const Predicate& test) {
    if (!actor) return;
    const SmartPtr<TaskSystem> hold(this);
    const SmartPtr<Object> keepActor(actor);
    // Both passes take the tasks present when they begin.
    const std::vector<std::shared_ptr<Task>> pending(pending_.begin(), pending_.end());
    for (const std::shared_ptr<Task>& task : pending)
        if (task->getActor() == actor && test(task.get())) cancelTaskInternal(task, actor);
    std::vector<std::shared_ptr<Task>> own;
    for (const std::weak_ptr<Task>& entry : actor->getTasks())
        if (std::shared_ptr<Task> task = entry.lock()) own.push_back(task);
    for (const std::shared_ptr<Task>& task : own)
        if (test(task.get())) cancelTaskInternal(task, actor);
}

void TaskSystem::cancelTasksFor(Object* actor, bool onlyWalks) {
    // With onlyWalks false, the test passes every task.
    cancelActorTasks(actor, [onlyWalks](Task* task) { return !onlyWalks || dynamic_cast<WalkToTask*>(task); });
}

void TaskSystem::abortWorkTasksFor(Object* actor, Object* workObject) {
    cancelActorTasks(actor, [workObject](Task* task) { return isWorkTaskOn(task, workObject); });
}

void TaskSystem::updateActor(Object* actor, int dt) {
    if (!actor) return;
    const SmartPtr<TaskSystem> hold(this);
    const SmartPtr<Object> keepActor(actor);
    BaseLevel* level = BaseLevel::getCurrent();
    const bool always = level && level->getAlwaysExecuteActorTasks();
    // Whether the actor is in an animation is read before the current task is stepped.
    const bool inAnimation = isActorInAnimation(actor);

    std::shared_ptr<Task> current;
    // The first live entry of the actor's list is its current task.
    for (const std::weak_ptr<Task>& entry : actor->getTasks())
        if ((current = entry.lock())) break;
    if (current) {
        // A scripted task is not stepped here, and the actor starts nothing new while it holds
        // one.
        if (current->isScripted()) return;
        if (stepTask(*current, actor, dt)) {
            finishTask(current, actor);
            // Returning here means the next task starts no earlier than the next frame.
            return;
        }
    }
    // An actor held by an animation starts nothing unless the level always runs actor tasks.
    if (inAnimation && !always) return;

    for (int attempt = 0; attempt < kMaxStartAttempts; ++attempt) {
        actor->removeTask(nullptr);
        // The loop stops once the actor refuses tasks or has one in its list, for example a walk
        // that has just started.
        if (!actor->isAcceptingTasks() || !actor->getTasks().empty()) return;
        const std::shared_ptr<Task> next = nextPendingFor(actor);
        if (!next) return;
        const Target target = next->getWorkTarget();
        const bool placed = target.getKind() == TargetKind::point ||
                            (target.getKind() != TargetKind::none && target.hasObject());
        // A walk is made only when the positions differ. An actor at (10, 5) with a target at (10,
        // 5) starts the task at once.
        if (placed && positionInRoom(actor) != target.getPosition()) {
            const auto walk = std::make_shared<WalkToTask>(target, true, 4);
            walk->setTaskSystem(this);
            // When the walk starts, the actor's list is no longer empty, so the next pass returns
            // and the task stays pending until the walk ends. When the walk is refused, the task
            // starts directly.
            if (startTask(walk, actor)) continue;
        }
        // Started or not, it leaves pending.
        startTask(next, actor);
    }
}

// --- queries ------------------------------------------------------------------------------------------

std::shared_ptr<Task> TaskSystem::nextPendingFor(Object* actor) {
    // The search goes through the per-actor index, taking the first task the actor can take now.
    Task* next = findPendingTaskOf(actor, [actor](Task* task) { return actor->canTakeTask(*task); });
    return next ? next->sharedFromThisAs<Task>() : nullptr;
}

bool TaskSystem::hasAnyTaskFor(Object* actor) { return nextPendingFor(actor) || isActorInAnimation(actor); }

bool TaskSystem::hasFlowBreakingPendingTaskFor(Object* actor) {
    return findPendingTaskOf(actor, [actor](Task* task) {
        // Reset-treatment-chain tasks are ignored here; any other task the actor can take counts.
        return !dynamic_cast<ResetTreatmentChainTask*>(task) && actor->canTakeTask(*task);
    });
}

bool TaskSystem::isActorInAnimation(Object* actor) {
    for (const std::shared_ptr<TasksAnimation>& animation : animations_)
        if (animation->isExclusive() || animation->hasActor(actor)) return true;
    return false;
}

void TaskSystem::removeActorFromAnimations(Object* actor) {
    for (const std::shared_ptr<TasksAnimation>& animation : animations_) animation->removeActor(actor);
}

namespace {

std::shared_ptr<Task> findTaskIn(const KeshVector<std::shared_ptr<Task>>& list, const TaskSystem::Predicate& test) {
    // A linear walk that returns the first match in list order.
    for (const std::shared_ptr<Task>& task : list)
        if (test(task.get())) return task;
    return nullptr;
}

}  // namespace

std::shared_ptr<Task> TaskSystem::findRunningTask(const Predicate& predicate) const {
    return findTaskIn(running_, predicate);
}

std::shared_ptr<Task> TaskSystem::findPendingTask(const Predicate& predicate) const {
    return findTaskIn(pending_, predicate);
}

int TaskSystem::countTasks(const Predicate& predicate) const {
    int count = 0;
    // Running tasks are counted first, then pending ones; a predicate must accept a task from
    // either list.
    for (const std::shared_ptr<Task>& task : running_) count += predicate(task.get()) ? 1 : 0;
    for (const std::shared_ptr<Task>& task : pending_) count += predicate(task.get()) ? 1 : 0;
    return count;
}

bool TaskSystem::isWorkTaskOn(Task* task, Object* object) {
    // dynamic_cast of a null task yields null, so a null task answers false.
    auto* work = dynamic_cast<WorkTask*>(task);
    return work && work->getWorkObject() == object;
}

bool TaskSystem::isWorkTaskOfActor(Task* task, Object* actor) {
    return task && task->getActor() == actor && dynamic_cast<WorkTask*>(task);
}

std::vector<std::shared_ptr<Task>> TaskSystem::getRunningTasks() {
    // The shared pointers are copied, keeping the tasks alive while the caller walks them.
    return std::vector<std::shared_ptr<Task>>(running_.begin(), running_.end());
}

// --- tasks whose actor has gone ------------------------------------------------------------------

void TaskSystem::dropOrphans() {
    auto orphaned = [](const std::shared_ptr<Task>& task) { return task->hasLostActor(); };
    // When no task is orphaned, nothing is allocated or changed.
    if (std::none_of(running_.begin(), running_.end(), orphaned) &&
        std::none_of(pending_.begin(), pending_.end(), orphaned))
        return;
    std::vector<std::shared_ptr<Task>> gone;
    std::copy_if(running_.begin(), running_.end(), std::back_inserter(gone), orphaned);
    std::copy_if(pending_.begin(), pending_.end(), std::back_inserter(gone), orphaned);
    // A null actor means no actor callbacks are raised. The tasks are gathered before cancelling
    // because cancelling edits both lists.
    for (const std::shared_ptr<Task>& task : gone) cancelTaskInternal(task, nullptr);
}

// --- scripted animations ---------------------------------------------------------------------

void TaskSystem::tick(int dt) {
    // A suspended level skips everything, orphan cleanup included.
    if (BaseLevel* level = BaseLevel::getCurrent(); level && level->isSuspended()) return;
    const SmartPtr<TaskSystem> hold(this);
    dropOrphans();
    const KeshVector<std::shared_ptr<TasksAnimation>> animations(animations_);
    for (const std::shared_ptr<TasksAnimation>& animation : animations) {
        animation->step(dt);
        // Obsolete covers animations marked by removeAnimation; each is finished before it is
        // removed.
        if (animation->isObsolete() || animation->isDone()) {
            animation->finish();
            animations_.remove(animation);
        }
    }
}

std::shared_ptr<TasksAnimation> TaskSystem::newAnimation(const LuaVar& setup, const LuaVar& actors) {
    auto animation = std::make_shared<TasksAnimation>();
    animation->setup(setup);
    // The animation joins the list before its actors are added.
    animations_.pushBack(animation);
    if (actors.isTable())
        for (auto it = actors.begin(); !it.atEnd(); ++it) animation->addActor(dynamic_cast<Object*>(it.value.toCppObject()));
    return animation;
}

std::shared_ptr<TasksAnimation> TaskSystem::getScriptedAnimation(const utf8string& name) const {
    for (const std::shared_ptr<TasksAnimation>& animation : animations_)
        if (animation->getName() == name) return animation;
    return nullptr;
}

void TaskSystem::removeAnimation(const utf8string& name) {
    // The animation is only marked obsolete; the next tick finishes it and drops it.
    if (const std::shared_ptr<TasksAnimation> animation = getScriptedAnimation(name)) animation->setObsolete(true);
}

bool TaskSystem::handleTrigger(const utf8string& type, const LuaVar& data) {
    if (type != "animation" || !data.isTable()) return false;
    const LuaVar nameValue = data.get("name");
    if (!nameValue.isString()) return false;
    utf8string name = nameValue.toString();
    if (const LuaVar group = data.get("upgradeGroup"); group.isString()) {
        LevelProfile* profile = LevelProfile::current();
        // Given name "intro" and a selection "gold" for the group, the request is "intro-gold";
        // without a profile it becomes "intro-".
        name = name + "-" + (profile ? profile->getUpgradeSelection(group.toString()) : utf8string());
    }
    // The script's answer is ignored: a valid trigger answers true.
    createAnimation(name, data.get("params"), data.get("root"));
    return true;
}

std::shared_ptr<TasksAnimation> TaskSystem::createAnimation(const utf8string& name, const LuaVar& params,
                                                            const LuaVar& root) {
    LuaState* state = getLuaTable().getState();
    if (!state) return nullptr;
    const SmartPtr<TaskSystem> hold(this);
    // Empty params or root reach the script as nil.
    const LuaVar nil = LuaVar::none(state).nilValue();
    const LuaVar made = luaMember("createAnimation")
                            .callMethodIfCallableWith({LuaVar(state, name), params.isEmpty() ? nil : params,
                                                       root.isEmpty() ? nil : root});
    TasksAnimation* animation = nullptr;
    // An answer that carries no animation object gives null.
    if (!made.getCppObject(animation) || !animation) return nullptr;
    return std::static_pointer_cast<TasksAnimation>(animation->self());
}

void TaskSystem::endAllAnimations() {
    const KeshVector<std::shared_ptr<TasksAnimation>> animations(animations_);
    for (const std::shared_ptr<TasksAnimation>& animation : animations) {
        // Each animation is marked as reported before its event is raised; none is removed from
        // the list.
        animation->setFinishReported(true);
        animation->raiseOnTaskSystem("onAnimationFinished");
    }
}

// --- the story ------------------------------------------------------------------------------------

bool TaskSystem::isSkippable() {
    // A single non-skippable running task blocks the skip, even when an animation is skippable.
    for (const std::shared_ptr<Task>& task : running_)
        if (!task->isSkippable()) return false;
    for (const std::shared_ptr<TasksAnimation>& animation : animations_)
        if (animation->isSkippable()) return true;
    return false;
}

void TaskSystem::skipAllAnimations() {
    AppServices* app = AppServices::current();
    const SmartPtr<TaskSystem> hold(this);
    if (app) app->setSkipping(true);
    // At most 999 animations are skipped in one call.
    for (int skipped = 0; skipped < 999 && !animations_.empty(); ++skipped) {
        const std::shared_ptr<TasksAnimation> first = animations_[0];
        // A failed skip leaves the animation at the front of the list and clears the flag.
        if (!TasksAnimation::skipToEnd(*first)) {
            if (app) app->setSkipping(false);
            return;
        }
        animations_.remove(first);
        // Cleared meanwhile means a callback stopped the skip; the loop ends and the flag is set
        // again below.
        if (!app || !app->isSkipping()) break;
    }
    if (app) app->setSkipping(true);
}

ModifierPtr TaskSystem::startAnimation(const utf8string& name) {
    LuaState* state = getLuaTable().getState();
    if (!state) return nullptr;
    const LuaVar made = luaMember("createAnimation").callMethodIfCallable(LuaVar(state, name));
    Modifier* animation = nullptr;
    // A nil answer, or one without a modifier, gives null.
    if (!made.getCppObject(animation) || !animation) return nullptr;
    return std::dynamic_pointer_cast<Modifier>(animation->sharedFromThis());
}

bool TaskSystem::createAnimation(const utf8string& name) {
    LuaState* state = getLuaTable().getState();
    if (!state) return false;
    // The answer counts only when the script returns a true value.
    return luaMember("createAnimation").callMethodIfCallable(LuaVar(state, name)).isTrue();
}

// --- script side ------------------------------------------------------------------------------------

namespace {

// The task a script value makes (as the modifier factory does), or empty.
std::shared_ptr<Task> taskFromLua(const LuaVar& value) {
    return std::dynamic_pointer_cast<Task>(Modifier::createFromLua(value));
}

LuaVar taskTableOrNil(const std::shared_ptr<Task>& task, bool taken, LuaState* state) {
    // A task that was not taken is given back to Lua as nil.
    return taken ? task->getLuaTable() : LuaVar::none(state).nilValue();
}

}  // namespace

void TaskSystem::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<GameNode>(state, "TaskSystem", "GameNode");
    // Nothing is bound when registering the class gave no table.
    if (!cls.isTable()) return;
    LuaClassBinder<TaskSystem>(state, cls)
        .method("addTask", std::function([state](TaskSystem* s, LuaVar value) {
                    const std::shared_ptr<Task> task = taskFromLua(value);
                    // A value that makes no task yields a null task, which addTask refuses, so Lua
                    // gets nil.
                    return taskTableOrNil(task, s && s->addTask(task), state);
                }))
        .method("addTaskAtFront", std::function([state](TaskSystem* s, LuaVar value) {
                    const std::shared_ptr<Task> task = taskFromLua(value);
                    return taskTableOrNil(task, s && s->addTaskAtFront(task), state);
                }))
        .method("cancelTask", std::function([](TaskSystem* s, Task* task) {
                    // The task is cancelled with its current actor, so that actor's callbacks are
                    // raised.
                    if (s && task) s->cancelTaskInternal(task->sharedFromThisAs<Task>(), task->getActor());
                }))
        .method("cancelAllTasksFor", std::function([](TaskSystem* s, Object* actor) {
                    if (s) s->cancelTasksFor(actor, false);
                }))
        .method("abortWorkTasksFor", std::function([](TaskSystem* s, Object* actor, Object* workObject) {
                    if (s) s->abortWorkTasksFor(actor, workObject);
                }))
        .method("hasAnyTaskFor", std::function([](TaskSystem* s, Object* actor) { return s && s->hasAnyTaskFor(actor); }))
        .method("hasFlowBreakingPendingTaskFor", std::function([](TaskSystem* s, Object* actor) {
                    return s && s->hasFlowBreakingPendingTaskFor(actor);
                }))
        .method("newAnimation", std::function([](TaskSystem* s, LuaVar setup, LuaVar actors) -> LuaObject* {
                    return s ? s->newAnimation(setup, actors).get() : nullptr;
                }))
        .method("getScriptedAnimation", std::function([](TaskSystem* s, utf8string name) -> LuaObject* {
                    return s ? s->getScriptedAnimation(name).get() : nullptr;
                }))
        .method("removeAnimation", std::function([](TaskSystem* s, utf8string name) {
                    if (s) s->removeAnimation(name);
                }))
        .method("handleTrigger", std::function([](TaskSystem* s, utf8string type, LuaVar data) {
                    return s && s->handleTrigger(type, data);
                }));
}
