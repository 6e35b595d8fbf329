// The shift level's pickup of drooling patients: the resident's run of
// tasks for the patients who drool in one frame, when pickups happen at
// all, patients who walk out by themselves, the run's own tasks, and the
// entertainer as the selected object.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "game/world/challenges/challenge.h"
#include "game/world/characters/patient.h"
#include "game/world/objects/grid.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/drool_task.h"
#include "game/world/tasks/exit_task.h"
#include "game/world/tasks/pickup_tasks.h"
#include "game/world/tasks/play_animation_task.h"
#include "game/world/tasks/walk_to_task.h"
#include "shift_fixture.h"

using namespace Kesh;

namespace {

// A challenge that notes the patients that left.
struct LeaveNotingChallenge : Challenge {
    void onPatientLeft(Patient* patient, bool served) override {
        heard += (patient ? patient->getName().bytes() : std::string("?")) + (served ? " served;" : ";");
    }
    static inline std::string heard;
};

class ShiftPickupTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        giveCallTasksTheirStart();
        LeaveNotingChallenge::heard.clear();
    }
    // A running shift with the resident "nurse" (unless noResident) at her
    // spot, the patients "ann" and "bob" and a bench whose access point is
    // (70, 80), and the keys given.
    SmartPtr<GameLevel> ward(const std::string& keys, bool withResident = true) {
        return create(std::string("{ noShop = true, exitList = { { 900, 10 } }, residentSpot = { 100, 200 },") +
                      (withResident ? "residentId = 'nurse'," : "") + keys + (keys.empty() ? "" : ",") +
                      " objects = { { class = 'Character', name = 'nurse' },"
                      "  { class = 'Patient', name = 'ann', doesDrool = true, x = 300, y = 300 },"
                      "  { class = 'Patient', name = 'bob', doesDrool = true },"
                      "  { class = 'Station', name = 'bench', accessPos = { 70, 80 } } } }");
    }
    Patient* patient(GameLevel& level, const char* name) { return dynamic_cast<Patient*>(level.findObject(name, true)); }
    // The pending tasks of the actor, by kind.
    static std::string tasksOf(GameLevel& level, Object* actor) {
        std::string out;
        for (const std::shared_ptr<Task>& task : level.getTaskSystem()->pendingTasks()) {
            if (task->getActor() != actor) continue;
            Task* t = task.get();
            if (dynamic_cast<StartPatientPickupTask*>(t)) out += "start ";
            else if (auto* walk = dynamic_cast<WalkToTask*>(t)) {
                const PointF at = walk->getTarget().getPosition();
                out += "walk(" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + ") ";
            } else if (dynamic_cast<PlayAnimationTask*>(t)) out += "play ";
            else if (dynamic_cast<DroolTask*>(t)) out += "drool(" + static_cast<DroolTask*>(t)->getPatient()->getName().bytes() + ") ";
            else if (dynamic_cast<CallTask*>(t)) out += "call ";
            else if (dynamic_cast<ExitTask*>(t)) out += "exit ";
            else if (dynamic_cast<EndPatientPickupTask*>(t)) out += "end ";
            else out += "wait" + std::to_string(t->getDuration()) + " ";
        }
        return out;
    }
};

