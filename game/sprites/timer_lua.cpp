// The script side of Timer: the Lua class "Timer" on "LuaObject".

#include "game/sprites/timer.h"

#include "script/lua_binding.h"
#include "script/lua_state.h"

// Registers "Timer" under "LuaObject" first, because the binding needs the class table that
// registration returns.
void Timer::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Timer", "LuaObject");
    bindLuaApi(state, cls);
}

void Timer::bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable) {
    // Scripts may write only duration and active; the clock and state readings are read-only, and
    // update, reset and setInfinite are callable.
    Kesh::LuaClassBinder<Timer>(state, classTable)
        .property("duration", &Timer::getDuration, &Timer::setDuration)
        .readOnly("time", &Timer::time)
        .readOnly("clampedTime", &Timer::clampedTime)
        .readOnly("timeLeft", &Timer::timeLeft)
        .readOnly("clampedTimeLeft", &Timer::clampedTimeLeft)
        .readOnly("fraction", &Timer::fraction)
        .readOnly("clampedFraction", &Timer::clampedFraction)
        .readOnly("expired", &Timer::expired)
        .readOnly("infinite", &Timer::infinite)
        .property("active", &Timer::isActive, &Timer::setActive)
        .method("update", &Timer::update)
        .method("reset", &Timer::reset)
        .method("setInfinite", &Timer::setInfinite);
}
