/*
 * Implements the station that owns a queue. setup runs Station's setup, fixes the access point at
 * (0, 0) and builds the queue from "queueDesc" through the object factory, passing on "collapse"
 * and "onlyEnterAtBack". updateQueueSize, which Lua reaches as "onLevelInitialized", builds the
 * lines and sets capacity to the place count.
 */
#include "game/world/stations/queue_station.h"

#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

QueueStation::QueueStation() { setLuaClass("QueueStation"); }

QueueStation::~QueueStation() = default;

void QueueStation::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Station>(state, "QueueStation", "Station");
    if (!cls.isTable()) return;
    LuaClassBinder<QueueStation>(state, cls)
        .readOnly("queue", std::function([](QueueStation* s) { return s->getQueue(); }))
        .property("dontWalkToExit", &QueueStation::getDontWalkToExit, &QueueStation::setDontWalkToExit)
        .method("onLevelInitialized", std::function([](QueueStation* s) { s->updateQueueSize(); }));
}

void QueueStation::setup(const LuaVar& table) {
    Station::setup(table);
    // (0, 0) fails the positive check in Station::leave, so a leaving character is not moved.
    setAccessPos(PointF(0, 0));
    // Cleared first so a setup without a valid description, or one that makes no Queue, leaves no
    // queue.
    queue_.reset();
    Application* app = Application::instance;
    const LuaVar description = table.isTable() ? table.get("queueDesc") : LuaVar();
    if (app && app->getObjectFactory() && description.isTable())
        queue_ = std::dynamic_pointer_cast<Queue>(app->getObjectFactory()->createSharedFromTable(description));
    if (!queue_) return;
    queue_->setCollapse(table.get("collapse").isTrue());
    queue_->setOnlyEnterAtBack(table.get("onlyEnterAtBack").isTrue());
}

void QueueStation::updateQueueSize() {
    if (!queue_) return;
    queue_->loadPositions();
    // Capacity counts only built places, so names that found no object add nothing.
    setMaxOccupants(queue_->positionCount());
}
