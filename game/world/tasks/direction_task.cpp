/*
 * On start, reads the task's Lua "direction" string and turns a Character actor to the facing it
 * names.
 */
#include "game/world/tasks/direction_task.h"

#include "game/world/characters/character.h"
#include "script/lua_binding.h"

using namespace Kesh;

DirectionTask::DirectionTask() { setLuaClass("DirectionTask"); }

void DirectionTask::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Task>(state, "DirectionTask", "Task");
}

bool DirectionTask::onStart() {
    static const char* const kFacings[] = {"down", "left", "up", "right", nullptr};
    const LuaVar direction = luaTable.isTable() ? luaTable.get("direction") : LuaVar();
    // A non-string value gives -1. Only a non-negative index turns the actor, and an actor that is
    // not a Character is left alone.
    const int facing = direction.isString() ? direction.toEnumIndex(kFacings) : -1;
    if (auto* character = dynamic_cast<Character*>(getActor()); character && facing >= 0)
        character->setDirection(facing);
    return false;
}
