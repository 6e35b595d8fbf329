// The walk: what its start refuses, the path it builds (straight, searched
// around a wall, straight through when there is no route or no grid), its
// steps at the walker's speed (half speed and a fixed axis in flagged
// cells), its facing, exact arrival, re-planning for a target that moves a
// whole unit (a new route that sees cells closed since the old one; the
// route kept while the target stays in its cell, the random draw made all
// the same), the depth order of walkers crossing, the heroine's walked
// distance, the end and the cancel, its script face, a queue it waits in,
// and the sound forms for a target that dies or lies out of reach.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "geometry/random.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

class WalkToTaskTest : public TasksFixture::Test {
protected:
    void SetUp() override {
        // The base SetUp runs first because it builds the level, the task system and the Lua log
        // that this override and every test rely on.
        TasksFixture::Test::SetUp();
        // Every tuned value as the tables give it.
        run("level.getDifficultyValue = function(self, value) return value end");
    }
    // A character named name at (x, y) walking 100 units a second.
    Character* walker(const char* name, float x, float y) {
        Character* c = add<Character>(name, x, y);
        setGlobal(name, c->getLuaTable());
        // The speed is set through the script table, so later script writes to walkSpeed replace
        // it. At 100 units a second, a 100 ms step moves 10 units; the expected positions in these
        // tests are built on that.
        run(std::string(name) + ".walkSpeed = 100");
        return c;
    }
    // The walk is only made and given its actor. Each test starts it with onStart or builds its
    // path with buildPath. direction is the facing it asks for at the end: a walk made with 2
    // leaves the walker facing 2 after onFinish.
    std::shared_ptr<WalkToTask> walkTo(Character* who, const Target& target, int direction = 4) {
        auto walk = std::make_shared<WalkToTask>(target, true, direction);
        walk->setActor(who);
        return walk;
    }
    // Steps the walk until it ends (at most count steps of dt); the steps
    // taken, or -1 when it did not end.
    static int walkUntilDone(WalkToTask& walk, int count, int dt = 100) {
        // Counting from 1 makes the return value the number of steps taken, so a walk that ends on
        // its third step gives 3. A result above 0 therefore always means it ended, and -1 means
        // it did not.
        for (int i = 1; i <= count; ++i)
            if (walk.advanceWalk(dt)) return i;
        return -1;
    }
};

TEST_F(WalkToTaskTest, AStartIsRefusedWithoutACharacterWhereItStandsAndForATargetOutOfReach) {
    makeGrid(20, 20);
    Character* nurse = walker("nurse", 50, 50);
    Object* desk = add<Object>("desk", 0, 0);
    // NaN and infinity are built from numeric_limits so the cases can check that a start whose
    // target has no finite position is refused.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Object* actor;
        Target target;
        bool starts;
    } cases[] = {
        {"a plain object", desk, Target(10, 10), false},
        {"standing on it", nurse, Target(50, 50), false},
        {"0.4 units off: the rounded target is where it stands", nurse, Target(50.4f, 50), false},
        {"NaN", nurse, Target(nan, 5), false},
        {"infinite", nurse, Target(5, inf), false},
        {"so far that the distance is not finite", nurse, Target(3.4e38f, 3.4e38f), false},
        {"a unit off", nurse, Target(51, 50), true},
    };
    // Each case makes a fresh walk without helpers, so the plain desk can be its actor too, which
    // walkTo's Character parameter would not allow.
    for (const Case& c : cases) {
        auto walk = std::make_shared<WalkToTask>(c.target, true, 4);
        walk->setActor(c.actor);
        EXPECT_EQ(walk->onStart(), c.starts) << c.what;
        // The nurse is checked after every case, accepted or refused. A refused start never moves
        // her, and the accepted start at dt 0 moves her nothing either.
        EXPECT_EQ(nurse->getPosition(), PointF(50, 50)) << c.what;
    }
    // The task system then starts the task itself, not a walk.
    nurse->setPosition(PointF(50, 50));
    // Duration -1 gives a task that its timer never ends, so it is still among the running tasks
    // after the tick.
    const auto t = task("t", -1);
    nurse->addTask(t);
    // One tick is enough for the task system to move the added task from pending to running.
    // Exactly one running task, and that task being t, shows that no walk was put in front of it.
    nurse->tick(16);
    ASSERT_EQ(system->runningTasks().size(), 1);
    EXPECT_EQ(system->runningTasks()[0], t);
}

