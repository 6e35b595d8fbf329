// The object as a whole: construction and copying, the setup, the
// footprint on the walk grid, visibility, the per-frame update and the
// order of destruction.

#include "game/world/objects/object.h"

#include "game/world/level/base_level.h"
#include "game/world/objects/clock_sprite.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/disease.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/task_system.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// The current level's task system, or null.
TaskSystem* currentLevelTaskSystem() {
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? level->getTaskSystem() : nullptr;
}

}  // namespace

Object::Object() : cursorRequest_(CursorKind::Hand, this) {
    setLuaClass("Object");
    addKinds(kObjectKind);
    taskSystem_ = currentLevelTaskSystem();
}

Object::Object(const Object& source)
    : SpriteExt(source),
      workPos_(source.workPos_),
      obstructs_(source.obstructs_),
      clockInLevel_(source.clockInLevel_),
      clockPos_(source.clockPos_),
      stock_(source.stock_),
      selected_(source.selected_),
      clickable_(source.clickable_),
      inputActive_(source.inputActive_),
      usedInGameplay_(source.usedInGameplay_),
      doHighlight_(source.doHighlight_),
      blinkLikeProduct_(source.blinkLikeProduct_),
      cursorRequest_(CursorKind::Hand, this),
      highlightState_(source.highlightState_),
      highlightAlpha_(source.highlightAlpha_),
      highlightTargetAlpha_(source.highlightTargetAlpha_),
      highlightSound_(source.highlightSound_),
      alwaysLockObstructPoints_(source.alwaysLockObstructPoints_) {
    setLuaClass("Object");
    footprinted_ = !obstructs_.empty();
    // Without a level the copy has no task system, as a new object.
    taskSystem_ = currentLevelTaskSystem();
}

Object::~Object() {
    if (controller_) controller_->removeObject(this);
    const LuaVar balloons = luaTable.rawGetField("messageDialogs");
    if (balloons.isTable())
        for (auto it = balloons.begin(); !it.atEnd(); ++it)
            if (auto* node = dynamic_cast<GameNode*>(it.value.toCppObject())) node->setObsolete(true);
    if (stockSprite_) stockSprite_->setObsolete(true);
    // A clock standing in the level would otherwise stay there for good.
    if (clock_ && clock_->getParent() != this) clock_->setObsolete(true);
    if (TaskSystem* system = getTaskSystem(); system && currentLevelTaskSystem())
        system->removeActorFromAnimations(this);
    cursorRequest_.setActive(false);
    // The members go in the reverse order of their declaration: the
    // footprint's locks last.
}

void Object::setup(const LuaVar& table) {
    // The setup's copy writes "obstructs" through its property, which
    // replaces the offsets; the setup itself appends them to those present
    // before it, once.
    const KeshVector<Point_t<int>> earlierObstructs = obstructs_;
    SpriteExt::setup(table);
    obstructs_ = earlierObstructs;
    ++obstructsChanges_;
    if (!getTaskSystem()) taskSystem_ = currentLevelTaskSystem();
    for (const char* name : {"onMouseDown", "onMouseUp", "onClick", "onDragStart", "onDragUpdate", "onDragEnd",
                             "onWorkStart", "onWorkUpdate", "onWorkFinish", "onWorkClick", "onTaskStart",
                             "onTaskFinish"})
        takeHandler(table, name);

    const LuaVar workPos = table.get("workPos");
    if (workPos.isTable())
        workPos_ = static_cast<PointF>(LuaTableRef(table, LuaVar(table.getState(), "workPos")));
    else if (workPos_.x == 0 && workPos_.y == 0)
        workPos_ = PointF(worldX(), worldY());
    if (table.get("clockPos").isTable())
        clockPos_ = static_cast<PointF>(LuaTableRef(table, LuaVar(table.getState(), "clockPos")));
    bool clickable = false;
    if (table.getBool("clickable", clickable)) getController()->setClickable(clickable);
    const LuaVar obstructs = table.get("obstructs");
    if (obstructs.isTable()) {
        appendObstructs(obstructs);
        calcSpriteObstructs();
    }
    resetIdleTimer();
}

void Object::takeHandler(const LuaVar& table, const char* name) {
    if (!table.isTable()) return;
    LuaVar handler = table.rawGetField(name);
    if (handler.isString()) handler = table.getState()->runString("return " + handler.toString());
    if (handler.isCallable() && luaTable.isTable()) luaTable.rawSetField(name, handler);
}

// --- footprint ------------------------------------------------------------------------

void Object::appendObstructs(const LuaVar& points) {
    ++obstructsChanges_;
    footprinted_ = true;
    obstructs_.reserve(obstructs_.size() + points.countPairs());
    for (auto it = points.begin(); !it.atEnd(); ++it) {
        int x = 0, y = 0;
        if (!it.value.getInt("x", x)) it.value.getInt(1, x);
        if (!it.value.getInt("y", y)) it.value.getInt(2, y);
        obstructs_.pushBack(Point_t<int>(x, y));
    }
}

