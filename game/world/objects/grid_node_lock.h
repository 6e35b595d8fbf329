#pragma once
// GridNodeLock: a hold on one cell of the current level's grid, counted in
// the cell's occupation (reserves 0) or reservation counter while the lock
// holds it. A lock made or copied on a cell outside the current grid (or
// without one) holds nothing. Releasing, or destroying, takes the count
// back out only from the cell of the current grid it was taken on: a lock
// taken on a grid that has since been replaced changes nothing.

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

private:
    // Holds the current grid's cell (x, y) when there is one.
    void take();

    int x_;
    int y_;
    int reserves_;
    GridNode* node_ = nullptr;
};
