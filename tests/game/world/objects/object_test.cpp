// Level objects: clicks from their own flags, the input group made on first
// use (joining, leaving, the leader's handlers), highlight and selection
// changes, the highlight sound's pan, the setup ("clickable", "workPos",
// handlers as functions or code text, "obstructs"), the footprint on the
// grid, the lock, copies, and what an object takes with it when it goes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/sprites/balloon_dialog.h"
#include "game/world/objects/clock_sprite.h"
#include "game/world/tasks/task_system.h"
#include "objects_fixture.h"

using namespace Kesh;

namespace {

// An object counting its appearance updates.
class CountingObject : public Object {
public:
    // Only counts, so each call to updateAppearance is one observed change.
    void updateAppearance() override { ++updates; }
    int updates = 0;
};

using ObjectTest = ObjectsFixture::Test;

// clickable() is true only when both the clickable flag and input are on; inputActive() reports
// its own flag unchanged.
TEST_F(ObjectTest, ClicksNeedTheClickableFlagAndInput) {
    struct Case {
        bool clickable, inputActive, expectClickable;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false},
                          Case{false, false, false}}) {
        SmartPtr<Object> o(new Object());
        o->setClickable(c.clickable);
        o->setInputActive(c.inputActive);
        EXPECT_EQ(o->clickable(), c.expectClickable) << c.clickable << c.inputActive;
        EXPECT_EQ(o->inputActive(), c.inputActive);
    }
}

// Copies the members in the group's order, so tests can compare the order as well as the content.
std::vector<Object*> membersOf(ObjectController* group) {
    return std::vector<Object*>(group->members().begin(), group->members().end());
}

TEST_F(ObjectTest, TheGroupIsMadeOnFirstUseAndFollowsItsMembers) {
    SmartPtr<Object> a(new Object()), b(new Object());
    // The first getController makes a group holding this object alone, with it as leader; later
    // calls return the same group.
    ObjectController* group = a->getController();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(a->getController(), group) << "made once";
    EXPECT_EQ(membersOf(group), std::vector<Object*>{a.get()});
    EXPECT_EQ(group->leader(), a.get());

    // A new member takes the leader's clickable answer and highlight state.
    a->setClickable(true);
    a->setHighlightState(1);
    std::shared_ptr<ObjectController> shared(new ObjectController());
    // a joins first and stays leader; b, joining after it, takes a's clickable answer and state 1.
    a->setController(shared);
    b->setController(shared);
    EXPECT_TRUE(b->clickable());
    EXPECT_EQ(b->getHighlightState(), 1);
    EXPECT_EQ(membersOf(shared.get()), (std::vector<Object*>{a.get(), b.get()}));

    // The group's setting applies to every member at once.
    shared->setClickable(false);
    EXPECT_FALSE(a->clickable());
    EXPECT_FALSE(b->clickable());

    // Rejoining moves to the end; a destroyed member leaves.
    a->setController(shared);
    EXPECT_EQ(shared->leader(), b.get());
    b = nullptr;
    EXPECT_EQ(membersOf(shared.get()), std::vector<Object*>{a.get()});
    a->setController(nullptr);
    EXPECT_TRUE(shared->members().empty());
    EXPECT_EQ(shared->leader(), nullptr);
    EXPECT_FALSE(shared->onClick()) << "an empty group handles nothing";
    EXPECT_NE(a->getController(), shared.get()) << "a new group of its own";
}

TEST_F(ObjectTest, TheGroupAsksItsLeadersHandlers) {
    // The leader's onClick returns 1 and records self, and its onMouseDown returns false; the
    // member has an onClick and an onMouseUp of its own.
    SmartPtr<Object> leader = create("{ class = 'Object', onClick = function(self) clicked = self return 1 end, "
                                     "onMouseDown = function() return false end }");
    SmartPtr<Object> member = create("{ class = 'Object', onClick = function() memberClicked = true end, "
                                     "onMouseUp = function() return true end }");
    ASSERT_TRUE(leader && member);
    member->setController(leader->sharedController());
    ObjectController* group = leader->getController();
    // The group calls only the leader's handlers: 1 counts as handled, the leader's false is
    // passed on, and a handler the leader lacks answers false even though the member's would
    // answer true.
    EXPECT_TRUE(group->onClick());
    EXPECT_TRUE(run("return clicked").equals(leader->getLuaTable()));
    EXPECT_FALSE(group->onMouseDown());
    EXPECT_FALSE(group->onMouseUp()) << "the leader has none; the member is not asked";
    EXPECT_TRUE(run("return memberClicked == nil").toBool());
}

