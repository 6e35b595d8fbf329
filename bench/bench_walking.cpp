// Walking: 200 characters on a 100 x 80 walk grid, each walking a smoothed
// route between random open cells (walls of blocked cells stand across
// the grid), one in four chasing a target that moves a whole unit every
// tenth frame (so that it finds a new route from where it stands). One
// iteration is one 16 ms frame of every walk (WalkToTask::advanceWalk:
// the queue and target checks, the grid cell under the walker, its walk
// speed from its named values, the place on the path, the move and the
// facing). The plain side moves the same points along the same paths,
// each from the segment it stands on (the segments' lengths worked out
// once), the walker's speed a constant and no facing, and makes the route
// searches the game's walks made in the same frame with a plain A* (noted
// on a run of their own, which the seeded generators make the same walks).
// A walk that arrives starts again from where it stands, on both sides.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_level.h"
#include "game/world/characters/character.h"
#include "game/world/characters/path_finder_a_star.h"
#include "game/world/tasks/walk_to_task.h"
#include "geometry/random.h"
#include "plain_a_star.h"

using namespace Kesh;

namespace {

constexpr int kWidth = 100, kHeight = 80, kCell = 16, kWalkers = 200, kFrame = 16;
constexpr float kSpeed = 120;

// A search's start and goal cells (y * width + x).
struct Search {
    int start, goal;
};

// The level's grid search, noting the cells of each search while asked.
class NotingFinder : public PathFinderAStar {
public:
    using PathFinderAStar::PathFinderAStar;
    std::vector<Search>* notes = nullptr;
    bool search(BaseLevel* level, GridNode* start, GridNode* goal, Path& path, const WalkMask& mask) override {
        if (notes) notes->push_back({start->y * kWidth + start->x, goal->y * kWidth + goal->x});
        return PathFinderAStar::search(level, start, goal, path, mask);
    }
};

class WalkLevel : public Bench::GridLevel {
public:
    WalkLevel() : GridLevel(kWidth, kHeight, kCell, kCell) { gridPathFinder_ = std::make_unique<NotingFinder>(0); }
    NotingFinder& finder() { return static_cast<NotingFinder&>(gridPathFinder()); }
};

struct Walkers {
    Bench::ScriptedApplication scripted;
    SmartPtr<WalkLevel> level;
    Grid* grid = nullptr;
    std::vector<SmartPtr<Character>> characters;
    std::vector<SmartPtr<Object>> chased;
    std::vector<std::shared_ptr<WalkToTask>> walks;
    Random random{7};

    Walkers() {
        // The searches' draws from the game's generator, seeded, so that
        // every run makes the same walks.
        Random::global = std::make_shared<Random>(11);
        LuaState* lua = scripted.lua();
        BaseLevel::registerLuaClass(lua);
        Character::registerLuaClass(lua);
        WalkToTask::registerLuaClass(lua);
        level = new WalkLevel();
        level->createLayers(BaseLevel::kLayerCount);
        lua->runString("level.getDifficultyValue = function(self, value) return value end");
        grid = level->getGrid();
        // Walls across the grid, each with a gap.
        for (int x = 10; x < kWidth; x += 20)
            for (int y = 0; y < kHeight; ++y)
                if (y < 30 || y > 34) grid->getNode(x, y)->flags = kCellBlocked;
        for (int i = 0; i < kWalkers; ++i) {
            SmartPtr<Character> c(new Character());
            c->setPosition(openPoint());
            (*c)["walkSpeed"].assignNumber(kSpeed);
            level->getGameLayer()->addChild(c.get());
            characters.push_back(c);
            Target target = Target(0, 0);
            if (i % 4 == 0) {
                SmartPtr<Object> o(new Object());
                const PointF at = openPoint();
                o->setPosition(at);
                o->setWorkPosition(at);
                level->getGameLayer()->addChild(o.get());
                chased.push_back(o);
                target = Target::ofNode(o.get());
            } else {
                const PointF at = openPoint();
                target = Target(at.x, at.y);
            }
            walks.push_back(startWalk(c.get(), target));
        }
    }
    ~Walkers() {
        walks.clear();
        characters.clear();
        chased.clear();
    }

