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

void Event::tick(int dt) { luaMember("onTick").callMethodIfCallable(LuaVar::fromNumber(luaTable.getState(), dt)); }

void Event::setupChallenge() { luaMember("setupChallenge").callMethodIfCallable(); }
