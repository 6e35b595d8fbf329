// The object in the level's work: the hooks of work done at it and of the
// tasks it runs as an actor, the task queries, the work clock, the reserved
// cell, the input group and the disease record.

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/objects/clock_sprite.h"
#include "game/world/objects/object.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/disease.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_delay.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// The current level's task system, or null.
TaskSystem* levelTaskSystemForQueries() {
    // Shared by the task queries below; without a current level, each query answers as if there
    // were no tasks.
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? level->getTaskSystem() : nullptr;
}

// The object's per-frame hook: the script's function under name when the
// object's table holds a true value there, else the native default.
template <typename Native>
bool runFrameHook(Object& object, const char* name, Task& task, int dt, Native native) {
    // A nil or false entry in the object's table falls back to the native default. Otherwise the
    // entry is called with the task's table and dt, and its truth value becomes the answer.
    const LuaTableRef hook = object.luaMember(name);
    if (!hook.isTrue()) return native();
    return hook.callMethodIfCallableWith({task.getLuaTable(), LuaVar(object.getLuaTable().getState(), dt)}).isTrue();
}

}  // namespace

// --- work done at the object ---------------------------------------------------------

bool Object::onWorkStart(WorkTask& task) {
    (void)task;
    // If the object named by "notifyObjectId" keeps stock and its displayed count is below the
    // maximum, a successful sequence of "Stock" plus this object's name is recorded. The answer is
    // true in every case.
    const LuaVar notify = luaTable.isTable() ? luaTable.get("notifyObjectId") : LuaVar();
    BaseLevel* level = BaseLevel::getCurrent();
    if (!notify.isString() || !level) return true;
    Object* stocked = level->findObject(notify.toString(), true);
    if (!stocked) return true;
    const int maximum = stocked->maxStock();
    // A maximum of 0 means the target keeps no stock, and nothing is recorded.
    if (maximum > 0 && stocked->getDisplayStock() < maximum)
        if (LevelProfile* profile = LevelProfile::current()) profile->addSuccessfulSequence("Stock" + getName());
    return true;
}

bool Object::default_onWorkUpdate(WorkTask& task, int dt) {
    (void)task;
    (void)dt;
    return false;
}

void Object::onWorkFinish(WorkTask& task) { (void)task; }

void Object::onWorkCancel(WorkTask& task) { (void)task; }

bool Object::onWorkClick(WorkTask& task, float x, float y) {
    (void)task;
    (void)x;
    (void)y;
    return false;
}

bool Object::onWorkUpdate(WorkTask& task, int dt) {
    return runFrameHook(*this, "onWorkUpdate", task, dt, [&] { return default_onWorkUpdate(task, dt); });
}

Character* Object::cpp_getWorkCharacter() {
    BaseLevel* level = BaseLevel::getCurrent();
    // The cast yields null when the hero is not a Character.
    return level ? dynamic_cast<Character*>(level->getHero()) : nullptr;
}

bool Object::canPlace(Object* character) {
    (void)character;
    return false;
}

bool Object::place(Object* character) {
    (void)character;
    return false;
}

void Object::handleTrigger(const utf8string& name, const LuaVar& value) {
    (void)name;
    (void)value;
}

bool Object::onMessageClick(const utf8string& dialogId, const utf8string& command) {
    (void)dialogId;
    (void)command;
    return false;
}

// --- the work clock ---------------------------------------------------------------------

void Object::showClock(const std::shared_ptr<Timer>& timer) {
    // Any earlier clock is faded out first, so the object shows at most one.
    removeClock();
    clock_ = new ClockSprite(clockPos_.x, clockPos_.y, timer);
    BaseLevel* level = BaseLevel::getCurrent();
    // A clock in the game layer is not a child of the object, so its position is the object's
    // position plus the offset. As a child, the offset alone is used, taken from the constructor
    // arguments.
    if (clockInLevel_ && level && level->getGameLayer()) {
        clock_->setPosition(PointF(getX() + clockPos_.x, getY() + clockPos_.y));
        level->addToGameLayer(SmartPtr<SpriteExt>(clock_.get()));
    } else {
        addChild(clock_.get());
    }
}

void Object::removeClock() {
    // The member is cleared before the fade is set up, and the local copy keeps the sprite alive
    // during the fade.
    const SmartPtr<ClockSprite> clock = clock_;
    clock_ = nullptr;
    if (!clock) return;
    BaseLevel* level = BaseLevel::getCurrent();
    const std::shared_ptr<ModifierRoot> root = level ? level->getAnimationRoot() : nullptr;
    // With no animation root there is no fade: the clock is made obsolete at once.
    if (!root) {
        clock->setObsolete(true);
        return;
    }
    // The alpha goes to 0 over 300 of the modifier's time units, and the clock is made obsolete
    // after that.
    std::shared_ptr<ModifierAlpha> fade = ModifierAlpha::create(clock.get(), 0.0f, 300);
    fade->add(makeModifierObsolete(clock.get()));
    root->add(fade);
}

