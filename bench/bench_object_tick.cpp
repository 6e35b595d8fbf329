// One frame of a level's objects: N objects (1,000 in the figures) stand in
// the game layer of a level with a walk grid, each holding a footprint of
// 2 x 2 cells, half of them highlighted (their glow moves), all playing
// idle animations (a timer each, the delay drawn from the values
// "idleAnimTimeoutMin" and "idleAnimTimeoutMax" through the level script);
// every frame half of them move one unit (the footprint's four cells given
// back and taken again, the depth order kept) and the frame task ticks the
// layer. Against the plain way of the same frame over arrays: the same
// moves, the footprint's cell worked out for each moved object (its four
// grid cells given back and taken again when the cell changed), every
// object's idle timer counted down (a new delay drawn from the same
// generator, between the same bounds, when it runs out) and its glow moved
// toward its target; the same timers, delays, glows and places as the
// level's, checked before timing. The bare walk of the same tree (the frame
// task's recursion visiting the same nodes, each reading its position) is
// kept beside it. All grow linearly with N (the figures for 250 to 2,000
// objects show it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_level.h"
#include "game/world/objects/object.h"
#include "geometry/random.h"
#include "nodes/frame_tasks.h"

using namespace Kesh;

namespace {

constexpr int kColumns = 50;
constexpr int kFrameMs = 16;
constexpr int kGridSide = 128, kCellSide = 32;
// The glow of a highlighted object and its step a millisecond.
constexpr float kHoverGlow = 0.5f, kGlowRampMs = 200.0f;

// The plain side's objects, in the game layer's order (the order the frame
// task ticks them in, so that the delays are drawn in the same order).
struct PlainObjects {
    std::vector<float> x, y;
    std::vector<int> column, row;  // the footprint's cell
    std::vector<int> elapsed, delay, delayMin, delayMax;
    std::vector<float> glow, glowTarget;
    std::vector<int> locks = std::vector<int>(size_t(kGridSide * kGridSide));  // taken a cell
    Random random{0};
    int frame = 0;

    void take(size_t i, int delta) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const int cx = column[i] + dx, cy = row[i] + dy;
                if (cx < kGridSide && cy < kGridSide) locks[size_t(cy * kGridSide + cx)] += delta;
            }
    }
    // A moved object's footprint: its cell worked out, the cells given back
    // and taken again where it changed.
    void place(size_t i) {
        const int c = int(x[i] / float(kCellSide)), r = int(y[i] / float(kCellSide));
        if (c == column[i] && r == row[i]) return;
        take(i, -1);
        column[i] = c;
        row[i] = r;
        take(i, 1);
    }
};

struct Room {
    Bench::ScriptedApplication scripted;
    SmartPtr<Bench::GridLevel> level;
    std::vector<SmartPtr<Object>> objects;
    int frame = 0;

    explicit Room(int count) {
        LuaState* state = scripted.lua();
        SpriteExt::registerLuaClass(state);
        BaseLevel::registerLuaClass(state);
        Object::registerLuaClass(state);
        level = new Bench::GridLevel(kGridSide, kGridSide, kCellSide, kCellSide);
        level->createLayers(BaseLevel::kLayerCount);
        level->createView();
        state->runString("function level:getDifficultyValue(v) return v end");
        for (int i = 0; i < count; ++i) {
            SmartPtr<Object> o(new Object());
            o->setSize(48, 48);
            o->setPosition(PointF(float(i % kColumns) * 70 + 10, float(i / kColumns) * 70 + 10));
            LuaVar table = o->getLuaTable();
            table["idleAnimTimeoutMin"].assignNumber(3000);
            table["idleAnimTimeoutMax"].assignNumber(6000);
            LuaVar points = table.newTable();
            for (int p = 0; p < 4; ++p) {
                LuaVar point = points.newTable();
                point[1].assignNumber(p % 2);
                point[2].assignNumber(p / 2);
                points.append(point);
            }
            o->setObstructs(points);
            o->setPlayIdleAnimations(true);
            o->resetIdleTimer();
            o->setClickable(true);
            if (i % 2) o->setHighlightState(1);
            level->getGameLayer()->addChild(o.get());
            objects.push_back(o);
        }
        if (count && objects[0]->getObstructLocks().size() != 4) {
            std::fprintf(stderr, "the footprint holds %zu cells, not 4\n", objects[0]->getObstructLocks().size());
            std::abort();
        }
    }

