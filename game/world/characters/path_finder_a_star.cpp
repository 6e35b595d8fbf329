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

bool isCellClosedTo(const GridNode& node, WalkMask mask) {
    return (node.flags & mask) != 0 || ((mask & kCellBlocked) && node.occupyCount > 0);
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

uint32_t PathFinderAStar::heuristic(int a, int b) const { return heuristic(a % width_, a / width_, b % width_, b / width_); }

uint32_t PathFinderAStar::heuristic(int ax, int ay, int bx, int by) const {
    const auto dx = uint32_t(std::abs(bx - ax)), dy = uint32_t(std::abs(by - ay));
    if (ax == bx) return dy;
    if (ay == by) return dx;
    return saturatingCostAdd(dx + dy, searchPenalty_);
}

void PathFinderAStar::swapHeap(int a, int b) {
    std::swap(heap_[a], heap_[b]);
    heapPos_[heap_[a]] = a;
    heapPos_[heap_[b]] = b;
}

void PathFinderAStar::siftUp(int position) {
    while (position != 1) {
        const int parent = position / 2;
        if (fCost_[heap_[parent]] < fCost_[heap_[position]]) break;
        swapHeap(parent, position);
        position = parent;
    }
}

void PathFinderAStar::pushOpen(int cell) {
    heap_[++heapCount_] = cell;
    heapPos_[cell] = heapCount_;
    siftUp(heapCount_);
    openStamp_[cell] = openGeneration_;
}

void PathFinderAStar::raiseOpen(int cell) { siftUp(heapPos_[cell]); }

int PathFinderAStar::popOpen() {
    const int taken = heap_[1];
    heap_[1] = heap_[heapCount_];
    heapPos_[heap_[1]] = 1;
    --heapCount_;
    int p = 1;
    for (;;) {
        const int left = 2 * p, right = 2 * p + 1;
        const uint32_t own = fCost_[heap_[p]];
        int next = p;
        if (right <= heapCount_) {
            const uint32_t l = fCost_[heap_[left]], r = fCost_[heap_[right]];
            if (l <= own) next = left;
            if (r <= std::min(own, l)) next = right;
        } else if (left <= heapCount_) {
            if (!(own < fCost_[heap_[left]])) next = left;
        }
        if (next == p) break;
        swapHeap(p, next);
        p = next;
    }
    openStamp_[taken] = 0;
    return taken;
}

void PathFinderAStar::grow(int cells) {
    if (cells <= capacity_) return;
    capacity_ = cells;
    const auto count = size_t(cells);
    gCost_.reset(new uint32_t[count]);
    hCost_.reset(new uint32_t[count]);
    fCost_.reset(new uint32_t[count]);
    parent_.reset(new int[count]);
    heap_.reset(new int[count + 1]);
    heapPos_.reset(new int[count]);
    openStamp_.reset(new uint32_t[count]());
    closedStamp_.reset(new uint32_t[count]());
    openGeneration_ = 1;
    closedGeneration_ = 2;
}

void PathFinderAStar::advanceGenerations() {
    openGeneration_ += 2;
    closedGeneration_ += 2;
    if (openGeneration_ == 0 || closedGeneration_ == 0) {
        openGeneration_ = 1;
        closedGeneration_ = 2;
        std::fill(openStamp_.get(), openStamp_.get() + capacity_, 0);
        std::fill(closedStamp_.get(), closedStamp_.get() + capacity_, 0);
    }
}

bool PathFinderAStar::search(BaseLevel* level, GridNode* start, GridNode* goal, Path& path, const WalkMask& mask) {
    Grid* grid = level ? level->getGrid() : nullptr;
    if (!grid || !start || !goal || start->grid != grid || goal->grid != grid) return false;
    if (isCellClosedTo(*goal, mask) || start == goal) return false;

    grid_ = grid;
    width_ = grid->getGridWidth();
    grow(grid->count());
    // A penalty above the number of cells already puts fewer turns before
    // any number of steps; below the second bound no cost can overflow.
    const auto count = uint32_t(grid->count());
    searchPenalty_ = std::min({turnPenalty_, count, std::numeric_limits<uint32_t>::max() / (count + 1) - 2});
    const int startCell = start->y * width_ + start->x, goalCell = goal->y * width_ + goal->x;

    gCost_[startCell] = 0;
    const int rotation = Random::game().nextInt(0, 9999);
    hCost_[startCell] = fCost_[startCell] = heuristic(startCell, goalCell);
    parent_[startCell] = -1;
    heapCount_ = 0;
    pushOpen(startCell);

    // Up, down, left, right.
    static const int kStepX[4] = {0, 0, -1, 1}, kStepY[4] = {-1, 1, 0, 0};
    const uint32_t turnCost = 1 + searchPenalty_;
    // The cells in row-major order, as the grid keeps them.
    const GridNode* cells = grid->getNode(0, 0);
    const int height = grid->getGridHeight();
    bool found = false;
    while (heapCount_ > 0) {
        const int c = popOpen();
        if (c == goalCell) {
            found = true;
            break;
        }
        closedStamp_[c] = closedGeneration_;
        const int entry = parent_[c] < 0 ? 0 : c - parent_[c];
        const int cx = c % width_, cy = c / width_;
        const bool straight = (cells[c].flags & kCellStraightThrough) != 0;
        for (int i = 0; i < 4; ++i) {
            const int k = (i + rotation) % 4;
            const int nx = cx + kStepX[k], ny = cy + kStepY[k];
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height) continue;
            const int n = ny * width_ + nx;
            if (isCellClosedTo(cells[n], mask) || closedStamp_[n] == closedGeneration_) continue;
            uint32_t cost = 1;
            if (n - c != entry || entry == 0) {
                if (straight) continue;
                cost = turnCost;
            }
            const uint32_t g = saturatingCostAdd(gCost_[c], cost);
            if (openStamp_[n] != openGeneration_) {
                gCost_[n] = g;
                hCost_[n] = heuristic(nx, ny, goal->x, goal->y);
                fCost_[n] = saturatingCostAdd(g, hCost_[n]);
                parent_[n] = c;
                pushOpen(n);
            } else if (g < gCost_[n]) {
                gCost_[n] = g;
                fCost_[n] = saturatingCostAdd(hCost_[n], g);
                parent_[n] = c;
                raiseOpen(n);
            } else if (g == gCost_[n]) {
                parent_[n] = c;
                raiseOpen(n);
            }
        }
    }
    if (found) {
        // The route's cells from the goal back to the start, then in front
        // of the path's points in walking order.
        const uint32_t least = heuristic(startCell, goalCell);
        if (uint32_t(path.capacity()) < least && least <= uint32_t(grid->count())) path.reserve(int(least));
        int length = 1;
        for (int cell = goalCell; cell != startCell; cell = parent_[cell]) ++length;
        const int old = path.size();
        path.resize(old + length);
        for (int i = old - 1; i >= 0; --i) path[i + length] = path[i];
        int at = length;
        for (int cell = goalCell; cell != startCell; cell = parent_[cell])
            path[--at] = grid->getCellCenter(cell % width_, cell / width_);
        path[0] = grid->getCellCenter(start->x, start->y);
    }
    advanceGenerations();
    return found;
}
