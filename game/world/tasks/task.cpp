/*
 * The base task: a timer plus weak links to its actor and task system, bound to the level that is
 * current at construction. In a modifier tree, start, update and finish go through the task
 * system's startTask, stepTask and finishTask, and the done flag keeps finish from running twice.
 * The Lua side resolves actors by object or by name; an unknown name is kept in "actorName" and
 * tried again at each read. setActor counts actor changes of pending-indexed tasks, so a task
 * system can tell when its index is stale.
 */
#include "game/world/tasks/task.h"

#include "game/sprites/timer.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/object.h"
#include "game/world/tasks/task_system.h"
#include "script/lua_binding.h"

using namespace Kesh;

Task::Task(int durationMs) : timer_(std::make_shared<Timer>(durationMs, true)) {
    setLuaClass("Task");
    // A task made while no level is current has no task system until setTaskSystem. Its tree start
    // then ends it at once.
    if (BaseLevel* level = BaseLevel::getCurrent()) setTaskSystem(level->getTaskSystem());
}

Task::~Task() = default;

// --- fields ---------------------------------------------------------------------------------

void Task::setActor(GameNode* node) {
    Object* actor = dynamic_cast<Object*>(node);
    // Counted only for a task held in a pending index, and only on a real change. Setting the same
    // actor twice adds nothing.
    if (pendingIndexed_ && actor != getActor()) ++actorChanges_;
    actor_ = actor;
    // hadActor_ follows the new actor, so clearing the actor also makes hasLostActor false again.
    hadActor_ = actor_.alive();
}

TaskSystem* Task::getTaskSystem() const { return taskSystem_.alive() ? taskSystem_.getUnchecked() : nullptr; }

void Task::setTaskSystem(TaskSystem* system) { taskSystem_ = system; }

int Task::getDuration() const { return timer_->getDuration(); }

void Task::setDuration(int duration) { timer_->setDuration(duration); }

bool Task::advanceTimer(int dt) {
    timer_->update(dt);
    return timer_->expired();
}

// --- in a modifier tree -------------------------------------------------------------------

bool Task::passesCondition(const LuaObject& object) {
    const LuaVar& table = object.getLuaTable();
    // No table, or a condition that is not true, passes. Only a true condition calls the script.
    if (!table.isTable() || !table.get("condition").isTrue()) return true;
    return object.luaMember("evaluateActorSetting")
        .callMethodIfCallable(LuaVar(object.getLuaState(), "condition"))
        .isTrue();
}

void Task::start() {
    // A failed condition marks the task done without the task system, so no onStart or onFinish
    // runs.
    if (!passesCondition(*this)) {
        markDone();
        return;
    }
    TaskSystem* system = getTaskSystem();
    const std::shared_ptr<Task> self = sharedFromThisAs<Task>();
    // self is null when no shared_ptr owns the task. That case, a missing system or a refused
    // start all end the task at once.
    if (!system || !self || !system->startTask(self, getActor())) markDone();
}

int Task::update(int dt) {
    if (isDone()) {
        // finish returns at once for a task already done, and all of dt is handed back as unused.
        finish();
        return dt;
    }
    TaskSystem* system = getTaskSystem();
    if (!system) return -1;
    // stepTask answers false while the task still runs, and -1 keeps the tree stepping it.
    if (!system->stepTask(*this, getActor(), dt)) return -1;
    // On the step that ends the task, the whole dt is returned, not just the part the step left
    // unused.
    finish();
    return dt;
}

void Task::finish() {
    if (isDone()) return;
    // Marked done before finishTask, so a nested finish stops at the check above.
    markDone();
    const std::shared_ptr<Task> self = sharedFromThisAs<Task>();
    if (TaskSystem* system = getTaskSystem(); system && self) system->finishTask(self, getActor());
}

// --- script side --------------------------------------------------------------------------------

LuaVar Task::getActorForLua() {
    if (!getActor()) {
        utf8string name;
        BaseLevel* level = BaseLevel::getCurrent();
        // rawGetField looks at the stored value without metamethods, so only a name stored by
        // setActorFromLua is tried.
        if (luaTable.rawGetField("actorName").isString() && luaTable.getString("actorName", name) && level)
            setActor(level->findObject(name, true));
    }
    Object* actor = getActor();
    // With no actor, even after the lookup, the script gets nil.
    return actor ? actor->getLuaTable() : LuaVar::none(getLuaState()).nilValue();
}

LuaVar Task::getTimerForLua() { return timer_->getLuaTable(); }

void Task::setActorFromLua(const LuaVar& value) {
    if (!value.isString()) {
        // A non-string value that holds no GameNode clears the actor.
        setActor(dynamic_cast<GameNode*>(value.toCppObject()));
        return;
    }
    const utf8string name = value.toString();
    // An empty name leaves the actor and the table unchanged.
    if (name.empty()) return;
    BaseLevel* level = BaseLevel::getCurrent();
    if (Object* found = level ? level->findObject(name, true) : nullptr) {
        setActor(found);
    } else if (name == "entertainer" || name == "cleaner") {
        // For example, a task for "cleaner" on a level without one is marked done instead of
        // waiting.
        markDone();
    } else {
        // The name is kept for getActorForLua, which retries the lookup at each read. Until then
        // the task has no actor.
        luaTable.rawSetField("actorName", value);
        setActor(nullptr);
    }
}

void Task::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Modifier>(state, "Task", "Modifier");
    if (!cls.isTable()) return;
    LuaClassBinder<Task>(state, cls)
        .property("actor", &Task::getActorForLua, &Task::setActorFromLua)
        .property("duration", &Task::getDuration, &Task::setDuration)
        .property("skippable", "getSkippable", &Task::isSkippable, "setSkippable", &Task::setSkippable)
        .property("skipped", "getSkipped", &Task::isSkipped, "setSkipped", &Task::setSkipped)
        .property("isScripted", "getIsScripted", &Task::isScripted, "setIsScripted", &Task::setScripted)
        .readOnly("workTarget", &Task::getWorkTarget)
        .readOnly("timer", &Task::getTimerForLua)
        .method("update", &Task::advance);
}
