#include "game/world/characters/path_finder_a_star.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/world/characters/path.h"
#include "game/world/characters/target.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "geometry/random.h"

using namespace Kesh;

namespace {

// a + b, stopping at the largest value instead of wrapping round.
uint32_t saturatingCostAdd(uint32_t a, uint32_t b) {
    return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

}  // namespace

bool PathFinder::findPath(BaseLevel* level, const Target& from, const Target& to, Path& path, const WalkMask& mask) {
    if (!level || !from.isValid() || !to.isValid()) return false;
    GridNode* goal = to.getGridNode();
    GridNode* start = from.getGridNode();
    if (!goal || !start) return false;
    if (!search(level, start, goal, path, mask)) return false;
    path.front() = from.getPosition();
    path.back() = to.getRoundedPosition();
    return true;
}

uint32_t PathFinderAStar::heuristic(int ax, int ay, int bx, int by) const {
    const auto dx = uint32_t(std::abs(bx - ax)), dy = uint32_t(std::abs(by - ay));
    if (ax == bx) return dy;
    if (ay == by) return dx;
    return saturatingCostAdd(dx + dy, searchPenalty_);
}

// The heap is binary and 1-based. An entry rises past a parent of equal f
// (a later entry of the same cost comes out first), and on the way down
// goes to the right child when it is no larger than both itself and the
// left one, else to the left one when that is no larger than itself.
void PathFinderAStar::siftUp(int position) {
    HeapEntry* heap = heap_.get();
    CellState* cells = cells_.get();
    const HeapEntry moving = heap[position];
    while (position != 1) {
        const int parent = position / 2;
        if (heap[parent].f < moving.f) break;
        heap[position] = heap[parent];
        cells[heap[position].cell].heapPos = position;
        position = parent;
    }
    heap[position] = moving;
    cells[moving.cell].heapPos = position;
}

void PathFinderAStar::pushOpen(int cell) {
    heap_[++heapCount_] = HeapEntry{cells_[cell].f, cell};
    siftUp(heapCount_);
    cells_[cell].stamp = openGeneration_;
}

void PathFinderAStar::raiseOpen(int cell) {
    const int position = cells_[cell].heapPos;
    heap_[position].f = cells_[cell].f;
    siftUp(position);
}

int PathFinderAStar::popOpen() {
    HeapEntry* heap = heap_.get();
    CellState* cells = cells_.get();
    const int taken = heap[1].cell;
    const HeapEntry moving = heap[heapCount_];
    const int count = --heapCount_;
    int p = 1;
    if (count > 0) {
        for (;;) {
            const int left = 2 * p, right = left + 1;
            int next = p;
            uint32_t least = moving.f;
            if (right <= count) {
                const uint32_t l = heap[left].f, r = heap[right].f;
                if (l <= least) {
                    next = left;
                    least = l;
                }
                if (r <= std::min(moving.f, l)) next = right;
            } else if (left <= count) {
                if (heap[left].f <= least) next = left;
            }
            if (next == p) break;
            heap[p] = heap[next];
            cells[heap[p].cell].heapPos = p;
            p = next;
        }
        heap[p] = moving;
        cells[moving.cell].heapPos = p;
    }
    cells[taken].stamp = 0;
    return taken;
}

void PathFinderAStar::grow(int cells) {
    if (cells <= capacity_) return;
    capacity_ = cells;
    const auto count = size_t(cells);
    cells_.reset(new CellState[count]());
    heap_.reset(new HeapEntry[count + 1]);
    openGeneration_ = 1;
    closedGeneration_ = 2;
}

void PathFinderAStar::advanceGenerations() {
    openGeneration_ += 2;
    closedGeneration_ += 2;
    if (openGeneration_ == 0 || closedGeneration_ == 0) {
        openGeneration_ = 1;
        closedGeneration_ = 2;
        for (int i = 0; i < capacity_; ++i) cells_[i].stamp = 0;
    }
}

int PathFinderAStar::drawTurn() { return Random::game().nextInt(0, 9999); }

bool PathFinderAStar::search(BaseLevel* level, GridNode* start, GridNode* goal, Path& path, const WalkMask& mask) {
    Grid* grid = level ? level->getGrid() : nullptr;
    if (!grid || !start || !goal || start->grid != grid || goal->grid != grid) return false;
    if (isCellClosedTo(*goal, mask) || start == goal) return false;

    width_ = grid->getGridWidth();
    grow(grid->count());
    // A penalty above the number of cells already puts fewer turns before
    // any number of steps; below the second bound no cost can overflow.
    const auto count = uint32_t(grid->count());
    searchPenalty_ = std::min({turnPenalty_, count, std::numeric_limits<uint32_t>::max() / (count + 1) - 2});
    const int width = width_, height = grid->getGridHeight();
    const int startCell = start->y * width + start->x, goalCell = goal->y * width + goal->x;
    const int goalX = goal->x, goalY = goal->y;
    CellState* state = cells_.get();

    const int rotation = drawTurn();
    state[startCell].g = 0;
    state[startCell].h = state[startCell].f = heuristic(start->x, start->y, goalX, goalY);
    state[startCell].parent = -1;
    heapCount_ = 0;
    pushOpen(startCell);

    // Up, down, left, right, turned by the draw: the steps in the order
    // this search tries them.
    static const int kStepX[4] = {0, 0, -1, 1}, kStepY[4] = {-1, 1, 0, 0};
    int stepX[4], stepY[4], stepCell[4];
    for (int i = 0; i < 4; ++i) {
        const int k = (i + rotation) % 4;
        stepX[i] = kStepX[k];
        stepY[i] = kStepY[k];
        stepCell[i] = kStepY[k] * width + kStepX[k];
    }
    const uint32_t turnCost = 1 + searchPenalty_;
    const uint32_t open = openGeneration_, closed = closedGeneration_;
    // A cell is closed by its own flags, or by its occupants when the mask
    // says blocked.
    const int flagMask = mask;
    const bool occupantsBlock = (mask & kCellBlocked) != 0;
    // The cells in row-major order, as the grid keeps them.
    const GridNode* nodes = grid->getNode(0, 0);
    bool found = false;
    while (heapCount_ > 0) {
        const int c = popOpen();
        if (c == goalCell) {
            found = true;
            break;
        }
        CellState& current = state[c];
        current.stamp = closed;
        const int entry = current.parent < 0 ? 0 : c - current.parent;
        const int cy = c / width, cx = c - cy * width;
        const bool straight = (nodes[c].flags & kCellStraightThrough) != 0;
        const uint32_t g0 = current.g;
        for (int i = 0; i < 4; ++i) {
            const int nx = cx + stepX[i], ny = cy + stepY[i];
            if (unsigned(nx) >= unsigned(width) || unsigned(ny) >= unsigned(height)) continue;
            const int n = c + stepCell[i];
            const GridNode& node = nodes[n];
            if ((node.flags & flagMask) != 0 || (occupantsBlock && node.occupyCount > 0)) continue;
            CellState& next = state[n];
            if (next.stamp == closed) continue;
            uint32_t cost = 1;
            if (n - c != entry || entry == 0) {
                if (straight) continue;
                cost = turnCost;
            }
            const uint32_t g = saturatingCostAdd(g0, cost);
            if (next.stamp != open) {
                next.g = g;
                next.h = heuristic(nx, ny, goalX, goalY);
                next.f = saturatingCostAdd(g, next.h);
                next.parent = c;
                pushOpen(n);
            } else if (g < next.g) {
                next.g = g;
                next.f = saturatingCostAdd(next.h, g);
                next.parent = c;
                raiseOpen(n);
            } else if (g == next.g) {
                next.parent = c;
                raiseOpen(n);
            }
        }
    }
    if (found) {
        // The route's cells from the goal back to the start, then in front
        // of the path's points in walking order.
        const uint32_t least = heuristic(start->x, start->y, goalX, goalY);
        if (uint32_t(path.capacity()) < least && least <= uint32_t(grid->count())) path.reserve(int(least));
        int length = 1;
        for (int cell = goalCell; cell != startCell; cell = state[cell].parent) ++length;
        const int old = path.size();
        path.resize(old + length);
        for (int i = old - 1; i >= 0; --i) path[i + length] = path[i];
        int at = length;
        for (int cell = goalCell; cell != startCell; cell = state[cell].parent)
            path[--at] = grid->getCellCenter(cell % width, cell / width);
        path[0] = grid->getCellCenter(start->x, start->y);
    }
    advanceGenerations();
    return found;
}
