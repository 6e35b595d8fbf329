#pragma once
// A plain A* over a level's walk grid, written the usual way: the same
// costs and heuristic as the engine's search (a move 1, a turn 1 + the
// penalty, every move out of the start a turn), a binary heap of open
// entries with stale ones skipped, the route collected into a vector of
// cells (y * width + x). Its arrays are made once and reused by every
// search: a generation stamp a cell tells this search's cells from older
// ones, so nothing is cleared or allocated between searches.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "game/world/objects/grid.h"

namespace Kesh::Bench {

struct PlainAStar {
    int width, height;
    uint32_t penalty;

    PlainAStar(int w, int h, uint32_t turnPenalty)
        : width(w), height(h), penalty(turnPenalty), g(size_t(w * h)), parent(size_t(w * h)),
          reached(size_t(w * h)), closed(size_t(w * h)) {}

    struct Open {
        uint32_t f;
        int cell;
        bool operator>(const Open& o) const { return f > o.f; }
    };

    uint32_t heuristic(int a, int b) const {
        const int ax = a % width, ay = a / width, bx = b % width, by = b / width;
        const auto dx = uint32_t(std::abs(bx - ax)), dy = uint32_t(std::abs(by - ay));
        if (ax == bx) return dy;
        if (ay == by) return dx;
        return dx + dy + penalty;
    }

    // The cells of a least-cost route from start to goal (both included),
    // or none (at once for a blocked goal or a start that is the goal, as
    // the engine's search refuses them). The answer lives until the next
    // search.
    const std::vector<int>& route(const Grid& grid, int start, int goal) {
        auto& cellsOf = const_cast<Grid&>(grid);
        return route([&cellsOf](int x, int y) { return (cellsOf.getNode(x, y)->flags & kCellBlocked) != 0; }, start,
                     goal);
    }
    // The same over any cells: blocked(x, y) tells whether a cell is
    // blocked.
    template <class Blocked>
    const std::vector<int>& route(const Blocked& blocked, int start, int goal) {
        found.clear();
        if (start == goal || blocked(goal % width, goal / width)) return found;
        ++generation;
        open.clear();
        const auto greater = std::greater<Open>();
        const auto visit = [&](int cell, uint32_t cost, int from) {
            g[size_t(cell)] = cost;
            parent[size_t(cell)] = from;
            reached[size_t(cell)] = generation;
            open.push_back({cost + heuristic(cell, goal), cell});
            std::push_heap(open.begin(), open.end(), greater);
        };
        visit(start, 0, -1);
        static const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
        bool reachedGoal = false;
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end(), greater);
            const int c = open.back().cell;
            open.pop_back();
            if (closed[size_t(c)] == generation) continue;
            if (c == goal) {
                reachedGoal = true;
                break;
            }
            closed[size_t(c)] = generation;
            const int entry = parent[size_t(c)] < 0 ? 0 : c - parent[size_t(c)];
            const uint32_t gc = g[size_t(c)];
            for (int k = 0; k < 4; ++k) {
                const int nx = c % width + dx[k], ny = c / width + dy[k];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const int n = ny * width + nx;
                if (closed[size_t(n)] == generation || blocked(nx, ny)) continue;
                const uint32_t cost = gc + ((n - c != entry || entry == 0) ? 1 + penalty : 1);
                if (reached[size_t(n)] != generation || cost < g[size_t(n)]) visit(n, cost, c);
            }
        }
        if (!reachedGoal) return found;
        for (int c = goal; c != -1; c = parent[size_t(c)]) found.push_back(c);
        std::reverse(found.begin(), found.end());
        return found;
    }

private:
    std::vector<uint32_t> g;
    std::vector<int> parent;
    // The search that reached a cell, and the one that closed it.
    std::vector<uint32_t> reached, closed;
    uint32_t generation = 0;
    std::vector<Open> open;
    std::vector<int> found;
};

}  // namespace Kesh::Bench
