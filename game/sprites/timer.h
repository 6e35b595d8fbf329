#pragma once
// Timer: Lua class "Timer" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Timer : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Timer(int duration, bool active);
    int getDuration() const { return duration; }
    bool isActive() const { return active; }
    static void registerLuaClass(Kesh::LuaState* state);
    using TimerFactory = Kesh::SharedObjectFactory<Timer>;

private:
    int duration;
    int elapsed = 0;
    bool active;
};
