// Walking: 200 characters on a 100 x 80 walk grid, each walking a smoothed
// route between random open cells (walls of blocked cells stand across
// the grid), one in four chasing a target that moves a whole unit every
// tenth frame (so that it finds a new route from where it stands). One
// iteration is one 16 ms frame of every walk (WalkToTask::advanceWalk:
// the queue and target checks, the grid cell under the walker, its walk
// speed from its named values, the place on the path, the move and the
// facing). The plain side makes every route search the game's walks made
// in the same frame with a plain A* (its arrays reused), and moves the
// same points along the same paths (each path taken in the frame the
// game's walker got it, its segments' lengths worked out then), each from
// the segment it stands on, at the walker's speed for its cell and facing,
// turning it the way it steps; what it replays is noted on a run of its
// own (the seeded generators make the same walks), which it follows in
// step, checking that each plain walker stands where the game's does. The
// plain side does not smooth the routes it finds: it takes the smoothed
// paths the game's walks got.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The plain side: each walker's path as a point list with its segments'
// lengths worked out when it gets the path, walked by distance from the
// segment it stands on at the walker's speed (its vertical multiplier when
// it faces up or down, half speed in a straight-through or sideways cell),
// turned the way it steps. Every buffer is kept from path to path.
struct PlainWalk {
    std::vector<PointF> points;
    std::vector<float> lengths;
    size_t segment = 0;
    float along = 0;  // the distance walked on the current segment
    float speed = kSpeed, vertical = 1;
    int direction = 0;
    PointF at;

    void take(const std::vector<PointF>& path) {
        points.assign(path.begin(), path.end());
        lengths.clear();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const PointF d = points[i + 1] - points[i];
            lengths.push_back(std::sqrt(d.x * d.x + d.y * d.y));
        }
        segment = 0;
        along = 0;
    }
};

// A path a walker got in a frame: a new route of its walk (taken before
// its step) or a new walk after it arrived (taken after).
struct PathChange {
    int walker;
    bool newWalk;
    std::vector<PointF> points;
};

// What the game's walks did in one frame, as the plain side replays it.
struct NotedFrame {
    std::vector<Search> searches;
    std::vector<PathChange> changes;
};

// One step of a plain walk; true when it arrives.
bool plainStep(PlainWalk& walk, const uint8_t* cellFlags) {
    const int cx = std::clamp(int(walk.at.x) / kCell, 0, kWidth - 1);
    const int cy = std::clamp(int(walk.at.y) / kCell, 0, kHeight - 1);
    float step = walk.speed * kFrame / 1000.0f;
    if (walk.direction == 0 || walk.direction == 2) step *= walk.vertical;
    if (cellFlags[cy * kWidth + cx] & (kCellStraightThrough | kCellSideways)) step *= 0.5f;
    walk.along += step;
    const PointF old = walk.at;
    bool arrived = true;
    for (; walk.segment < walk.lengths.size(); ++walk.segment) {
        const float length = walk.lengths[walk.segment];
        if (walk.along <= length) {
            const PointF from = walk.points[walk.segment];
            walk.at = from + (walk.points[walk.segment + 1] - from) * (walk.along / length);
            arrived = false;
            break;
        }
        walk.along -= length;
    }
    if (arrived) walk.at = walk.points.back();
    PointF delta = walk.at - old;
    if (delta.x == 0 && delta.y == 0 && walk.points.size() >= 2) {
        const size_t from = std::min(walk.segment, walk.points.size() - 2);
        delta = walk.points[from + 1] - walk.points[from];
    }
    walk.direction = std::fabs(delta.x) > std::fabs(delta.y) ? (delta.x >= 0 ? 3 : 1) : (delta.y >= 0 ? 0 : 2);
    return arrived;
}

// The plain side's searches, out of line so that callgrind can count them
// apart (`'*plainSearches*'`).
__attribute__((noinline)) size_t plainSearches(Bench::PlainAStar& astar, const uint8_t* cellFlags,
                                               const std::vector<Search>& searches) {
    const auto blocked = [cellFlags](int x, int y) { return (cellFlags[y * kWidth + x] & kCellBlocked) != 0; };
    size_t cells = 0;
    for (const Search& s : searches) cells += astar.route(blocked, s.start, s.goal).size();
    return cells;
}

