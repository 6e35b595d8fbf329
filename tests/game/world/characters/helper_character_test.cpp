// The level's helpers in a running shift: the idle time after which a
// stationary helper is sent home (once per idle period, re-armed by work,
// frozen in stories and outside the shift's phase), a new walk replacing
// the older ones (a following helper's replacing all its tasks), the
// selection, the spot nearest to the followed object, and the Lua global
// of the helper type, which a helper that goes clears only while it names
// that helper.

#include <gtest/gtest.h>

#include <string>

#include "game/world/characters/follow_character.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "game/world/tasks/work_task.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

class HelperCharacterTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        FollowCharacter::registerLuaClass(&app.lua());
        app.registry().registerNode<FollowCharacter>("FollowCharacter");
        level = create("{ noShop = true, resolveActor = function(self, name) return self:getObject(name) end,"
                       "  objects = { { class = 'Object', name = 'bed', x = 420, y = 90 } } }");
        run("sentHome = 0");
    }
    void TearDown() override { level = nullptr; }
    // A helper of that class made from the fields, in the level, whose
    // "backToWaitPosition" counts in the global "sentHome".
    template <typename T = StationaryCharacter>
    T* helper(const std::string& fields = "", const char* cls = "StationaryCharacter") {
        SmartPtr<T> made = app.registry().createFromTable<T>(
            run(std::string("return { class = '") + cls + "', x = 30, y = 40, " + fields +
                (fields.empty() ? "" : ", ") + "backToWaitPosition = function(self) sentHome = sentHome + 1 end }"));
        level->getGameLayer()->addChild(made.get());
        return made.get();
    }
    int sentHome() { return run("return sentHome").toInt(); }
    std::string pendingOf(Object* actor) {
        std::string out;
        for (const std::shared_ptr<Task>& task : level->getTaskSystem()->pendingTasks())
            if (task->getActor() == actor) out += dynamic_cast<WalkToTask*>(task.get()) ? "walk " : "work ";
        return out;
    }
    std::shared_ptr<WalkToTask> walkTo(Object* actor, float x) {
        auto walk = std::make_shared<WalkToTask>(Target(run("return { " + std::to_string(x) + ", 0 }")), false, -1);
        walk->setActor(actor);
        return walk;
    }

    SmartPtr<GameLevel> level;
};

TEST_F(HelperCharacterTest, AnIdleHelperIsSentHomeOncePerIdlePeriod) {
    StationaryCharacter* clown = helper("backToSpotDuration = 1000");
    ASSERT_EQ(level->getPhase(), GameLevel::kPhaseShift);
    struct Step {
        const char* what;
        int dt;
        int sentHome;
    } steps[] = {{"idle 999 ms", 999, 0}, {"idle 1000 ms", 1, 1}, {"and no more", 5000, 1}};
    for (const Step& s : steps) {
        clown->tick(s.dt);
        EXPECT_EQ(sentHome(), s.sentHome) << s.what;
    }
    // Work (where the helper stands) re-arms the timer, from the last frame
    // with work.
    auto work = std::make_shared<WorkTask>(clown, Target::ofNode(clown));
    work->setDuration(100000);
    work->setActor(clown);
    clown->addTask(work);
    clown->tick(5000);
    EXPECT_TRUE(clown->hasWorkTask());
    level->getTaskSystem()->cancelTasksFor(clown, false);
    work = nullptr;
    clown->tick(999);
    EXPECT_EQ(sentHome(), 1);
    clown->tick(1);
    EXPECT_EQ(sentHome(), 2);
    // So does the script; nothing counts in a story or while inactive.
    setGlobal("clown", clown->getLuaTable());
    run("clown:resetStationaryTimer()");
    level->setStoryDepth(1);
    clown->tick(5000);
    level->setStoryDepth(0);
    clown->setStationaryActive(false);
    clown->tick(5000);
    EXPECT_EQ(sentHome(), 2);
    clown->setStationaryActive(true);
    clown->tick(1000);
    EXPECT_EQ(sentHome(), 3);
}

// Without the function the call failed into the error handler with
// "attempt to call a nil value", naming nothing to look for.
TEST_F(HelperCharacterTest, AHelperWithoutBackToWaitPositionIsNamedOnce) {
    SmartPtr<StationaryCharacter> clown = app.registry().createFromTable<StationaryCharacter>(
        run("return { class = 'StationaryCharacter', name = 'clown', backToSpotDuration = 100 }"));
    level->getGameLayer()->addChild(clown.get());
    Platform::clearDebugOutputRecord();
    for (int period = 0; period < 3; ++period) {
        clown->tick(100);
        EXPECT_FALSE(clown->getStationaryTimer().isActive()) << "the timer stops all the same";
        clown->resetStationaryTimer();
    }
    ASSERT_EQ(Platform::debugOutputRecord().size(), 1u);
    EXPECT_NE(Platform::debugOutputRecord()[0].find(
                  "levelDesc: the helper \"clown\" has no function \"backToWaitPosition\"; it stays where it is"),
              std::string::npos);
}

