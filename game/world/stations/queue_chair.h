#pragma once
// QueueChair: a waiting place that a queue position stands on (Lua class
// "QueueChair" on "Station", created by that name through the game's class
// registry). It never takes the player's selection (its capacity is 0, so
// it is full for everyone it does not count already, and it is not
// clickable): patients come from its queue, whose queue task works at the
// chair. That work's start seats the character: "workStartSound" panned,
// "workStartSoundId" centred, then the character is placed, put at
// "characterPos" in the game layer and, seated relatively, made the
// chair's child where it stands. A character on the chair waits longer
// before losing health ("healthDropTime" × 1.5).
//
// Lua: "workStartSoundId" (write).

#include "game/world/stations/station.h"
#include "script/object_factory.h"

class QueueChair : public Station {
public:
    QueueChair();
    static void registerLuaClass(Kesh::LuaState* state);
    bool onWorkStart(WorkTask& task) override;

    const Kesh::utf8string& getWorkStartSoundId() const { return workStartSoundId_; }
    void setWorkStartSoundId(const Kesh::utf8string& id) { workStartSoundId_ = id; }

private:
    Kesh::utf8string workStartSoundId_;
};
