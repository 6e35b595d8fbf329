// Chairs and gurneys: a patient entering the queue walks to its chair and
// is seated there by the queue task; a chair takes nobody from the player;
// a gurney rolls in with a patient walking to the queue (the glow on, the
// lamp pulsing six times) and rolls out when an occupant leaves, and its
// roll-in's end reaches the patient only while it lives.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/characters/patient.h"
#include "game/world/stations/queue_chair.h"
#include "game/world/stations/queue_gurney.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/queue_station.h"
#include "game/world/tasks/queue_task.h"
#include "game/world/tasks/tasks_fixture.h"

using namespace Kesh;

namespace {

class QueueChairTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        TasksFixture::Test::SetUp();
        LuaState* lua = &app.lua();
        Station::registerLuaClass(lua);
        Patient::registerLuaClass(lua);
        QueueChair::registerLuaClass(lua);
        QueueGurney::registerLuaClass(lua);
        QueueStation::registerLuaClass(lua);
        QueueTask::registerLuaClass(lua);
        app.registry().registerShared<Queue>("Queue");
        app.registry().registerNode<QueueStation>("QueueStation");
        run("level.getDifficultyValue = function(self, value) return value end");
        chair = add<QueueChair>("chair", 40, 0);
        chair->setCharacterPos(PointF(41, 5));
        gurney = add<QueueGurney>("gurney", 300, 0);
        gurney->setCharacterPos(PointF(300, 5));
        waiting = app.registry().createFromTable<QueueStation>(
            run("return { class = 'QueueStation', queueDesc = { class = 'Queue', positions = { { 'chair' }, { 'gurney' } } } }"));
        level->getGameLayer()->addChild(waiting.get());
        waiting->updateQueueSize();
        setGlobal("chair", chair->getLuaTable());
    }
    Patient* patient(const char* name) {
        Patient* p = add<Patient>(name, 0, 0);
        setGlobal(name, p->getLuaTable());
        run(std::string(name) + ".walkSpeed = 1000");
        return p;
    }
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    // "ann" walking to the queue while "bo" has the chair: her queue work
    // starts at the gurney.
    Patient* toTheGurney() {
        Patient* ann = patient("ann");
        Patient* bo = patient("bo");
        chair->place(bo);
        bo->setQueuePosition(waiting->getQueue()->getPositions()[0][0]);
        ann->setState("walking to queue");
        EXPECT_TRUE(ann->enterQueue(waiting->getQueue()));
        frames(ann, 40);
        return ann;
    }

    QueueChair* chair = nullptr;
    QueueGurney* gurney = nullptr;
    SmartPtr<QueueStation> waiting;
    int pass = 0;
};

TEST_F(QueueChairTest, APatientEnteringTheQueueIsSeatedOnItsChairAndWaitsLonger) {
    EXPECT_TRUE(run("return chair.occupied and not chair:canPlace(chair)").toBool()) << "capacity 0";
    EXPECT_FALSE(chair->getClickableFlag());
    Patient* ann = patient("ann");
    run("ann.patience = 10");
    ann->setState("walking to queue");
    ASSERT_TRUE(ann->enterQueue(waiting->getQueue()));
    frames(ann, 10);
    EXPECT_EQ(ann->getStation(), chair);
    EXPECT_EQ(ann->getState(), "waiting in queue");
    EXPECT_EQ(ann->getParent(), chair) << "seated relatively";
    EXPECT_EQ(ann->getPosition(), PointF(1, 5)) << "at the chair's place for it";
    EXPECT_FLOAT_EQ(ann->calcValue("healthDropTime", 1000), 1500);
    EXPECT_FALSE(chair->canAccept(patient("bo"))) << "nobody from the player";

    // Leaving without a place to leave to, it stands where it sat, back in
    // the game layer.
    chair->setX(50);
    chair->leave(ann);
    EXPECT_EQ(ann->getParent(), level->getGameLayer());
    EXPECT_EQ(ann->getPosition(), PointF(51, 5));

    // Not seated relatively: it stays in the game layer.
    ann->leaveQueuePosition();
    chair->setCharacterPosRelative(false);
    ann->setState("walking to queue");
    ASSERT_TRUE(ann->enterQueue(waiting->getQueue()));
    frames(ann, 10);
    EXPECT_EQ(ann->getParent(), level->getGameLayer());
    EXPECT_EQ(ann->getPosition(), PointF(41, 5));
}