TEST_F(ObjectTest, StatesUpdateTheAppearanceOnlyWhenTheyChange) {
    SmartPtr<CountingObject> o(new CountingObject());
    // Setting values the object already has causes no update; the later calls change three values
    // once each, and their repeats change nothing.
    o->setHighlightState(0);
    o->setSelected(false);
    o->setClickable(false);
    EXPECT_EQ(o->updates, 0);
    o->setHighlightState(2);
    o->setHighlightState(2);
    o->setSelected(true);
    o->setSelected(true);
    o->setClickable(true);
    EXPECT_EQ(o->updates, 3);
    EXPECT_EQ(o->getHighlightState(), 2);
    EXPECT_TRUE(o->isSelected());
}

TEST_F(ObjectTest, TheHighlightSoundIsPannedByTheScreenPlace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, pan;
    };
    // soundPan maps x across width 1024 from -0.85 to 0.85, with 512 in the middle; -40 and 3000
    // are held at the ends, and NaN gives the right end.
    for (const Case& c : {Case{0, -0.85f}, Case{512, 0}, Case{1024, 0.85f}, Case{-40, -0.85f}, Case{3000, 0.85f},
                          Case{nan, 0.85f}})
        EXPECT_NEAR(Object::soundPan(c.x, 1024), c.pan, 1e-6) << c.x;
}

TEST_F(ObjectTest, SetupGivesTheGroupClickableAndTheWorkPosition) {
    // Without workPos the work position is the world position (120, 80). With workPos { 3, y = 4
    // }, the first entry is x and the named y is y.
    SmartPtr<Object> placed = create("{ class = 'Object', x = 120, y = 80, clickable = true }");
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->clickable());
    EXPECT_EQ(placed->getWorkPosition(), PointF(120, 80)) << "the world position without workPos";
    SmartPtr<Object> given = create("{ class = 'Object', x = 120, workPos = { 3, y = 4 } }");
    ASSERT_TRUE(given);
    EXPECT_FALSE(given->clickable());
    EXPECT_EQ(given->getWorkPosition(), PointF(3, 4));

    // The Lua setters act on the whole group.
    given->setController(placed->sharedController());
    setGlobal("o", placed->getLuaTable());
    // Setting selected and clickable through placed's Lua table reaches given, which shares its
    // group.
    run("o.selected = true o.clickable = false");
    EXPECT_TRUE(given->isSelected());
    EXPECT_FALSE(given->clickable());
    EXPECT_TRUE(run("return o.selected == true and o.clickable == false").toBool());
}

TEST_F(ObjectTest, MessageBalloonsPointBelowTheTopCentreAndFollowTheObject) {
    BalloonDialog::registerLuaClass(&app.lua());
    SmartPtr<GameNode> root(new GameNode());
    SmartPtr<Object> o = create("{ class = 'Object', x = 100, y = 80 }");
    ASSERT_TRUE(o);
    // Anchored at the bottom, the 40 by 20 object at (100, 80) has its top at y 60, so the target
    // is (100, 66), 6 units below the top centre.
    o->setSize(40, 20);
    o->setAnchorMode(AnchorBottom);
    root->addChild(o.get());
    SmartPtr<BalloonDialog> balloon(new BalloonDialog());
    balloon->setRestrictScreenPosition(false);
    root->addChild(balloon.get());
    setGlobal("o", o->getLuaTable());
    setGlobal("b", balloon->getLuaTable());
    // Only the balloon dialog in the list is used; the 5 and the empty table are skipped.
    run("o.messageDialogs = { 5, {}, b }; o:calcMessagePosition()");
    EXPECT_EQ(balloon->getTarget(), PointF(100, 66)) << "6 units below the top centre; other values passed over";
    o->setX(200);
    EXPECT_EQ(balloon->getTarget(), PointF(200, 66)) << "moving the object moves its balloons";
    // At (150, 90) the top is at 70, and the target becomes (150, 76).
    o->setPosition(PointF(150, 90));
    EXPECT_EQ(balloon->getTarget(), PointF(150, 76)) << "both ways at once";
    run("o.messageDialogs = 'none'; o:calcMessagePosition()");

    // Balloons given in the setup table, or after the table was cleared,
    // are followed as well.
    SmartPtr<BalloonDialog> second(new BalloonDialog());
    second->setRestrictScreenPosition(false);
    root->addChild(second.get());
    setGlobal("b2", second->getLuaTable());
    // A balloon listed in the setup table follows its object from the first move, so (30, 80)
    // gives (30, 66).
    SmartPtr<Object> given = create("{ class = 'Object', x = 10, y = 80, messageDialogs = { b2 } }");
    ASSERT_TRUE(given);
    given->setSize(40, 20);
    given->setAnchorMode(AnchorBottom);
    root->addChild(given.get());
    given->setPosition(PointF(30, 80));
    EXPECT_EQ(second->getTarget(), PointF(30, 66));
    // With the list set to nil, moving o to 120 leaves the balloon at (150, 76); once the list is
    // set again, the next move, to 130, updates it.
    run("o.messageDialogs = nil");
    o->setX(120);
    EXPECT_EQ(balloon->getTarget(), PointF(150, 76)) << "none after the table went";
    run("o.messageDialogs = { b }");
    o->setX(130);
    EXPECT_EQ(balloon->getTarget(), PointF(130, 76));
}

}  // namespace

