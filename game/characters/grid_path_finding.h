#pragma once
// GridPathFinding: the walk targets and the path search as the level asks
// for them, over Target and PathFinderAStar. The game installs one at start.

#include "levels/level_path_finding.h"

class GridPathFinding : public LevelPathFinding {
public:
    // The target's position (Target from the Lua value).
    Kesh::PointF targetPosition(const Kesh::LuaVar& target) override;
    // A fresh search between two point targets, with the path dropped.
    bool findPath(BaseLevel& level, const Kesh::PointF& from, const Kesh::PointF& to, int turnPenalty,
                  int blockingMask) override;

    // The game's one instance.
    static GridPathFinding& instance();
};
