#pragma once
// QueueGurney: a queue chair for patients who arrive lying down (Lua class
// "QueueGurney" on "QueueChair", created by that name through the game's
// class registry). Seating a character in "walking to queue" rolls the
// gurney in with it: the level's "ambulight" fades in, its "light" flashes,
// the gurney moves to its rolled-in x ("rolledInX", 10 unless the room
// gives another) in 2.2 s, and then the character is "waiting in queue"
// and the glow fades out 2 s later (placing alone changes no state here).
// Whenever an occupant leaves, the gurney rolls out to x -540. It is in
// use from a roll-in to the end of a roll-out. The roll-in's end reaches
// the character only while it lives.

#include "game/world/stations/queue_chair.h"
#include "script/object_factory.h"

class QueueGurney : public QueueChair {
public:
    static constexpr float kRolledInX = 10, kRolledOutX = -540;
    static constexpr int kRollTime = 2200;

    QueueGurney();
    static void registerLuaClass(Kesh::LuaState* state);
    bool onWorkStart(WorkTask& task) override;
    bool isInUse() override { return inUse_; }
    void updateArrivalState(Character* character) override { (void)character; }
    void onPatientLeft(Character* character) override;

    float getRolledInX() const { return rolledInX_; }
    void setRolledInX(float x) { rolledInX_ = x; }

    // The ends of the roll-in and the roll-out.
    void onArrived(Character* character);
    void clearInUse() { inUse_ = false; }

private:
    bool inUse_ = false;
    float rolledInX_ = kRolledInX;
};
