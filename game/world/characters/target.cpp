/*
 * Turns Lua values into targets and answers queries by kind, following chains of objects and queue
 * positions down to a node, cell or point. Each getter checks the kind, then whether the thing
 * still lives: nodes through a weak reference, queue positions through a weak pointer, and cells
 * by looking the stored address up in the current grid. Position and cell queries read the end
 * that resolve finds; toLua follows only queue positions.
 */
#include "game/world/characters/target.h"

#include <cmath>

#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/object.h"
#include "game/world/stations/queue_position.h"
#include "script/lua_geometry.h"
#include "script/lua_object.h"

using namespace Kesh;

namespace {

// The current grid's cell at an address; null for any other address.
GridNode* currentCellAt(const void* address) {
    // Cells are reached only through this lookup, so an address kept from another grid gives null
    // instead of being used.
    Grid* grid = Grid::current();
    return grid ? grid->findNode(address) : nullptr;
}

}  // namespace

Target::Target(const LuaVar& value) {
    if (value.isLightUserdata()) {
        *this = ofCell(currentCellAt(value.toPointer()));
    } else if (value.isTable() && value.get("__cpp").isLightUserdata()) {
        ::Object* object = nullptr;
        SpriteExt* sprite = nullptr;
        QueuePosition* position = nullptr;
        if (value.getCppObject(object))
            *this = ofNode(object);
        else if (value.getCppObject(sprite))
            *this = ofNode(sprite);
        else if (value.getCppObject(position))
            *this = ofQueuePosition(position);
        else if (GridNode* cell = currentCellAt(value.get("__cpp").toPointer()))
            *this = ofCell(cell);
    } else if (value.isString()) {
        // Names are searched recursively through the game layer; with no current level the result
        // is none.
        BaseLevel* level = BaseLevel::getCurrent();
        *this = ofNode(level ? level->findNode(value.toString(), true) : nullptr);
    } else if (value.isTable()) {
        kind_ = TargetKind::point;
        const PointF point = pointFromLua(value);
        x_ = point.x;
        y_ = point.y;
    } else {
        kind_ = TargetKind::none;
    }
}

Target Target::ofNode(GameNode* node) {
    Target target;
    // The kind comes from the node's dynamic type, so a level object passed as a plain node still
    // becomes an object target.
    target.kind_ = !node ? TargetKind::none : dynamic_cast<::Object*>(node) ? TargetKind::object : TargetKind::sprite;
    target.node_ = node;
    return target;
}

Target Target::ofQueuePosition(QueuePosition* position) {
    Target target;
    target.kind_ = position ? TargetKind::queuePosition : TargetKind::none;
    // Only a weak pointer taken from the position's own shared ownership is kept, so the target
    // never keeps the position alive.
    if (position) target.queuePosition_ = position->sharedFromThisAs<QueuePosition>();
    return target;
}

Target Target::ofCell(GridNode* cell) {
    Target target;
    target.kind_ = cell ? TargetKind::gridNode : TargetKind::none;
    target.cell_ = cell;
    return target;
}

GameNode* Target::getNode() const {
    if (kind_ != TargetKind::sprite && kind_ != TargetKind::object) return nullptr;
    // alive() is checked first, so a destroyed node reads as null rather than through a stale
    // reference.
    return node_.alive() ? node_.getUnchecked() : nullptr;
}

::Object* Target::getObject() const { return kind_ == TargetKind::object ? ::Object::fromNode(getNode()) : nullptr; }

QueuePosition* Target::getQueuePosition() const {
    return kind_ == TargetKind::queuePosition ? queuePosition_.lock().get() : nullptr;
}

GridNode* Target::getCell() const { return kind_ == TargetKind::gridNode ? currentCellAt(cell_) : nullptr; }

bool Target::hasObject() const {
    switch (kind_) {
    case TargetKind::sprite:
    case TargetKind::object: return getNode() != nullptr;
    case TargetKind::queuePosition: return !queuePosition_.expired();
    case TargetKind::gridNode: return getCell() != nullptr;
    case TargetKind::point: return true;
    default: return false;
    }
}

bool Target::isValid() const { return hasObject(); }

Target Target::next() const {
    // A dead object falls through to the object case below and gives none.
    if (::Object* object = getObject()) return object->workTarget();
    if (kind_ == TargetKind::queuePosition) {
        const std::shared_ptr<QueuePosition> position = queuePosition_.lock();
        return position ? position->getTarget() : ofNode(nullptr);
    }
    if (kind_ == TargetKind::object) return ofNode(nullptr);
    return *this;
}

Target Target::resolve(int depth) const {
    if (endsChain()) return *this;
    Target target = next();
    // depth counts the steps already taken. For example, resolve(0) on an object whose work target
    // is a queue position naming a point steps once before the loop and once at depth 1, then
    // returns the point at depth 2. Targets naming each other run out at kMaxChain and give none.
    for (++depth; depth < kMaxChain; ++depth) {
        if (target.endsChain()) return target;
        target = target.next();
    }
    return ofNode(nullptr);
}

PointF Target::getPosition() const {
    // Nodes, cells and points end their own chain: read without a copy.
    if (endsChain()) return endPosition();
    // The chain's first step read in place: most chains end there.
    const Target first = next();
    if (first.endsChain()) return first.endPosition();
    // first is already one step in, so counting starts at 1 and the whole chain stays within
    // kMaxChain.
    return first.resolve(1).endPosition();
}

PointF Target::endPosition() const {
    switch (kind_) {
    case TargetKind::sprite: {
        GameNode* node = getNode();
        return node ? PointF(node->getX(), node->getY()) : PointF();
    }
    case TargetKind::gridNode: {
        const GridNode* cell = getCell();
        return cell ? cell->grid->getCellCenter(cell->x, cell->y) : PointF();
    }
    case TargetKind::point: return PointF(x_, y_);
    default: return PointF();
    }
}

GridNode* Target::getGridNode() const {
    Grid* grid = Grid::current();
    if (!grid) return nullptr;
    const Target end = resolve();
    if (end.kind_ == TargetKind::gridNode) return end.getCell();
    // A dead end gives null rather than the cell at (0, 0).
    return end.hasObject() ? grid->getNodeAt(end.getPosition()) : nullptr;
}

LuaVar Target::toLua(LuaState* state) const {
    // Queue positions stand for their own targets; objects for themselves.
    Target end = *this;
    // After kMaxChain steps the default Target ends the loop; its sprite kind names no node, so it
    // converts to nil.
    for (int depth = 0; end.kind_ == TargetKind::queuePosition; ++depth) end = depth < kMaxChain ? end.next() : Target();
    switch (end.kind_) {
    case TargetKind::sprite:
    case TargetKind::object:
        if (auto* object = dynamic_cast<LuaObject*>(end.getNode())) return object->getLuaTable();
        break;
    case TargetKind::gridNode:
        if (GridNode* cell = end.getCell()) return Grid::cellToLua(state, cell);
        break;
    case TargetKind::point: return pointToLua(state, PointF(end.x_, end.y_));
    default: break;
    }
    return LuaVar::none(state).nilValue();
}
