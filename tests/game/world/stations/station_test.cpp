// The station: its capacity and who it accepts, placing and leaving, the
// player's click with a selected character (the send's three tasks walked
// through the task system, the refusals with their red blink), the hit
// test through its occupants, its script face, and the sound forms: a
// send given up no longer counts, a station or its place that is gone
// stops the send, a character's link to a station that died reads none.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/characters/patient.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/station.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/start_send_to_station_task.h"
#include "game/world/tasks/walk_to_station_task.h"
#include "game/world/tasks/tasks_fixture.h"
#include "modifiers/modifier_group.h"

using namespace Kesh;

namespace {

// Fixture for the station tests: the helpers build stations and patients, publish them as Lua
// globals by name, and step the level's animations.
class StationTest : public TasksFixture::Test {
protected:
    // The Lua classes are registered before any station or patient is created, so each object made
    // later has its script face. The difficulty hook returns its argument, so a value a station
    // reads through it arrives unchanged.
    void SetUp() override {
        TasksFixture::Test::SetUp();
        Station::registerLuaClass(&app.lua());
        Patient::registerLuaClass(&app.lua());
        WorkStation::registerLuaClass(&app.lua());
        StartSendToStationTask::registerLuaClass(&app.lua());
        PlaceInStationTask::registerLuaClass(&app.lua());
        app.registry().registerNode<Station>("Station");
        app.registry().registerNode<WorkStation>("WorkStation");
        run("level.getDifficultyValue = function(self, value) return value end");
    }
    // A station made by the registry from the setup (Lua table code, to
    // which the class is added), in the game layer, published by name.
    template <typename T = Station>
    T* station(const char* name, const char* cls, const std::string& setup = "{}") {
        // The setup is spliced into Lua source, so it must be a Lua table expression. The class
        // and name are set after it and override any it holds. For example, setup "{ accessPos = {
        // 5, 7 } }" with name "bed" runs desc = { accessPos = { 5, 7 } } desc.class = 'Station'
        // desc.name = 'bed'.
        run(std::string("desc = ") + setup + " desc.class = '" + cls + "' desc.name = '" + name + "'");
        SmartPtr<T> made = app.registry().createFromTable<T>(run("return desc"));
        // The node joins the game layer before the local SmartPtr goes out of scope. The returned
        // raw pointer stays usable while the layer holds the node.
        level->getGameLayer()->addChild(made.get());
        setGlobal(name, made->getLuaTable());
        return made.get();
    }
    // A patient at (x, y) walking 1000 units a second, published by name.
    Patient* patient(const char* name, float x, float y) {
        Patient* p = add<Patient>(name, x, y);
        setGlobal(name, p->getLuaTable());
        // The fast walk lets every walk in these tests end within the frames each test steps.
        run(std::string(name) + ".walkSpeed = 1000");
        return p;
    }
    void select(Object* object) { level->setSelectedObject(object); }
    // Runs the level's animations for dt ms.
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    int pass = 0;
};

TEST_F(StationTest, CapacityCountsTheIncomingAndRefusesOnlyNewcomers) {
    Station* desk = station("desk", "Station");
    Patient* first = patient("first", 0, 0);
    Patient* second = patient("second", 0, 0);
    EXPECT_EQ(desk->getMaxOccupants(), 1);
    EXPECT_TRUE(desk->canAccept(first));
    desk->addIncoming(first);
    // A booking alone makes the station occupied. It counts toward totalOccupants, so with
    // capacity 1 the booked character fills the station before arriving.
    EXPECT_TRUE(run("return desk.occupied and desk.numIncoming == 1 and desk.totalOccupants == 1").toBool());
    // A character already counted, as incoming or as occupant, is still accepted; only a newcomer
    // is refused when the station is full.
    EXPECT_TRUE(desk->canAccept(first)) << "already counted";
    EXPECT_FALSE(desk->canAccept(second));
    // place skips the capacity check, so the refused second patient still takes a place.
    desk->place(second);
    EXPECT_EQ(desk->getNumOccupants(), 1) << "placing tests no capacity";
    // Placing a booked character moves her from incoming to occupants. The occupants are then
    // second at index 0 and first at index 1.
    desk->place(first);
    EXPECT_EQ(desk->getNumIncoming(), 0) << "placed: no longer incoming";
    EXPECT_EQ(desk->getOccupant(1), first);
    desk->place(first);
    EXPECT_EQ(desk->getNumOccupants(), 2) << "a second place changes nothing";

    Station* bed = station("bed", "Station");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Declared outside the cases so a lock taken inside a lambda outlives the lambda.
    LockHandle held;
    const Case refusals[] = {
        {"capacity 0", [&] { run("bed:setMaxOccupants(0)"); }},
        {"not used in the game", [&] { bed->setUsedInGameplay(false); }},
        {"held by a scripted animation", [&] { held = bed->lock(); }},
    };
    // Each pass restores all three conditions before applying its own, so only that case's change
    // is in force. Assigning an empty LockHandle releases the lock left by the previous pass.
    for (const Case& c : refusals) {
        run("bed:setMaxOccupants(1)");
        bed->setUsedInGameplay(true);
        held = LockHandle();
        EXPECT_TRUE(bed->canAccept(first)) << c.what;
        c.make();
        EXPECT_FALSE(bed->canAccept(first)) << c.what;
        // The script's canPlace gives the same answer as canAccept in every refusal.
        EXPECT_FALSE(run("return bed:canPlace(first)").toBool()) << c.what;
    }
    // The last case's lock is still held here, yet the level that always runs actor tasks makes
    // the station accept.
    level->setAlwaysExecuteActorTasks(true);
    EXPECT_TRUE(bed->canAccept(first)) << "a level that runs the actors' tasks anyway";
}

// A detour station refuses a patient whose current step allows a detour
// (the default), and takes the others: no treatment, a step that allows
// none, the treatment done. Any other station takes them all.
TEST_F(StationTest, ADetourStationRefusesAPatientWhoseCurrentStepAllowsADetour) {
    Station* bench = station("bench", "Station");
    Patient* ann = patient("ann", 0, 0);
    // Builds a one-step disease from a Lua table expression, such as "{ name = 'rest', allowDetour
    // = false }".
    auto disease = [&](const char* step) {
        auto made = std::make_shared<Disease>();
        auto treatment = std::make_shared<TreatmentStep>();
        treatment->setup(run(std::string("return ") + step));
        made->addStep(treatment);
        return made;
    };
    struct Case {
        const char* what;
        bool detour;
        const char* step;  // the one step of her disease; null: no disease
        int index;         // her current step
        bool accepted;
    };
    const Case cases[] = {
        {"a step that allows a detour, by default", true, "{ name = 'rest' }", 0, false},
        {"a step that allows a detour", true, "{ name = 'rest', allowDetour = true }", 0, false},
        {"a step that allows none", true, "{ name = 'rest', allowDetour = false }", 0, true},
        {"her treatment done", true, "{ name = 'rest' }", 1, true},
        {"no treatment", true, nullptr, 0, true},
        {"no detour", false, "{ name = 'rest' }", 0, true},
        {"no detour, a step that allows none", false, "{ name = 'rest', allowDetour = false }", 0, true},
    };
    for (const Case& c : cases) {
        // isDetour is written from the script and read back in C++, so the two views agree.
        run(std::string("bench.isDetour = ") + (c.detour ? "true" : "false"));
        EXPECT_EQ(bench->isDetour(), c.detour) << c.what;
        ann->setDisease(c.step ? disease(c.step) : nullptr);
        // Index 1 lies past the single step, which is how the case "her treatment done" is built.
        if (c.step) ann->getDisease()->setCurrentStepIndex(c.index);
        EXPECT_EQ(bench->canAccept(ann), c.accepted) << c.what;
        EXPECT_EQ(run("return bench:canPlace(ann)").toBool(), c.accepted) << c.what;
    }
}

TEST_F(StationTest, PlacingAndLeavingMoveTheCharacterInAndOut) {
    Station* bed = station("bed", "Station", "{ accessPos = { 5, 7 }, characterPos = { 1, 2 } }");
    EXPECT_EQ(bed->getCharacterPos(), PointF(1, 2));
    // onPlace records the character's state as seen inside the callback, so the log shows the
    // state after place has changed it.
    run("bed.insideDirection = 'left' bed.insideAppearance = 'lying' log = {}"
        "function bed:onPlace(c) log[#log + 1] = 'place ' .. c:getState() end "
        "function bed:onLeave(c) log[#log + 1] = 'leave' end");
    Patient* ann = patient("ann", 50, 50);
    // Each pair is a state before placing and the state place leaves. "walking to station" stays
    // as it is.
    const std::pair<const char*, const char*> states[] = {
        {"walking to queue", "waiting in queue"},
        {"walking to checkout", "waiting at checkout"},
        {"walking to station", "walking to station"},
    };
    for (const auto& [before, after] : states) {
        ann->setState(before);
        bed->place(ann);
        EXPECT_EQ(ann->getState(), after);
        EXPECT_EQ(ann->getStation(), bed);
        // insideDirection 'left' shows up as direction 1 on the placed character.
        EXPECT_EQ(ann->getDirection(), 1);
        EXPECT_EQ(ann->getAppearance("station"), "lying");
        EXPECT_TRUE(run("return bed.occupant == ann").toBool());
        // The script's leave returns true for an occupant; leaving also clears her station link
        // and her "station" appearance.
        EXPECT_TRUE(run("return bed:leave(ann)").toBool());
        EXPECT_EQ(ann->getStation(), nullptr);
        EXPECT_EQ(ann->getAppearance("station"), "");
    }
    EXPECT_EQ(takeLog(), "place waiting in queue | leave | place waiting at checkout | leave | "
                         "place walking to station | leave");
    EXPECT_FALSE(bed->leave(ann)) << "not an occupant";

    // Back to the access point only when both its coordinates are
    // positive; back into the game layer when seated relatively.
    struct Access {
        PointF access;
        bool relative;
        PointF at;
    };
    // Only (1, 1) has both coordinates positive, so only that case sends her back to the access
    // point. With (0, 250) or (-5, 20) she keeps the (30, 40) she was moved to.
    const Access cases[] = {
        {PointF(1, 1), true, PointF(1, 1)},
        {PointF(0, 250), true, PointF(30, 40)},
        {PointF(-5, 20), false, PointF(30, 40)},
    };
    for (const Access& c : cases) {
        bed->setAccessPos(c.access);
        bed->setCharacterPosRelative(c.relative);
        bed->place(ann);
        // In the relative cases she is made a child of the bed, so the check below shows that
        // leave puts her back into the game layer.
        if (c.relative) GameNode::reparentKeepingPosition(bed, ann);
        ann->setPosition(PointF(30, 40));
        bed->leave(ann);
        EXPECT_EQ(ann->getPosition(), c.at) << c.access.x << ", " << c.access.y;
        EXPECT_EQ(ann->getParent(), level->getGameLayer());
    }
    ann->setPosition(PointF(0, 0));
    bed->place(ann);
    GameNode::reparentKeepingPosition(bed, ann);
    // With relative seating turned off before leaving, leave does not re-parent her, even though
    // she is still a child of the bed.
    bed->setCharacterPosRelative(false);
    bed->leave(ann);
    EXPECT_EQ(ann->getParent(), bed) << "not re-parented when not seated relatively";
}

TEST_F(StationTest, AClickSendsTheSelectedCharacterThroughItsThreeTasks) {
    // The bed lists 'rest' among its treatments, which matches the name of her only treatment
    // step.
    WorkStation* bed = station<WorkStation>(
        "bed", "WorkStation", "{ accessPos = { 100, 0 }, characterPos = { 105, 3 }, treatments = { 'rest' } }");
    bed->setCharacterPosRelative(false);
    Patient* ann = patient("ann", 0, 0);
    // She comes to rest, which the bed gives.
    auto rest = std::make_shared<TreatmentStep>();
    rest->setName("rest");
    auto disease = std::make_shared<Disease>();
    disease->addStep(rest);
    ann->setDisease(disease);
    // The chair has no capacity, but place ignores capacity, so she starts seated on it and the
    // send must take her off.
    Station* chair = station("chair", "Station");
    chair->setMaxOccupants(0);
    chair->place(ann);
    select(ann);
    run("seen = {} function bed:onPlace(c) seen[#seen + 1] = 'placed ' .. c:getState() end");
    // A taken click clears the selection.
    ASSERT_TRUE(bed->onClick());
    EXPECT_EQ(level->getSelectedObject(), nullptr);
    // The click queues the send in the task system, and nothing reaches her own task list until a
    // frame runs.
    EXPECT_EQ(ann->getTasks().size(), 0) << "queued in the task system";
    // One frame runs the start task: she leaves the chair, starts walking and is booked on the
    // bed.
    frames(ann, 1);
    EXPECT_EQ(ann->getStation(), nullptr) << "left the chair";
    EXPECT_EQ(ann->getState(), "walking to station");
    EXPECT_TRUE(bed->isIncoming(ann));
    // Her booking fills the bed's single place, so the new patient is refused.
    EXPECT_FALSE(bed->canAccept(patient("bo", 0, 0))) << "the one on its way counts";
    frames(ann, 20);
    EXPECT_EQ(ann->getStation(), bed);
    // Relative seating is off, so she ends at the characterPos coordinates as given.
    EXPECT_EQ(ann->getPosition(), PointF(105, 3)) << "seated";
    EXPECT_EQ(bed->getNumIncoming(), 0);
    EXPECT_TRUE(run("return #seen == 1 and seen[1] == 'placed waiting in station'").toBool());

    // Sent again to the table she lies on: she gets up and lies down
    // again, counted once; on her way back her booking holds her place.
    select(ann);
    ASSERT_TRUE(bed->onClick());
    frames(ann, 1);
    EXPECT_EQ(ann->getStation(), nullptr) << "up";
    // After one frame only the walk is running, and she has left the access point.
    ASSERT_TRUE(ann->getPosition() != PointF(100, 0) && system->runningTasks().size() == 1) << "walking";
    EXPECT_TRUE(bed->isIncoming(ann));
    EXPECT_FALSE(bed->canAccept(patient("cy", 0, 0))) << "she still counts on her way back";
    frames(ann, 20);
    EXPECT_EQ(ann->getStation(), bed);
    EXPECT_EQ(bed->getNumOccupants(), 1);
    EXPECT_EQ(bed->getNumIncoming(), 0);
    EXPECT_TRUE(run("return #seen == 2").toBool());
}

TEST_F(StationTest, ARefusedClickBlinksRedAndDropsTheSelection) {
    Station* bed = station("bed", "Station", "{ accessPos = { 100, 0 } }");
    Patient* ann = patient("ann", 0, 0);
    struct Case {
        const char* what;
        const char* script;
        bool taken;
    };
    // A script answer of nil counts as taking the character; only an explicit false refuses.
    const Case cases[] = {
        {"room and a plain character", "", true},
        {"a script that answers nothing", "function bed:onAddSelectedObjectToStationTask(c) end", true},
        {"a script that answers false", "function bed:onAddSelectedObjectToStationTask(c) return false end", false},
        {"a character waiting at checkout", "ann:setState('waiting at checkout')", false},
        {"no room", "bed:setMaxOccupants(0)", false},
    };
    for (const Case& c : cases) {
        // Each case starts from an unset hook, capacity 1 and state 'unassigned'.
        run("bed.onAddSelectedObjectToStationTask = nil bed:setMaxOccupants(1) ann:setState('unassigned')");
        run(c.script);
        // Dropping any send left from the previous case makes hasActorTasks reflect only this
        // click.
        system->cancelTasksFor(ann, false);
        // She starts unclickable, so a refused click shows itself by making her clickable again; a
        // taken click leaves her unclickable.
        ann->setClickable(false);
        select(ann);
        EXPECT_EQ(bed->onClick(), c.taken) << c.what;
        EXPECT_EQ(level->getSelectedObject(), nullptr) << c.what;
        EXPECT_EQ(bed->getFaultySelectionBlink() != nullptr, !c.taken) << c.what;
        EXPECT_EQ(ann->getClickableFlag(), !c.taken) << c.what << ": a dropped selection is clickable again";
        EXPECT_EQ(ann->hasActorTasks(), c.taken) << c.what;
    }
    EXPECT_FALSE(bed->onClick()) << "nothing selected";

    // The blink runs under the level's animations and ends white.
    bed->startFaultySelectionBlink();
    std::shared_ptr<ModifierGroup> blink = bed->getFaultySelectionBlink();
    ASSERT_TRUE(blink);
    // After 120 ms the blink is at its first pulse's height, with the green channel fully off.
    animate(120);
    EXPECT_FLOAT_EQ(bed->color.g, 0) << "red at the first pulse's height";
    run("bed:stopFaultySelectionBlink()");
    EXPECT_EQ(bed->getFaultySelectionBlink(), nullptr);
    // Stopping the blink marks its modifier group obsolete and brings the green channel back to 1.
    EXPECT_TRUE(blink->isObsolete());
    EXPECT_FLOAT_EQ(bed->color.g, 1);
}

TEST_F(StationTest, ASendGivenUpOrAStationGoneLeavesNothingBehind) {
    Station* bed = station("bed", "Station", "{ accessPos = { 100, 0 } }");
    Patient* ann = patient("ann", 0, 0);
    ASSERT_TRUE(bed->sendTo(ann));
    // Two frames get her past the start task, so she is booked while walking.
    frames(ann, 2);
    ASSERT_TRUE(bed->isIncoming(ann));
    // Cancelling the walk also removes her booking.
    system->cancelTasksFor(ann, true);
    EXPECT_FALSE(bed->isIncoming(ann)) << "the walk cancelled: the send no longer counts";

    bed->addIncoming(ann);
    bed->leave(ann);
    EXPECT_FALSE(bed->isIncoming(ann)) << "leaving drops it too";

    // The station dies with the send on its way.
    SmartPtr<Station> doomed(station("doomed", "Station", "{ accessPos = { 50, 0 } }"));
    // All three tasks are made while the station is still alive.
    auto start = std::make_shared<StartSendToStationTask>(doomed.get(), false);
    auto walk = std::make_shared<WalkToStationTask>(doomed.get());
    auto placing = std::make_shared<PlaceInStationTask>(doomed.get());
    doomed->place(ann);
    EXPECT_EQ(ann->getStation(), doomed.get());
    // A known state, so the check after the failed starts shows that they changed nothing.
    ann->setState("unassigned");
    level->getGameLayer()->removeChild(doomed.get());
    doomed = nullptr;
    EXPECT_EQ(ann->getStation(), nullptr) << "the link is weak";
    // After the station dies, onStart returns false for each task, and the walk is left with no
    // work target.
    for (const std::shared_ptr<Task>& task : {std::shared_ptr<Task>(start), std::shared_ptr<Task>(walk),
                                              std::shared_ptr<Task>(placing)}) {
        task->setActor(ann);
        EXPECT_FALSE(task->onStart());
    }
    EXPECT_EQ(walk->getWorkTarget().getKind(), TargetKind::none);
    EXPECT_EQ(ann->getState(), "unassigned") << "nothing happened";

    // A queue without a free place gives the walk nowhere to go.
    app.registry().registerShared<Queue>("Queue");
    app.registry().registerNode<QueueStation>("QueueStation");
    auto* waiting = station<QueueStation>("waiting", "QueueStation",
                                          "{ queueDesc = { class = 'Queue', positions = { { { 10, 10 } } } } }");
    // The queue's free places are counted here, before the walk asks for one.
    waiting->updateQueueSize();
    auto toQueue = std::make_shared<WalkToStationTask>(waiting);
    // The walk targets the one free place without reserving it, so the free count stays 1.
    EXPECT_EQ(toQueue->getTarget().getPosition(), PointF(10, 10)) << "the free place, not taken";
    EXPECT_EQ(waiting->getQueue()->freePositionCount(), 1);
    // Another patient takes the only place. The next walk then has no target, fails to start and
    // leaves her where she stands.
    patient("bo", 0, 0)->setQueuePosition(waiting->getQueue()->getPositions()[0][0]);
    auto full = std::make_shared<WalkToStationTask>(waiting);
    full->setActor(ann);
    const PointF stood = ann->getPosition();
    EXPECT_FALSE(full->onStart());
    EXPECT_EQ(ann->getPosition(), stood);

    // Scripts name the station of a send by name; another name clears it.
    StartSendToStationTask::registerLuaClass(&app.lua());
    auto byName = std::make_shared<StartSendToStationTask>();
    setGlobal("send", byName->getLuaTable());
    // A string naming a station resolves to that station.
    run("send.station = 'bed' send.toCheckout = true");
    EXPECT_EQ(byName->getStation(), bed);
    EXPECT_TRUE(byName->isToCheckout());
    // Each value clears the link: another object's name, an unknown name, a number, or an object
    // that is not a station.
    for (const char* other : {"'ann'", "'nobody'", "42", "ann"}) {
        run("send.station = bed");
        EXPECT_EQ(byName->getStation(), bed) << other;
        run(std::string("send.station = ") + other);
        EXPECT_EQ(byName->getStation(), nullptr) << other;
    }
}

TEST_F(StationTest, AnOccupantsHitIsTheStationsAndScriptsReadItsLists) {
    Station* bed = station("bed", "Station", "{ characterPos = { 3, 4 } }");
    // A colour-drawn node of set size gives the hit test a box to check.
    bed->setSize(10, 10);
    bed->drawStyle = DrawColor;
    Patient* ann = patient("ann", 100, 100);
    ann->setSize(10, 10);
    ann->drawStyle = DrawColor;
    // The patient at (100, 100) is not yet an occupant, so her area does not count for the bed.
    EXPECT_FALSE(bed->def_isInside(103, 103));
    bed->place(ann);
    // Once she is placed, a point inside her box counts as a hit on the bed, and the bed's own
    // area still counts too.
    EXPECT_TRUE(bed->def_isInside(103, 103));
    EXPECT_TRUE(bed->def_isInside(3, 3));

    Patient* bo = patient("bo", 0, 0);
    bed->place(bo);
    // Occupant indices start at 0. The index 1.9 truncates to 1 and gives bo; a string or no index
    // reads as 0 and gives ann; 2 is out of range and gives nil.
    EXPECT_TRUE(run("return bed.isStation and bed:getOccupant(1.9) == bo and bed:getOccupant('x') == ann "
                    "and bed:getOccupant() == ann and bed:getOccupant(2) == nil and bed.numOccupants == 2")
                    .toBool());
    EXPECT_TRUE(run("local p = bed.characterPos return p.x == 3 and p.y == 4").toBool());
    // These fields can be written from the script. removeOccupant only takes her off the list, so
    // her station link stays.
    run("bed.accessPos = { x = 8, y = 9 } bed.characterPosRel = false bed.stationIcon = 'bed_icon' bed:removeOccupant(ann)");
    EXPECT_EQ(bed->getAccessPos(), PointF(8, 9));
    EXPECT_FALSE(bed->isCharacterPosRelative());
    EXPECT_EQ(bed->getStationIcon(), "bed_icon");
    EXPECT_EQ(bed->getOccupant(0), bo);
    EXPECT_EQ(ann->getStation(), bed) << "removing alone does nothing else";

    // An occupant whose own hit test makes it leave: the others are still
    // asked.
    bed->removeOccupant(bo);
    bed->place(ann);
    bed->place(bo);
    bo->setPosition(PointF(200, 200));
    bo->setSize(10, 10);
    bo->drawStyle = DrawColor;
    // Ann's own hit test removes her from the bed while the occupants are being checked. The point
    // (205, 205) still hits bo, who sits at (200, 200) with size 10, and one occupant is left.
    run("ann.isInside = function(self) bed:removeOccupant(self) return false end");
    EXPECT_TRUE(bed->def_isInside(205, 205));
    EXPECT_EQ(bed->getNumOccupants(), 1);
}

}  // namespace