namespace {

// onClick is code text that yields a function and onMouseDown is a function. '42' yields a number,
// 'function(' does not compile and 5 is neither. onTaskStart's text yields a table with __call.
TEST_F(ObjectTest, SetupTakesHandlersAsFunctionsOrAsCodeThatYieldsOne) {
    SmartPtr<Object> o = object(
        "onClick = 'function(self) return 7 end', onMouseDown = function() return 1 end, onMouseUp = '42', "
        "onWorkStart = 'function(', onDragEnd = 5, "
        "onTaskStart = \"setmetatable({}, { __call = function() return 'called' end })\"");
    ASSERT_TRUE(o);
    setGlobal("o", o->getLuaTable());
    EXPECT_EQ(run("return o:onClick()").toInt(), 7) << "code text runs as 'return ' .. text";
    EXPECT_EQ(run("return o:onMouseDown()").toInt(), 1);
    EXPECT_EQ(run("return o:onTaskStart()").toString(), "called") << "a callable table counts";
    EXPECT_FALSE(run("return type(o.onMouseUp) == 'function'").toBool()) << "a number is no handler";
    // After the code that fails to compile, onWorkStart is either no function or still the default
    // cpp_onWorkStart.
    EXPECT_FALSE(run("return type(o.onWorkStart) == 'function' and o.onWorkStart ~= o.cpp_onWorkStart").toBool())
        << "code that does not compile is left out";
    EXPECT_TRUE(o->getController()->onClick()) << "the group asks the handler taken over";
}

TEST_F(ObjectTest, TheFootprintHoldsItsCellsWhileTheObjectIsShown) {
    gridLevel();
    // Cell (3, 2) of 32-unit cells.
    SmartPtr<Object> o = object("x = 101, y = 69, obstructs = { { 0, 0 }, { x = 1, y = 0 } }");
    ASSERT_TRUE(o);
    // x 101 and y 69 lie in column 3 (96 to 128) and row 2 (64 to 96), so the offsets (0, 0) and
    // (1, 0) take cells (3, 2) and (4, 2).
    EXPECT_EQ(occupied(3, 2), 1);
    EXPECT_EQ(occupied(4, 2), 1);
    o->setVisible(false);
    EXPECT_EQ(occupied(3, 2), 0) << "a hidden object gives its cells back";
    EXPECT_EQ(occupied(4, 2), 0);
    o->setVisible(true);
    EXPECT_EQ(occupied(3, 2), 1);
    o->setAlwaysLockObstructPoints(true);
    o->setVisible(false);
    EXPECT_EQ(occupied(3, 2), 1) << "unless it always locks them";
    EXPECT_EQ(occupied(4, 2), 1);
    o->setAlwaysLockObstructPoints(false);
    o->setVisible(true);
    // At alpha 0 the move to x 165, column 5, takes no cells; back at alpha 1 the same move takes
    // columns 5 and 6.
    o->setAlpha(0);
    o->setX(101 + 64);
    EXPECT_EQ(occupied(5, 2), 0) << "nor while it is fully transparent";
    o->setAlpha(1);
    o->setX(101 + 64);
    EXPECT_EQ(occupied(3, 2), 0) << "the footprint follows the object";
    EXPECT_EQ(occupied(5, 2), 1);
    EXPECT_EQ(occupied(6, 2), 1);

    // The property replaces the offsets; cells off the grid are passed over.
    setGlobal("o", o->getLuaTable());
    // At x 5, column 0, offset -1 falls left of the grid and the offsets 10 and 9 fall past its
    // ten columns and rows, so only (0, 3) is held and the old (0, 2) is released.
    o->setX(5);
    run("o.obstructs = { { -1, 0 }, { 0, 1 }, { 10, 0 }, { 0, 9 } }");
    EXPECT_EQ(o->getObstructLocks().size(), 1u);
    EXPECT_EQ(occupied(0, 3), 1);
    EXPECT_EQ(occupied(0, 2), 0);
    o = nullptr;
    EXPECT_EQ(occupied(0, 3), 0) << "the object gives its cells back when it goes";
}

// A move within the cell keeps the footprint's locks as they are; they
// are taken again when the cell changes, when the offsets change and when
// another grid is the level's.
TEST_F(ObjectTest, TheFootprintIsTakenAgainWhenItsCellOrGridChanges) {
    gridLevel();
    SmartPtr<Object> o = object("x = 101, y = 69, obstructs = { { 0, 0 }, { 1, 0 } }");
    ASSERT_TRUE(o);
    // Keeps the address of the lock storage to show that moves inside cell (3, 2) neither release
    // nor retake it.
    const GridNodeLock* lock = o->getObstructLocks().data();
    // 102, 120.5 and 96 all lie in column 3, and y 70 lies in row 2.
    for (float x : {102.0f, 120.5f, 96.0f}) o->setX(x);
    o->setY(70);
    EXPECT_EQ(o->getObstructLocks().data(), lock) << "the same locks, not given back and taken again";
    EXPECT_EQ(occupied(3, 2), 1);
    EXPECT_EQ(occupied(4, 2), 1);
    // x 128 is column 4, so the footprint becomes (4, 2) and (5, 2).
    o->setX(128);
    EXPECT_EQ(occupied(3, 2), 0);
    EXPECT_EQ(occupied(4, 2), 1);
    EXPECT_EQ(occupied(5, 2), 1) << "the next cells";
    // x 289 is column 9, and offset (1, 0) would be column 10, off the grid.
    o->setX(9 * 32 + 1);
    EXPECT_EQ(o->getObstructLocks().size(), 1u) << "a cell off the grid is passed over";
    o->setX(9 * 32 + 2);
    EXPECT_EQ(o->getObstructLocks().size(), 1u);
    EXPECT_EQ(occupied(9, 2), 1);
    // Back in column 8, both cells are on the grid again.
    o->setX(8 * 32 + 1);
    EXPECT_EQ(o->getObstructLocks().size(), 2u) << "and taken when it comes back on";
    EXPECT_EQ(occupied(9, 2), 1);

    // New offsets in the same place.
    o->setX(8 * 32 + 3);
    // At x 259, still column 8, the offsets become { 0, 1 }, so (8, 2) is released and (8, 3)
    // taken without a move.
    o->setObstructs(run("return { { 0, 1 } }"));
    EXPECT_EQ(occupied(8, 2), 0);
    EXPECT_EQ(occupied(8, 3), 1) << "the new offsets";
    o->setX(8 * 32 + 4);
    EXPECT_EQ(occupied(8, 3), 1);

    SmartPtr<Grid> other(new Grid());
    other->resize(10, 10, 32, 32);
    // After the level's grid is replaced, new offsets and a move put the footprint on the new
    // grid.
    level->setGrid(other.get());
    o->setObstructs(run("return { { 0, 0 }, { 1, 0 } }"));
    o->setX(8 * 32 + 2);
    EXPECT_EQ(other->getNode(8, 2)->occupyCount, 1) << "the level's new grid";
    EXPECT_EQ(other->getNode(9, 2)->occupyCount, 1);

    // The grid's cells rebuilt at the same size: a move in the same cell
    // takes them again.
    other->resize(10, 10, 32, 32);
    o->setX(8 * 32 + 3);
    EXPECT_EQ(other->getNode(8, 2)->occupyCount, 1) << "the rebuilt cells";
    EXPECT_EQ(other->getNode(9, 2)->occupyCount, 1);
    // Destroying the object releases its cells on the grid it last used.
    o = nullptr;
    EXPECT_EQ(other->getNode(8, 2)->occupyCount, 0);
}

// A move keeps the locks without working out its cell while the object
// stays between positions already seen on its cell; back and forth over a
// cell's edge, each side is worked out again.
TEST_F(ObjectTest, TheFootprintFollowsMovesBackAndForthOverACellsEdge) {
    gridLevel();
    SmartPtr<Object> o = object("x = 100, y = 69, obstructs = { { 0, 0 } }");
    ASSERT_TRUE(o);
    // The cell held after each move; cells are 32 units: column 3 is
    // [96, 128), row 2 is [64, 96).
    struct Move {
        float x, y;
        int column, row;
    };
    // 127.5 is still column 3, and 128 is the first of column 4; 96 is the left edge of column 3
    // and 95.5 lies in column 2; 64 is the top of row 2 and 63.9 lies in row 1; 96 starts row 3.
    for (const Move& m : {Move{127.5f, 69, 3, 2}, Move{128, 69, 4, 2}, Move{110, 69, 3, 2}, Move{96, 69, 3, 2},
                          Move{95.5f, 69, 2, 2}, Move{127.9f, 69, 3, 2}, Move{127.9f, 64, 3, 2},
                          Move{127.9f, 63.9f, 3, 1}, Move{100, 80, 3, 2}, Move{100, 96, 3, 3}, Move{100, 70, 3, 2}}) {
        o->setPosition(PointF(m.x, m.y));
        ASSERT_EQ(o->getObstructLocks().size(), 1u);
        EXPECT_EQ(o->getObstructLocks()[0].getX(), m.column) << "at " << m.x << ", " << m.y;
        EXPECT_EQ(o->getObstructLocks()[0].getY(), m.row) << "at " << m.x << ", " << m.y;
        // Counts every held cell of the 10 by 10 grid, so the old cell must be released whenever a
        // new one is taken.
        int held = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) held += occupied(x, y);
        EXPECT_EQ(held, 1) << "at " << m.x << ", " << m.y;
    }