TEST_F(ShiftPickupTest, TheResidentFetchesEveryPatientWhoStartedDroolingInOneRun) {
    onChallengeShiftWith<LeaveNotingChallenge>("LeaveNotingChallenge");
    SmartPtr<GameLevel> level = ward("");
    Object* nurse = level->getResident();
    ASSERT_TRUE(nurse);
    Patient* ann = patient(*level, "ann");
    Patient* bob = patient(*level, "bob");
    bob->setState("drool");
    ann->setState("drool");
    bob->setStation(static_cast<Station*>(level->findNode("bench", true)));
    level->setSelectedObject(ann);
    EXPECT_TRUE(level->hasPatientWaitingForPickup());
    level->updatePatientPickup();
    // In the order of the game layer (drawn from the top: bob first).
    EXPECT_EQ(tasksOf(*level, nurse),
              "start walk(70,80) play drool(bob) walk(900,10) wait300 call "
              "walk(300,300) play drool(ann) walk(900,10) wait300 call end ");
    EXPECT_FALSE(ann->isWaitingForPickup()) << "scheduled once";
    EXPECT_EQ(level->getSelectedObject(), nullptr) << "deselected";
    EXPECT_FALSE(level->hasPatientWaitingForPickup());
    const std::string run1 = tasksOf(*level, nurse);
    level->updatePatientPickup();
    EXPECT_EQ(tasksOf(*level, nurse), run1) << "nothing new";

    // The run's own tasks: the count goes down and up again; with nobody
    // waiting in a running shift she walks home facing right (her spot
    // lies in the view's left half).
    StartPatientPickupTask start;
    start.setActor(nurse);
    EXPECT_FALSE(start.onStart());
    EXPECT_EQ(LuaVar((*nurse)["patientPickup"]).toInt(), -1);
    EndPatientPickupTask end;
    end.setActor(nurse);
    EXPECT_FALSE(end.onStart());
    EXPECT_EQ(LuaVar((*nurse)["patientPickup"]).toInt(), 0);
    const std::shared_ptr<Task> home = level->getTaskSystem()->pendingTasks().back();
    auto* walk = dynamic_cast<WalkToTask*>(home.get());
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->getTarget().getPosition(), PointF(100, 200));
    EXPECT_EQ(walk->getDirectionOnFinish(), 3);
    EXPECT_TRUE(walk->getPlayDefaultOnFinish());

    // The challenge hears of the patient through the run's call.
    auto* tell = dynamic_cast<CallTask*>(level->getTaskSystem()->pendingTasks()[6].get());
    ASSERT_TRUE(tell);
    tell->onStart();
    EXPECT_EQ(LeaveNotingChallenge::heard, "bob;");
}

TEST_F(ShiftPickupTest, PickupsWaitForARunningShiftAndAnActiveResidentOrNone) {
    struct Case {
        const char* what;
        const char* keys;
        bool resident;
        bool active;  // the resident's "residentActive"
        int story;
        int phase;
        const char* nurseTasks;
        const char* annTasks;
    };
    const Case cases[] = {
        {"an active resident", "", true, true, 0, GameLevel::kPhaseShift, "start", ""},
        {"in phase 4 too", "", true, true, 0, GameLevel::kPhaseShiftOver, "start", ""},
        {"not in a story", "", true, true, 1, GameLevel::kPhaseShift, "", ""},
        {"not at level done", "", true, true, 0, GameLevel::kPhaseLevelDone, "", ""},
        {"an idle resident", "", true, false, 0, GameLevel::kPhaseShift, "", ""},
        {"an idle resident fetches in a room without one", "noResident = true", true, false, 0,
         GameLevel::kPhaseShift, "start", ""},
        {"no resident, no pickup", "", false, false, 0, GameLevel::kPhaseShift, "", ""},
        {"patients walk out by themselves", "noResident = true", false, false, 0, GameLevel::kPhaseShift, "",
         "wait400 exit "},
    };
    for (const Case& c : cases) {
        SmartPtr<GameLevel> level = ward(c.keys, c.resident);
        Object* nurse = level->findObject("nurse", true);
        if (c.resident) nurse->luaMember("residentActive") = c.active;
        Patient* ann = patient(*level, "ann");
        ann->setState("drool");
        if (c.phase != GameLevel::kPhaseShift) {
            // Reach the phase the way the shift does: a failed challenge
            // shift ends, and the level is done once it has waited.
            profile->challenge = 1;
            level->onChallengeFailed(0);
            profile->challenge = 0;
            if (c.phase == GameLevel::kPhaseLevelDone) level->tick(1);
            ASSERT_EQ(level->getPhase(), c.phase) << c.what;
        }
        level->setStoryDepth(c.story);
        level->updatePatientPickup();
        level->setStoryDepth(0);
        EXPECT_EQ(tasksOf(*level, nurse).substr(0, 5), c.nurseTasks) << c.what;
        EXPECT_EQ(tasksOf(*level, ann), c.annTasks) << c.what;
        EXPECT_EQ(ann->isWaitingForPickup(), std::string(c.nurseTasks).empty() && std::string(c.annTasks).empty())
            << c.what << ": a patient not scheduled keeps its flag";
    }

    // A patient whose spot another occupies, or who does not drool, is
    // not ready; a reservation of her spot does not count.
    app.registry().registerNode<Grid>("Grid");
    SmartPtr<GameLevel> level =
        ward("grid = { class = 'Grid', gridWidth = 10, gridHeight = 10, cellWidth = 100, cellHeight = 100 }");
    Patient* ann = patient(*level, "ann");
    ann->setState("drool");
    GridNode* spot = ann->workTarget().getGridNode();
    ASSERT_TRUE(spot);
    EXPECT_TRUE(ann->isReadyForPickup());
    ++spot->reserveCount;
    EXPECT_TRUE(ann->isReadyForPickup()) << "reserved";
    ++spot->occupyCount;
    EXPECT_FALSE(ann->isReadyForPickup()) << "taken";
    --spot->occupyCount;
    --spot->reserveCount;
    ann->luaMember("doesDrool") = false;
    EXPECT_FALSE(ann->isReadyForPickup());
}

