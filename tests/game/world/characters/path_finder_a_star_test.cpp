// The grid path search: routes around walls, the turn penalty's choice,
// equal routes chosen by the drawn neighbour order and the heap's ties,
// blocking by flags and occupation, straight-through cells, one-cell and
// off-grid targets, and the exact first and last points.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "characters_fixture.h"
#include "game/world/characters/path.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/characters/target.h"
#include "geometry/random.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

class PathFinderTest : public CharactersFixture::Test {
protected:
    void TearDown() override { Random::global.reset(); }

    // The route's cells (from the points, the ends cut to their cells) as
    // "x,y" joined by spaces; "none" when no path was found.
    std::string route(PointF from, PointF to, int mask, int turnPenalty = 10) {
        path.clear();
        if (!PathFinderAStar(turnPenalty).findPath(level.get(), Target(from.x, from.y), Target(to.x, to.y), path, mask))
            return "none";
        std::string out;
        for (const PointF& p : path) {
            const GridNode* node = grid->getNodeAt(p);
            out += (out.empty() ? "" : " ") + std::to_string(node->x) + "," + std::to_string(node->y);
        }
        return out;
    }
    static int turns(const Path& points) {
        int count = 0;
        for (int i = 2; i < points.size(); ++i) {
            const bool horizontal1 = points[i - 1].y == points[i - 2].y, horizontal2 = points[i].y == points[i - 1].y;
            count += horizontal1 != horizontal2;
        }
        return count;
    }
    Path path;
};

TEST_F(PathFinderTest, RoutesGoAroundWallsThatTheMaskCloses) {
    // A wall in column 2 with a gap in the last row.
    makeGrid(5, 4, "{ '0,0,1', '0,0,1', '0,0,1', '0,0,0' }");
    EXPECT_EQ(route(PointF(5, 5), PointF(45, 5), 1), "0,0 0,1 0,2 0,3 1,3 2,3 3,3 4,3 4,2 4,1 4,0");
    EXPECT_EQ(route(PointF(5, 5), PointF(45, 5), 0), "0,0 1,0 2,0 3,0 4,0") << "mask 0 closes nothing";
    EXPECT_EQ(route(PointF(5, 5), PointF(25, 5), 1), "none") << "a closed goal";
    grid->getNode(2, 3)->flags = 0x10;
    EXPECT_EQ(route(PointF(5, 5), PointF(45, 5), 1 | 0x10), "none") << "no way through";
    EXPECT_EQ(route(PointF(5, 5), PointF(45, 5), 0x10), "0,0 1,0 2,0 3,0 4,0");

    // Occupation closes a cell to masks with the blocked bit only.
    grid->getNode(4, 0)->occupyCount = 1;
    EXPECT_EQ(route(PointF(5, 5), PointF(45, 5), 0x10), "0,0 1,0 2,0 3,0 4,0");
    EXPECT_EQ(route(PointF(35, 35), PointF(45, 5), 1), "none");
}

TEST_F(PathFinderTest, TheTurnPenaltyPrefersFewTurns) {
    makeGrid(6, 6);
    for (int seed = 1; seed <= 8; ++seed) {
        Random::global = std::make_shared<Random>(seed);
        ASSERT_NE(route(PointF(5, 5), PointF(55, 55), 0, 10), "none");
        EXPECT_EQ(turns(path), 1) << "seed " << seed;
        EXPECT_EQ(path.size(), 11);
    }
    // Without a penalty a staircase is as good as an L: the same seed gives
    // the same route again.
    Random::global = std::make_shared<Random>(3);
    const std::string first = route(PointF(5, 5), PointF(55, 55), 0, 0);
    Random::global = std::make_shared<Random>(3);
    EXPECT_EQ(route(PointF(5, 5), PointF(55, 55), 0, 0), first);
    EXPECT_EQ(path.size(), 11);
}

