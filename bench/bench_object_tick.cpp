// One frame of a level's objects: N objects (1,000 in the figures) stand in
// the game layer of a level with a walk grid, each holding a footprint of
// 2 x 2 cells, half of them highlighted (their glow moves), all playing
// idle animations (a timer each, the delay drawn from the values
// "idleAnimTimeoutMin" and "idleAnimTimeoutMax" through the level script);
// every frame half of them move one unit (the footprint's four cells given
// back and taken again, the depth order kept) and the frame task ticks the
// layer. Against a bare walk of the same tree: the frame task's recursion
// visiting the same nodes, each reading its position. Both grow linearly
// with N (the figures for 250 to 2,000 objects show it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_level.h"
#include "game/world/objects/object.h"
#include "nodes/frame_tasks.h"

using namespace Kesh;

namespace {

constexpr int kColumns = 50;
constexpr int kFrameMs = 16;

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
        level = new Bench::GridLevel(128, 128, 32, 32);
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

BENCHMARK(BM_ObjectFrame)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
BENCHMARK(BM_BareWalk)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
// A fixed count of frames (five seconds of play, in which each object's
// idle delay runs out about once), for counting instructions a frame.
BENCHMARK(BM_ObjectFrame)->Arg(1000)->Iterations(300);
BENCHMARK(BM_BareWalk)->Arg(1000)->Iterations(300);

}  // namespace