void Object::setObstructs(const LuaVar& points) {
    obstructs_.clear();
    ++obstructsChanges_;
    if (points.isTable()) appendObstructs(points);
    calcSpriteObstructs();
}

void Object::calcSpriteObstructs() {
    // An object without a footprint (most characters) holds no cells
    // wherever it is.
    if (obstructs_.empty() && obstructLocks_.empty()) return;
    Grid* grid = Grid::current();
    // A grid without cells has no cell size to divide by.
    if (!grid || grid->count() <= 0 || obstructs_.empty() ||
        !((isVisible() && color.a > 0) || alwaysLockObstructPoints_)) {
        obstructLocks_.clear();
        footprintPlace_ = FootprintPlace();
        footprintSpan_ = PositionSpan();
        return;
    }
    // The grid's cell size and offset change only with its cells, which
    // its version names.
    const PointF world = worldPosition();
    if (footprintPlace_.grid == grid && footprintPlace_.cellsVersion == grid->getCellsVersion() &&
        footprintPlace_.offsetChanges == obstructsChanges_ && footprintSpan_.contains(world))
        return;
    const int64_t column =
        LuaSafe::truncateToInt(world.x / float(grid->getCellWidth()) + float(grid->getOffsetX()));
    const int64_t row = LuaSafe::truncateToInt(world.y / float(grid->getCellHeight()) + float(grid->getOffsetY()));
    const FootprintPlace place{grid, grid->getCellsVersion(), grid->getGridWidth(), grid->getGridHeight(),
                               column, row, obstructsChanges_};
    if (place != footprintPlace_) footprintSpan_ = PositionSpan();
    footprintSpan_.widen(world);
    if (place == footprintPlace_) return;
    footprintPlace_ = place;
    // The cells of the footprint that lie on the grid, in order.
    const auto forEachCell = [&](auto&& visit) {
        for (const Point_t<int>& offset : obstructs_) {
            const int64_t x = column + offset.x, y = row + offset.y;
            if (x < 0 || x >= grid->getGridWidth() || y < 0 || y >= grid->getGridHeight()) continue;
            if (!visit(int(x), int(y))) return false;
        }
        return true;
    };
    // The locks already hold these very cells of this grid (a move within
    // a cell): giving them back and taking them again would change nothing.
    size_t held = 0;
    const bool same = forEachCell([&](int x, int y) {
        if (held >= obstructLocks_.size()) return false;
        const GridNodeLock& lock = obstructLocks_[held++];
        return lock.getX() == x && lock.getY() == y && lock.getReserves() == 0 && lock.getNode() &&
               lock.getCellsVersion() == grid->getCellsVersion();
    });
    if (same && held == obstructLocks_.size()) return;
    obstructLocks_.clear();
    obstructLocks_.reserve(obstructs_.size());
    forEachCell([&](int x, int y) {
        obstructLocks_.emplace_back(x, y, 0);
        return true;
    });
}

GridNode* Object::getGridNode() {
    Grid* grid = Grid::current();
    return grid ? grid->getNodeAt(getPosition()) : nullptr;
}

GridNode* Object::getWorkGridNode() { return workTarget().getGridNode(); }

// --- visibility, bounds and the frame ---------------------------------------------------

void Object::setVisible(bool visible) {
    SpriteExt::setVisible(visible);
    calcSpriteObstructs();
}

RectangleF Object::getBoundsIn(GameNode* space) {
    const NodeBounds b = getBoundsRelativeTo(true, space);
    if (b.isEmpty()) return RectangleF();
    return RectangleF(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

void Object::tick(int dt) {
    // The object's tasks run first: the glow and the idle timer see what
    // they did this frame (an animation a task started holds the idle
    // delay from its first frame on).
    SpriteExt::tick(dt);
    if (TaskSystem* system = getTaskSystem()) {
        BaseLevel* level = BaseLevel::getCurrent();
        if (lockable_->getLockCount() <= 0 || (level && level->getAlwaysExecuteActorTasks()))
            system->updateActor(this, dt);
    }
    stepGlow(dt);
    updateIdleAnimation(dt);
}

TaskSystem* Object::getTaskSystem() const { return taskSystem_.alive() ? taskSystem_.getUnchecked() : nullptr; }

utf8string Object::getUpgradeGroup() const {
    const LuaVar group = getLuaTable().isTable() ? getLuaTable().get("upgradeGroup") : LuaVar();
    return group.isString() ? group.toString() : utf8string();
}

LockHandle Object::lock() {
    LockHandle handle;
    handle.acquire(lockable_, Lockable::kRead);
    return handle;
}
