#pragma once
// A plain A* over a level's walk grid, written the usual way: the same
// costs and heuristic as the engine's search (a move 1, a turn 1 + the
// penalty, every move out of the start a turn), a std::priority_queue with
// stale entries skipped, arrays allocated for each search, the route
// collected into a std::vector of cells (y * width + x).

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <queue>
#include <vector>

#include "game/world/objects/grid.h"

namespace Kesh::Bench {

struct PlainAStar {
    int width, height;
    uint32_t penalty;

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
    // or none (at once for a blocked goal, as the engine's search refuses
    // it).
    std::vector<int> route(const Grid& grid, int start, int goal) const {
        auto& cellsOf = const_cast<Grid&>(grid);
        if (cellsOf.getNode(goal % width, goal / width)->flags & kCellBlocked) return {};
        const int cells = width * height;
        std::vector<uint32_t> g(cells, UINT32_MAX);
        std::vector<int> parent(cells, -1);
        std::vector<bool> closed(cells, false);
        std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
        g[start] = 0;
        open.push({heuristic(start, goal), start});
        static const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
        while (!open.empty()) {
            const int c = open.top().cell;
            open.pop();
            if (closed[c]) continue;
            if (c == goal) break;
            closed[c] = true;
            const int entry = parent[c] < 0 ? 0 : c - parent[c];
            for (int k = 0; k < 4; ++k) {
                const int nx = c % width + dx[k], ny = c / width + dy[k];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const int n = ny * width + nx;
                if (closed[n] || (cellsOf.getNode(nx, ny)->flags & kCellBlocked)) continue;
                const uint32_t cost = (n - c != entry || entry == 0) ? 1 + penalty : 1;
                if (g[c] + cost < g[n]) {
                    g[n] = g[c] + cost;
                    parent[n] = c;
                    open.push({g[n] + heuristic(n, goal), n});
                }
            }
        }
        std::vector<int> cellsOnRoute;
        if (parent[goal] < 0) return cellsOnRoute;
        for (int c = goal; c != -1; c = parent[c]) cellsOnRoute.push_back(c);
        return {cellsOnRoute.rbegin(), cellsOnRoute.rend()};
    }
};

}  // namespace Kesh::Bench
