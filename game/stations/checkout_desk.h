#pragma once
// CheckoutDesk: Lua class "CheckoutDesk" on "Station",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "stations/queue_station.h"

class CheckoutDesk : public QueueStation {
public:
    CheckoutDesk();
    static void registerLuaClass(Kesh::LuaState* state);
    using CheckoutDeskFactory = Kesh::NodeFactory<CheckoutDesk>;
};
