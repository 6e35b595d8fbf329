#pragma once
// PathFinderAStar: an A* search for a walk over the level's grid, between
// four-connected cells, with a penalty for every change of direction. A
// cell is closed to the walker when its flags share a bit with the
// blocking mask, or when it is occupied and the mask has the blocked bit;
// mask 0 closes nothing. A cell flagged straight-through is left only in
// the direction it was entered by. The neighbour order is turned by one
// random draw per search, so that equal routes vary. Every move out of the
// start cell counts as a turn.
//
// The per-cell arrays are made by the first search and reused: generation
// stamps tell this search's open and closed cells from older ones.

#include <cstdint>
#include <vector>

#include "geometry/point.h"

class BaseLevel;
class Grid;
class Target;
struct GridNode;

class PathFinderAStar {
public:
    explicit PathFinderAStar(int turnPenalty) : turnPenalty_(static_cast<uint32_t>(turnPenalty)) {}

    // The route between the targets' cells of the current level's grid:
    // false for an invalid target, no level, no cell, a goal closed to the
    // walker or both targets in one cell. The path's first point is then
    // the exact start position, its last the rounded goal position, the
    // others cell centres.
    bool findPath(BaseLevel* level, const Target& from, const Target& to, std::vector<Kesh::PointF>& path, int mask);
    // The search from cell to cell of the level's grid; the route's cell
    // centres go in front of the path's points. Whether the path then holds
    // a point.
    bool search(BaseLevel* level, GridNode* start, GridNode* goal, std::vector<Kesh::PointF>& path, int mask);

private:
    uint32_t heuristic(int a, int b) const;
    bool isClosedTo(const GridNode& node, int mask) const;
    void pushOpen(int cell);
    void raiseOpen(int cell);
    int popOpen();
    void siftUp(int position);
    void swapHeap(int a, int b);
    void grow(int cells);
    void advanceGenerations();

    std::vector<uint32_t> gCost_, hCost_, fCost_;
    std::vector<int> parent_;
    std::vector<int> heap_;
    std::vector<int> heapPos_;
    int heapCount_ = 0;
    std::vector<uint32_t> openStamp_;
    uint32_t openGeneration_ = 1;
    std::vector<uint32_t> closedStamp_;
    uint32_t closedGeneration_ = 2;
    int capacity_ = 0;
    uint32_t turnPenalty_;
    Grid* grid_ = nullptr;
    int width_ = 0;
};