    // Below a game sprite the world position counts: the holder's move is
    // seen at the object's next move, though the object's own place stays.
    SmartPtr<SpriteExt> holder(new SpriteExt());
    level->getGameLayer()->addChild(holder.get());
    // The holder sits in the level's game layer with the object inside it, so the object's world x
    // is the holder's x plus its own.
    holder->addChild(o.get());
    o->setPosition(PointF(100, 70));
    EXPECT_EQ(occupied(3, 2), 1);
    // Moving the holder to x 32 changes nothing yet; the object's next move, to the same local x
    // 100, puts it at world x 132, column 4.
    holder->setX(32);
    o->setX(100);
    EXPECT_EQ(occupied(3, 2), 0);
    EXPECT_EQ(occupied(4, 2), 1) << "a cell to the right in the world";
}

TEST_F(ObjectTest, NoFootprintWithoutAGridWithCells) {
    // With no level there is no grid, so nothing is taken and no cell is found.
    SmartPtr<Object> loose = object("x = 40, obstructs = { { 0, 0 } }");
    ASSERT_TRUE(loose);
    EXPECT_TRUE(loose->getObstructLocks().empty()) << "no level";
    EXPECT_EQ(loose->getGridNode(), nullptr);
    EXPECT_EQ(loose->getWorkGridNode(), nullptr);
    // On a grid of 0 by 0 cells, an object at y 1e30 still gets no footprint and no cell.
    gridLevel(0, 0);
    SmartPtr<Object> o = object("x = 40, y = 1e30, obstructs = { { 0, 0 } }");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->getObstructLocks().empty()) << "a grid without cells has no cell size to divide by";
    EXPECT_EQ(o->getGridNode(), nullptr);
    // Far away positions saturate instead of overflowing.
    gridLevel();
    // On the usual grid, x -1e30 and y 1e30 are off it for the footprint, while getGridNode clamps
    // them to column 0 and row 9.
    o->setY(1e30f);
    o->setX(-1e30f);
    EXPECT_TRUE(o->getObstructLocks().empty());
    EXPECT_EQ(o->getGridNode(), grid->getNode(0, 9)) << "the cell under it, clamped";
}