TEST_F(WalkToTaskTest, ThePathGoesRoundAWallStraightWhenNearOrAskedAndThroughWhenThereIsNoRoute) {
    // A wall down column 5, rows 0 to 8, with a gap at row 9.
    std::string rows = "{";
    // The grid rows are a Lua table of ten strings, one per row, each with ten space-separated
    // cell values. Cells are 10 units wide, so column 5 spans x 50 to 60 and row 9 spans y 90 to
    // 100.
    for (int y = 0; y < 10; ++y) rows += y < 9 ? "'0 0 0 0 0 1 0 0 0 0'," : "'0 0 0 0 0 0 0 0 0 0',";
    makeGrid(10, 10, rows + "}");
    Character* nurse = walker("nurse", 25, 25);
    struct Case {
        const char* what;
        Target target;
        const char* lua;
        bool straight;
    } cases[] = {
        {"round the wall", Target(85, 25), "", false},
        {"nearer than a cell", Target(31, 25), "", true},
        {"asked to go straight", Target(85, 25), "walk.straight = true", true},
        {"into the wall: no route", Target(55, 25), "", true},
        {"ignoring blocking", Target(85, 25), "walk.ignoreBlocking = true", true},
    };
    // One walker serves every case because buildPath only plans. Nothing moves her between cases,
    // so each path starts at (25, 25).
    for (const Case& c : cases) {
        // The walk is published as the Lua global "walk" so the case's script line can set its
        // straight or ignoreBlocking field before the path is built.
        auto walk = walkTo(nurse, c.target);
        setGlobal("walk", walk->getLuaTable());
        run(c.lua);
        walk->buildPath();
        const Path& path = walk->getPath();
        ASSERT_GE(path.size(), 2) << c.what;
        EXPECT_EQ(path[0], PointF(25, 25)) << c.what;
        EXPECT_EQ(path[path.size() - 1], c.target.getRoundedPosition()) << c.what;
        // A two-point path is the walker's position plus the rounded target: a straight line with
        // no search.
        EXPECT_EQ(path.size() == 2, c.straight) << c.what;
        // Straight paths are skipped because the straight cases cross the wall by design.
        if (c.straight) continue;
        // Every point of a searched route must stay out of column 5 unless it lies below y 90, in
        // the gap of row 9.
        for (int i = 0; i < path.size(); ++i)
            EXPECT_TRUE(path[i].x < 50 || path[i].x > 60 || path[i].y > 90) << c.what << ": point " << i;
    }
    // The walker follows the route and ends exactly on the target.
    auto walk = walkTo(nurse, Target(85, 25));
    ASSERT_TRUE(walk->onStart());
    EXPECT_GT(walkUntilDone(*walk, 100), 0);
    EXPECT_EQ(nurse->getPosition(), PointF(85, 25));
    // The straight distance is 60 units. A route that must drop from y 25 to below y 90 and climb
    // back covers well over twice that.
    EXPECT_GT(walk->getTravelled(), 120.0f) << "round the wall, not through it";
}

TEST_F(WalkToTaskTest, StepsFollowTheSpeedAndTheCellsFlagsTurnTheWalker) {
    // Column 0 plain, column 1 straight-through, column 2 sideways, column 3 both.
    makeGrid(4, 10, "{ '0 2 4 6', '0 2 4 6', '0 2 4 6', '0 2 4 6', '0 2 4 6',"
                    "  '0 2 4 6', '0 2 4 6', '0 2 4 6', '0 2 4 6', '0 2 4 6' }");
    // facingBefore is set before the walk starts so the cases can show which flags keep a facing.
    // The expected values read 0 as down, 1 as left, 2 as up and 3 as right.
    struct Case {
        const char* what;
        PointF from, to;
        int facingBefore;
        float moved;
        int facing;
    } cases[] = {
        {"plain, down", {5, 5}, {5, 95}, 1, 10, 0},
        {"plain, left", {5, 5}, {-85, 5}, 0, 10, 1},
        {"straight-through cell, sideways: half speed, facing kept", {15, 5}, {95, 5}, 2, 5, 2},
        {"straight-through cell, slanted: faces up or down", {15, 5}, {85, 40}, 1, 5, 0},
        {"sideways cell, down: half speed, facing kept", {25, 5}, {25, 95}, 3, 5, 3},
        {"sideways cell, slanted: faces left or right", {25, 5}, {-10, 10}, 0, 5, 1},
        {"both flags: the facing never changes", {35, 5}, {35, 95}, 2, 5, 2},
    };
    for (const Case& c : cases) {
        Character* nurse = walker("nurse", c.from.x, c.from.y);
        nurse->setDirection(c.facingBefore);
        auto walk = walkTo(nurse, Target(c.to.x, c.to.y));
        setGlobal("walk", walk->getLuaTable());
        // The walk goes straight so that each case's single step runs along the line to its
        // target, with no searched route.
        run("walk.straight = true");
        ASSERT_TRUE(walk->onStart()) << c.what;
        // One step never reaches targets this far away, so advanceWalk must report the walk
        // unfinished.
        EXPECT_EQ(walk->advanceWalk(100), false) << c.what;
        const PointF moved = nurse->getPosition() - c.from;
        EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y), c.moved, 1e-3) << c.what;
        EXPECT_EQ(nurse->getDirection(), c.facing) << c.what;
        // The nurse is marked obsolete and taken out of the game layer, so the next case's walker
        // is the only nurse in the level.
        nurse->setObsolete(true);
        level->getGameLayer()->removeChild(nurse);
    }
}