    PointF openPoint() {
        for (;;) {
            const int x = random.nextInt(0, kWidth), y = random.nextInt(0, kHeight);
            if (!(grid->getNode(x, y)->flags & kCellBlocked))
                return PointF(float(x * kCell + kCell / 2), float(y * kCell + kCell / 2));
        }
    }
    std::shared_ptr<WalkToTask> startWalk(Character* c, const Target& target) {
        auto walk = std::make_shared<WalkToTask>(target, false, 4);
        walk->setActor(c);
        walk->onStart();
        return walk;
    }
    // One frame of every walk; the chased targets move every tenth. Out of
    // line, so that callgrind can count it alone
    // (`--toggle-collect='*Walkers::frame*'`).
    __attribute__((noinline)) void frame(int number) {
        if (number % 10 == 0)
            for (const SmartPtr<Object>& o : chased) o->setWorkPosition(o->getWorkPosition() + PointF(1, 0));
        for (size_t i = 0; i < walks.size(); ++i)
            if (walks[i]->advanceWalk(kFrame)) {
                const PointF at = openPoint();
                walks[i] = startWalk(characters[i].get(), Target(at.x, at.y));
            }
    }
};

// The plain side: the same paths as point lists with their segments'
// lengths worked out once, each walked by distance from the segment it
// stands on.
struct PlainWalk {
    std::vector<PointF> points;
    std::vector<float> lengths;
    size_t segment = 0;
    float along = 0;  // the distance walked on the current segment
    PointF at;

    void measure() {
        lengths.clear();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const PointF d = points[i + 1] - points[i];
            lengths.push_back(std::sqrt(d.x * d.x + d.y * d.y));
        }
    }
    void restart() {
        segment = 0;
        along = 0;
    }
};

bool plainStep(PlainWalk& walk) {
    walk.along += kSpeed * kFrame / 1000.0f;
    for (; walk.segment < walk.lengths.size(); ++walk.segment) {
        const float length = walk.lengths[walk.segment];
        if (walk.along <= length) {
            const PointF from = walk.points[walk.segment];
            walk.at = from + (walk.points[walk.segment + 1] - from) * (walk.along / length);
            return false;
        }
        walk.along -= length;
    }
    walk.at = walk.points.back();
    return true;
}

// The plain side's steps and searches, each out of line so that callgrind
// can count them apart (`'*plainSteps*'`, `'*plainSearches*'`).
__attribute__((noinline)) void plainSteps(std::vector<PlainWalk>& plain) {
    for (PlainWalk& walk : plain)
        if (plainStep(walk)) walk.restart();
}
__attribute__((noinline)) size_t plainSearches(const Bench::PlainAStar& astar, const Grid& grid,
                                               const std::vector<Search>& searches) {
    size_t cells = 0;
    for (const Search& s : searches) cells += astar.route(grid, s.start, s.goal).size();
    return cells;
}

// The plain side: the walks' first paths, walked again and again, and the
// searches the game's walks made, frame by frame (of the first 300).
struct PlainSide {
    static constexpr int kNotedFrames = 300;
    // Noted first, on a run of their own that ends before the walks below
    // are made (seeded as the measured run is: the same walks and
    // searches).
    std::vector<std::vector<Search>> searches = noteSearches();
    Walkers walkers;
    std::vector<PlainWalk> walks;
    Bench::PlainAStar astar{kWidth, kHeight, 0};

    PlainSide() {
        walks.resize(walkers.walks.size());
        for (size_t i = 0; i < walks.size(); ++i) {
            const Path& path = walkers.walks[i]->getPath();
            for (int p = 0; p < path.size(); ++p) walks[i].points.push_back(path[p]);
            walks[i].measure();
        }
        astar.penalty = walkers.level->finder().getTurnPenalty();
    }
    static std::vector<std::vector<Search>> noteSearches() {
        std::vector<std::vector<Search>> noted(kNotedFrames);
        Walkers run;
        NotingFinder& finder = run.level->finder();
        for (int n = 1; n <= kNotedFrames; ++n) {
            finder.notes = &noted[size_t(n - 1)];
            run.frame(n);
        }
        finder.notes = nullptr;
        return noted;
    }
};

// One frame of the plain side (`--toggle-collect='*plainWalkFrame*'`): the
// steps, and the searches the game made in the same frame.
__attribute__((noinline)) void plainWalkFrame(PlainSide& plain, int number) {
    plainSteps(plain.walks);
    const auto& searches = plain.searches[size_t((number - 1) % PlainSide::kNotedFrames)];
    benchmark::DoNotOptimize(plainSearches(plain.astar, *plain.walkers.grid, searches));
}

void walkersFrame(benchmark::State& state) {
    Walkers walkers;
    int number = 0;
    for (auto _ : state) walkers.frame(++number);
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
BENCHMARK(walkersFrame);

void plainFrame(benchmark::State& state) {
    PlainSide plain;
    int number = 0;
    for (auto _ : state) {
        plainWalkFrame(plain, ++number);
        benchmark::DoNotOptimize(plain.walks.data());
    }
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
BENCHMARK(plainFrame);
// A fixed count of frames (five seconds of walking, with about a hundred
// arrivals), for counting instructions a frame.
BENCHMARK(walkersFrame)->Iterations(300);
BENCHMARK(plainFrame)->Iterations(300);

}  // namespace
