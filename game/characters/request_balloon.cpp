/*
 * A balloon sprite that stores its column count and slot limit, registered in Lua as
 * "RequestBalloon" under "SpriteExt".
 */
#include "characters/request_balloon.h"

#include "script/lua_binding.h"

RequestBalloon::RequestBalloon(int columns, int maxSlotCount) : columns(columns), maxSlotCount(maxSlotCount) {
    setLuaClass("RequestBalloon");
}

void RequestBalloon::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "RequestBalloon", "SpriteExt");
}