TEST_F(WalkToTaskTest, EveryStepTakesTheSpeedTheValuesGiveAtThatStep) {
    Character* nurse = walker("nurse", 0, 5);
    // The SmartPtr keeps the cart alive while the test holds it. The walk targets the cart's work
    // position, which is set explicitly at (1000, 5).
    SmartPtr<Object> cart(add<Object>("cart", 1000, 5));
    cart->setWorkPosition(PointF(1000, 5));
    auto walk = walkTo(nurse, Target::ofNode(cart.get()));
    ASSERT_TRUE(walk->onStart());
    // Each step of 100 ms with what the walker's and the level's values say
    // at that time, whoever wrote them.
    struct Step {
        const char* what;
        std::function<void()> change;
        float x;
    };
    // Each step is 100 ms. The speed is 100 at first (x 10). A timed multiplier of 2 gives 200 (x
    // 30). walkSpeed 50 times 2 gives 100 (x 40). The level's multiplier of 3 gives 300 (x 70).
    // Once getDifficultyValue maps that 3 to 1, the speed is back to 100 (x 80). walkSpeed 25
    // times 2 gives 50 (x 85).
    const Step steps[] = {
        {"100 a second", [] {}, 10},
        {"a timed multiplier", [&] { nurse->addTimedMultiplier("boost", run("return { walkSpeed = 2 }"), 5000); },
         30},
        {"a script's new walkSpeed", [&] { run("nurse.walkSpeed = 50"); }, 40},
        {"the level's multiplier, set by a script", [&] { run("level.valueMultipliers = { walkSpeed = 3 }"); }, 70},
        {"the level's reading of its values, replaced by a script",
         [&] { run("level.getDifficultyValue = function(self, v) if v == 3 then return 1 end return v end"); }, 80},
        {"the game's own write", [&] { (*nurse)["walkSpeed"].assignNumber(25); }, 85},
        {"facing up: the vertical multiplier",
         [&] {
             // Facing up (2) with a vertical multiplier of 0.5 halves the 50 to 25, so the step
             // moves 2.5 units to x 87.5, even though the walk itself runs horizontally.
             nurse->setVerticalWalkMultiplier(0.5f);
             nurse->setDirection(2);
         },
         87.5f},
        {"turned back along its way by that step", [] {}, 92.5f},
    };
    // Each change takes effect on the step that follows it, with no restart. In the final step the
    // walker has turned back toward its target, so the vertical multiplier no longer applies: 5
    // units more, to x 92.5.
    for (const Step& s : steps) {
        s.change();
        EXPECT_FALSE(walk->advanceWalk(100)) << s.what;
        EXPECT_FLOAT_EQ(nurse->getX(), s.x) << s.what;
    }
}

