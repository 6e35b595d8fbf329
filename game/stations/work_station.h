#pragma once
// WorkStation: Lua class "WorkStation" on "Station",
// created by that name through the game's class registry.

#include "script/object_factory.h"
#include "stations/station.h"

class WorkStation : public Station {
public:
    WorkStation();
    static void registerLuaClass(Kesh::LuaState* state);
    using WorkStationFactory = Kesh::NodeFactory<WorkStation>;
};
