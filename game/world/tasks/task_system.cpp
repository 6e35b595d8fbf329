#include "game/world/tasks/task_system.h"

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
