#include "game/world/stations/queue_station.h"

#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

QueueStation::QueueStation() { setLuaClass("QueueStation"); }

void QueueStation::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Station>(state, "QueueStation", "Station");
}

void QueueStation::setup(const LuaVar& table) {
    Station::setup(table);
    queue_.reset();
    Application* app = Application::instance;
    const LuaVar description = table.isTable() ? table.get("queueDesc") : LuaVar();
    if (app && app->getObjectFactory() && description.isTable())
        queue_ = std::dynamic_pointer_cast<Queue>(app->getObjectFactory()->createSharedFromTable(description));
}