TEST_F(ObjectTest, ScriptedAnimationsShareTheObjectsLockButAnExclusiveOneWaits) {
    SmartPtr<Object> o = object();
    // A reference to the object's lock state, used across the copy and after the handles go.
    const std::shared_ptr<Lockable>& lockable = o->getLockable();
    {
        // Two lock() handles hold the lock together, giving count 2 with flags 1; a request with
        // flags 2 is refused while they hold it.
        LockHandle first = o->lock();
        LockHandle second = o->lock();
        EXPECT_TRUE(first.isHeld());
        EXPECT_TRUE(second.isHeld()) << "shared holders";
        EXPECT_EQ(lockable->getLockCount(), 2);
        EXPECT_EQ(lockable->getLockFlags(), 1);
        EXPECT_FALSE(lockable->lock(2)) << "an exclusive request waits for the shared holders";

        // Copying while the lock is held gives the copy a fresh lock rather than the source's.
        SmartPtr<Object> copy(new Object(*o));
        EXPECT_NE(copy->getLockable(), lockable);
        EXPECT_EQ(copy->getLockable()->getLockCount(), 0) << "a copy has a lock of its own, free";
    }
    EXPECT_EQ(lockable->getLockCount(), 0) << "the handles gave the lock back";
    // Unlocking a lock nobody holds answers true and leaves the count at 0.
    EXPECT_TRUE(lockable->unlock()) << "unlocking a free object changes nothing";
    EXPECT_EQ(lockable->getLockCount(), 0);
}