// Across two by two cells both routes cost two turns. The search's one draw
// turns the neighbour order (up, down, left, right): turned by 0 or 1 the
// cell below is opened before the one to the right, by 2 or 3 after it. The
// one opened second rises above the first at equal cost, is expanded first
// and reaches the goal first; the other then reaches it at equal cost and,
// as the later parent, carries the route.
TEST_F(PathFinderTest, EqualRoutesFollowTheTurnedNeighbourOrderAndTheLaterParent) {
    makeGrid(2, 2);
    bool seen[2] = {false, false};
    for (int seed = 1; seed <= 16; ++seed) {
        const int turn = Random(seed).nextInt(0, 9999) % 4;
        const bool downFirst = turn < 2;
        seen[downFirst] = true;
        Random::global = std::make_shared<Random>(seed);
        EXPECT_EQ(route(PointF(5, 5), PointF(15, 15), 1), downFirst ? "0,0 0,1 1,1" : "0,0 1,0 1,1")
            << "seed " << seed << ", turned by " << turn;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both orders drawn";
}

TEST_F(PathFinderTest, EndsAreTheExactStartAndTheRoundedGoal) {
    makeGrid(4, 3);
    EXPECT_EQ(route(PointF(3.25f, 4.75f), PointF(12.5f, 7.5f), 1), "0,0 1,0");
    ASSERT_EQ(path.size(), 2);
    EXPECT_EQ(path[0], PointF(3.25f, 4.75f));
    EXPECT_EQ(path[1], PointF(12, 8));

    // Off the grid: the nearest edge cell, the exact rounded point.
    EXPECT_EQ(route(PointF(5, 5), PointF(200.4f, -50), 1), "0,0 1,0 2,0 3,0");
    EXPECT_EQ(path.back(), PointF(200, -50));

    EXPECT_EQ(route(PointF(1, 1), PointF(9, 9), 0), "none") << "one cell";
    EXPECT_TRUE(path.empty()) << "left untouched";
    grid->getNode(0, 0)->flags = kCellStraightThrough;
    EXPECT_EQ(route(PointF(5, 5), PointF(25, 5), 0), "none") << "a straight-through start has no exit";
    grid->getNode(0, 0)->flags = 0;
    grid->getNode(1, 0)->flags = kCellStraightThrough;
    EXPECT_EQ(route(PointF(5, 5), PointF(15, 15), 0), "0,0 0,1 1,1") << "no turn inside a straight-through cell";

    // Invalid targets and a level without a grid.
    Path none;
    EXPECT_FALSE(PathFinderAStar(10).findPath(level.get(), Target(), Target(5, 5), none, 0));
    EXPECT_FALSE(PathFinderAStar(10).findPath(nullptr, Target(5, 5), Target(25, 5), none, 0));
    level->setGrid(nullptr);
    EXPECT_FALSE(PathFinderAStar(10).findPath(level.get(), Target(5, 5), Target(25, 5), none, 0));
}

// A step off a row's end does not come out on the next or the previous
// row's other end, and a step off the last cell reads nothing past the grid
// (the sanitizers see that read): each route below is the only one.
TEST_F(PathFinderTest, NoStepLeavesTheGridAcrossItsEdges) {
    struct Case {
        const char* what;
        const char* rows;
        PointF from, to;
        const char* route;
    } cases[] = {
        {"off the right end", "{ '0,0,0', '0,1,1' }", PointF(25, 5), PointF(5, 15), "2,0 1,0 0,0 0,1"},
        {"off the left end", "{ '1,1,0', '0,0,0' }", PointF(5, 15), PointF(25, 5), "0,1 1,1 2,1 2,0"},
        {"from the last cell", "{ '0,0,0', '0,1,0' }", PointF(25, 15), PointF(5, 5), "2,1 2,0 1,0 0,0"},
        {"from the first cell", "{ '0,1,0', '0,0,0' }", PointF(5, 5), PointF(25, 5), "0,0 0,1 1,1 2,1 2,0"},
    };
    for (const Case& c : cases) {
        makeGrid(3, 2, c.rows);
        EXPECT_EQ(route(c.from, c.to, 1), c.route) << c.what;
    }
}

TEST_F(PathFinderTest, OneFinderServesSearchesOnGrowingGrids) {
    PathFinderAStar finder(10);
    makeGrid(3, 1);
    Path small, large;
    EXPECT_TRUE(finder.findPath(level.get(), Target(5, 5), Target(25, 5), small, 0));
    small.clear();
    EXPECT_TRUE(finder.findPath(level.get(), Target(25, 5), Target(5, 5), small, 0));
    makeGrid(8, 8, "{ '0,1', '0,1', '0,1' }");
    EXPECT_TRUE(finder.findPath(level.get(), Target(5, 5), Target(25, 5), large, 1));
    EXPECT_EQ(large.size(), 9) << "down, across under the wall, up";
}

TEST_F(PathFinderTest, TheLevelsTurnPenaltyIsNeverNegativeAndItsCostsDoNotWrap) {
    makeGrid(6, 6);
    setGlobal("level", level->getLuaTable());
    struct Case {
        const char* lua;
        int stored;
        unsigned used;
    } cases[] = {{"10", 10, 10}, {"-5", -5, 0}, {"0/0", 0, 0}, {"1e12", INT_MAX, INT_MAX}, {"-1e12", INT_MIN, 0}};
    for (const Case& c : cases) {
        run(std::string("level.gridPathTuringPenalty = ") + c.lua);
        EXPECT_EQ(level->getGridPathTuringPenalty(), c.stored) << c.lua;
        EXPECT_EQ(PathFinderAStar(level->getGridPathTuringPenalty()).getTurnPenalty(), c.used) << c.lua;
    }
    // A negative penalty counts as none: the same route as 0 for the same
    // draw. The largest still gives a shortest route with one turn.
    for (int penalty : {-5, INT_MAX}) {
        Random::global = std::make_shared<Random>(5);
        const std::string zero = route(PointF(5, 5), PointF(55, 55), 0, 0);
        Random::global = std::make_shared<Random>(5);
        const std::string other = route(PointF(5, 5), PointF(55, 55), 0, penalty);
        if (penalty < 0) {
            EXPECT_EQ(other, zero);
        } else {
            EXPECT_EQ(turns(path), 1);
        }
        ASSERT_EQ(path.size(), 11) << penalty;
        for (int i = 1; i < path.size(); ++i) {
            const PointF d = path[i] - path[i - 1];
            EXPECT_LE(std::fabs(d.x) + std::fabs(d.y), 10.0f) << penalty << " at " << i;
        }
    }
    // A path handed in with points keeps them after the route.
    Path kept{{1, 2}};
    EXPECT_TRUE(PathFinderAStar(10).search(level.get(), grid->getNode(0, 0), grid->getNode(2, 0), kept, 0));
    EXPECT_EQ(kept.size(), 4);
    EXPECT_EQ(kept[0], PointF(5, 5));
    EXPECT_EQ(kept[3], PointF(1, 2));
}

// The ward of the game's data: its grid rows block the cells under the bed,
// so a walk from one side of the bed to the other goes around it.
TEST_F(PathFinderTest, AWalkPastTheWardsBedGoesAroundIt) {
    // The room's scripts load the kit they build on from the game's folder.
    run("local load = dofile; dofile = function(file) return load('" + KeshTest::sourceDir() + "/data/' .. file) end");
    run(KeshTest::readFile(KeshTest::sourceDir() + "/data/script/room_floor.lua"));
    run(KeshTest::readFile(KeshTest::sourceDir() + "/data/script/rooms/ward.lua"));
    const LuaVar setup = run("return levelDesc.grid");
    grid = app.registry().createFromTable<Grid>(setup);
    ASSERT_TRUE(grid);
    grid->loadRows(setup.get("flags"));
    level->setGrid(grid.get());
    // The bed comes in variations that stand in one place: the first one's.
    const LuaVar bed = run("for _, o in ipairs(levelDesc.objects) do "
                           "if o.name == 'bed' then return o.variations and o.variations[1] or o end end");
    const GridNode* under = grid->getNodeAt(PointF(float(bed.get("x").toNumber()), float(bed.get("y").toNumber())));
    ASSERT_TRUE(under->flags & kCellBlocked) << "the bed's cell " << under->x << "," << under->y;

    // From the free cell left of the bed's cells to the one right of them.
    const int y = under->y;
    int left = under->x, right = under->x;
    while (left >= 0 && (grid->getNode(left, y)->flags & kCellBlocked)) --left;
    while (right < grid->getGridWidth() && (grid->getNode(right, y)->flags & kCellBlocked)) ++right;
    ASSERT_GE(left, 0);
    ASSERT_LT(right, grid->getGridWidth());
    const PointF from = grid->getCellCenter(left, y), to = grid->getCellCenter(right, y);
    ASSERT_NE(route(from, to, 0), "none");
    EXPECT_EQ(path.size(), size_t(right - left + 1)) << "the straight row when nothing blocks";
    const std::string around = route(from, to, kCellBlocked);
    ASSERT_NE(around, "none");
    EXPECT_GT(path.size(), size_t(right - left + 1)) << "a detour: " << around;
    for (const PointF& p : path) {
        const GridNode* cell = grid->getNodeAt(p);
        EXPECT_FALSE(cell->flags & kCellBlocked) << "through the bed at " << cell->x << "," << cell->y;
    }
    EXPECT_EQ(route(from, grid->getCellCenter(under->x, y), kCellBlocked), "none") << "the bed's cells are closed";
}

}  // namespace
