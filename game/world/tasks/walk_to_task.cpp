/*
 * Moves a character along a path toward a Target, one tick at a time. onStart settles the queue
 * position and the walk mask, builds a path, optionally overrides the walk speed and places the
 * actor. advanceWalk then moves the actor the travelled distance along the path. When the target
 * moves, it either extends the route it recorded or builds a new path. hasArrived decides the end
 * and holds queued actors back. onFinish sets the actor down on the target. path_ and lengths_ run
 * in parallel, and route_ plus placed_ and placedSegment_ record what keepRoute needs to reuse the
 * last search.
 */
#include "game/world/tasks/walk_to_task.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/world/characters/character.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"

using namespace Kesh;

namespace {

// The role bits that close cells to a walker.
constexpr WalkMask kClosedToHero = kCellClosedToHero, kClosedToPatients = kCellClosedToPatients,
                   kClosedToPaige = kCellClosedToPaige;

// Straight-line distance; for example, (0,0) to (3,4) gives 5.
float walkSegmentLength(const PointF& a, const PointF& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool isFinitePoint(const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The task's "straight", from its table or its classes.
bool asksStraight(const LuaVar& task) {
    // A task that is not a table is never straight; getFields also finds the field on the task's
    // classes, with a static absence cache shared by all calls.
    if (!task.isTable()) return false;
    static const char* const keys[] = {"straight"};
    static ClassChainAbsences absences;
    LuaVar straight;
    task.getFields(keys, 1, &straight, &absences);
    return straight.isTrue();
}

}  // namespace

WalkToTask::WalkToTask() { setLuaClass("WalkToTask"); }

WalkToTask::WalkToTask(const Target& target, bool playDefaultOnFinish, int directionOnFinish)
    : target_(target), playDefaultOnFinish_(playDefaultOnFinish), directionOnFinish_(directionOnFinish) {
    setLuaClass("WalkToTask");
}

bool WalkToTask::asksStraightNow() {
    // The cached key is rebuilt when the table's Lua state changes; this is a raw read of the
    // task's own table only, not its classes.
    if (straightKey_.getState() != luaTable.getState()) straightKey_ = LuaVar(luaTable.getState(), "straight");
    return luaTable.rawFieldIsTrue(straightKey_);
}

// Blocking is ignored exactly when the kCellBlocked bit is clear in mask_.
bool WalkToTask::getIgnoreBlocking() const { return (mask_ & kCellBlocked) == 0; }

void WalkToTask::setIgnoreBlocking(bool ignore) {
    // Only kCellBlocked is touched; role bits added by onStart stay.
    if (ignore)
        mask_ &= ~WalkMask(kCellBlocked);
    else
        mask_ |= kCellBlocked;
}

bool WalkToTask::targetLost() const {
    // Only a target that named an object at the start can be lost; point targets never are.
    return targetNamedThing_ && target_.getKind() != TargetKind::point && !target_.hasObject();
}

bool WalkToTask::pathIsFinite() const {
    // A single NaN or infinite coordinate or length makes the path unusable.
    for (int i = 0; i < path_.size(); ++i)
        if (!isFinitePoint(path_[i])) return false;
    for (const float length : lengths_)
        if (!std::isfinite(length)) return false;
    return true;
}

void WalkToTask::measurePath() {
    lengths_.clear();
    // lengths_[i] spans path_[i] to path_[i+1]; for example, (0,0),(3,4),(3,10) gives 5 and 6.
    for (int i = 1; i < path_.size(); ++i) lengths_.push_back(walkSegmentLength(path_[i - 1], path_[i]));
}

void WalkToTask::playWalkAnimation(Character& actor) {
    actor.playAnimationNamed(walkAnimation_, -1, Animation::Stay, -1.0f, false);
}

// --- the protocol -------------------------------------------------------------------------------

bool WalkToTask::onStart() {
    Character* actor = character();
    // No character means no start.
    if (!actor) return false;
    const SmartPtr<Character> hold(actor);
    actor->leaveStation();
    // A queue-position target makes the actor take that position unless it holds it already; any
    // other target drops the actor's queue position.
    QueuePosition* position = target_.getKind() == TargetKind::queuePosition ? target_.getQueuePosition() : nullptr;
    if (position) {
        if (actor->getQueuePosition().get() != position)
            actor->setQueuePosition(std::dynamic_pointer_cast<QueuePosition>(position->sharedFromThis()));
    } else {
        actor->leaveQueuePosition();
    }
    if (target_.getKind() == TargetKind::queuePosition) waitingInQueue_ = false;
    // Records whether the target named an object at the start, which targetLost compares against
    // later.
    targetNamedThing_ = target_.getKind() != TargetKind::point && target_.hasObject();

    BaseLevel* level = BaseLevel::getCurrent();
    // Role bits are only ORed in, outside story mode; nothing here clears them, so a restarted
    // task keeps earlier bits.
    if (level && level->getStoryDepth() <= 0) {
        if (actor == level->getHero())
            mask_ |= kClosedToHero;
        else if (actor->getName() == "paige" && actor == level->findObject("paige", true))
            mask_ |= kClosedToPaige;
        else if (dynamic_cast<Patient*>(actor))
            mask_ |= kClosedToPatients;
    }

    buildPath();
    // Out of reach of the level's numbers: the walk would never arrive.
    if (!pathIsFinite()) return false;
    // Standing on the target means no walk; thereAtStart_ tells WalkToStationTask the actor never
    // left. A queued actor not at the front fails hasArrived here, so it starts and waits.
    if (pathStart_ == targetPos_ && hasArrived(pathStart_, targetPos_)) {
        thereAtStart_ = true;
        return false;
    }

    const LuaVar speed = luaTable.isTable() ? luaTable.get("newAnimationWalkSpeed") : LuaVar();
    // The actor's speed is saved in originalAnimationWalkSpeed only when nothing is stored there
    // yet, so a second override does not save the first one as the original.
    if (!speed.isNil() && speed.toDouble() > 0 && actor->getLuaTable().isTable()) {
        const LuaVar& table = actor->getLuaTable();
        if (table.get("originalAnimationWalkSpeed").isNil())
            LuaTableRef(table, LuaVar(table.getState(), "originalAnimationWalkSpeed")) =
                table.get("animationWalkSpeed");
        LuaTableRef(table, LuaVar(table.getState(), "animationWalkSpeed")) = speed;
    }
    if (actor->getDoWalkToLock()) actor->setPositionLock(target_);
    playWalkAnimation(*actor);
    // With travelled_ at 0 this puts the actor on path_[0] and sets its facing before the first
    // tick.
    advanceWalk(0);
    return true;
}

void WalkToTask::buildPath() {
    Character* actor = character();
    path_.clear();
    lengths_.clear();
    // Clearing the route and placedKnown_ stops keepRoute from reusing an older search.
    route_.searched = false;
    placedKnown_ = false;
    if (!actor) return;
    pathStart_ = actor->getPosition();
    targetPos_ = target_.getRoundedPosition();
    const bool straight = asksStraight(luaTable);
    BaseLevel* level = BaseLevel::getCurrent();
    Grid* grid = level ? level->getGrid() : nullptr;
    // A grid search runs only for a target at least one cell side away (the smaller side); with
    // 32×24 cells, a target 20 away gets the straight two-point path.
    if (!straight && grid && grid->count() > 0) {
        const float side = float(std::min(grid->getCellWidth(), grid->getCellHeight()));
        if (walkSegmentLength(pathStart_, targetPos_) >= side) {
            if (level->gridPathFinder().findPath(level, Target(pathStart_.x, pathStart_.y), target_, path_, mask_)) {
                noteRoute(*grid);
                path_.smooth(actor->getLuaTable());
            } else {
                path_.clear();
            }
        }
    }
    // A failed, skipped or one-point result falls back to the straight line from start to target.
    if (path_.size() < 2) {
        path_.clear();
        path_.pushBack(pathStart_);
        path_.pushBack(targetPos_);
    }
    measurePath();
}

void WalkToTask::noteRoute(Grid& grid) {
    GridNode* goal = target_.getGridNode();
    // Without a grid-node target no route is recorded, and searched stays false.
    if (!goal || path_.size() < 2) return;
    const int width = grid.getGridWidth();
    route_.cells.clear();
    for (int i = 1; i + 1 < path_.size(); ++i) {
        const GridNode* cell = grid.getNodeAt(path_[i]);
        // Cells are flattened as y*width+x; with width 10, cell (3,2) is 23. The start point is
        // left out, and the goal node's index replaces the last path point.
        route_.cells.push_back(cell->y * width + cell->x);
    }
    route_.goal = goal->y * width + goal->x;
    route_.cells.push_back(route_.goal);
    route_.grid = &grid;
    route_.steps = 0;
    route_.cellsVersion = grid.getCellsVersion();
    route_.mask = mask_;
    route_.searched = true;
}

bool WalkToTask::keepRoute(Character& actor, const PointF& goal) {
    // A route is kept only if the grid, its cells version and the mask all still match the
    // recorded ones.
    if (!route_.searched || !placedKnown_ || mask_ != route_.mask) return false;
    BaseLevel* level = BaseLevel::getCurrent();
    Grid* grid = level ? level->getGrid() : nullptr;
    if (!grid || grid != route_.grid || grid->getCellsVersion() != route_.cellsVersion) return false;
    const PointF at = actor.getPosition();
    // The actor must stand exactly where advanceWalk last put it, and the raw table must not ask
    // for a straight walk now.
    if (!(at == placed_) || asksStraightNow()) return false;
    // Where a new search would not be made (the goal near or in the
    // actor's cell, or elsewhere) the new path is built.
    const float side = float(std::min(grid->getCellWidth(), grid->getCellHeight()));
    // Written negated so that a NaN distance also falls through to a new search.
    if (!(walkSegmentLength(at, goal) >= side)) return false;
    const GridNode* goalCell = target_.getGridNode();
    const GridNode* startCell = grid->getNodeAt(at);
    if (!goalCell || !startCell || goalCell == startCell) return false;
    const int width = grid->getGridWidth();
    const GridNode* nodes = grid->getNode(0, 0);
    const int goalIndex = goalCell->y * width + goalCell->x;
    // A target that stepped into a neighbouring open cell off the route
    // is followed there: the route goes on by that cell.
    const int routeGoalX = route_.goal % width, routeGoalY = route_.goal / width;
    // A step is accepted if the new goal cell is a four-neighbour of the old goal, open to the
    // mask, not yet on the route, and the step count is under kMostRouteSteps.
    const bool stepped = goalIndex != route_.goal &&
                         std::abs(goalCell->x - routeGoalX) + std::abs(goalCell->y - routeGoalY) == 1 &&
                         route_.steps < kMostRouteSteps && !isCellClosedTo(*goalCell, mask_) &&
                         std::find(route_.cells.begin(), route_.cells.end(), goalIndex) == route_.cells.end();
    if (goalIndex != route_.goal && !stepped) return false;
    // One recorded cell now closed to the mask means a new search.
    for (const int cell : route_.cells)
        if (isCellClosedTo(nodes[cell], mask_)) return false;

    PathFinderAStar::drawTurn();
    // The rest of the route from where the actor stands, to the new end
    // (by the old end when the target stepped on).
    path_.erase(1, std::min(placedSegment_ + 1, path_.size() - 1));
    path_[0] = at;
    if (stepped) {
        path_.pushBack(goal);
        route_.cells.push_back(goalIndex);
        route_.goal = goalIndex;
        ++route_.steps;
    } else {
        path_.back() = goal;
    }
    // A second point on the actor itself would give a zero-length first segment; the size test
    // keeps at least two points.
    if (path_.size() > 2 && path_[1] == at) path_.erase(1, 2);
    pathStart_ = at;
    targetPos_ = goal;
    // The caller resets travelled_, so distance is measured again from the actor's spot.
    measurePath();
    return true;
}

bool WalkToTask::advanceWalk(int dt) {
    Character* actor = character();
    // Returns true when the walk should end: no actor, target lost, or arrived.
    if (!actor) return true;
    const SmartPtr<Character> hold(actor);

    // Following the queue as it moves the actor up.
    if (target_.getKind() == TargetKind::queuePosition) {
        const std::shared_ptr<QueuePosition> held = actor->getQueuePosition();
        // The queue moved the actor to a new position, so the target follows it; an actor with no
        // position left ends the walk.
        if (held.get() != target_.getQueuePosition()) {
            waitingInQueue_ = false;
            if (!held) return true;
            target_ = Target::ofQueuePosition(held.get());
        }
    }
    if (targetLost()) {
        // stoppedShort_ makes onFinish leave the actor where it stands.
        stoppedShort_ = true;
        return true;
    }

    const PointF goal = target_.getRoundedPosition();
    // Compared on the rounded position, so movement within a rounding step does not trigger a new
    // path.
    if (goal.x != targetPos_.x || goal.y != targetPos_.y) {
        // A kept route goes on walking as it walked; a new path starts
        // the walk animation again.
        if (!keepRoute(*actor, goal)) {
            playWalkAnimation(*actor);
            buildPath();
        }
        travelled_ = 0;
        waitingInQueue_ = false;
        if (!pathIsFinite()) {
            stoppedShort_ = true;
            return true;
        }
    }
    // While waiting in the queue the tick's result is collapseQueue's.
    if (waitingInQueue_) return actor->collapseQueue();

    BaseLevel* level = BaseLevel::getCurrent();
    Grid* grid = level ? level->getGrid() : nullptr;
    const PointF old = actor->getPosition();
    const GridNode* cell = grid ? grid->getNodeAt(old) : nullptr;
    const int flags = cell ? cell->flags : 0;
    // The speed the values give at this step: a script or the game may
    // change "walkSpeed", or a value it is made of, at any time (the
    // character keeps what it read only while none of that can have
    // changed).
    float step = actor->getWalkSpeed() * float(dt) / 1000.0f;
    if (flags & (kCellStraightThrough | kCellSideways)) step *= 0.5f;
    travelled_ += step;

    // Where the distance travelled lies on the path.
    int segment = 0;
    PointF next = goal;
    if (travelled_ <= 0) {
        next = path_[0];
    } else {
        float remainder = travelled_;
        // With lengths 5 and 6 and travelled_ 7, this stops on segment 1 at t = 2/6; past the end
        // the loop finishes without a break and next stays the goal.
        for (; segment + 1 < path_.size(); ++segment) {
            const float length = lengths_[size_t(segment)];
            if (remainder <= length) {
                const float t = remainder / length;
                next = path_[segment] + (path_[segment + 1] - path_[segment]) * t;
                break;
            }
            remainder -= length;
        }
    }
    actor->setPosition(next);
    // Read back from the actor, which keepRoute compares with the actor's position on the next
    // change of target.
    placed_ = actor->getPosition();
    placedSegment_ = segment;
    placedKnown_ = true;

    PointF delta = next - old;
    // With no movement (dt 0 or at the end), the actor faces along its current or last segment
    // instead.
    if (delta.x == 0 && delta.y == 0 && path_.size() >= 2) {
        const int from = segment + 1 < path_.size() ? segment : path_.size() - 2;
        delta = path_[from + 1] - path_[from];
    }
    if (delta.x != 0 || delta.y != 0 || path_.size() >= 2) face(*actor, delta, flags);

    // The hero's walk is reported only for frames shorter than kLongFrame, with the distance after
    // the cell slowdown.
    if (level && actor == level->getHero() && dt < kLongFrame) level->onHeroWalked(step);
    // Arrival needs the exact goal point and hasArrived's consent.
    return next.x == goal.x && next.y == goal.y && hasArrived(next, goal);
}

void WalkToTask::face(Character& actor, PointF delta, int cellFlags) {
    const bool sideways = (cellFlags & kCellSideways) != 0, straight = (cellFlags & kCellStraightThrough) != 0;
    // A cell with both flags leaves the facing as it is; sideways keeps only x, straight keeps
    // only y, so delta (3,-4) on a sideways cell faces by (3,0).
    if (sideways && straight) return;
    if (sideways) {
        delta.y = 0;
        if (delta.x == 0) return;
    }
    if (straight) {
        delta.x = 0;
        if (delta.y == 0) return;
    }
    actor.setDirection(Character::directionFromDelta(delta.x, delta.y));
}

bool WalkToTask::hasArrived(const PointF& position, const PointF& goal) {
    if (!(position.x == goal.x && position.y == goal.y)) return false;
    if (target_.getKind() != TargetKind::queuePosition) return true;
    Character* actor = character();
    if (!actor) return true;
    // A queue arrival sets direction 0 and the default animation; in a collapsing queue an actor
    // not at index 0 waits instead of ending.
    actor->setDirection(0);
    actor->playAnimation(actor->defaultAnimation());
    const std::shared_ptr<QueuePosition> held = actor->getQueuePosition();
    Queue* queue = held ? held->getQueue() : nullptr;
    if (queue && queue->getCollapse() && queue->getPositionIndex(held.get()) != 0) {
        waitingInQueue_ = true;
        return false;
    }
    actor->collapseQueue();
    return true;
}

void WalkToTask::onFinish() {
    Character* actor = character();
    if (!actor) return;
    const SmartPtr<Character> hold(actor);
    // A walk stopped short is not snapped to the target and does not call onWalkArrived.
    if (stoppedShort_ || targetLost()) {
        // The target is gone: the walk ends where the actor stands.
        if (playDefaultOnFinish_) actor->playAnimation(actor->defaultAnimation());
        return;
    }
    // A queued actor keeps its animation and direction; the others turn only for a
    // directionOnFinish_ below kNoDirection.
    if (!actor->getQueuePosition()) {
        if (playDefaultOnFinish_) actor->playAnimation(actor->defaultAnimation());
        if (directionOnFinish_ < kNoDirection) actor->setDirection(directionOnFinish_);
    }
    const PointF at = target_.getPosition();
    // A non-finite target position leaves the actor where it is.
    if (isFinitePoint(at)) actor->setPosition(at);
    actor->onWalkArrived(target_);
}

void WalkToTask::onCancel() {
    if (Character* actor = character()) actor->playAnimation(actor->defaultAnimation());
}

bool WalkToTask::skip() {
    // Skipping runs onFinish directly, so the actor jumps to the target; it always reports
    // success.
    onFinish();
    return true;
}

// --- script side ------------------------------------------------------------------------------------

LuaVar WalkToTask::getDirectionOnFinishForLua() {
    LuaState* lua = getLuaState();
    // Out-of-range values, kNoDirection among them, read as nil.
    if (directionOnFinish_ < 0 || directionOnFinish_ >= kNoDirection) return LuaVar::none(lua).nilValue();
    return LuaVar(lua, Character::kDirectionNames[directionOnFinish_]);
}

void WalkToTask::setDirectionOnFinishFromLua(const LuaVar& value) {
    // A non-string or unknown name becomes kNoDirection, which onFinish treats as no turn.
    const int direction = value.isString() ? Character::directionByName(value.toString()) : -1;
    directionOnFinish_ = direction >= 0 ? direction : kNoDirection;
}

void WalkToTask::registerLuaClass(LuaState* state) {
    // If registration gives no class table, no fields are bound.
    const LuaVar cls = registerDerivedLuaClass<Task>(state, "WalkToTask", "Task");
    if (!cls.isTable()) return;
    LuaClassBinder<WalkToTask>(state, cls)
        .setter("target", &WalkToTask::setTarget)
        .setter("walkAnimation", &WalkToTask::setWalkAnimation)
        .property("directionOnFinish", &WalkToTask::getDirectionOnFinishForLua,
                  &WalkToTask::setDirectionOnFinishFromLua)
        .property("ignoreBlocking", &WalkToTask::getIgnoreBlocking, &WalkToTask::setIgnoreBlocking)
        .property("playDefaultOnFinish", &WalkToTask::getPlayDefaultOnFinish, &WalkToTask::setPlayDefaultOnFinish);
}
