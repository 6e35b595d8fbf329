// Walk targets from Lua values: native objects through "__cpp", node names
// in the current level, point tables and the rest; their positions, rounded
// positions, grid cells and Lua forms; queue positions and objects that
// lead on to other targets; things that die while targets name them; and
// the level's path finding over targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters_fixture.h"
#include "game/world/characters/path.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/characters/target.h"
#include "game/world/stations/queue_position.h"
#include "game/world/tasks/task.h"

using namespace Kesh;

namespace {

using TargetTest = CharactersFixture::Test;

TEST_F(TargetTest, LuaValuesNameObjectsSpritesNodesAndPoints) {
    makeGrid(10, 10);
    Object* desk = add<Object>("desk", 40, 50);
    desk->setWorkPosition(PointF(12, 34));
    SpriteExt* lamp = add<SpriteExt>("lamp", 5, 6);
    Character* walker = add<Character>("walker", 0, 0);
    walker->setWorkPosition(PointF(70, 80));
    std::shared_ptr<Task> task(new Task());
    setGlobal("desk", desk->getLuaTable());
    setGlobal("lamp", lamp->getLuaTable());
    setGlobal("walker", walker->getLuaTable());
    setGlobal("task", task->getLuaTable());

    auto position = std::make_shared<QueuePosition>();
    position->setTarget(Target(31, 41));
    setGlobal("position", position->getLuaTable());

    struct Case {
        const char* lua;
        TargetKind kind;
        bool valid;
        PointF position;
    };
    const Case cases[] = {
        {"desk", TargetKind::object, true, PointF(12, 34)},
        {"walker", TargetKind::object, true, PointF(70, 80)},
        {"lamp", TargetKind::sprite, true, PointF(5, 6)},
        {"position", TargetKind::queuePosition, true, PointF(31, 41)},
        {"'desk'", TargetKind::object, true, PointF(12, 34)},
        {"'lamp'", TargetKind::sprite, true, PointF(5, 6)},
        {"'nobody'", TargetKind::none, false, PointF()},
        {"task", TargetKind::sprite, false, PointF()},
        {"{ __cpp = 1 }", TargetKind::point, true, PointF()},
        {"{ x = 10, y = 20 }", TargetKind::point, true, PointF(10, 20)},
        {"{ 10, 20 }", TargetKind::point, true, PointF(10, 20)},
        {"{ 20, x = 10 }", TargetKind::point, true, PointF(10, 0)},
        {"{ x = '10', y = 20 }", TargetKind::point, true, PointF(0, 20)},
        {"{}", TargetKind::point, true, PointF()},
        {"nil", TargetKind::none, false, PointF()},
        {"7", TargetKind::none, false, PointF()},
        {"true", TargetKind::none, false, PointF()},
    };
    for (const Case& c : cases) {
        const Target target(run(std::string("return ") + c.lua));
        EXPECT_EQ(target.getKind(), c.kind) << c.lua;
        EXPECT_EQ(target.isValid(), c.valid) << c.lua;
        EXPECT_EQ(target.getPosition(), c.position) << c.lua;
        EXPECT_EQ(target.getGridNode() != nullptr, c.valid) << c.lua;
    }
    EXPECT_EQ(Target(run("return walker")).getGridNode(), grid->getNode(7, 8));
}

TEST_F(TargetTest, PositionsRoundHalvesToEvenAndCellsLieInTheCurrentGrid) {
    EXPECT_EQ(Target(10.5f, 11.5f).getRoundedPosition(), PointF(10, 12));
    EXPECT_EQ(Target(-2.5f, 3.49f).getRoundedPosition(), PointF(-2, 3));

    // A cell target: its centre in the current grid, (0, 0) without one.
    GridNode* cell = makeGrid(4, 4)->getNode(2, 3);
    EXPECT_EQ(Target::ofCell(cell).getPosition(), PointF(25, 35));
    EXPECT_EQ(Target::ofCell(cell).getGridNode(), cell);
    EXPECT_EQ(Target(95.0f, -3.0f).getGridNode(), grid->getNode(3, 0)) << "off the grid: the nearest edge cell";
    level->setGrid(nullptr);
    EXPECT_EQ(Target::ofCell(cell).getPosition(), PointF());
    EXPECT_FALSE(Target::ofCell(cell).isValid()) << "a cell of a grid no longer the level's";
    EXPECT_EQ(Target(5.0f, 5.0f).getGridNode(), nullptr);
}

// A level object whose work target another test sets.
class LeadingObject : public Object {
public:
    Target workTarget() override { return leadsTo; }
    Target leadsTo = Target::ofNode(nullptr);
};

TEST_F(TargetTest, TargetsLeadOnToOtherTargetsAndNameNothingOnceTheirThingIsGone) {
    makeGrid(10, 10);
    Object* desk = add<Object>("desk", 40, 50);
    desk->setWorkPosition(PointF(12, 34));
    auto* station = add<LeadingObject>("station", 0, 0);
    station->leadsTo = Target::ofNode(desk);
    auto position = std::make_shared<QueuePosition>(), behind = std::make_shared<QueuePosition>();
    position->setTarget(Target::ofNode(station));
    behind->setTarget(Target::ofQueuePosition(position.get()));

    // A queue position stands for its target: an object's own table, a point
    // read through the object's work target.
    const Target queued = Target::ofQueuePosition(behind.get());
    EXPECT_EQ(queued.getPosition(), PointF(12, 34));
    EXPECT_EQ(queued.getGridNode(), grid->getNode(1, 3));
    EXPECT_TRUE(queued.toLua(&app.lua()).equals(station->getLuaTable()));
    struct Case {
        Target target;
        const char* lua;
    } cases[] = {
        {Target::ofNode(desk), "return value == desk"},
        {Target(1.5f, -2), "return value.x == 1.5 and value.y == -2"},
        {Target::ofCell(grid->getNode(2, 3)), "return getmetatable(value) == getClass('GridNode') and value.x == 2"},
        {Target(), "return value == nil"},
        {Target::ofNode(nullptr), "return value == nil"},
    };
    setGlobal("desk", desk->getLuaTable());
    for (const Case& c : cases) {
        setGlobal("value", c.target.toLua(&app.lua()));
        EXPECT_TRUE(run(c.lua).toBool()) << c.lua;
    }

    // A chain that comes back to its start names nothing.
    station->leadsTo = Target::ofNode(station);
    EXPECT_EQ(Target::ofNode(station).getPosition(), PointF());
    EXPECT_EQ(Target::ofNode(station).getGridNode(), nullptr);
    position->setTarget(Target::ofQueuePosition(behind.get()));
    EXPECT_EQ(queued.getPosition(), PointF());
    EXPECT_TRUE(queued.toLua(&app.lua()).isNil());

    // Things that die leave targets that name nothing.
    const Target onDesk = Target::ofNode(desk), onPosition = Target::ofQueuePosition(position.get());
    desk->setObsolete(true);
    level->getGameLayer()->removeChild(desk);
    position.reset();
    for (const Target& gone : {onDesk, onPosition}) {
        EXPECT_FALSE(gone.isValid());
        EXPECT_EQ(gone.getPosition(), PointF());
        EXPECT_EQ(gone.getGridNode(), nullptr);
        EXPECT_TRUE(gone.toLua(&app.lua()).isNil());
    }
}

// Scripts see the grid's cells as objects of the class "GridNode" with the
// cell's fields, from the grid and from targets, and name a cell by them;
// one of a grid that is no longer the level's names nothing.
TEST_F(TargetTest, GridCellsReachScriptsAsGridNodeObjects) {
    makeGrid(4, 5, "{ '0 0 0 0', '0 0 0 0', '0 0 3 0' }");
    setGlobal("grid", grid->getLuaTable());
    grid->getNode(2, 2)->occupyCount = 1;
    grid->getNode(2, 2)->reserveCount = 2;
    run("cell = grid:getNode(2, 2)");
    EXPECT_EQ(run("return type(cell)").toString(), "table");
    EXPECT_TRUE(run("return getmetatable(cell) == getClass('GridNode')").toBool());
    EXPECT_EQ(run("return table.concat({ cell.x, cell.y, cell.flags, cell.occupyCount, cell.reserveCount }, ' ')")
                  .toString(),
              "2 2 3 1 2");
    EXPECT_TRUE(run("return cell.grid == grid").toBool());
    EXPECT_TRUE(run("return grid:getNode(9, -1).x == 3 and grid:getNode(9, -1).y == 0").toBool()) << "clamped";

    // The table names the cell as a target; a target's Lua form is such a table.
    const Target named(run("return cell"));
    EXPECT_EQ(named.getKind(), TargetKind::gridNode);
    EXPECT_EQ(named.getGridNode(), grid->getNode(2, 2));
    EXPECT_EQ(named.getPosition(), PointF(25, 25));
    setGlobal("value", Target::ofCell(grid->getNode(1, 4)).toLua(&app.lua()));
    EXPECT_TRUE(run("return getmetatable(value) == getClass('GridNode') and value.x == 1 and value.y == 4").toBool());
    EXPECT_EQ(Target(run("return value")).getGridNode(), grid->getNode(1, 4));

    // A grid with no cells answers nil; a cell of a grid rebuilt or no longer
    // the level's reads nil and names nothing.
    grid->resize(0, 0, 10, 10);
    EXPECT_TRUE(run("return grid:getNode(0, 0) == nil").toBool());
    EXPECT_TRUE(run("return cell.x == nil and cell.grid == nil").toBool());
    makeGrid(4, 5);
    level->setGrid(nullptr);
    EXPECT_TRUE(run("return value.x == nil").toBool());
    EXPECT_FALSE(Target(run("return value")).isValid());
}

TEST_F(TargetTest, TheLevelWalksAndPlacesThroughTargets) {
    add<Object>("desk", 40, 50)->setWorkPosition(PointF(12, 34));
    EXPECT_EQ(level->findTargetPosition(run("return 'desk'")), PointF(12, 34));
    SmartPtr<SpriteExt> sprite(new SpriteExt());
    setGlobal("s", sprite->getLuaTable());
    run("s.positionByTarget = 'desk'");
    EXPECT_EQ(sprite->getPosition(), PointF(12, 34)) << "a sprite placed on a target asks the level";

    auto canWalk = [&](const char* from, const char* to) {
        return level->canWalkFromTo(run(std::string("return ") + from), run(std::string("return ") + to));
    };
    EXPECT_FALSE(canWalk("{5, 5}", "{35, 5}")) << "no grid";
    makeGrid(4, 1, "{ '0,1,1,0' }");
    EXPECT_TRUE(canWalk("{5, 5}", "{35, 5}")) << "the walking checks respect no blocking";
    EXPECT_TRUE(canWalk("'desk'", "{35, 5}"));
    EXPECT_FALSE(canWalk("{1, 1}", "{9, 9}")) << "one cell";
    Path path;
    EXPECT_FALSE(PathFinderAStar(10).findPath(level.get(), Target(5, 5), Target(35, 5), path, kCellBlocked))
        << "a search that respects blocking finds the wall";
}

TEST_F(TargetTest, ACellFromAScriptNamesACellOnlyWhileItsGridIsCurrent) {
    Grid* first = makeGrid(4, 4);
    setGlobal("grid", first->getLuaTable());
    // The cell's own table, a script's table holding its address, the bare address.
    run("cell = grid:getNode(2, 3); address = rawget(cell, '__cpp'); cellTable = { __cpp = address }");
    const char* const forms[] = {"cell", "cellTable", "address"};
    for (const char* lua : forms) {
        const Target target(run(std::string("return ") + lua));
        EXPECT_EQ(target.getKind(), TargetKind::gridNode) << lua;
        EXPECT_EQ(target.getGridNode(), first->getNode(2, 3)) << lua;
        EXPECT_EQ(target.getPosition(), PointF(25, 35)) << lua;
    }
    const Target kept(run("return cell"));

    // The level's grid is replaced and the first destroyed: the address the
    // script kept names nothing, and a target made before does not reach
    // the freed cells.
    makeGrid(4, 4);
    first = nullptr;
    run("grid = nil");
    for (const char* lua : forms) {
        const Target target(run(std::string("return ") + lua));
        EXPECT_FALSE(target.isValid()) << lua;
        EXPECT_EQ(target.getGridNode(), nullptr) << lua;
    }
    EXPECT_EQ(Target(run("return address")).getKind(), TargetKind::none);
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(kept.getGridNode(), nullptr);
    EXPECT_EQ(kept.getPosition(), PointF());
}

}  // namespace
