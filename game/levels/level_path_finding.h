#pragma once
// LevelPathFinding: the walk targets and the path search of the characters'
// library, above the levels, as the level asks for them. The game installs
// the implementation once at start; without one, targets lie at (0, 0) and
// no path is found.

#include "geometry/point.h"
#include "script/lua_var.h"

class BaseLevel;

class LevelPathFinding {
public:
    virtual ~LevelPathFinding();

    // The world position of a walk target given from Lua: an object, a
    // sprite, a queue position or a grid node by its Lua table, the name of
    // a node in the current level, or a point.
    virtual Kesh::PointF targetPosition(const Kesh::LuaVar& target) = 0;
    // Whether a search over the level's grid, with the turn penalty and the
    // blocking mask, finds a path between the two points; false without a
    // grid, when either point lies off it or both lie in one node.
    virtual bool findPath(BaseLevel& level, const Kesh::PointF& from, const Kesh::PointF& to, int turnPenalty,
                          int blockingMask) = 0;

    static LevelPathFinding* get() { return instance_; }
    static void install(LevelPathFinding* pathFinding) { instance_ = pathFinding; }

private:
    static inline LevelPathFinding* instance_ = nullptr;
};
