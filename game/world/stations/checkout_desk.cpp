#include "game/world/stations/checkout_desk.h"

#include "script/lua_binding.h"

CheckoutDesk::CheckoutDesk() { setLuaClass("CheckoutDesk"); }

void CheckoutDesk::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Station>(state, "CheckoutDesk", "Station");
}
