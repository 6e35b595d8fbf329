/*
 * Keeps one grid cell's occupation or reservation count in step with the lock's lifetime:
 * construction and copying count the lock in through take, and release or destruction counts it
 * out through releaseCells. The remembered cells version keeps a release from touching a counter
 * on a rebuilt or different grid.
 */
#include "game/world/objects/grid_node_lock.h"

#include "game/world/objects/grid.h"

GridNodeLock::GridNodeLock(int x, int y, int reserves) : x_(x), y_(y), reserves_(reserves) { take(); }

GridNodeLock::GridNodeLock(const GridNodeLock& other)
    : x_(other.x_), y_(other.y_), reserves_(other.reserves_) {
    // A copy of a lock that holds nothing stays empty, even if (x, y) is now valid on the current
    // grid.
    if (other.node_) take();
}

GridNodeLock& GridNodeLock::operator=(const GridNodeLock& other) {
    if (this == &other) return *this;
    // The old cell goes back before reserves_ is overwritten, because releaseCells picks the
    // counter by the current reserves_.
    releaseCells();
    x_ = other.x_;
    y_ = other.y_;
    reserves_ = other.reserves_;
    if (other.node_) take();
    return *this;
}

GridNodeLock::~GridNodeLock() { releaseCells(); }

void GridNodeLock::take() {
    Grid* grid = Grid::current();
    if (!grid || !grid->isValid(x_, y_)) return;
    node_ = grid->getNode(x_, y_);
    cellsVersion_ = grid->getCellsVersion();
    // Any non-zero reserves counts once in reserveCount: a lock made with reserves 3 adds 1, not
    // 3.
    ++(reserves_ == 0 ? node_->occupyCount : node_->reserveCount);
}

void GridNodeLock::releaseCells() {
    GridNode* held = node_;
    // Clearing the node first makes a second release, or the destructor after a release, do
    // nothing.
    node_ = nullptr;
    if (!held) return;
    Grid* grid = Grid::current();
    // Cells rebuilt since (or another grid's) owe this lock nothing.
    if (!grid || grid->getCellsVersion() != cellsVersion_) return;
    --(reserves_ == 0 ? held->occupyCount : held->reserveCount);
}

void GridNodeLock::releaseCells(GridNodeLock* first, GridNodeLock* last) {
    for (; first != last; ++first) first->releaseCells();
}
