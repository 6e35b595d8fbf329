#include "game/world/characters/target.h"

#include <cmath>

#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/object.h"
#include "script/lua_object.h"

using namespace Kesh;

namespace {

// A table's number field by name, else by position; absent when neither.
bool pointField(const LuaVar& table, const char* key, int index, float& out) {
    LuaVar v = table.get(key);
    if (!v.isNumber()) v = table.get(index);
    if (!v.isNumber()) return false;
    out = static_cast<float>(v.toNumber());
    return true;
}

// The current grid's cell at a script's address (a light userdata, or the
// "__cpp" of a cell's table); null for any other address.
GridNode* currentCellAt(const void* address) {
    Grid* grid = Grid::current();
    return grid ? grid->findNode(address) : nullptr;
}

}  // namespace

Target::Target(const LuaVar& value) {
    if (value.isLightUserdata()) {
        *this = ofNode(currentCellAt(value.toPointer()));
    } else if (value.isTable() && value.get("__cpp").isLightUserdata()) {
        ::Object* object = nullptr;
        SpriteExt* sprite = nullptr;
        if (value.getCppObject(object) && object)
            *this = ofNode(object);
        else if (value.getCppObject(sprite) && sprite)
            *this = ofNode(sprite);
        else if (GridNode* cell = currentCellAt(value.get("__cpp").toPointer()))
            *this = ofNode(cell);
    } else if (value.isString()) {
        BaseLevel* level = BaseLevel::getCurrent();
        GameNode* node = level ? level->findNode(value.toString(), true) : nullptr;
        *this = ofNode(node);
        if (!node) kind_ = None;
    } else if (value.isTable()) {
        kind_ = Point;
        pointField(value, "x", 1, x_);
        pointField(value, "y", 2, y_);
    } else {
        kind_ = None;
    }
}

Target Target::ofNode(GameNode* node) {
    Target target;
    target.kind_ = dynamic_cast<::Object*>(node) ? ObjectKind : Sprite;
    target.object_ = node;
    return target;
}

Target Target::ofNode(GridNode* node) {
    Target target;
    target.kind_ = node ? GridNodeKind : None;
    target.object_ = node;
    return target;
}

bool Target::isValid() const {
    if (kind_ == Point) return true;
    if (kind_ == GridNodeKind) return currentCellAt(object_) != nullptr;
    return kind_ != None && object_ != nullptr;
}

PointF Target::getPosition() const {
    if (kind_ == Point) return PointF(x_, y_);
    if (!object_) return PointF();
    switch (kind_) {
    case Sprite: {
        auto* node = static_cast<GameNode*>(object_);
        return PointF(node->getX(), node->getY());
    }
    case ObjectKind:
        return static_cast<::Object*>(static_cast<GameNode*>(object_))->getWorkPosition();
    case GridNodeKind: {
        const GridNode* node = currentCellAt(object_);
        return node ? node->grid->getCellCenter(node->x, node->y) : PointF();
    }
    default:
        return PointF();
    }
}

PointF Target::getRoundedPosition() const {
    const PointF p = getPosition();
    return PointF(std::nearbyint(p.x), std::nearbyint(p.y));
}

GridNode* Target::getGridNode() const {
    Grid* grid = Grid::current();
    if (!grid || !isValid()) return nullptr;
    if (kind_ == GridNodeKind) return currentCellAt(object_);
    return grid->getNodeAt(getPosition());
}