TEST_F(ObjectTest, ACopyKeepsItsSourcesSettingsButNothingItHolds) {
    gridLevel();
    // The task system is given to the level; the copy's task system is the level's, as the copy
    // made without a level below shows.
    auto* tasks = new TaskSystem();
    level->setTaskSystem(tasks);
    SmartPtr<Object> source = object(
        "x = 101, y = 69, workPos = { 7, 8 }, clockPos = { 1, 2 }, obstructs = { { 0, 0 } }, clickable = true");
    ASSERT_TRUE(source);
    // Settings the copy keeps (stock, selection, sound) are mixed with things it does not take
    // over: the counter sprite from stockPos, the position lock, the disease, the slot count and
    // the idle animations.
    source->setStock(4);
    source->setSelected(true);
    source->setHighlightSound("ping:sound");
    source->setStockPos(PointF(0, 0));
    source->setPositionLock(Target(10, 10));
    source->createDisease(LuaVar());
    source->setBalloonMaxSlotCount(3);
    source->setPlayIdleAnimations(true);

    SmartPtr<Object> copy(new Object(*source));
    EXPECT_EQ(copy->getWorkPosition(), PointF(7, 8));
    EXPECT_EQ(copy->getClockPos(), PointF(1, 2));
    EXPECT_EQ(copy->getObstructs().size(), 1u);
    EXPECT_EQ(copy->getStock(), 4);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_TRUE(copy->clickable());
    EXPECT_EQ(copy->getHighlightSound(), "ping:sound");
    EXPECT_EQ(copy->getTaskSystem(), tasks);
    EXPECT_EQ(copy->getStockSprite(), nullptr);
    EXPECT_EQ(copy->getPositionLock(), nullptr);
    EXPECT_EQ(copy->getDisease(), nullptr);
    // The slot count is 10 rather than the source's 3.
    EXPECT_EQ(copy->getBalloonMaxSlotCount(), 10);
    EXPECT_FALSE(copy->getPlayIdleAnimations());
    EXPECT_TRUE(copy->getObstructLocks().empty());
    // The copy takes no cells until it moves; at x 165 it holds column 5.
    copy->setPosition(PointF(101 + 64, 69));
    ASSERT_EQ(copy->getObstructLocks().size(), 1u) << "its own footprint, taken as it moves";
    EXPECT_EQ(copy->getObstructLocks()[0].getX(), 5);
    EXPECT_NE(copy->getController(), source->getController()) << "a group of its own";

    // Without a level the copy has no task system.
    level = nullptr;
    SmartPtr<Object> orphan(new Object(*source));
    EXPECT_EQ(orphan->getTaskSystem(), nullptr);
}

