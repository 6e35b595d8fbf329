#include "game/world/tasks/start_send_to_station_task.h"

#include "script/lua_binding.h"

StartSendToStationTask::StartSendToStationTask(Station* station, bool toCheckout)
    : station_(station), toCheckout_(toCheckout) {
    setLuaClass("StartSendToStationTask");
}

void StartSendToStationTask::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Task>(state, "StartSendToStationTask", "Task");
}