    // Out of line, so that callgrind can count them alone
    // (--toggle-collect='*Room::objectFrame*', '*Room::bareWalk*').
    __attribute__((noinline)) void objectFrame() {
        const float step = (frame++ % 2) ? -1.0f : 1.0f;
        for (size_t i = 0; i < objects.size(); i += 2) objects[i]->setX(objects[i]->getX() + step);
        TaskTickUpdate::tickNode(level->getGameLayer(), kFrameMs);
    }
    __attribute__((noinline)) float bareWalk() { return walk(level->getGameLayer()); }
    // The plain side's frame (`--toggle-collect='*Room::plainFrame*'`):
    // the same moves (every other object of the layer as made, one unit
    // sideways, which keeps each floor and so the depth order) and the
    // ticks over arrays.
    __attribute__((noinline)) void plainFrame(PlainObjects& p, const std::vector<size_t>& moved) {
        const float step = (p.frame++ % 2) ? -1.0f : 1.0f;
        for (const size_t i : moved) {
            p.x[i] += step;
            p.place(i);
        }
        const size_t n = p.x.size();
        for (size_t i = 0; i < n; ++i) {
            p.elapsed[i] += kFrameMs;
            if (p.elapsed[i] >= p.delay[i]) {
                p.delay[i] = p.random.nextInt(p.delayMin[i], p.delayMax[i]);
                p.elapsed[i] = 0;
            }
            const float target = p.glowTarget[i], glowStep = float(kFrameMs) / kGlowRampMs;
            if (p.glow[i] < target)
                p.glow[i] = std::min(p.glow[i] + glowStep, target);
            else if (p.glow[i] > target)
                p.glow[i] = std::max(p.glow[i] - glowStep, target);
        }
    }
    // The plain side of this room as it stands: its objects in the layer's
    // order, the moved ones' places in it, the generator's state.
    PlainObjects plain(std::vector<size_t>& moved) {
        PlainObjects p;
        std::vector<Object*> order;
        for (GameNode* child = level->getGameLayer()->getFirstChild(); child; child = child->getNextSibling())
            order.push_back(static_cast<Object*>(child));
        for (Object* o : order) {
            p.x.push_back(o->getX());
            p.y.push_back(o->getY());
            p.column.push_back(int(o->getX() / float(kCellSide)));
            p.row.push_back(int(o->getY() / float(kCellSide)));
            p.take(p.x.size() - 1, 1);
            p.elapsed.push_back(o->getIdleTimer().time());
            p.delay.push_back(o->getIdleTimer().getDuration());
            p.delayMin.push_back(3000);
            p.delayMax.push_back(6000);
            p.glow.push_back(o->getHighlightAlpha());
            p.glowTarget.push_back(o->getHighlightState() == 1 ? kHoverGlow : 0.0f);
        }
        moved.clear();
        for (size_t i = 0; i < objects.size(); i += 2)
            moved.push_back(size_t(std::find(order.begin(), order.end(), objects[i].get()) - order.begin()));
        p.random = Random::game();
        p.frame = frame;
        return p;
    }
    // Whether the plain side holds what the level holds: every object's
    // place, idle delay and its time, and glow, and the grid's locks.
    bool samePlain(const PlainObjects& p) {
        size_t i = 0;
        for (GameNode* child = level->getGameLayer()->getFirstChild(); child; child = child->getNextSibling(), ++i) {
            auto* o = static_cast<Object*>(child);
            if (o->getX() != p.x[i] || o->getIdleTimer().getDuration() != p.delay[i] ||
                o->getIdleTimer().time() != p.elapsed[i] || o->getHighlightAlpha() != p.glow[i])
                return false;
        }
        Grid* grid = level->getGrid();
        for (int y = 0; y < kGridSide; ++y)
            for (int x = 0; x < kGridSide; ++x)
                if (grid->getNode(x, y)->occupyCount != p.locks[size_t(y * kGridSide + x)]) return false;
        return true;
    }
    static float walk(GameNode* node) {
        float sum = node->getX();
        for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) sum += walk(child);
        return sum;
    }
};

void BM_ObjectFrame(benchmark::State& state) {
    Room room(int(state.range(0)));
    for (auto _ : state) room.objectFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareWalk(benchmark::State& state) {
    Room room(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(room.bareWalk());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The plain frame, after checking on a room of its own that 400 frames of
// both sides leave the same objects.
void BM_PlainObjectFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    {
        Room checked(count);
        std::vector<size_t> moved;
        PlainObjects p = checked.plain(moved);
        for (int f = 0; f < 400; ++f) {
            checked.objectFrame();
            checked.plainFrame(p, moved);
        }
        if (!checked.samePlain(p)) {
            std::fprintf(stderr, "the plain frame's objects are not the level's\n");
            std::abort();
        }
    }
    Room room(count);
    std::vector<size_t> moved;
    PlainObjects p = room.plain(moved);
    for (auto _ : state) room.plainFrame(p, moved);
    benchmark::DoNotOptimize(p.glow.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ObjectFrame)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
BENCHMARK(BM_PlainObjectFrame)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
BENCHMARK(BM_BareWalk)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
// A fixed count of frames (five seconds of play, in which each object's
// idle delay runs out about once), for counting instructions a frame.
BENCHMARK(BM_ObjectFrame)->Arg(1000)->Iterations(300);
BENCHMARK(BM_PlainObjectFrame)->Arg(1000)->Iterations(300);
BENCHMARK(BM_BareWalk)->Arg(1000)->Iterations(300);

}  // namespace