TEST_F(ShiftPickupTest, APatientWaitsForPickupUntilReadyAndIsFetchedAgainAfterANewDrool) {
    SmartPtr<GameLevel> level = ward("");
    Object* nurse = level->getResident();
    Patient* ann = patient(*level, "ann");
    Patient* bob = patient(*level, "bob");
    // Her drool starts while she cannot be fetched; bob's while he leaves
    // the level.
    ann->luaMember("doesDrool") = false;
    ann->setState("drool");
    bob->setState("drool");
    bob->setObsolete(true);
    level->updatePatientPickup();
    EXPECT_EQ(tasksOf(*level, nurse), "");
    EXPECT_FALSE(level->hasPatientWaitingForPickup());
    // Frames later she can be: the drool that started earlier counts.
    level->updatePatientPickup();
    ann->luaMember("doesDrool") = true;
    EXPECT_TRUE(level->hasPatientWaitingForPickup());
    level->updatePatientPickup();
    EXPECT_EQ(tasksOf(*level, nurse), "start walk(300,300) play drool(ann) walk(900,10) wait300 end ");
    // A drool that starts again is fetched again.
    level->getTaskSystem()->cancelTasksFor(nurse, false);
    ann->setState(CharacterState::kWaitingInQueue);
    ann->setState("drool");
    level->updatePatientPickup();
    EXPECT_EQ(tasksOf(*level, nurse), "start walk(300,300) play drool(ann) walk(900,10) wait300 end ");
}

TEST_F(ShiftPickupTest, WithoutExitsTheWalkOutIsLeftOutAndTheEntertainerCanBeSelected) {
    SmartPtr<GameLevel> level = create("{ noShop = true, residentId = 'nurse', objects = {"
                                       "  { class = 'Character', name = 'nurse' }, { class = 'Patient', name = 'ann',"
                                       "    doesDrool = true }, { class = 'StationaryCharacter', name = 'clown',"
                                       "    init = function(self) level.entertainer = self end } } }");
    patient(*level, "ann")->setState("drool");
    level->updatePatientPickup();
    EXPECT_EQ(tasksOf(*level, level->getResident()), "start walk(0,0) play drool(ann) wait300 end ");

    EXPECT_FALSE(level->isEntertainerSelected());
    level->setSelectedObject(level->findObject("clown", true));
    EXPECT_TRUE(level->isEntertainerSelected());
    level->setEntertainer(nullptr);
    EXPECT_FALSE(level->isEntertainerSelected());
}

}  // namespace
