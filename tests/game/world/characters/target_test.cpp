// Walk targets from Lua values: native objects through "__cpp", node names
// in the current level, point tables and the rest; their positions, rounded
// positions and grid cells, and the level's path finding over them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters_fixture.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/characters/target.h"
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

    struct Case {
        const char* lua;
        Target::Kind kind;
        bool valid;
        PointF position;
    };
    const Case cases[] = {
        {"desk", Target::ObjectKind, true, PointF(12, 34)},
        {"walker", Target::ObjectKind, true, PointF(70, 80)},
        {"lamp", Target::Sprite, true, PointF(5, 6)},
        {"'desk'", Target::ObjectKind, true, PointF(12, 34)},
        {"'lamp'", Target::Sprite, true, PointF(5, 6)},
        {"'nobody'", Target::None, false, PointF()},
        {"task", Target::Sprite, false, PointF()},
        {"{ __cpp = 1 }", Target::Point, true, PointF()},
        {"{ x = 10, y = 20 }", Target::Point, true, PointF(10, 20)},
        {"{ 10, 20 }", Target::Point, true, PointF(10, 20)},
        {"{ 20, x = 10 }", Target::Point, true, PointF(10, 0)},
        {"{}", Target::Point, true, PointF()},
        {"nil", Target::None, false, PointF()},
        {"7", Target::None, false, PointF()},
        {"true", Target::None, false, PointF()},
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
    EXPECT_EQ(Target::ofNode(cell).getPosition(), PointF(25, 35));
    EXPECT_EQ(Target::ofNode(cell).getGridNode(), cell);
    EXPECT_EQ(Target(95.0f, -3.0f).getGridNode(), grid->getNode(3, 0)) << "off the grid: the nearest edge cell";
    level->setGrid(nullptr);
    EXPECT_EQ(Target::ofNode(cell).getPosition(), PointF());
    EXPECT_EQ(Target(5.0f, 5.0f).getGridNode(), nullptr);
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
    std::vector<PointF> path;
    EXPECT_FALSE(PathFinderAStar(10).findPath(level.get(), Target(5, 5), Target(35, 5), path, GridNode::kBlocked))
        << "a search that respects blocking finds the wall";
}

TEST_F(TargetTest, ACellFromAScriptNamesACellOnlyWhileItsGridIsCurrent) {
    Grid* first = makeGrid(4, 4);
    setGlobal("grid", first->getLuaTable());
    run("cell = grid:getNode(2, 3); cellTable = { __cpp = cell }");
    for (const char* lua : {"cell", "cellTable"}) {
        const Target target(run(std::string("return ") + lua));
        EXPECT_EQ(target.getKind(), Target::GridNodeKind) << lua;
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
    EXPECT_EQ(Target(run("return cell")).getKind(), Target::None);
    EXPECT_FALSE(Target(run("return cellTable")).isValid());
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(kept.getGridNode(), nullptr);
    EXPECT_EQ(kept.getPosition(), PointF());
}

}  // namespace