TEST_F(WalkToTaskTest, TheWalkerArrivesExactlyReplansForAWholeUnitAndTurnsAtTheEnd) {
    makeGrid(20, 20);
    Character* nurse = walker("nurse", 20, 20);
    Object* bed = add<Object>("bed", 60.2f, 20);
    bed->setWorkPosition(PointF(60.2f, 20));
    // The bed's work position rounds to (60, 20), so the walk heads for that point and turns to
    // facing 2 only at its end.
    auto walk = walkTo(nurse, Target::ofNode(bed), 2);
    ASSERT_TRUE(walk->onStart());
    EXPECT_EQ(nurse->getDirection(), 3) << "dt 0 turns along the first segment";
    EXPECT_EQ(nurse->getPosition(), PointF(20, 20)) << "and moves nothing";

    // A 200 ms step at 100 units a second covers 20 units, from x 20 to x 40.
    EXPECT_FALSE(walk->advanceWalk(200));
    EXPECT_EQ(nurse->getPosition(), PointF(40, 20));
    // Moving the bed from 60.2 to 60.4 still rounds to x 60. The path is kept, and the travelled
    // distance runs on: 20 plus 10 makes 30.
    bed->setWorkPosition(PointF(60.4f, 20));
    EXPECT_FALSE(walk->advanceWalk(100));
    EXPECT_EQ(walk->getTravelled(), 30.0f) << "less than half a unit: the same path";
    // (50.2, 40) rounds to (50, 40), a different point. The next step first plans a new path from
    // (50, 20), where the walker stood after 300 ms, and then moves 10 units along it, so the
    // travelled distance starts again at 10.
    bed->setWorkPosition(PointF(50.2f, 40));
    EXPECT_FALSE(walk->advanceWalk(100));
    EXPECT_EQ(walk->getPath()[0], PointF(50, 20)) << "a new path from where the walker stood";
    EXPECT_EQ(walk->getTravelled(), 10.0f);
    EXPECT_GT(walkUntilDone(*walk, 10), 0);
    EXPECT_EQ(nurse->getPosition(), PointF(50, 40)) << "the rounded target, exactly";
    // Before onFinish the walker stands on the rounded target. onFinish moves her onto the
    // unrounded work position and applies the facing the walk was made with.
    walk->onFinish();
    EXPECT_EQ(nurse->getPosition(), PointF(50.2f, 40)) << "the end puts it on the target itself";
    EXPECT_EQ(nurse->getDirection(), 2) << "facing as asked";

    // A skip jumps there at once; a cancel stays.
    auto skipped = walkTo(nurse, Target(0, 0));
    // A skip places the walker on the target at once and reports success, with no step taken.
    EXPECT_TRUE(skipped->skip());
    EXPECT_EQ(nurse->getPosition(), PointF(0, 0));
    auto cancelled = walkTo(nurse, Target(100, 0));
    ASSERT_TRUE(cancelled->onStart());
    cancelled->advanceWalk(100);
    // After one 100 ms step the walker is at (10, 0). A cancel leaves her there rather than moving
    // her on to the target.
    cancelled->onCancel();
    EXPECT_EQ(nurse->getPosition(), PointF(10, 0));
}

TEST_F(WalkToTaskTest, ARouteIsKeptUntilTheTargetMovesAndTheNewOneSeesWhatBlocksTheOld) {
    // An open grid; the walker goes along row 2 to the crate, then a wall
    // (blocked cells, or cells taken by occupants) rises across its row.
    struct Case {
        const char* what;
        // close takes a grid node, so each case can close a cell either with the blocked flag or
        // by raising its occupant count.
        std::function<void(GridNode&)> close;
        // Where the crate moves: within its cell, or to the next one.
        PointF moveTo;
    } cases[] = {
        {"blocked cells, the crate moved within its cell", [](GridNode& n) { n.flags |= kCellBlocked; },
         PointF(86, 25)},
        {"occupied cells, the crate moved within its cell", [](GridNode& n) { ++n.occupyCount; }, PointF(83.4f, 25)},
        {"blocked cells, the crate moved to the next cell", [](GridNode& n) { n.flags |= kCellBlocked; },
         PointF(75, 25)},
    };
    for (const Case& c : cases) {
        // Each case builds its own grid, so cells closed by one case never reach the next.
        makeGrid(10, 10);
        Character* nurse = walker("nurse", 5, 25);
        SmartPtr<Object> crate(add<Object>("crate", 85, 25));
        crate->setWorkPosition(PointF(85, 25));
        auto walk = walkTo(nurse, Target::ofNode(crate.get()));
        ASSERT_TRUE(walk->onStart()) << c.what;
        ASSERT_EQ(walk->getPath().size(), 2) << c.what << ": a straight row";
        // Column 5 closes, all but row 9.
        for (int y = 0; y < 9; ++y) c.close(*grid->getNode(5, y));
        EXPECT_FALSE(walk->advanceWalk(200));
        // 200 ms at 100 units a second takes the walker from x 5 to x 25 along the old straight
        // row, through nothing closed yet. The path is not re-checked while the target stays put.
        EXPECT_EQ(nurse->getPosition(), PointF(25, 25)) << c.what << ": the path stands while the target does";
        EXPECT_EQ(walk->getPath().size(), 2) << c.what;

        crate->setWorkPosition(c.moveTo);
        EXPECT_FALSE(walk->advanceWalk(100)) << c.what;
        const Path& path = walk->getPath();
        EXPECT_EQ(path[0], PointF(25, 25)) << c.what << ": a new path from where the walker stood";
        EXPECT_EQ(path[path.size() - 1], Target::ofNode(crate.get()).getRoundedPosition()) << c.what;
        bool throughGap = false;
        for (int i = 0; i < path.size(); ++i) {
            // Column 5 covers x 50 up to but not including 60. Every point must lie outside it or
            // at y 90 or more, in the open row 9.
            EXPECT_TRUE(path[i].x < 50 || path[i].x >= 60 || path[i].y >= 90) << c.what << ": point " << i;
            // A route that must cross column 5 has at least one point inside it. That point is in
            // the gap, which the previous check allows.
            throughGap = throughGap || (path[i].x >= 50 && path[i].x < 60);
        }
        EXPECT_TRUE(throughGap) << c.what << ": round by the gap";
        EXPECT_GT(walkUntilDone(*walk, 200), 0) << c.what;
        EXPECT_EQ(nurse->getPosition(), Target::ofNode(crate.get()).getRoundedPosition()) << c.what;
        nurse->setObsolete(true);
        // Both the walker and the crate leave the layer so the next case starts with an empty one.
        level->getGameLayer()->removeChild(nurse);
        level->getGameLayer()->removeChild(crate.get());
    }
}