TEST_F(HelperCharacterTest, TheSpotTheTypeAndTheListComeFromTheScript) {
    StationaryCharacter* own = helper();
    EXPECT_EQ(own->getWaitPosition(), PointF(30, 40)) << "its own position";
    EXPECT_EQ(own->getStationaryTimer().getDuration(), 4000);
    StationaryCharacter* clown = helper("waitPosition = { 5, 6 }, backToSpotDuration = 'soon'");
    EXPECT_EQ(clown->getWaitPosition(), PointF(5, 6));
    EXPECT_EQ(clown->getStationaryTimer().getDuration(), 4000);
    setGlobal("clown", clown->getLuaTable());
    EXPECT_TRUE(run("clown.waitPosition = { x = 7, y = 8 }"
                    " clown.disallowWorkAtPlaceClasses = { 'Tray' }"
                    " clown.disallowWorkAtPlaceClasses = { 'Station', 'QueueChair' }"
                    " clown.helperType = 'cleaner'"
                    " return clown.waitPosition.x == 7 and clown.waitPosition.y == 8 and clown.helperType == 'cleaner'")
                    .toBool());
    EXPECT_EQ(clown->getDisallowWorkAtPlaceClasses().size(), 3);
    EXPECT_EQ(clown->getAppearance("helper"), "cleaner");
}

TEST_F(HelperCharacterTest, ANewWalkReplacesTheOlderWalksOrAFollowersEveryTask) {
    struct Case {
        const char* what;
        const char* cls;
        bool active;
        int story;
        const char* left;
    } cases[] = {
        {"a stationary helper keeps its work", "StationaryCharacter", true, 0, "work walk "},
        {"a following helper drops it", "FollowCharacter", true, 0, "walk "},
        {"inactive", "StationaryCharacter", false, 0, "walk work walk "},
        {"in a story", "FollowCharacter", true, 1, "walk work walk "},
    };
    for (const Case& c : cases) {
        StationaryCharacter* h = helper("", c.cls);
        h->setStationaryActive(c.active);
        level->setStoryDepth(c.story);
        h->addTask(walkTo(h, 10));
        auto work = std::make_shared<WorkTask>();
        work->setActor(h);
        h->addTask(work);
        h->addTask(walkTo(h, 20));
        level->setStoryDepth(0);
        EXPECT_EQ(pendingOf(h), c.left) << c.what;
        level->getTaskSystem()->cancelTasksFor(h, false);
    }
}

TEST_F(HelperCharacterTest, SelectingAHelperMakesItTheLevelsSelectedObject) {
    StationaryCharacter* clown = helper();
    Object* bed = level->findObject("bed", true);
    level->setSelectedObject(bed);
    clown->setSelected(true);
    EXPECT_EQ(level->getSelectedObject(), clown);
    EXPECT_TRUE(clown->isSelected());
    clown->setSelected(true);
    EXPECT_EQ(level->getSelectedObject(), clown) << "again changes nothing";
    clown->setSelected(false);
    EXPECT_EQ(level->getSelectedObject(), nullptr);
}

TEST_F(HelperCharacterTest, AFollowerWaitsAtTheSpotNearestToWhatItFollowsAndChecksAfterEveryIdlePeriod) {
    FollowCharacter* dog = helper<FollowCharacter>(
        "backToSpotDuration = 100, followObject = 'bed',"
        " waitPositions = { { x = 100, y = 100 }, { x = 500, y = 100 }, { 900 } }",
        "FollowCharacter");
    Object* bed = level->findObject("bed", true);
    struct Case {
        float x, y;
        PointF spot;
    } cases[] = {{420, 90, PointF(500, 100)}, {150, 120, PointF(100, 100)}, {300, 100, PointF(100, 100)},
                 {20000, 0, PointF(30, 40)}};
    for (const Case& c : cases) {
        bed->setPosition(PointF(c.x, c.y));
        EXPECT_EQ(dog->getWaitPosition(), c.spot) << c.x << " (ties: the first)";
    }
    // A point without "x" and "y" counts as (0, 0) for the distance: from
    // the helper at (30, 40), which a name the level cannot resolve
    // measures from, it wins, and is read as given.
    dog->setFollowObject("nobody");
    EXPECT_EQ(dog->getWaitPosition(), PointF(900, 0));
    dog->tick(100);
    dog->tick(100);
    EXPECT_EQ(sentHome(), 2) << "sent home after each idle period";
}

TEST_F(HelperCharacterTest, AHelperThatGoesClearsItsTypesGlobalOnlyWhileItNamesIt) {
    SmartPtr<StationaryCharacter> older(helper("helperType = 'entertainer'"));
    setGlobal("entertainer", older->getLuaTable());
    SmartPtr<StationaryCharacter> newer(helper("helperType = 'entertainer'"));
    setGlobal("entertainer", newer->getLuaTable());
    older->setObsolete(true);
    GameNode::purgeObsolete(level->getGameLayer());
    older = nullptr;
    EXPECT_TRUE(run("return entertainer ~= nil").toBool()) << "the newer helper keeps the name";
    newer->setObsolete(true);
    GameNode::purgeObsolete(level->getGameLayer());
    newer = nullptr;
    EXPECT_TRUE(run("return entertainer == nil").toBool());
}

}  // namespace
