#include "game/world/tasks/place_in_station_task.h"

#include "script/lua_binding.h"

PlaceInStationTask::PlaceInStationTask(Station* station) : station_(station) {
    setLuaClass("PlaceInStationTask");
}

void PlaceInStationTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "PlaceInStationTask", "Task");
}
