#include "sprites/timer.h"

#include "script/lua_binding.h"

Timer::Timer(int duration, bool active) : duration(duration), active(active) { setLuaClass("Timer"); }

void Timer::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Timer", "LuaObject");
}