TEST_F(WalkToTaskTest, ARouteIsKeptWhileTheTargetStaysInItsCellOrStepsOffItAndTheRandomDrawIsMadeAllTheSame) {
    // A wall down column 10 with a gap at row 9: the route from the top
    // left to the top right goes down through the gap. Once the walk is
    // under way a hole opens in the wall at row 1, which only a new search
    // takes.
    struct Case {
        const char* what;
        // change gets the walker, the walk and the grid, so a case can disturb any of them after
        // the first step and before the crate moves.
        std::function<void(Character&, WalkToTask&, Grid&)> change;
        PointF moveTo;
        bool kept;
        // Draws of the game's random numbers at the re-plan.
        int draws;
        // Points the kept path has beyond the old one's.
        int added = 0;
    } cases[] = {
        {"the crate moved within its cell", [](Character&, WalkToTask&, Grid&) {}, PointF(186.4f, 13), true, 1},
        {"the crate stepped into the next cell", [](Character&, WalkToTask&, Grid&) {}, PointF(175, 15), true, 1, 1},
        {"the crate moved two cells on", [](Character&, WalkToTask&, Grid&) {}, PointF(165, 15), false, 1},
        {"the crate stepped onto its route", [](Character&, WalkToTask&, Grid&) {}, PointF(185, 25), false, 1},
        {"a cell of the route taken since", [](Character&, WalkToTask&, Grid& g) { ++g.getNode(10, 9)->occupyCount; },
         PointF(186, 15), false, 1},
        {"blocking ignored since", [](Character&, WalkToTask& w, Grid&) { w.setIgnoreBlocking(true); },
         PointF(186, 15), false, 1},
        {"the walker put elsewhere", [](Character& c, WalkToTask&, Grid&) { c.setPosition(PointF(15, 45)); },
         PointF(186, 15), false, 1},
        {"asked to go straight since", [this](Character&, WalkToTask&, Grid&) { run("walk.straight = true"); },
         PointF(186, 15), false, 0},
    };
    for (const Case& c : cases) {
        makeGrid(20, 10);
        // Column 10 spans x 100 to 110. Blocking rows 0 to 8 leaves only row 9 open, so the first
        // route from (15, 15) to (185, 15) must go down to it.
        for (int y = 0; y < 9; ++y) grid->getNode(10, y)->flags |= kCellBlocked;
        Character* nurse = walker("nurse", 15, 15);
        SmartPtr<Object> crate(add<Object>("crate", 185, 15));
        crate->setWorkPosition(PointF(185, 15));
        auto walk = walkTo(nurse, Target::ofNode(crate.get()));
        setGlobal("walk", walk->getLuaTable());
        ASSERT_TRUE(walk->onStart()) << c.what;
        EXPECT_FALSE(walk->advanceWalk(100)) << c.what;
        // The points are copied because the next advanceWalk may rebuild the path in place.
        const std::vector<PointF> before(&walk->getPath()[0], &walk->getPath()[0] + walk->getPath().size());
        // Clearing every flag of cell (10, 1) opens a hole in the wall. Only a fresh search finds
        // it, so a route through y above 90 after the re-plan shows the old route was kept.
        grid->getNode(10, 1)->flags = 0;

        c.change(*nurse, *walk, *grid);
        const PointF from = nurse->getPosition();
        crate->setWorkPosition(c.moveTo);
        // The expected generator starts from a copy of the game's state and draws as many numbers
        // as the case says a re-plan makes. Comparing the states afterwards checks the number of
        // draws. Every case that re-plans makes one draw, whether it keeps or searches; the
        // straight case makes none.
        Random expected = Random::game();
        for (int i = 0; i < c.draws; ++i) expected.nextInt(0, 9999);
        // A step of 0 ms re-plans without moving, so the new path's first point must be exactly
        // where the walker stood.
        EXPECT_FALSE(walk->advanceWalk(0)) << c.what;
        EXPECT_EQ(Random::game().state(), expected.state()) << c.what;

        const Path& path = walk->getPath();
        EXPECT_EQ(path[0], from) << c.what << ": from where the walker stood";
        EXPECT_EQ(path[path.size() - 1], Target::ofNode(crate.get()).getRoundedPosition()) << c.what;
        bool throughGap = false;
        for (int i = 0; i < path.size(); ++i) throughGap = throughGap || path[i].y > 90;
        EXPECT_EQ(throughGap, c.kept) << c.what;
        if (c.kept) {
            // The old route's points after the walker, its end moved (or,
            // the crate stepped on, kept and followed by the new end).
            ASSERT_EQ(path.size(), int(before.size()) + c.added) << c.what;
            // Only the middle points are compared. The first is the walker's current position and
            // the last is the new end. With one point added, the old end is among those compared
            // and is followed by the new end.
            for (int i = 1; i + 1 < path.size(); ++i) EXPECT_EQ(path[i], before[size_t(i)]) << c.what << ": " << i;
        }
        EXPECT_GT(walkUntilDone(*walk, 200), 0) << c.what;
        EXPECT_EQ(nurse->getPosition(), Target::ofNode(crate.get()).getRoundedPosition()) << c.what;
        nurse->setObsolete(true);
        level->getGameLayer()->removeChild(nurse);
        level->getGameLayer()->removeChild(crate.get());
    }
}

