// The walk grid: its setup and cells, the flag rows, cell lookups with
// clamping and the offset, its script face, and the locks that count
// holders in and out of the current level's grid.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/level/level_fixture.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/grid_node_lock.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

using LevelFixture::GridLevel;

// Fixture for Grid: SetUp makes the Grid class known to Lua and to the node registry so create()
// can build one from a script table of its fields; row() prints one row's flags, and levelWith()
// makes a level holding a grid, which the lock tests need because a lock taken with no current
// level holds no cell.
class GridTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        Grid::registerLuaClass(&app.lua());
        app.registry().registerNode<Grid>("Grid");
    }
    SmartPtr<Grid> create(const std::string& setup) {
        return app.registry().createFromTable<Grid>(run("return { class = 'Grid', " + setup + " }"));
    }
    // The flags of a row, joined by spaces.
    static std::string row(Grid& grid, int y) {
        std::string out;
        for (int x = 0; x < grid.getGridWidth(); ++x) out += (x ? " " : "") + std::to_string(grid.getNode(x, y)->flags);
        return out;
    }
    // A current level holding the grid.
    SmartPtr<GridLevel> levelWith(Grid* grid) {
        SmartPtr<GridLevel> level(new GridLevel());
        level->setGrid(grid);
        return level;
    }
};

TEST_F(GridTest, SetupMakesTheCells) {
    // gridWidth 4.9 makes 4 columns, so 4 x 3 = 12 cells over 160 x 60; in the offset table the
    // unkeyed 2 is read as x and y = 1 as y.
    SmartPtr<Grid> grid = create("gridWidth = 4.9, gridHeight = 3, cellWidth = 40, cellHeight = 20, offset = { 2, y = 1 }");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->count(), 12);
    EXPECT_EQ(grid->getWidth(), 160.0f);
    EXPECT_EQ(grid->getHeight(), 60.0f);
    EXPECT_EQ(grid->getOffsetX(), 2);
    EXPECT_EQ(grid->getOffsetY(), 1);
    // The last cell, (3, 2), knows its grid and its own coordinates.
    GridNode* node = grid->getNode(3, 2);
    EXPECT_EQ(node->grid, grid.get());
    EXPECT_EQ(node->x, 3);
    EXPECT_EQ(node->y, 2);

    // No cells: a dimension at 0 or below, or more cells than a grid holds.
    Platform::clearDebugOutputRecord();
    // Three setups: cellHeight left out, a negative gridWidth, and 100000 x 100000 = 10^10 cells.
    for (const char* setup : {"gridWidth = 4, gridHeight = 3, cellWidth = 40", "gridWidth = -4, gridHeight = 3, "
                              "cellWidth = 1, cellHeight = 1", "gridWidth = 100000, gridHeight = 100000, "
                              "cellWidth = 1, cellHeight = 1"}) {
        SmartPtr<Grid> empty = create(setup);
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->count(), 0) << setup;
        EXPECT_EQ(empty->getWidth(), 0.0f);
        EXPECT_EQ(empty->getNode(0, 0), nullptr);
        EXPECT_EQ(empty->getNodeAt(PointF(5, 5)), nullptr);
        EXPECT_FALSE(empty->isValid(0, 0));
    }
    // Only the oversized grid writes a note; the other two give no cells silently.
    ASSERT_EQ(Platform::debugOutputRecord().size(), 1u) << "the oversized grid is named";
    EXPECT_NE(Platform::debugOutputRecord()[0].find("too large"), std::string::npos);
}

