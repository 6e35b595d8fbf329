#include "game/world/challenges/event.h"

#include "game/world/objects/object.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

Event::Event() { setLuaClass("Event"); }

void Event::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Event", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<Event>(state, cls)
        .method("onStep", [](Event*) {})
        .method("getProductNames", [](Event*) {})
        .method("onClick", [](Event*, Object*) { return false; });
}

bool Event::onMouseMoved(float x, float y, bool leftHeld) {
    const LuaTableRef hook = luaMember("onMouseMoved");
    if (!hook.isTrue()) return false;
    LuaState* state = luaTable.getState();
    return hook
        .callMethodIfCallableWith({LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y),
                                   LuaVar::fromBool(state, leftHeld)})
        .isTrue();
}

bool Event::onMouseDown(float x, float y) {
    LuaState* state = luaTable.getState();
    return luaMember("onMouseDown")
        .callMethodIfCallableWith({LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y)})
        .isTrue();
}

bool Event::onClick(Object* object) { return luaMember("onClick").callMethodWithObject(object).isTrue(); }

bool Event::onMouseUp(float x, float y) {
    LuaState* state = luaTable.getState();
    return luaMember("onMouseUp")
        .callMethodIfCallableWith({LuaVar::fromNumber(state, x), LuaVar::fromNumber(state, y)})
        .isTrue();
}

void Event::tick(int dt) { luaMember("onTick").callMethodIfCallable(LuaVar::fromNumber(luaTable.getState(), dt)); }

void Event::setupChallenge() { luaMember("setupChallenge").callMethodIfCallable(); }