// --- the reserved cell --------------------------------------------------------------------

void Object::setPositionLock(const Target& target) {
    // The earlier lock is given back after the new one is taken.
    const std::shared_ptr<GridNodeLock> previous = std::move(positionLock_);
    positionLock_.reset();
    if (GridNode* node = target.getGridNode()) positionLock_ = std::make_shared<GridNodeLock>(node->x, node->y, 2);
}

// --- tasks, as an actor ---------------------------------------------------------------

std::shared_ptr<Task> Object::addTask(const std::shared_ptr<Task>& task) {
    // A null task is handed back as it is. Otherwise the actor is set even when there is no task
    // system to add the task to.
    if (!task) return task;
    task->setActor(this);
    if (TaskSystem* system = getTaskSystem()) system->addTask(task);
    return task;
}

bool Object::acceptsTask(Task& task) { return task.onAdd(); }

// Takes only tasks whose actor is this object, and only while "acceptingTasks" is on.
bool Object::canTakeTask(Task& task) { return acceptingTasks_ && task.getActor() == this; }

bool Object::onTaskStart(Task& task) {
    (void)task;
    return false;
}

bool Object::default_onTaskUpdate(Task& task, int dt) {
    (void)task;
    (void)dt;
    return false;
}

bool Object::onTaskUpdate(Task& task, int dt) {
    return runFrameHook(*this, "onTaskUpdate", task, dt, [&] { return default_onTaskUpdate(task, dt); });
}

void Object::removeTask(Task* task) {
    // Also drops entries whose task has expired. The index advances only when nothing was erased,
    // so the entry that moves into slot i is checked next.
    for (int i = 0; i < tasks_.size();) {
        const std::shared_ptr<Task> entry = tasks_[i].lock();
        if (!entry || entry.get() == task)
            tasks_.erase(i);
        else
            ++i;
    }
}

void Object::cancelTasks() {
    TaskSystem* system = getTaskSystem();
    if (!system) return;
    // Each cancellation shrinks the list: the walk goes over a copy.
    const KeshVector<std::weak_ptr<Task>> tasks = tasks_;
    for (const std::weak_ptr<Task>& entry : tasks)
        if (const std::shared_ptr<Task> task = entry.lock()) system->cancelTaskInternal(task, this);
}

bool Object::hasWorkTask() const {
    for (const std::weak_ptr<Task>& entry : tasks_)
        if (dynamic_cast<WorkTask*>(entry.lock().get())) return true;
    return false;
}

bool Object::hasActorTasks() const {
    TaskSystem* system = levelTaskSystemForQueries();
    if (!system) return false;
    auto isMine = [this](Task* task) { return task->getActor() == this; };
    // Running tasks are matched by actor. For pending tasks, the first task of this object found
    // is enough.
    return system->findRunningTask(isMine) || system->findPendingTaskOf(this, [](Task*) { return true; });
}

int Object::workTaskCount() const {
    TaskSystem* system = levelTaskSystemForQueries();
    if (!system) return 0;
    // The const is cast away so the object can be passed to isWorkTaskOn, which takes a non-const
    // pointer.
    Object* self = const_cast<Object*>(this);
    return system->countTasks([self](Task* task) { return TaskSystem::isWorkTaskOn(task, self); });
}

int Object::pendingWorkTaskWithCount() const {
    TaskSystem* system = levelTaskSystemForQueries();
    if (!system) return 0;
    int count = 0;
    // The predicate answers false for every task, so no match ends the search. Only WorkTasks add
    // to the count.
    system->findPendingTaskOf(this, [&count](Task* task) {
        count += dynamic_cast<WorkTask*>(task) ? 1 : 0;
        return false;
    });
    return count;
}

// --- the input group --------------------------------------------------------------------

const std::shared_ptr<ObjectController>& Object::sharedController() {
    // The group is created on first use with this object as its first member, which makes this
    // object its leader.
    if (!controller_) {
        controller_ = std::make_shared<ObjectController>();
        controller_->addObject(this);
    }
    return controller_;
}

void Object::setController(const std::shared_ptr<ObjectController>& group) {
    // The object leaves its old group before joining the new one. A null group leaves it in no
    // group.
    if (controller_) controller_->removeObject(this);
    controller_ = group;
    if (group) group->addObject(this);
}

// --- the disease ----------------------------------------------------------------------------

Disease* Object::createDisease(const LuaVar& setup) {
    // Any earlier disease record is replaced, and the returned pointer stays valid while the
    // object holds it.
    disease_ = std::make_shared<Disease>();
    disease_->setup(setup);
    return disease_.get();
}
