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

#include "application/engine_application.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/object.h"
#include "nodes/frame_tasks.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

constexpr int kColumns = 50;
constexpr int kFrameMs = 16;

class TickLevel : public BaseLevel {
public:
    void setGrid(Grid* grid) { grid_ = grid; }
};

struct Room {
    std::unique_ptr<EngineApplication> app;
    SmartPtr<TickLevel> level;
    SmartPtr<Grid> grid;
    std::vector<SmartPtr<Object>> objects;
    int frame = 0;

    explicit Room(int count) {
        app = std::make_unique<EngineApplication>("script/Application.lua");
        Application::setInstance(app.get());
        LuaState* state = app->getLuaState().get();
        state->runFile(KESH_SOURCE_DIR "/data/engine/core.lua", true, -1.0f);
        SpriteExt::registerLuaClass(state);
        BaseLevel::registerLuaClass(state);
        Object::registerLuaClass(state);
        level = new TickLevel();
        level->createLayers(BaseLevel::kLayerCount);
        level->createView();
        grid = new Grid();
        grid->resize(128, 128, 32, 32);
        level->setGrid(grid.get());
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
    ~Room() {
        objects.clear();
        level = nullptr;
        grid = nullptr;
        app.reset();
        Application::setInstance(nullptr);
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