TEST_F(WalkToTaskTest, ARouteFollowsItsTargetsStepsOnlySoFarBeforeANewSearch) {
    // Along row 1 of an open grid; the crate then steps down column 20,
    // one cell at a time, while the walker stands still.
    makeGrid(30, 14);
    Character* nurse = walker("nurse", 15, 15);
    SmartPtr<Object> crate(add<Object>("crate", 205, 15));
    crate->setWorkPosition(PointF(205, 15));
    auto walk = walkTo(nurse, Target::ofNode(crate.get()));
    ASSERT_TRUE(walk->onStart());
    const int searched = walk->getPath().size();
    // The loop runs one step past kMostRouteSteps, so it covers both the steps that extend the
    // route and the first step that forces a new search.
    for (int step = 1; step <= WalkToTask::kMostRouteSteps + 1; ++step) {
        // Each step moves the crate down one 10-unit cell of column 20. Its coordinates are whole
        // numbers, so the rounded target equals the work position and path.back() can be compared
        // with it directly.
        crate->setWorkPosition(PointF(205, 15 + 10.0f * float(step)));
        // A 0 ms step keeps the walker where she is, so only the target's moves change the path.
        EXPECT_FALSE(walk->advanceWalk(0)) << step;
        const Path& path = walk->getPath();
        EXPECT_EQ(path.back(), crate->getWorkPosition()) << step;
        if (step <= WalkToTask::kMostRouteSteps)
            EXPECT_EQ(path.size(), searched + step) << step << ": the route goes on by the crate's cell";
        else
            EXPECT_LT(path.size(), searched + step) << "a new search, smoothed";
    }
    EXPECT_GT(walkUntilDone(*walk, 100), 0);
    // The walker follows the final route to the crate's last work position.
    EXPECT_EQ(nurse->getPosition(), PointF(205, 105));
}