TEST_F(GridTest, RowsOrHexadecimalCellValuesIntoTheFlags) {
    SmartPtr<Grid> grid = create("gridWidth = 4, gridHeight = 3, cellWidth = 10, cellHeight = 10");
    ASSERT_TRUE(grid);
    grid->getNode(3, 0)->flags = 8;
    // Cells are hex, split by commas or spaces: '10' is 16, an empty field is 0, and row 0's
    // fourth cell keeps its 8 because the short row stops before it.
    grid->loadRows(run("return { '1,0,3', '10 2', '1,,3,f,e' }"));
    EXPECT_EQ(row(*grid, 0), "1 0 3 8") << "a short row leaves the rest";
    EXPECT_EQ(row(*grid, 1), "16 2 0 0");
    EXPECT_EQ(row(*grid, 2), "1 0 3 15") << "cells past the width are passed over";
    // Values are ORed in: 1 | 2 = 3 in row 0; the number 12 is read as the text '12', hex 18, and
    // 18 | 1 = 19; the two 'f' rows lie past the height of 3.
    grid->loadRows(run("return { '2', {}, 12, 'f', 'f' }"));
    EXPECT_EQ(row(*grid, 0), "3 0 3 8") << "loading again ORs";
    EXPECT_EQ(row(*grid, 1), "16 2 0 0") << "a table entry is passed over";
    EXPECT_EQ(row(*grid, 2), "19 0 3 15") << "a number is read as its text; rows past the height are left";
    // Eighteen hex digits are more than the flags hold; the expected -1 shows all bits set.
    grid->loadRows(run("return { 'ffffffffffffffffff' }"));
    EXPECT_EQ(grid->getNode(0, 0)->flags, -1) << "a long run keeps its low bits";
    // A string in place of a table of rows is given with nothing checked but that the call
    // returns.
    grid->loadRows(run("return 'f'"));
}

