/*
 * Adapts the level's path-finding hooks to Target and PathFinderAStar, building fresh objects for
 * each call; one static instance serves the whole game.
 */
#include "characters/grid_path_finding.h"

#include <vector>

#include "characters/path_finder_a_star.h"
#include "characters/target.h"

using namespace Kesh;

PointF GridPathFinding::targetPosition(const LuaVar& target) { return Target(target).getPosition(); }

bool GridPathFinding::findPath(BaseLevel& level, const PointF& from, const PointF& to, int turnPenalty,
                               int blockingMask) {
    std::vector<PointF> path;
    // The path that is found is thrown away, and only whether a path exists between the two point
    // targets is returned.
    return PathFinderAStar(turnPenalty).findPath(&level, Target(from.x, from.y), Target(to.x, to.y), path,
                                                 blockingMask);
}

GridPathFinding& GridPathFinding::instance() {
    // A function-local static, built on the first call and shared after that.
    static GridPathFinding pathFinding;
    return pathFinding;
}
