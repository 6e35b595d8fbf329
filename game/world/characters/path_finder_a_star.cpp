#include "game/world/characters/path_finder_a_star.h"

#include <algorithm>
#include <cstdlib>

#include "game/world/characters/target.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "geometry/random.h"

using namespace Kesh;

bool PathFinderAStar::findPath(BaseLevel* level, const Target& from, const Target& to, std::vector<PointF>& path,
                               int mask) {
    if (!level || !from.isValid() || !to.isValid()) return false;
    GridNode* goal = to.getGridNode();
    GridNode* start = from.getGridNode();
    if (!goal || !start) return false;
    if (!search(level, start, goal, path, mask)) return false;
    path.front() = from.getPosition();
    path.back() = to.getRoundedPosition();
    return true;
}

uint32_t PathFinderAStar::heuristic(int a, int b) const {
    const int ax = a % width_, ay = a / width_, bx = b % width_, by = b / width_;
    const uint32_t dx = uint32_t(std::abs(bx - ax)), dy = uint32_t(std::abs(by - ay));
    if (ax == bx) return dy;
    if (ay == by) return dx;
    return dx + dy + turnPenalty_;
}

bool PathFinderAStar::isClosedTo(const GridNode& node, int mask) const {
    return (node.flags & mask) != 0 || ((mask & GridNode::kBlocked) && node.occupyCount > 0);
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
    gCost_.assign(cells, 0);
    hCost_.assign(cells, 0);
    fCost_.assign(cells, 0);
    parent_.assign(cells, -1);
    heap_.assign(size_t(cells) + 1, 0);
    heapPos_.assign(cells, 0);
    openStamp_.assign(cells, 0);
    closedStamp_.assign(cells, 0);
    openGeneration_ = 1;
    closedGeneration_ = 2;
}

void PathFinderAStar::advanceGenerations() {
    openGeneration_ += 2;
    closedGeneration_ += 2;
    if (openGeneration_ == 0 || closedGeneration_ == 0) {
        openGeneration_ = 1;
        closedGeneration_ = 2;
        std::fill(openStamp_.begin(), openStamp_.end(), 0);
        std::fill(closedStamp_.begin(), closedStamp_.end(), 0);
    }
}

bool PathFinderAStar::search(BaseLevel* level, GridNode* start, GridNode* goal, std::vector<PointF>& path, int mask) {
    Grid* grid = level ? level->getGrid() : nullptr;
    if (!grid || !start || !goal || start->grid != grid || goal->grid != grid) return false;
    if (isClosedTo(*goal, mask) || start == goal) return false;

    grid_ = grid;
    width_ = grid->getGridWidth();
    grow(grid->count());
    const int startCell = start->y * width_ + start->x, goalCell = goal->y * width_ + goal->x;

    gCost_[startCell] = 0;
    const int rotation = Random::game().nextInt(0, 9999);
    hCost_[startCell] = fCost_[startCell] = heuristic(startCell, goalCell);
    parent_[startCell] = -1;
    heapCount_ = 0;
    pushOpen(startCell);

    // Up, down, left, right.
    static const int kStepX[4] = {0, 0, -1, 1}, kStepY[4] = {-1, 1, 0, 0};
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
        const bool straight = (grid->getNode(cx, cy)->flags & GridNode::kStraightThrough) != 0;
        for (int i = 0; i < 4; ++i) {
            const int k = (i + rotation) % 4;
            const int nx = cx + kStepX[k], ny = cy + kStepY[k];
            if (!grid->isValid(nx, ny)) continue;
            const int n = ny * width_ + nx;
            if (isClosedTo(*grid->getNode(nx, ny), mask) || closedStamp_[n] == closedGeneration_) continue;
            uint32_t cost = 1;
            if (n - c != entry || entry == 0) {
                if (straight) continue;
                cost = 1 + turnPenalty_;
            }
            const uint32_t g = gCost_[c] + cost;
            if (openStamp_[n] != openGeneration_) {
                gCost_[n] = g;
                hCost_[n] = heuristic(n, goalCell);
                fCost_[n] = g + hCost_[n];
                parent_[n] = c;
                pushOpen(n);
            } else if (g < gCost_[n]) {
                gCost_[n] = g;
                fCost_[n] = hCost_[n] + g;
                parent_[n] = c;
                raiseOpen(n);
            } else if (g == gCost_[n]) {
                parent_[n] = c;
                raiseOpen(n);
            }
        }
    }
    if (found) {
        std::vector<PointF> route;
        for (int cell = goalCell; cell != startCell; cell = parent_[cell])
            route.push_back(grid->getCellCenter(cell % width_, cell / width_));
        route.push_back(grid->getCellCenter(start->x, start->y));
        std::reverse(route.begin(), route.end());
        path.insert(path.begin(), route.begin(), route.end());
    }
    advanceGenerations();
    return found;
}
