#pragma once
// GridNode: one cell of the level's walk grid: its grid, column and row,
// the flag bits the level script gives it, and how many holders occupy and
// reserve it (GridNodeLock counts itself in and out).

class Grid;

struct GridNode {
    // Flag bits with a meaning of their own: a blocked cell (occupied at
    // load, closed to walks that respect blocking), and a cell a path
    // crosses without turning.
    static constexpr int kBlocked = 0x01;
    static constexpr int kStraightThrough = 0x02;

    Grid* grid = nullptr;
    int x = 0;
    int y = 0;
    int occupyCount = 0;
    int reserveCount = 0;
    int flags = 0;
};
