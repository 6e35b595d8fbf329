#pragma once
// PathFinderAStar: an A* search over the level's grid between
// four-connected cells, with a penalty for every change of direction (a
// negative penalty counts as 0; one above the grid's number of cells counts
// as that number, which already puts fewer turns before any number of
// steps, and as no more than keeps every cost within 32 bits). Every move
// out of the start cell counts as a turn,
// and a straight-through cell is left only in the direction it was entered
// by. The neighbour order is turned by one random draw per search, so that
// equal routes vary.
//
// The per-cell arrays are made by the first search and reused by later
// ones on grids no larger: generation stamps tell this search's open and
// closed cells from older ones.

#include <cstdint>
#include <memory>

#include "game/world/characters/path_finder.h"

class Grid;

class PathFinderAStar : public PathFinder {
public:
    explicit PathFinderAStar(int turnPenalty) { setTurnPenalty(turnPenalty); }

    // Refuses (false, the path untouched) a goal closed to the walker and a
    // start that is the goal; the start itself is never tested.
    bool search(BaseLevel* level, GridNode* start, GridNode* goal, Path& path, const WalkMask& mask) override;

    // The search's one random draw, the turn of its neighbour order. A
    // route kept in place of a search draws it too, so that the game's
    // random numbers stay the same draw for draw.
    static int drawTurn();

    uint32_t getTurnPenalty() const { return turnPenalty_; }
    void setTurnPenalty(int turnPenalty) { turnPenalty_ = turnPenalty > 0 ? static_cast<uint32_t>(turnPenalty) : 0; }

private:
    // What a search knows of a cell, together where it reads them.
    struct CellState {
        uint32_t g, h, f;
        int parent;
        // openGeneration_ while the cell is open, closedGeneration_ once
        // it is closed; anything else: not reached by this search.
        uint32_t stamp;
        // Its place in the heap while open.
        int heapPos;
    };
    // A heap entry carries its cell's f, so that the heap compares without
    // looking the cells up.
    struct HeapEntry {
        uint32_t f;
        int cell;
    };

    // The least cost between two cells (by column and row).
    uint32_t heuristic(int ax, int ay, int bx, int by) const;
    void pushOpen(int cell);
    // Moves an open cell up after its f fell, or its parent changed.
    void raiseOpen(int cell);
    int popOpen();
    void siftUp(int position);
    void grow(int cells);
    void advanceGenerations();

    // The arrays a search writes before it reads them are not cleared.
    std::unique_ptr<CellState[]> cells_;
    std::unique_ptr<HeapEntry[]> heap_;
    int heapCount_ = 0;
    uint32_t openGeneration_ = 1;
    uint32_t closedGeneration_ = 2;
    int capacity_ = 0;
    uint32_t turnPenalty_ = 0;
    // The penalty of the current search.
    uint32_t searchPenalty_ = 0;
    int width_ = 0;
};
