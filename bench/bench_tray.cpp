// Tray::tick of a shift level's tray with three carriers, each with ten
// queued work tasks at objects whose Lua "getIngredientNameForTrayIcon"
// names an ingredient: a frame slides and highlights the tray's products,
// looks for "prepareGetIngredientForTrayLoop" on every work object, and
// cuts each carrier's work into product groups (one Lua call a task, the
// catalogue asked whether the names go on), showing an icon for each
// pictured product. The plain side is a Lua loop that makes the same
// thirty calls and joins the names per carrier, without the tasks, the
// catalogue or the icons.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_level.h"
#include "game/world/characters/character.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"

using namespace Kesh;

namespace {

constexpr int kCarriers = 3, kTasksEach = 10;

struct TrayFrame {
    Bench::ScriptedApplication scripted;
    SmartPtr<GameLevel> level;
    SmartPtr<Tray> tray;
    SmartPtr<TaskSystem> tasks;
    LuaVar plainLoop;

    TrayFrame() {
        LuaState* lua = scripted.lua();
        SpriteExt::registerLuaClass(lua);
        Object::registerLuaClass(lua);
        Character::registerLuaClass(lua);
        BaseLevel::registerLuaClass(lua);
        GameLevel::registerLuaClass(lua);
        Tray::registerLuaClass(lua);
        TaskSystem::registerLuaClass(lua);
        Task::registerLuaClass(lua);
        WorkTask::registerLuaClass(lua);
        level = new GameLevel();
        level->createLayers(BaseLevel::kLayerCount);
        tasks = new TaskSystem();
        level->setTaskSystem(tasks.get());
        level->addPossibleProduct("#a#b");
        level->addPossibleProduct("#c");
        tray = new Tray();
        level->getGameLayer()->addChild(tray.get());
        lua->runString("ingredientObjects = {}");
        const char* ingredients[] = {"#a", "#b", "#c"};
        for (int c = 0; c < kCarriers; ++c) {
            SmartPtr<Character> carrier(new Character());
            level->getGameLayer()->addChild(carrier.get());
            tray->findQueue(carrier.get());
            for (int t = 0; t < kTasksEach; ++t) {
                SmartPtr<Object> source(new Object());
                level->getGameLayer()->addChild(source.get());
                source->luaMember("ingredient") = utf8string(ingredients[t % 3]);
                source->luaMember("carrier").assignNumber(c + 1);
                source->luaMember("getIngredientNameForTrayIcon") =
                    lua->runString("return function(self) return self.ingredient end");
                lua->runString("return ingredientObjects").append(source->getLuaTable());
                auto work = std::make_shared<WorkTask>(source.get(), Target());
                work->setActor(carrier.get());
                tasks->addTask(work);
            }
        }
        plainLoop = lua->runString(
            "return function()"
            "  local names = { '', '', '' }"
            "  for _, o in ipairs(ingredientObjects) do"
            "    local name = o:getIngredientNameForTrayIcon()"
            "    names[o.carrier] = names[o.carrier] .. name"
            "  end"
            "  return names[1]"
            "end");
    }
    ~TrayFrame() {
        tray = nullptr;
        tasks = nullptr;
        level = nullptr;
    }
};

TrayFrame& trayFrame() {
    static TrayFrame frame;
    return frame;
}

void BM_TrayTick(benchmark::State& state) {
    TrayFrame& frame = trayFrame();
    for (auto _ : state) frame.tray->tick(16);
}
BENCHMARK(BM_TrayTick);

void BM_PlainLuaLoop(benchmark::State& state) {
    TrayFrame& frame = trayFrame();
    for (auto _ : state) benchmark::DoNotOptimize(frame.plainLoop.call());
}
BENCHMARK(BM_PlainLuaLoop);

}  // namespace
