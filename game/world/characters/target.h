#pragma once
// Target: where a task sends its actor: a node, a level object, a cell of
// the level's walk grid or a point in level coordinates. A small value that
// names its node or cell without keeping it alive; its position and cell are
// worked out when asked, so a target on a moving object follows it.

#include "geometry/point.h"
#include "script/lua_var.h"

namespace Kesh {
class GameNode;
}
class Object;
struct GridNode;

class Target {
public:
    enum Kind { None = 0, Sprite = 1, ObjectKind = 2, QueuePosition = 3, GridNodeKind = 4, Point = 5 };

    // A node target without a node: invalid.
    Target() = default;
    // A point target.
    Target(float x, float y) : kind_(Point), x_(x), y_(y) {}
    // From a Lua value: a table whose "__cpp" is a level object, a game
    // sprite or a cell of the current level's grid (another native object
    // leaves the invalid default); a cell as the light userdata that the
    // grid's "getNode" gives (none unless it is a cell of the current
    // grid); the name of a node in the current level's game layer (none
    // when it has no such node); a point table ("x" else [1], "y" else
    // [2]); anything else none.
    explicit Target(const Kesh::LuaVar& value);

    static Target ofNode(Kesh::GameNode* node);
    // A cell target; none for null. It names its cell only while the cell
    // belongs to the current level's grid: afterwards it is invalid, with
    // no position or cell.
    static Target ofNode(GridNode* node);

    Kind getKind() const { return kind_; }
    void* getObject() const { return object_; }
    // Points always; node targets with their node.
    bool isValid() const;
    // The node's position, the object's work position, the cell's centre in
    // the current level's grid, or the point; (0, 0) for an invalid target.
    Kesh::PointF getPosition() const;
    // The position rounded to whole numbers, halves to even.
    Kesh::PointF getRoundedPosition() const;
    // The current level's grid cell under the target (the cell itself for a
    // cell target); null without a grid or for an invalid target.
    GridNode* getGridNode() const;

private:
    Kind kind_ = Sprite;
    float x_ = 0;
    float y_ = 0;
    void* object_ = nullptr;
};