// The plain side: the walks' paths, frame by frame as the game's walks
// got them (of the first 300 frames), and the searches they made.
struct PlainSide {
    static constexpr int kNotedFrames = 300;
    std::vector<NotedFrame> noted;
    std::vector<PlainWalk> walks;
    std::vector<uint8_t> cellFlags;
    Bench::PlainAStar astar{kWidth, kHeight, 0};

    PlainSide() {
        // Noted on a run of their own (seeded as the measured run is: the
        // same walks and searches), which the plain side follows in step:
        // after every frame each plain walker must stand where the game's
        // walker stands.
        Walkers run;
        NotingFinder& finder = run.level->finder();
        astar.penalty = finder.getTurnPenalty();
        walks.resize(run.walks.size());
        std::vector<std::vector<PointF>> paths(run.walks.size());
        for (size_t i = 0; i < walks.size(); ++i) {
            paths[i] = pathOf(*run.walks[i]);
            walks[i].take(paths[i]);
            walks[i].at = run.characters[i]->getPosition();
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) cellFlags.push_back(uint8_t(run.grid->getNode(x, y)->flags));
        const std::vector<PlainWalk> first = walks;
        noted.resize(kNotedFrames);
        for (int n = 1; n <= kNotedFrames; ++n) {
            NotedFrame& frame = noted[size_t(n - 1)];
            const std::vector<std::shared_ptr<WalkToTask>> before = run.walks;
            finder.notes = &frame.searches;
            run.frame(n);
            finder.notes = nullptr;
            for (size_t i = 0; i < walks.size(); ++i) {
                std::vector<PointF> path = pathOf(*run.walks[i]);
                const bool newWalk = run.walks[i] != before[i];
                // A walk that got a new route and arrived on it in the
                // same frame.
                if (newWalk) {
                    std::vector<PointF> last = pathOf(*before[i]);
                    if (last != paths[i]) frame.changes.push_back({int(i), false, std::move(last)});
                }
                if (newWalk || path != paths[i]) frame.changes.push_back({int(i), newWalk, path});
                paths[i] = std::move(path);
            }
            step(frame);
            for (size_t i = 0; i < walks.size(); ++i) {
                const PointF d = walks[i].at - run.characters[i]->getPosition();
                if (std::fabs(d.x) > 0.01f || std::fabs(d.y) > 0.01f) {
                    std::fprintf(stderr, "frame %d: the plain walker %zu stands at %g, %g, the game's at %g, %g\n", n,
                                 i, double(walks[i].at.x), double(walks[i].at.y),
                                 double(run.characters[i]->getPosition().x),
                                 double(run.characters[i]->getPosition().y));
                    std::abort();
                }
            }
        }
        walks = first;
    }
    static std::vector<PointF> pathOf(const WalkToTask& walk) {
        const Path& path = walk.getPath();
        std::vector<PointF> points;
        for (int p = 0; p < path.size(); ++p) points.push_back(path[p]);
        return points;
    }
    // The steps of a frame with the paths its walkers got.
    void step(const NotedFrame& frame) {
        for (const PathChange& change : frame.changes)
            if (!change.newWalk) walks[size_t(change.walker)].take(change.points);
        for (PlainWalk& walk : walks) plainStep(walk, cellFlags.data());
        for (const PathChange& change : frame.changes)
            if (change.newWalk) walks[size_t(change.walker)].take(change.points);
    }
};

// One frame of the plain side (`--toggle-collect='*plainWalkFrame*'`): the
// searches the game made in the same frame, and the steps.
__attribute__((noinline)) void plainWalkFrame(PlainSide& plain, int number) {
    const NotedFrame& frame = plain.noted[size_t((number - 1) % PlainSide::kNotedFrames)];
    benchmark::DoNotOptimize(plainSearches(plain.astar, plain.cellFlags.data(), frame.searches));
    plain.step(frame);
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
