#pragma once
// QueueStation: a station whose waiting places are the positions of its
// own queue (Lua class "QueueStation" on "Station", created by that name
// through the game's class registry). Its setup makes the queue from
// "queueDesc" through the class registry (kept when it is a Queue; a later
// setup replaces it); the queue's lines are built when the level sets up
// the shift.

#include <memory>

#include "game/world/stations/queue.h"
#include "game/world/stations/station.h"
#include "script/object_factory.h"

class QueueStation : public Station {
public:
    QueueStation();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;
    Queue* getQueue() override { return queue_.get(); }

private:
    std::shared_ptr<Queue> queue_;
};
