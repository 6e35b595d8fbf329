// Path finding over a walled 256 x 256 walk grid: PathFinderAStar::findPath
// from one corner to the other (a fresh finder for each search, as the
// walks and the level's checks make one, and one finder reused), against a
// plain A* with the same costs (a move 1, a turn 1 + the penalty, every
// move out of the start a turn) written the usual way: a binary heap with
// stale entries skipped, its arrays made once and reused by every search
// (as the reused finder's are), the route collected into a std::vector.
// Both routes cost the same (checked before
// timing). Then Path::smooth over the found route and over staircases of
// growing length.
//
// The walls stand in every 16th column, each open at one end, alternately
// at the top and the bottom, so the route winds through the whole grid.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_level.h"
#include "game/world/characters/path.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/characters/target.h"
#include "plain_a_star.h"

using namespace Kesh;

namespace {

constexpr int kSide = 256;
constexpr int kCell = 10;
constexpr int kPenalty = 10;

struct World {
    Bench::ScriptedApplication scripted;
    SmartPtr<Bench::GridLevel> level;
    Grid* grid = nullptr;
    Target from{kCell * 0.5f, kCell * 0.5f};
    Target to{(kSide - 0.5f) * kCell, (kSide - 0.5f) * kCell};

    World() {
        BaseLevel::registerLuaClass(scripted.lua());
        level = new Bench::GridLevel(kSide, kSide, kCell, kCell);
        grid = level->getGrid();
        for (int x = 8; x < kSide; x += 16) {
            const int gap = (x / 16) % 2 == 0 ? kSide - 1 : 0;
            for (int y = 0; y < kSide; ++y)
                if (y != gap) grid->getNode(x, y)->flags = kCellBlocked;
        }
    }
};

World& world() {
    static World w;
    return w;
}

// The plain A*: the same costs and heuristic over the same cells (its
// arrays reused from search to search).
Bench::PlainAStar kPlain{kSide, kSide, kPenalty};

// The cost of a route of cell centres (or of cells) under the shared rule.
uint32_t routeCost(const std::vector<int>& cells) {
    uint32_t cost = 0;
    int entry = 0;
    for (size_t i = 1; i < cells.size(); ++i) {
        const int step = cells[i] - cells[i - 1];
        cost += (step != entry || entry == 0) ? 1 + kPenalty : 1;
        entry = step;
    }
    return cost;
}

std::vector<int> cellsOf(const Path& path) {
    std::vector<int> cells;
    Grid& grid = *world().grid;
    for (const PointF& p : path) {
        const GridNode* node = grid.getNodeAt(p);
        cells.push_back(node->y * kSide + node->x);
    }
    return cells;
}

void checkSameCost() {
    static bool checked = false;
    if (checked) return;
    checked = true;
    World& w = world();
    Path path;
    if (!PathFinderAStar(kPenalty).findPath(w.level.get(), w.from, w.to, path, kCellBlocked)) {
        std::fprintf(stderr, "no route\n");
        std::abort();
    }
    const std::vector<int> plain = kPlain.route(*w.grid, 0, kSide * kSide - 1);
    const uint32_t ours = routeCost(cellsOf(path)), theirs = routeCost(plain);
    if (ours != theirs) {
        std::fprintf(stderr, "costs differ: %u against %u\n", ours, theirs);
        std::abort();
    }
    std::fprintf(stderr, "route: %d cells, cost %u\n", path.size(), ours);
}

// One search each, out of line, so that callgrind can count them alone
// (--toggle-collect='*freshSearch*', '*reusedSearch*', '*plainSearch*').
__attribute__((noinline)) bool freshSearch(World& w) {
    Path path;
    PathFinderAStar finder(kPenalty);
    return finder.findPath(w.level.get(), w.from, w.to, path, kCellBlocked);
}
__attribute__((noinline)) bool reusedSearch(World& w, PathFinderAStar& finder) {
    Path path;
    return finder.findPath(w.level.get(), w.from, w.to, path, kCellBlocked);
}
__attribute__((noinline)) size_t plainSearch(World& w) { return kPlain.route(*w.grid, 0, kSide * kSide - 1).size(); }

void BM_FindPathFreshFinder(benchmark::State& state) {
    checkSameCost();
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(freshSearch(w));
}
BENCHMARK(BM_FindPathFreshFinder)->Unit(benchmark::kMillisecond);

void BM_FindPathReusedFinder(benchmark::State& state) {
    checkSameCost();
    World& w = world();
    PathFinderAStar finder(kPenalty);
    reusedSearch(w, finder);
    for (auto _ : state) benchmark::DoNotOptimize(reusedSearch(w, finder));
}
BENCHMARK(BM_FindPathReusedFinder)->Unit(benchmark::kMillisecond);

void BM_FindPathPlainAStar(benchmark::State& state) {
    checkSameCost();
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(plainSearch(w));
}
BENCHMARK(BM_FindPathPlainAStar)->Unit(benchmark::kMillisecond);

// Smoothing the found route (its cell centres, a copy each iteration).
void BM_SmoothFoundRoute(benchmark::State& state) {
    World& w = world();
    Path route;
    PathFinderAStar(kPenalty).findPath(w.level.get(), w.from, w.to, route, kCellBlocked);
    const Path::Settings settings;
    for (auto _ : state) {
        Path path = route;
        path.smooth(settings);
        benchmark::DoNotOptimize(path.data());
    }
    state.SetLabel(std::to_string(route.size()) + " points");
}
BENCHMARK(BM_SmoothFoundRoute)->Unit(benchmark::kMicrosecond);

// A staircase of n points, steps 10 long and 10 high (nothing slants).
void BM_SmoothStaircase(benchmark::State& state) {
    Path stairs;
    for (int i = 0; i < state.range(0); ++i) stairs.pushBack(PointF(float((i + 1) / 2) * 10, float(i / 2) * 10));
    const Path::Settings settings;
    for (auto _ : state) {
        Path path = stairs;
        path.smooth(settings);
        benchmark::DoNotOptimize(path.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SmoothStaircase)->RangeMultiplier(4)->Range(16, 1024)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
