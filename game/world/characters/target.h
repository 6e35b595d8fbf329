#pragma once
// Target: where a task sends its actor: a node, a level object, a queue
// position, a cell of the level's walk grid or a point in level
// coordinates. A small value, copied freely, that names its thing without
// keeping it alive: once the thing is gone (or a cell's grid is no longer
// the current level's) the target names nothing, like a target made
// without one. Its position and cell are worked out when asked, so a
// target on a moving object follows it.
//
// Scripts give targets as Lua values and read them back (toLua); bound
// functions take and return them directly (the conversions at the end).

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/object_model.h"
#include "geometry/point.h"
#include "script/lua_binding.h"
#include "script/lua_var.h"

namespace Kesh {
class GameNode;
}
class Object;
class QueuePosition;
struct GridNode;

enum class TargetKind : int32_t { none = 0, sprite = 1, object = 2, queuePosition = 3, gridNode = 4, point = 5 };

class Target {
public:
    // A node target without a node: invalid. Every target made from a Lua
    // value starts from it.
    Target() = default;
    // A point target.
    Target(float x, float y) : kind_(TargetKind::point), x_(x), y_(y) {}
    // From a Lua value: a table whose "__cpp" is a level object (object),
    // else a game sprite (sprite), else a queue position, else a cell of the
    // current grid (another native object leaves the invalid default); a
    // cell as the light userdata the grid's "getNode" gives (none unless it
    // is a cell of the current grid); the name of a node of the current
    // level's game layer (object or sprite; none when there is no such
    // node); a point table ("x" else [1], "y" else [2], each 0 when absent);
    // anything else none.
    explicit Target(const Kesh::LuaVar& value);
    // The same from a table field's current value.
    explicit Target(const Kesh::LuaTableRef& field) : Target(Kesh::LuaVar(field)) {}

    // An object target for a level object, a sprite target for any other
    // node; none for null.
    static Target ofNode(Kesh::GameNode* node);
    // A queue position (held by a shared pointer) or a grid cell; none for
    // null.
    static Target ofQueuePosition(QueuePosition* position);
    static Target ofCell(GridNode* cell);

    TargetKind getKind() const { return kind_; }
    // The thing named, while it lives; null for points, none and dead
    // things.
    Kesh::GameNode* getNode() const;
    Object* getObject() const;
    QueuePosition* getQueuePosition() const;
    GridNode* getCell() const;
    // Whether a thing is named and alive (points always are).
    bool hasObject() const;

    // Points always; the other kinds while they name a live thing.
    bool isValid() const;
    // The node's position; an object's or a queue position's own target's
    // position; the cell's centre in the current level's grid; the point.
    // (0, 0) for none and for a target that names nothing.
    Kesh::PointF getPosition() const;
    // The position with each coordinate rounded to a whole number, halves
    // to even.
    Kesh::PointF getRoundedPosition() const {
        // A point, the commonest target, is its own end.
        if (kind_ == TargetKind::point) return Kesh::PointF(std::nearbyint(x_), std::nearbyint(y_));
        const Kesh::PointF p = getPosition();
        return Kesh::PointF(std::nearbyint(p.x), std::nearbyint(p.y));
    }
    // The current level's grid cell under the target (a queue position:
    // its own target's cell; a cell target: the cell itself); null without
    // a grid, for none and for a target that names nothing. A point off the
    // grid stands in the nearest edge cell.
    GridNode* getGridNode() const;
    // The target as scripts see it: a node's or object's own table; a queue
    // position's own target converted in turn; a cell as a light userdata;
    // a point as {x, y}; nil for none and a target that names nothing.
    Kesh::LuaVar toLua(Kesh::LuaState* state) const;

    // Targets that lead from one to another (objects and queue positions)
    // are followed at most this deep; a longer chain names nothing.
    static constexpr int kMaxChain = 16;

private:
    // The target a chain of objects and queue positions ends at: a node, a
    // cell, a point or none (this target being the chain's step depth).
    Target resolve(int depth = 0) const;
    // A node, a cell, a point or none: a target that leads to no other.
    bool endsChain() const { return kind_ != TargetKind::object && kind_ != TargetKind::queuePosition; }
    // One step of a chain: an object's work target or a queue position's
    // own target; this target for the other kinds.
    Target next() const;
    // The position of a target that ends its chain (a node, a cell, a
    // point); (0, 0) for the other kinds.
    Kesh::PointF endPosition() const;

    TargetKind kind_ = TargetKind::sprite;
    float x_ = 0;
    float y_ = 0;
    Kesh::WeakRef<Kesh::GameNode> node_;
    std::weak_ptr<QueuePosition> queuePosition_;
    GridNode* cell_ = nullptr;
};

// Bound functions take a target from any Lua value and give its Lua form.
namespace Kesh {
template <>
struct LuaArg<::Target> {
    static ::Target from(const LuaVar& value) { return ::Target(value); }
};
template <>
struct LuaResult<::Target> {
    static void push(lua_State* L, LuaState* s, const ::Target& v) { LuaPush::value(L, s, v.toLua(s)); }
};
}  // namespace Kesh
