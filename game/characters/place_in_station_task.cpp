/*
 * Keeps the station pointer it is given and registers the class in Lua as "PlaceInStationTask"
 * under "Task".
 */
#include "characters/place_in_station_task.h"

#include "script/lua_binding.h"

PlaceInStationTask::PlaceInStationTask(Station* station) : station(station) {
    setLuaClass("PlaceInStationTask");
}

void PlaceInStationTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "PlaceInStationTask", "Task");
}
