#include "game/world/tasks/walk_to_task.h"

#include "game/world/objects/object.h"
#include "script/lua_binding.h"

using namespace Kesh;

WalkToTask::WalkToTask() { setLuaClass("WalkToTask"); }

WalkToTask::WalkToTask(const Target& target, bool playDefaultOnFinish, int)
    : target_(target), playDefaultOnFinish_(playDefaultOnFinish) {
    setLuaClass("WalkToTask");
}

void WalkToTask::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "WalkToTask", "Task");
    if (cls.isTable()) LuaClassBinder<WalkToTask>(state, cls).setter("target", &WalkToTask::setTarget);
}

bool WalkToTask::onStart() {
    Object* actor = getActor();
    if (!actor) return false;
    return actor->getPosition() != target_.getRoundedPosition();
}

bool WalkToTask::onUpdate(int) { return true; }

void WalkToTask::onFinish() {
    Object* actor = getActor();
    if (!actor) return;
    if (playDefaultOnFinish_) actor->playAnimation(actor->defaultAnimation());
    actor->setPosition(target_.getPosition());
}

bool WalkToTask::skip() {
    onFinish();
    return true;
}
