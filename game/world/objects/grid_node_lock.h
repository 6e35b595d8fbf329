#pragma once
// GridNodeLock: a hold on one cell of the current level's grid, counted in
// the cell's occupation (reserves 0) or reservation counter while the lock
// holds it. A lock made or copied on a cell outside the current grid (or
// without one) holds nothing. Releasing, or destroying, takes the count
// back out only from the cell of the current grid it was taken on: a lock
// taken on a grid that has since been replaced, or whose cells have been
// rebuilt, changes nothing.

#include <cstdint>

struct GridNode;

class GridNodeLock {
public:
    GridNodeLock(int x, int y, int reserves);
    GridNodeLock(const GridNodeLock& other);
    GridNodeLock& operator=(const GridNodeLock& other);
    ~GridNodeLock();

    // Gives the cell back; the lock then holds nothing.
    void releaseCells();
    // Gives back the cells of every lock of the range [first, last), in
    // order, as destroying each would (lists do this before they clear or
    // free their storage).
    static void releaseCells(GridNodeLock* first, GridNodeLock* last);

    int getX() const { return x_; }
    int getY() const { return y_; }
    int getReserves() const { return reserves_; }
    GridNode* getNode() const { return node_; }
    // The version of the grid's cells the held cell belongs to (see
    // Grid::getCellsVersion); meaningful while the lock holds a cell.
    uint64_t getCellsVersion() const { return cellsVersion_; }

private:
    // Holds the current grid's cell (x, y) when there is one.
    void take();

    int x_;
    int y_;
    int reserves_;
    GridNode* node_ = nullptr;
    // The version of the grid's cells when the cell was taken.
    uint64_t cellsVersion_ = 0;
};