TEST_F(ObjectTest, AnObjectThatGoesTakesItsBalloonsCounterAndLevelClockWithIt) {
    BalloonDialog::registerLuaClass(&app.lua());
    gridLevel();
    SmartPtr<Object> o = object("x = 100, y = 100");
    SmartPtr<Object> other = object();
    ASSERT_TRUE(o && other);
    // other shares o's group, so the test can check that o leaves it when destroyed.
    other->setController(o->sharedController());
    SmartPtr<BalloonDialog> balloon(new BalloonDialog());
    setGlobal("o", o->getLuaTable());
    setGlobal("b", balloon->getLuaTable());
    // The 3 in the list is not a balloon and is skipped.
    run("o.messageDialogs = { b, 3 }");
    o->setStockPos(PointF(0, 0));
    SmartPtr<SpriteExt> counter(o->getStockSprite());
    // With clockInLevel on, the clock shown for a Timer of 1000 is placed in the level's game
    // layer rather than below the object.
    o->setClockInLevel(true);
    o->showClock(std::make_shared<Timer>(1000));
    SmartPtr<ClockSprite> clock(o->getClock());
    ASSERT_TRUE(clock && counter);
    EXPECT_EQ(clock->getParent(), level->getGameLayer());

    // Releasing o marks its balloon, counter and clock obsolete and takes it out of the shared
    // group; the test's own references keep the sprites alive for these checks.
    o = nullptr;
    EXPECT_TRUE(balloon->isObsolete());
    EXPECT_TRUE(counter->isObsolete());
    EXPECT_TRUE(clock->isObsolete()) << "a clock left in the level would stay there for good";
    EXPECT_EQ(membersOf(other->getController()), std::vector<Object*>{other.get()});
}

}  // namespace

