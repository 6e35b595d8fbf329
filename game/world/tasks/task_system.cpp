#include "game/world/tasks/task_system.h"

#include "game/world/objects/object.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

TaskSystem::TaskSystem() {
    setName("TASKSYSTEM");
    setLuaClass("TaskSystem");
}

void TaskSystem::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<GameNode>(state, "TaskSystem", "GameNode");
}

bool TaskSystem::startTask(const std::shared_ptr<Task>& task) {
    if (!task) return false;
    // Held until the start is over, whatever the task's start does.
    const std::shared_ptr<Task> keep = task;
    if (!keep->onStart()) {
        keep->setObsolete(true);
        return false;
    }
    running_.pushBack(keep);
    return true;
}

void TaskSystem::finishTask(const std::shared_ptr<Task>& task) {
    if (!task) return;
    const std::shared_ptr<Task> keep = task;
    keep->onFinish();
    keep->setObsolete(true);
    running_.remove(keep);
}

std::vector<std::shared_ptr<Task>> TaskSystem::getRunningTasks() {
    return std::vector<std::shared_ptr<Task>>(running_.begin(), running_.end());
}

ModifierPtr TaskSystem::startAnimation(const utf8string& name) {
    LuaState* state = getLuaTable().getState();
    if (!state) return nullptr;
    const LuaVar made = luaMember("createAnimation").callMethodIfCallable(LuaVar(state, name));
    Modifier* animation = nullptr;
    if (!made.getCppObject(animation) || !animation) return nullptr;
    return std::dynamic_pointer_cast<Modifier>(animation->sharedFromThis());
}

bool TaskSystem::createAnimation(const utf8string& name) {
    LuaState* state = getLuaTable().getState();
    if (!state) return false;
    return luaMember("createAnimation").callMethodIfCallable(LuaVar(state, name)).isTrue();
}

bool TaskSystem::addTask(const std::shared_ptr<Task>& task) {
    if (!task) return false;
    if (Object* actor = task->getActor(); actor && !actor->acceptsTask(*task)) return false;
    pending_.pushBack(task);
    return true;
}

void TaskSystem::cancelTaskInternal(const std::shared_ptr<Task>& task, Object* actor) {
    if (!task) return;
    const std::shared_ptr<Task> keep = task;
    if (actor) actor->removeTask(keep.get());
    pending_.remove(keep);
    running_.remove(keep);
    keep->setObsolete(true);
}

void TaskSystem::updateActor(Object* actor, int dt) {
    (void)actor;
    (void)dt;
}

bool TaskSystem::isActorInAnimation(Object* actor) {
    (void)actor;
    return false;
}

void TaskSystem::removeActorFromAnimations(Object* actor) { (void)actor; }

std::shared_ptr<Task> TaskSystem::findRunningTask(const Predicate& predicate) const {
    for (const std::shared_ptr<Task>& task : running_)
        if (task && predicate(task.get())) return task;
    return nullptr;
}

std::shared_ptr<Task> TaskSystem::findPendingTask(const Predicate& predicate) const {
    for (const std::shared_ptr<Task>& task : pending_)
        if (task && predicate(task.get())) return task;
    return nullptr;
}

int TaskSystem::countTasks(const Predicate& predicate) const {
    int count = 0;
    for (const auto* list : {&running_, &pending_})
        for (const std::shared_ptr<Task>& task : *list)
            if (task && predicate(task.get())) ++count;
    return count;
}

bool TaskSystem::isWorkTaskOn(Task* task, Object* object) {
    auto* work = dynamic_cast<WorkTask*>(task);
    return work && work->getWorkObject() == object;
}
