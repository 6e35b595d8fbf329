/*
 * Stores an animation's name, cycle count, frame time, direction and finish mode, and registers
 * the Lua class "Animation".
 */
#include "levels/animation.h"

#include "script/lua_binding.h"

Animation::Animation(const Kesh::utf8string& name, int cycles, float frameTime, bool reversed, int whenFinished)
    : name(name), cycles(cycles), frameTime(frameTime), whenFinished(whenFinished), reversed(reversed) {
    setLuaClass("Animation");
}

void Animation::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "Animation", "LuaObject");
}