TEST_F(GridTest, LookupsClampIntoTheGridAndFollowTheOffset) {
    SmartPtr<Grid> grid = create("gridWidth = 10, gridHeight = 8, cellWidth = 40, cellHeight = 20, offset = { x = 2 }");
    ASSERT_TRUE(grid);
    struct Case {
        float px, py;
        int x, y;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Lookup adds the offset to the cell index: 85 / 40 gives column 2, plus 2 is 4; -30 gives
    // column -1, plus 2 is 1; 279 stays in column 8 and 280 starts column 9. Points off the grid
    // clamp to the nearest edge, and NaN goes to the first cell.
    const Case cases[] = {
        {85, 5, 4, 0},    {-30, 25, 1, 1},    {-500, -500, 0, 0}, {5000, 5000, 9, 7},
        {279, 5, 8, 0},   {280, 5, 9, 0},     {-41, 19.9f, 0, 0}, {-40, 20, 1, 1},  // cell edges
        {nan, inf, 0, 7}, {-inf, nan, 0, 0},  // off every cell: the nearest edge, NaN the first
    };
    for (const Case& c : cases) {
        GridNode* node = grid->getNodeAt(PointF(c.px, c.py));
        EXPECT_EQ(node->x, c.x) << c.px;
        EXPECT_EQ(node->y, c.y) << c.py;
    }
    // The centre runs the other way: (4 - 2) * 40 + 20 = 100 and 1 * 20 + 10 = 30.
    EXPECT_EQ(grid->getCellCenter(4, 1), PointF(100, 30));
    // getNode clamps like getNodeAt, while isValid checks the exact range.
    EXPECT_EQ(grid->getNode(-5, 3), grid->getNode(0, 3));
    EXPECT_EQ(grid->getNode(12, 15), grid->getNode(9, 7));
    EXPECT_TRUE(grid->isValid(9, 7));
    EXPECT_FALSE(grid->isValid(10, 0));

    // Offsets at the ends of the int range: the centres lie far out, the
    // lookups stay on the edge cells.
    struct Far {
        const char* offset;
        double centreX, centreY;
    };
    // -3e9, -1e300 and -1/0 are held at INT_MIN and 3e9 at INT_MAX; centres such as (9 +
    // 2147483648) * 40 + 20 lie beyond the int range, so the grid must work them out without
    // wrapping, and the test works them in double.
    for (const Far& c : {Far{"{ x = -3e9, y = 3e9 }", (9 + 2147483648.0) * 40 + 20, (7 - 2147483647.0) * 20 + 10},
                         Far{"{ -1e300, -1/0 }", (9 + 2147483648.0) * 40 + 20, (7 + 2147483648.0) * 20 + 10}}) {
        SmartPtr<Grid> far = create(std::string("gridWidth = 10, gridHeight = 8, cellWidth = 40, cellHeight = 20, "
                                                "offset = ") + c.offset);
        ASSERT_TRUE(far);
        const PointF centre = far->getCellCenter(9, 7);
        EXPECT_FLOAT_EQ(centre.x, float(c.centreX)) << c.offset;
        EXPECT_FLOAT_EQ(centre.y, float(c.centreY)) << c.offset;
        // Looking up such a far centre still yields a cell.
        EXPECT_NE(far->getNodeAt(centre), nullptr);
    }
}

TEST_F(GridTest, LocksCountThemselvesInTheCurrentGrid) {
    SmartPtr<Grid> grid = create("gridWidth = 3, gridHeight = 2, cellWidth = 10, cellHeight = 10");
    ASSERT_TRUE(grid);
    // Cells (0,0), (2,0) and (1,1) carry flags, so three cells are blocked.
    grid->loadRows(run("return { '1,0,1', '0,3,0' }"));
    {
        // These locks are made while no level holds the grid; they hold nothing, so dropping them
        // at the block's end changes no count.
        std::vector<std::shared_ptr<GridNodeLock>> none;
        grid->occupyFlaggedCells(none);
        ASSERT_EQ(none.size(), 3u) << "one lock per blocked cell";
        EXPECT_EQ(static_cast<GridNodeLock&>(*none[0]).getNode(), nullptr) << "no current level: nothing held";
    }
    SmartPtr<GridLevel> level = levelWith(grid.get());
    std::vector<std::shared_ptr<GridNodeLock>> locks;
    grid->occupyFlaggedCells(locks);
    EXPECT_EQ(grid->getNode(0, 0)->occupyCount, 1);
    EXPECT_EQ(grid->getNode(1, 1)->occupyCount, 1);
    EXPECT_EQ(grid->getNode(1, 0)->occupyCount, 0);

    // Copies count; a list that grows keeps every count; reservations count
    // apart; cells outside hold nothing.
    std::vector<GridNodeLock> list;
    // Each push copies or moves locks as the vector grows; the count of 20 shows every live lock
    // counts exactly once.
    for (int i = 0; i < 20; ++i) list.push_back(GridNodeLock(1, 0, 0));
    EXPECT_EQ(grid->getNode(1, 0)->occupyCount, 20);
    // A third argument of 2 counts in reserveCount and 0 in occupyCount, as the checks show; (3,
    // 0) is past the 3-wide grid and is not clamped onto a cell.
    GridNodeLock reserve(2, 1, 2), outside(3, 0, 0);
    EXPECT_EQ(grid->getNode(2, 1)->reserveCount, 1);
    EXPECT_EQ(outside.getNode(), nullptr);
    list.clear();
    EXPECT_EQ(grid->getNode(1, 0)->occupyCount, 0);

    // Releasing twice gives back once.
    locks[0]->releaseCells();
    locks[0]->releaseCells();
    EXPECT_EQ(grid->getNode(0, 0)->occupyCount, 0);

    // A lock taken on a grid since replaced gives back nothing to the new one.
    SmartPtr<Grid> next = create("gridWidth = 3, gridHeight = 2, cellWidth = 10, cellHeight = 10");
    // The level now holds next; the locks in locks[] were taken on the old grid, so clearing them
    // below leaves next's count at 1 from fresh alone.
    level->setGrid(next.get());
    GridNodeLock fresh(2, 0, 0);
    locks.clear();
    EXPECT_EQ(next->getNode(2, 0)->occupyCount, 1);

    // Nor does one taken before the grid's cells were rebuilt, at the same
    // size in the same storage.
    GridNodeLock before(1, 1, 0);
    const GridNode* storage = next->getNode(0, 0);
    // before and fresh were taken ahead of this rebuild and after follows it; the assert shows the
    // cells keep their addresses, so the address alone does not tell the rebuilt cells apart.
    next->resize(3, 2, 10, 10);
    ASSERT_EQ(next->getNode(0, 0), storage) << "the case at hand: the cells' storage reused";
    GridNodeLock after(1, 1, 0);
    before.releaseCells();
    fresh.releaseCells();
    // before gives back nothing, so only after's count remains at (1, 1); releasing fresh leaves
    // (2, 0) at 0.
    EXPECT_EQ(next->getNode(1, 1)->occupyCount, 1) << "the lock taken since still counts";
    EXPECT_EQ(next->getNode(2, 0)->occupyCount, 0) << "never below zero";
}

TEST_F(GridTest, ScriptsReadTheDimensionsAndLookCellsUp) {
    SmartPtr<Grid> grid = create("gridWidth = 4, gridHeight = 3, cellWidth = 40, cellHeight = 20");
    ASSERT_TRUE(grid);
    setGlobal("grid", grid->getLuaTable());
    // gridWidth = 0 alone gives a grid with no cells.
    SmartPtr<Grid> empty = create("gridWidth = 0");
    setGlobal("empty", empty->getLuaTable());
    struct Case {
        const char* lua;
        const char* result;
    };
    // Writes from Lua to gridWidth and count leave both as they were; coordinates from Lua are cut
    // toward zero, so (3.9, 2.5) is cell (3, 2) and -0.5 is column 0; getNode clamps (-7, 9) to
    // (0, 2) and hands back the same object; an empty grid answers nil.
    const Case cases[] = {
        {"grid.count", "12"},
        {"grid.gridWidth .. ' ' .. grid.gridHeight .. ' ' .. grid.cellWidth .. ' ' .. grid.cellHeight", "4 3 40 20"},
        {"(function() grid.gridWidth = 10; grid.count = 1; return grid.gridWidth .. ' ' .. grid.count end)()", "4 12"},
        {"tostring(grid:isValid(3.9, 2.5)) .. ' ' .. tostring(grid:isValid(4, 0)) .. ' ' .. "
         "tostring(grid:isValid(-0.5, 0))",
         "true false true"},
        {"type(grid:getNode(1, 2))", "table"},
        {"tostring(rawget(grid:getNode(-7, 9), '__cpp') == rawget(grid:getNode(0, 2), '__cpp'))", "true"},
        {"tostring(empty:getNode(0, 0)) .. ' ' .. empty.count", "nil 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(std::string("return ") + c.lua).toString().bytes(), c.result) << c.lua;
    EXPECT_EQ(run("return rawget(grid:getNode(1.7, 2), '__cpp')").toPointer(), grid->getNode(1, 2));
}

TEST_F(GridTest, OnlyTheGridsOwnCellsAreFoundByAddress) {
    SmartPtr<Grid> grid = create("gridWidth = 3, gridHeight = 2, cellWidth = 10, cellHeight = 10");
    ASSERT_TRUE(grid);
    GridNode* cell = grid->getNode(2, 1);
    // findNode answers only for the exact address of one of the grid's own cells.
    EXPECT_EQ(grid->findNode(cell), cell);
    EXPECT_EQ(grid->findNode(reinterpret_cast<char*>(cell) + 1), nullptr) << "inside a cell, not at it";
    EXPECT_EQ(grid->findNode(cell + 1), nullptr) << "one past the last cell";
    EXPECT_EQ(grid->findNode(grid.get()), nullptr);
    EXPECT_EQ(grid->findNode(nullptr), nullptr);
    // After resize the cells are rebuilt; a cell fetched afresh is found.
    grid->resize(3, 2, 10, 10);
    EXPECT_EQ(grid->findNode(grid->getNode(0, 0)), grid->getNode(0, 0));
    grid->clear();
    EXPECT_EQ(grid->findNode(cell), nullptr) << "a grid without cells has none";
}

TEST_F(GridTest, ARangeOfLocksIsReleasedInOrder) {
    SmartPtr<Grid> grid = create("gridWidth = 3, gridHeight = 1, cellWidth = 10, cellHeight = 10");
    ASSERT_TRUE(grid);
    SmartPtr<GridLevel> level = levelWith(grid.get());
    // Locks 0 and 3 occupy (0,0) and (1,0), lock 1 reserves (1,0), and lock 2 occupies (2,0).
    std::vector<GridNodeLock> locks = {GridNodeLock(0, 0, 0), GridNodeLock(1, 0, 2), GridNodeLock(2, 0, 0),
                                       GridNodeLock(1, 0, 0)};
    // The range is half-open: locks[1] and locks[2] are released, locks[3] is not.
    GridNodeLock::releaseCells(locks.data() + 1, locks.data() + 3);
    EXPECT_EQ(grid->getNode(0, 0)->occupyCount, 1) << "before the range";
    EXPECT_EQ(grid->getNode(1, 0)->reserveCount, 0);
    EXPECT_EQ(grid->getNode(2, 0)->occupyCount, 0);
    EXPECT_EQ(grid->getNode(1, 0)->occupyCount, 1) << "past the range";
    EXPECT_EQ(locks[1].getNode(), nullptr);
    // Destroying the vector releases locks 0 and 3; the two already released give back nothing
    // more, so both counts end at 0.
    locks.clear();
    EXPECT_EQ(grid->getNode(0, 0)->occupyCount + grid->getNode(1, 0)->occupyCount, 0) << "released once each";
}

}  // namespace
