#include "game/world/stations/tray.h"

#include "script/lua_binding.h"

Tray::Tray() { setLuaClass("Tray"); }

void Tray::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Object>(state, "Tray", "Object");
}
