#pragma once
// PathFinder: a route over the current level's walk grid between two
// targets. A walker passes its mask of closing cell flags (WalkMask): a
// cell is closed to it when the cell's flags share a bit with the mask, or
// when the cell is occupied and the mask has the blocked bit; mask 0
// closes nothing.

#include <cstdint>

#include "core/object_model.h"
#include "game/world/objects/grid_node.h"

class BaseLevel;
class Path;
class Target;
struct GridNode;

// The cell flags that close cells to a walker (GridCellFlag bits).
using WalkMask = int32_t;

// Whether the cell is closed to a walker of that mask.
inline bool isCellClosedTo(const GridNode& node, WalkMask mask) {
    return (node.flags & mask) != 0 || ((mask & kCellBlocked) && node.occupyCount > 0);
}

class PathFinder : public Kesh::Interface {
public:
    // The search from cell to cell of the level's grid: the route's cell
    // centres go in front of the path's points. Whether the path then holds
    // a point.
    virtual bool search(BaseLevel* level, GridNode* start, GridNode* goal, Path& path, const WalkMask& mask) = 0;

    // The route between the targets' cells: false without a level, for an
    // invalid target or one without a cell, and when the search fails. The
    // path's first point is then the exact start position, its last the
    // rounded goal position.
    bool findPath(BaseLevel* level, const Target& from, const Target& to, Path& path, const WalkMask& mask);
};
