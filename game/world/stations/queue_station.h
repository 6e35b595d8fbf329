#pragma once
// QueueStation: a station whose waiting places are the positions of its
// own queue (Lua class "QueueStation" on "Station", created by that name
// through the game's class registry). Characters sent here walk to the
// queue's free place. Its setup makes the queue from "queueDesc" through
// the class registry (kept when it is a Queue; a later setup replaces it)
// and gives it the station's "collapse" and "onlyEnterAtBack"; the access
// point is always (0, 0), so a character leaving stays where it stands.
// The queue's lines are built when the level sets up the shift or at
// "onLevelInitialized", whichever comes first; the latter also makes the
// capacity the number of places.
//
// Lua: "queue" (read), "dontWalkToExit" (a patient that leaves on entering
// here goes at once), "onLevelInitialized"().

#include <memory>

#include "game/world/stations/queue.h"
#include "game/world/stations/station.h"
#include "script/object_factory.h"

class QueueStation : public Station {
public:
    QueueStation();
    ~QueueStation() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;
    Queue* getQueue() override { return queue_.get(); }
    // Builds the queue's lines (once) and takes their places as capacity.
    virtual void updateQueueSize();

    bool getDontWalkToExit() const { return dontWalkToExit_; }
    void setDontWalkToExit(bool on) { dontWalkToExit_ = on; }

private:
    std::shared_ptr<Queue> queue_;
    bool dontWalkToExit_ = false;
};