namespace {

// The names of the class "Object": its getters, its setters and the
// functions of its class table.
const char* const kObjectGetterNames =
    "alwaysLockObstructPoints balloonMaxHorizontalSlotCount blinkLikeProduct clickable disease displayStock "
    "doHighlight hasActorTasks hasWorkTask highlightTargetAlpha highlighted inputActive isDown maxStock "
    "pendingWorkTaskWithCount playIdleAnimations selected stock stockCounter usedInGameplay usesStock workPos "
    "workTarget workTaskCount";
// Like the getters, these lists are in sort order and separated by single spaces, as
// sortedFunctionNames returns them.
const char* const kObjectSetterNames =
    "acceptingTasks alwaysLockObstructPoints balloonMaxHorizontalSlotCount balloonMaxSlotCount blinkLikeProduct "
    "clickable clockInLevel cursorType doHighlight highlightSound highlightTargetAlpha highlighted isDown "
    "isInside messageDialogs obstructs playIdleAnimations positionLock selected stock stockAndDisplay stockPos usedInGameplay "
    "workPos";
const char* const kObjectFunctionNames =
    "addObjectToController calcMessagePosition cancelTasks cpp_getWorkCharacter cpp_onWorkCancel "
    "cpp_onWorkClick cpp_onWorkFinish cpp_onWorkStart createDisease decDisplayStock decStock "
    "default_onTaskUpdate default_onWorkUpdate handleTrigger incDisplayStock incStock onClick onCreate onLink "
    "onMessageClick onMouseDown onMouseUp onStockChange onTaskAssigned onTaskCancel onTaskFinished "
    "onTaskFinishing onTaskStart onWorkCancel onWorkClick onWorkFinish onWorkStart removeDisease "
    "removeObjectFromController resetStock updateAppearance";

TEST_F(ObjectTest, TheClassHoldsExactlyItsMembersAndTheWorkHooksShareTheirDefaults) {
    // The sorted names of a table's functions, "__" names left out.
    run(R"(function sortedFunctionNames(t)
        local names = {}
        for k, v in pairs(t) do
            if type(k) == 'string' and k:sub(1, 2) ~= '__' and type(v) == 'function' then names[#names + 1] = k end
        end
        table.sort(names)
        return table.concat(names, ' ')
    end)");
    // Each list must match exactly, so adding or removing a getter, setter or class function fails
    // here until the matching list changes too.
    EXPECT_EQ(run("return sortedFunctionNames(getClass('Object').__getters)").toString().bytes(), kObjectGetterNames);
    EXPECT_EQ(run("return sortedFunctionNames(getClass('Object').__setters)").toString().bytes(), kObjectSetterNames);
    EXPECT_EQ(run("return sortedFunctionNames(getClass('Object'))").toString().bytes(), kObjectFunctionNames);
    // The work hooks are the same functions as their cpp_ defaults, and onWorkUpdate and
    // onTaskUpdate are absent from the class table itself.
    EXPECT_TRUE(run("local c = getClass('Object') return c.onWorkStart == c.cpp_onWorkStart and "
                    "c.onWorkFinish == c.cpp_onWorkFinish and c.onWorkCancel == c.cpp_onWorkCancel and "
                    "c.onWorkClick == c.cpp_onWorkClick and rawget(c, 'onWorkUpdate') == nil and "
                    "rawget(c, 'onTaskUpdate') == nil")
                    .toBool());
}

TEST_F(ObjectTest, MembersCalledOnAnotherValueAnswerNilAndChangeNothing) {
    SmartPtr<Object> o = object("x = 5, y = 6");
    o->setStock(3);
    SmartPtr<SpriteExt> sprite(new SpriteExt());
    setGlobal("o", o->getLuaTable());
    setGlobal("sprite", sprite->getLuaTable());
    // The name lists reach Lua as strings and are split on spaces there.
    setGlobal("getters", run("return '" + std::string(kObjectGetterNames) + "'"));
    setGlobal("setters", run("return '" + std::string(kObjectSetterNames) + "'"));
    setGlobal("functions", run("return '" + std::string(kObjectFunctionNames) + "'"));
    // The values are nil, a number, a string, a table, another sprite's table and the class table,
    // none of them an Object.
    for (const char* value : {"nil", "7", "'o'", "{}", "sprite", "getClass('Object')"}) {
        SCOPED_TRACE(value);
        // Calls every getter on v, every setter with 1, and every class function with o, 2 and
        // true, collecting the names that answer anything other than nil.
        const std::string answered = run(std::string("local v = ") + value + R"(
            local c, out = getClass('Object'), ''
            for name in getters:gmatch('%S+') do
                if c.__getters[name](v) ~= nil then out = out .. name .. ' ' end
            end
            for name in setters:gmatch('%S+') do c.__setters[name](v, 1) end
            for name in functions:gmatch('%S+') do
                if c[name](v, o, 2, true) ~= nil then out = out .. name .. ' ' end
            end
            return out)")
                                         .toString()
                                         .bytes();
        EXPECT_EQ(answered, "");
    }
    // o was passed to every function as an argument, yet its stock and its group are as they were.
    EXPECT_EQ(o->getStock(), 3);
    EXPECT_EQ(o->getController()->members().size(), 1);
}

TEST_F(ObjectTest, TheScriptsPropertiesReadAndWriteTheObject) {
    SmartPtr<Object> o = object("x = 5, y = 6");
    setGlobal("o", o->getLuaTable());
    struct Case {
        const char* write;
        const char* check;  // Lua that must be true afterwards
    };
    // 7.8 and -7.8 are cut toward zero, and 1 reads back as true. Each read of workPos gives a new
    // table with the same values, and the empty write checks that workTarget follows workPos.
    // Setting stock sets the display too and makes no counter sprite.
    const std::vector<Case> cases = {
        {"o.balloonMaxSlotCount = 7.8", "true"},
        {"o.balloonMaxHorizontalSlotCount = -7.8", "o.balloonMaxHorizontalSlotCount == -7"},
        {"o.highlightTargetAlpha = 0.25", "o.highlightTargetAlpha == 0.25"},
        {"o.doHighlight = false", "o.doHighlight == false"},
        {"o.blinkLikeProduct = 1", "o.blinkLikeProduct == true"},
        {"o.alwaysLockObstructPoints = true", "o.alwaysLockObstructPoints == true"},
        {"o.playIdleAnimations = true", "o.playIdleAnimations == true"},
        {"o.usedInGameplay = false", "o.usedInGameplay == false"},
        {"o.workPos = { 3, 4 }", "o.workPos ~= o.workPos and o.workPos.x == 3 and o.workPos.y == 4"},
        {"", "o.workTarget.x == 3 and o.workTarget.y == 4"},
        {"o.stock = 9", "o.stock == 9 and o.displayStock == 9 and o.stockCounter == nil"},
        {"o.clockInLevel = true", "true"},
        {"o.acceptingTasks = false", "true"},
    };
    for (const Case& c : cases) {
        run(c.write);
        EXPECT_TRUE(run(std::string("return ") + c.check).toBool()) << c.write;
    }
    EXPECT_EQ(o->getBalloonMaxSlotCount(), 7);
    // A value that is no number sets the slot count to 0.
    run("o.balloonMaxSlotCount = 'many'");
    EXPECT_EQ(o->getBalloonMaxSlotCount(), 0);
    EXPECT_TRUE(o->getClockInLevel());
    EXPECT_FALSE(o->isAcceptingTasks());

    // A hit test given to the object replaces its own, also after a test
    // found none.
    EXPECT_FALSE(o->isInside(1000, 1000));
    // The Lua function replaces the object's own hit test: (1000, 1000) was outside before, and
    // now counts as inside because x > 900.
    run("o.isInside = function(self, x, y) return x > 900 end");
    EXPECT_TRUE(o->isInside(1000, 1000));
}

}  // namespace
