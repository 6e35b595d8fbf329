/*
 * Forwards each task operation to a Lua function kept in the task's own table. Setup copies the
 * callable entries in, hasOwn checks a raw field, and callOwn invokes it as a method. Answers are
 * mapped back so that only an exact false refuses a start or skip.
 */
#include "game/world/tasks/lua_task.h"

#include "game/world/objects/object.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// Exactly false: nil, no value and a failed call never refuse.
bool answersExactlyFalse(const LuaVar& value) { return value.isBoolean() && !value.isTrue(); }

}  // namespace

LuaTask::LuaTask() { setLuaClass("LuaTask"); }

void LuaTask::setup(const LuaVar& table) {
    Task::setup(table);
    LuaState* state = getLuaState();
    if (!table.isTable() || !state || !luaTable.isTable()) return;
    for (const char* key : {"start", "update", "finish", "cancel", "click"}) {
        LuaVar value = table.get(key);
        if (value.isNil()) continue;
        // A string is evaluated once as an expression, so "Handlers.start" yields whatever that
        // expression holds at setup time.
        if (value.isString()) value = state->runString("return " + value.toString());
        // A value that is not callable is stored as nil, so hasOwn later finds nothing under that
        // key.
        luaTable.rawSetField(key, value.isCallable() ? value : value.nilValue());
    }
}

// Raw access bypasses the class's metatable, so only functions set on this instance count.
bool LuaTask::hasOwn(const char* name) const { return luaTable.isTable() && luaTable.rawGetField(name).isTrue(); }

LuaVar LuaTask::callOwn(const char* name, std::initializer_list<LuaVar> arguments) const {
    if (!hasOwn(name)) return LuaVar();
    // The call goes through the table as a method call, so the task's table is passed as self
    // before the given arguments.
    return LuaTableRef(luaTable, LuaVar(getLuaState(), name)).callMethodIfCallableWith(arguments);
}

bool LuaTask::onStart() { return !answersExactlyFalse(callOwn("start")); }

bool LuaTask::onUpdate(int dt) { return callOwn("update", {LuaVar(getLuaState(), dt)}).isTrue(); }

void LuaTask::onFinish() { callOwn("finish"); }

bool LuaTask::click(float x, float y) {
    LuaState* state = getLuaState();
    return callOwn("click", {LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y)}).isTrue();
}

bool LuaTask::skip() { return !answersExactlyFalse(callOwn("skip")); }

Target LuaTask::getWorkTarget() {
    if (!hasOwn("getWorkTarget")) return Task::getWorkTarget();
    return Target(callOwn("getWorkTarget"));
}

Object* LuaTask::getMouseOverObject() {
    if (!hasOwn("getMouseOverObject")) return nullptr;
    return dynamic_cast<Object*>(callOwn("getMouseOverObject").toCppObject());
}

void LuaTask::registerLuaClass(LuaState* state) { registerDerivedLuaClass<Task>(state, "LuaTask", "Task"); }
