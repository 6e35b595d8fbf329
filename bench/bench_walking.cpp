// Walking: 200 characters on a 100 x 80 walk grid, each walking a smoothed
// route between random open cells (walls of blocked cells stand across
// the grid), one in four chasing a target that moves a whole unit every
// tenth frame (so that it finds a new route from where it stands). One
// iteration is one 16 ms frame of every walk (WalkToTask::advanceWalk:
// the queue and target checks, the grid cell under the walker, its walk
// speed from its named values, the place on the path, the move and the
// facing). The plain side moves the same points along the same paths with
// a loop over the segments, the walker's speed a constant and no facing.
// A walk that arrives starts again from where it stands, on both sides.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_level.h"
#include "game/world/characters/character.h"
#include "game/world/tasks/walk_to_task.h"
#include "geometry/random.h"

using namespace Kesh;

namespace {

constexpr int kWidth = 100, kHeight = 80, kCell = 16, kWalkers = 200, kFrame = 16;
constexpr float kSpeed = 120;

struct Walkers {
    Bench::ScriptedApplication scripted;
    SmartPtr<Bench::GridLevel> level;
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
        level = new Bench::GridLevel(kWidth, kHeight, kCell, kCell);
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

// The plain side: the same paths as point lists, each walked by distance.
struct PlainWalk {
    std::vector<PointF> points;
    float travelled = 0;
    PointF at;
};

bool plainStep(PlainWalk& walk) {
    walk.travelled += kSpeed * kFrame / 1000.0f;
    float remainder = walk.travelled;
    for (size_t i = 0; i + 1 < walk.points.size(); ++i) {
        const PointF d = walk.points[i + 1] - walk.points[i];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (remainder <= length) {
            walk.at = walk.points[i] + d * (remainder / length);
            return false;
        }
        remainder -= length;
    }
    walk.at = walk.points.back();
    return true;
}

// One frame of the plain side (`--toggle-collect='*plainWalkFrame*'`).
__attribute__((noinline)) void plainWalkFrame(std::vector<PlainWalk>& plain) {
    for (PlainWalk& walk : plain)
        if (plainStep(walk)) walk.travelled = 0;
}

void walkersFrame(benchmark::State& state) {
    Walkers walkers;
    int number = 0;
    for (auto _ : state) walkers.frame(++number);
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
BENCHMARK(walkersFrame);

void plainFrame(benchmark::State& state) {
    Walkers walkers;
    std::vector<PlainWalk> plain(walkers.walks.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        const Path& path = walkers.walks[i]->getPath();
        for (int p = 0; p < path.size(); ++p) plain[i].points.push_back(path[p]);
    }
    for (auto _ : state) {
        plainWalkFrame(plain);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
BENCHMARK(plainFrame);
// A fixed count of frames (five seconds of walking, with about a hundred
// arrivals), for counting instructions a frame.
BENCHMARK(walkersFrame)->Iterations(300);
BENCHMARK(plainFrame)->Iterations(300);

}  // namespace
