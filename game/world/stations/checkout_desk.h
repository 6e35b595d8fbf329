#pragma once
// CheckoutDesk: Lua class "CheckoutDesk" on "Station",
// created by that name through the game's class registry.

#include "game/world/stations/queue_station.h"
#include "script/object_factory.h"

class CheckoutDesk : public QueueStation {
public:
    CheckoutDesk();
    static void registerLuaClass(Kesh::LuaState* state);
};