TEST_F(WalkToTaskTest, WalkersThatCrossEachOthersRowsStayInTheDepthOrder) {
    makeGrid(20, 20);
    // Four walkers going up and down across one another, and one standing
    // in the middle of their crossing.
    struct Walker {
        const char* name;
        PointF from, to;
    } const walkers[] = {
        {"ann", {30, 15}, {30, 185}}, {"bob", {40, 185}, {40, 15}}, {"cid", {50, 95}, {50, 25}},
        {"dot", {60, 25}, {60, 165}},
    };
    std::vector<std::shared_ptr<WalkToTask>> walks;
    for (const Walker& w : walkers) {
        auto walk = walkTo(walker(w.name, w.from.x, w.from.y), Target(w.to.x, w.to.y));
        setGlobal("walk", walk->getLuaTable());
        run("walk.straight = true");
        ASSERT_TRUE(walk->onStart()) << w.name;
        walks.push_back(walk);
    }
    // The post is added after the walkers, so it starts last among the layer's children.
    add<Object>("post", 45, 100);
    // The layer's children from first to last, each no deeper than the next.
    auto order = [&] {
        std::string names;
        for (Kesh::GameNode* n = level->getGameLayer()->getFirstChild(); n; n = n->getNextSibling())
            names += (names.empty() ? "" : " ") + n->getName().bytes();
        return names;
    };
    // Adjacent children are compared by compareDepth against the first one's world floor. Any pair
    // where the earlier one is deeper fails the order. The walk stops at the first child that is
    // not a SpriteExt.
    auto sorted = [&] {
        auto* first = dynamic_cast<SpriteExt*>(level->getGameLayer()->getFirstChild());
        for (SpriteExt* a = first; a;) {
            auto* b = dynamic_cast<SpriteExt*>(a->getNextSibling());
            if (b && a->compareDepth(b, a->getWorldFloor()) > 0) return false;
            a = b;
        }
        return true;
    };
    // Twenty steps of 10 units cover 200 units, more than any walker needs (ann needs 170). Every
    // walk has ended by the last step.
    for (int step = 1; step <= 20; ++step) {
        for (const auto& walk : walks) walk->advanceWalk(100);
        EXPECT_TRUE(sorted()) << "after step " << step << ": " << order();
    }
    // The final order is by y: bob at 15, cid at 25, the post at 100, dot at 165 and ann at 185.
    EXPECT_EQ(order(), "bob cid post dot ann");
}

TEST_F(WalkToTaskTest, TheHeroinesStepsOfShortFramesCountAsWalked) {
    makeGrid(20, 20);
    Character* heroine = walker("heroine", 0, 5);
    // Making the nurse-like walker the hero puts kCellClosedToHero into the walk's mask and lets
    // her steps count toward level->walked.
    level->setHero(heroine);
    run("heroine.walkSpeed = 100");
    auto walk = walkTo(heroine, Target(150, 5));
    setGlobal("walk", walk->getLuaTable());
    run("walk.straight = true");
    ASSERT_TRUE(walk->onStart());
    EXPECT_EQ(walk->getMask() & kCellClosedToHero, kCellClosedToHero);
    // The counter is reset so only this walk's steps are measured.
    level->walked = 0;
    // 150 ms at 100 units a second is 15 units, and a frame that short counts in full.
    walk->advanceWalk(150);
    EXPECT_FLOAT_EQ(level->walked, 15);
    // The 250 ms frame still moves her 25 units, from x 15 to x 40, but adds nothing to walked.
    walk->advanceWalk(250);
    EXPECT_FLOAT_EQ(level->walked, 15) << "a frame of 250 ms moves her but counts nothing";
    EXPECT_FLOAT_EQ(heroine->getX(), 40);
}

TEST_F(WalkToTaskTest, AWalkWhoseTargetDiesEndsWhereTheWalkerStandsAndNoGridMeansFullSpeed) {
    Character* nurse = walker("nurse", 0, 0);
    SmartPtr<Object> bed(add<Object>("bed", 100, 0));
    bed->setWorkPosition(PointF(100, 0));
    auto walk = walkTo(nurse, Target::ofNode(bed.get()));
    ASSERT_TRUE(walk->onStart());
    // With no grid there is nothing to search, so the path is just the start and the target.
    EXPECT_EQ(walk->getPath().size(), 2) << "no grid: straight";
    EXPECT_FALSE(walk->advanceWalk(100));
    EXPECT_EQ(nurse->getPosition(), PointF(10, 0)) << "at full speed";
    // The bed leaves the layer and the test drops its only handle, so the walk's target no longer
    // exists.
    level->getGameLayer()->removeChild(bed.get());
    bed = nullptr;
    // The next step ends the walk instead of moving. onFinish then leaves the walker at (10, 0),
    // since there is no target left to snap to.
    EXPECT_TRUE(walk->advanceWalk(100));
    walk->onFinish();
    EXPECT_EQ(nurse->getPosition(), PointF(10, 0));
}

