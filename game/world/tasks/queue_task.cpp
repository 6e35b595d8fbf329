/*
 * A work task whose target and work object both come from the character's queue position. That
 * position is looked up afresh at each call, so both follow the place the character holds at that
 * moment.
 */
#include "game/world/tasks/queue_task.h"

#include "game/world/characters/character.h"
#include "game/world/stations/queue_position.h"
#include "script/lua_binding.h"

QueueTask::QueueTask() { setLuaClass("QueueTask"); }

void QueueTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<WorkTask>(state, "QueueTask", "WorkTask");
}

bool QueueTask::onStart() {
    // A non-character actor, no position, or a position without an object leaves the work object
    // as it was before startWork.
    if (auto* character = dynamic_cast<Character*>(getActor()))
        if (const std::shared_ptr<QueuePosition> position = character->getQueuePosition())
            if (Object* object = position->getObject()) setWorkObject(object);
    return startWork();
}

Target QueueTask::getWorkTarget() {
    auto* character = dynamic_cast<Character*>(getActor());
    const std::shared_ptr<QueuePosition> position = character ? character->getQueuePosition() : nullptr;
    // Target::ofNode(nullptr) means no place, the same as Task's default target.
    return position ? Target::ofQueuePosition(position.get()) : Target::ofNode(nullptr);
}