TEST_F(QueueChairTest, AGurneyRollsInWithItsPatientAndOutWhenItLeaves) {
    // A patient not walking to the queue is seated without a roll-in; the
    // gurney rolls out when it leaves all the same.
    Patient* dee = patient("dee");
    dee->setQueuePosition(waiting->getQueue()->getPositions()[1][0]);
    auto seat = std::make_shared<QueueTask>();
    seat->setActor(dee);
    ASSERT_TRUE(seat->onStart());
    EXPECT_EQ(dee->getStation(), gurney);
    EXPECT_FALSE(gurney->isInUse());
    gurney->leave(dee);
    dee->leaveQueuePosition();
    animate(2201);
    EXPECT_FLOAT_EQ(gurney->getX(), QueueGurney::kRolledOutX);
    gurney->setX(300);

    Object* glow = add<Object>("ambulight", 0, 0);
    glow->setVisible(false);
    Object* lamp = add<Object>("light", 0, 0);
    Patient* ann = toTheGurney();
    ASSERT_EQ(ann->getStation(), gurney);
    EXPECT_TRUE(gurney->isInUse());
    EXPECT_TRUE(glow->isVisible());
    animate(1100);
    EXPECT_EQ(ann->getState(), "walking to queue") << "rolling in";
    EXPECT_FLOAT_EQ(glow->color.a, 1);
    EXPECT_LT(gurney->getX(), 300);
    animate(1100);
    EXPECT_FLOAT_EQ(gurney->getX(), QueueGurney::kRolledInX);
    EXPECT_EQ(ann->getState(), "waiting in queue");
    animate(2000);
    animate(800);
    animate(1);
    EXPECT_FALSE(glow->isVisible()) << "the glow fades out 2 s after";
    EXPECT_FLOAT_EQ(lamp->color.a, 0) << "the lamp dark, its pulses over";

    gurney->leave(ann);
    EXPECT_TRUE(gurney->isInUse());
    animate(2200);
    animate(1);
    EXPECT_FLOAT_EQ(gurney->getX(), QueueGurney::kRolledOutX);
    EXPECT_FALSE(gurney->isInUse());

    // A patient gone before the roll-in ends is not reached; the gurney
    // rolls in as far as the room sets it.
    gurney->setRolledInX(60);
    ann->setState("walking to queue");
    ann->setQueuePosition(waiting->getQueue()->getPositions()[1][0]);
    auto work = std::make_shared<QueueTask>();
    work->setActor(ann);
    ASSERT_TRUE(work->onStart());
    gurney->removeOccupant(ann);
    ann->leaveQueuePosition();
    ann->getParent()->removeChild(ann);
    animate(2201);
    EXPECT_FLOAT_EQ(gurney->getX(), 60);
}

TEST_F(QueueChairTest, TheGurneysLampPulsesSixTimesAsItRollsIn) {
    Object* lamp = add<Object>("light", 0, 0);
    ASSERT_EQ(toTheGurney()->getStation(), gurney);
    // Each pulse holds the lamp lit for 100 ms: steps of 10 ms see each.
    int pulses = 0;
    bool lit = false;
    for (int t = 0; t < 5000; t += 10) {
        animate(10);
        if (lamp->color.a > 0.999f && !lit) ++pulses;
        lit = lamp->color.a > 0.999f;
    }
    EXPECT_EQ(pulses, 6);
    EXPECT_FLOAT_EQ(lamp->color.a, 0) << "dark once its pulses are over";
}

}  // namespace
