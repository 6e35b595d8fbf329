#pragma once
// GridNode: one cell of the level's walk grid: its grid, column and row,
// the flag bits the level script gives it, and how many holders occupy and
// reserve it (GridNodeLock counts itself in and out).

#include <cstdint>

class Grid;

// The cell flag bits with a meaning of their own.
enum GridCellFlag : int32_t {
    // Occupied at load; closed to walkers that respect blocking (occupied
    // cells too).
    kCellBlocked = 0x01,
    // Left only in the direction it was entered by; walkers face up or down
    // in it at half speed.
    kCellStraightThrough = 0x02,
    // Walkers face left or right in it at half speed.
    kCellSideways = 0x04,
    // Closed to the heroine, to patients, to the character "paige".
    kCellClosedToHero = 0x08,
    kCellClosedToPatients = 0x10,
    kCellClosedToPaige = 0x20,
};

struct GridNode {
    Grid* grid = nullptr;
    int x = 0;
    int y = 0;
    int occupyCount = 0;
    int reserveCount = 0;
    int flags = 0;
};