TEST_F(WalkToTaskTest, ScriptsSetTheFacingAtTheEndBlockingAndTheDefaultAnimation) {
    // The walk is made by the fixture's task helper without an actor, so only its script fields
    // are exercised.
    const auto walk = task<WalkToTask>("walk");
    setGlobal("walk", walk->getLuaTable());
    EXPECT_TRUE(run("return walk.directionOnFinish == nil and walk.ignoreBlocking == false and "
                    "walk.playDefaultOnFinish == false")
                    .toBool());
    // 'left' is stored as facing 1. ignoreBlocking set to true removes kCellBlocked from the
    // walk's mask.
    run("walk.directionOnFinish = 'left' walk.ignoreBlocking = true walk.playDefaultOnFinish = true");
    EXPECT_EQ(walk->getDirectionOnFinish(), 1);
    EXPECT_EQ(walk->getMask() & kCellBlocked, 0);
    EXPECT_TRUE(run("return walk.directionOnFinish == 'left' and walk.ignoreBlocking and walk.playDefaultOnFinish")
                    .toBool());
    // Each loop first sets a valid 'up', then writes a value that is not a facing name: an unknown
    // string, a number, or nil. Each of them clears the field back to nil.
    for (const char* other : {"'sideways'", "3", "nil"}) {
        run(std::string("walk.directionOnFinish = 'up' walk.directionOnFinish = ") + other);
        EXPECT_TRUE(run("return walk.directionOnFinish == nil").toBool()) << other;
    }
    // Setting ignoreBlocking back to false puts kCellBlocked into the mask again.
    run("walk.ignoreBlocking = false");
    EXPECT_EQ(walk->getMask() & kCellBlocked, kCellBlocked);
}

TEST_F(WalkToTaskTest, APatientWaitsBehindOthersInACollapsingQueueAndWalksOnWhenItMoves) {
    makeGrid(20, 20);
    auto queue = std::make_shared<Queue>();
    setGlobal("q", queue->getLuaTable());
    // The queue has one line of three positions along y 20: the head at x 20, then x 40, then x
    // 60.
    run("q.positions = { { { 20, 20 }, { 40, 20 }, { 60, 20 } } }");
    queue->setCollapse(true);
    queue->loadPositions();
    ASSERT_EQ(queue->getPositions()[0].size(), 3);
    Character* first = walker("first", 20, 20);
    Character* second = walker("second", 40, 20);
    // first and second already hold the head and the middle place, so the patient's target is the
    // last place.
    first->setQueuePosition(queue->getPositions()[0][0]);
    second->setQueuePosition(queue->getPositions()[0][1]);
    // The patient is made directly and added to the layer by hand rather than through the
    // fixture's helper.
    SmartPtr<Patient> patient(new Patient());
    patient->setPosition(PointF(60, 60));
    level->getGameLayer()->addChild(patient.get());
    auto walk = walkTo(patient.get(), Target::ofQueuePosition(queue->getPositions()[0][2].get()));
    ASSERT_TRUE(walk->onStart());
    EXPECT_EQ(patient->getQueuePosition(), queue->getPositions()[0][2]) << "the walk takes the place";
    EXPECT_EQ(walk->getMask() & kCellClosedToPatients, kCellClosedToPatients);
    // Twenty steps of 100 ms would cover 200 units, far more than the 40 from (60, 60) to (60,
    // 20). Not ending means the walk is waiting in the queue, not still walking.
    EXPECT_EQ(walkUntilDone(*walk, 20), -1) << "waits behind the others";
    EXPECT_TRUE(walk->isWaitingInQueue());
    EXPECT_EQ(patient->getPosition(), PointF(60, 20));
    // The patient stays in the last place facing down (0).
    EXPECT_EQ(patient->getDirection(), 0) << "facing down";

    // The second leaves: the queue moves the patient up, and it walks on.
    second->leaveQueuePosition();
    // With collapse turned on, collapsing the queue moves the patient up into the place second
    // left. The walk then leads to (40, 20) and waits there behind first.
    queue->collapse();
    EXPECT_EQ(patient->getQueuePosition(), queue->getPositions()[0][1]);
    EXPECT_EQ(walkUntilDone(*walk, 20), -1) << "still behind the first";
    EXPECT_EQ(patient->getPosition(), PointF(40, 20));
    first->leaveQueuePosition();
    queue->collapse();
    // Once first leaves too, the collapse gives the patient the head place, and the walk ends
    // there at (20, 20).
    EXPECT_GT(walkUntilDone(*walk, 20), 0) << "at the head";
    EXPECT_EQ(patient->getPosition(), PointF(20, 20));
}

}  // namespace
