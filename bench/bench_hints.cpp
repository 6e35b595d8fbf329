// Hints::update over a counted frame (the hints work every second frame, so
// one iteration is two frames) on a shift level of 300 objects: ten patients
// waiting in their stations for "#a#b" or "#c", ten stations, two
// dispensers, two trays (the heroine's and a helper's, each with a product
// on it), forty queued work tasks at objects whose Lua
// "getIngredientNameForHints" names an ingredient, and twenty objects whose
// Lua "needsHintArrow" answers. The pass walks the game layer, copies the
// tasks, asks each work object and each object with a script arrow, keeps
// the arrows, guides the first patient to its next product (the level's
// "getObjectThatCanMakeIngredient") and looks at the trays; the selection
// then shows the most important arrow.
//
// The plain side is a plain Lua program's walk on Lua's C API: the same
// nodes and tasks, each object a plain Lua table of the same fields whose
// classes are plain tables of the same fields, chained as the object's are
// by Lua's own "__index" (no accessors, nothing called to find a field).
// It makes the same field reads with lua_getfield (each work object's
// "getIngredientNameForHints"; each object's "needsHintArrow", then its
// "notifyObjectId", "shelfForHints" and "preventDiseaseHints") and the same
// Lua calls (the work objects', the script arrows' and the maker's),
// keeping the names in a vector, without the arrows, patients or trays.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "application/engine_application.h"
#include "application/player_manager.h"
#include "bench_level.h"
#include "game/progress/hints.h"
#include "game/progress/player.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/ingredient_button.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/station.h"
#include "game/world/stations/tray.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_class.h"
#include "script/lua_var.h"
#include "script/object_factory.h"

using namespace Kesh;

namespace {

constexpr int kObjects = 300, kPatients = 10, kStations = 10, kTasks = 40, kScriptArrows = 20;

// The engine application with a profile and a class registry of its own.
class HintsApplication : public EngineApplication {
public:
    HintsApplication() : EngineApplication("script/Application.lua") {}
    void prepare(const std::shared_ptr<Player>& player) {
        objectFactory = std::make_shared<ObjectFactory>(getLuaState().get());
        playerManager = std::make_shared<PlayerManager>(getLuaState().get());
        playerManager->players.pushBack(player);
        playerManager->setCurrentPlayer(player);
    }
};

struct HintsFrame {
    std::unique_ptr<HintsApplication> app = std::make_unique<HintsApplication>();
    SmartPtr<GameLevel> level;
    SmartPtr<TaskSystem> tasks;
    SmartPtr<Hints> hints;
    std::vector<SmartPtr<Object>> keep;
    // Each object's plain table (a registry reference), for the plain walk.
    std::unordered_map<const Object*, int> plainTables;
    // What the last plain walk found: names reported, arrows asked for.
    size_t lastNames = 0, lastArrows = 0;

    HintsFrame() {
        Application::setInstance(app.get());
        LuaState* lua = app->getLuaState().get();
        lua->runFile(KESH_SOURCE_DIR "/data/engine/core.lua", true, -1.0f);
        for (auto reg : {&SpriteExt::registerLuaClass, &Object::registerLuaClass, &Character::registerLuaClass,
                         &Patient::registerLuaClass, &Station::registerLuaClass, &IngredientButton::registerLuaClass,
                         &BaseLevel::registerLuaClass, &GameLevel::registerLuaClass, &Tray::registerLuaClass,
                         &TaskSystem::registerLuaClass, &Task::registerLuaClass, &WorkTask::registerLuaClass,
                         &Hints::registerLuaClass, &Player::registerLuaClass, &Disease::registerLuaClass,
                         &TreatmentStep::registerLuaClass})
            reg(lua);
        app->prepare(std::make_shared<Player>(utf8string("Ada")));
        app->getObjectFactory()->registerShared<TreatmentStep>("TreatmentStep");

        level = new GameLevel();
        level->createLayers(BaseLevel::kLayerCount);
        tasks = new TaskSystem();
        level->setTaskSystem(tasks.get());
        for (const char* product : {"#a", "#b", "#c", "#a#b"}) level->addPossibleProduct(product);
        GameNode* layer = level->getGameLayer();
        const auto add = [&](Object* object, const std::string& name) {
            object->setName(utf8string(name));
            layer->addChild(object);
            keep.emplace_back(object);
            return object;
        };
        SmartPtr<Character> hero(new Character());
        add(hero.get(), "hero");
        level->setHero(hero.get());
        SmartPtr<Character> helper(new Character());
        add(helper.get(), "helper");
        lua->runString("makers = {}");
        for (const char* ingredient : {"#a", "#b"}) {
            auto* dispenser = static_cast<IngredientButton*>(add(new IngredientButton(), ingredient));
            dispenser->luaMember("ingredientName") = utf8string(ingredient);
            lua->runString("return makers")[ingredient] = dispenser->getLuaTable();
        }
        level->luaMember("getObjectThatCanMakeIngredient") =
            lua->runString("return function(self, parts, product) return makers[parts] end");
        for (int i = 0; i < kStations; ++i) add(new Station(), "station" + std::to_string(i));
        for (int i = 0; i < kPatients; ++i) {
            auto* patient = static_cast<Patient*>(add(new Patient(), "patient" + std::to_string(i)));
            auto disease = std::make_shared<Disease>();
            disease->setup(lua->runString(i % 2 ? "return { { '#c' } }" : "return { { '#a#b' } }"));
            patient->setDisease(disease);
            patient->setState(CharacterState::kWaitingInStation);
        }
        const LuaVar reportName = lua->runString("return function(self) return self.ingredient end");
        const LuaVar wantsArrow = lua->runString("return function(self) return self.wanted end");
        int made = int(keep.size());
        for (int i = 0; made < kObjects; ++i, ++made) {
            Object* object = add(new Object(), "thing" + std::to_string(i));
            if (i < kTasks) {
                object->luaMember("ingredient") = utf8string(i % 2 ? "#a" : "#c");
                object->luaMember("getIngredientNameForHints") = reportName;
                auto work = std::make_shared<WorkTask>(object, Target());
                work->setActor(i % 2 ? hero.get() : helper.get());
                tasks->addTask(work);
            } else if (i < kTasks + kScriptArrows) {
                object->luaMember("wanted") = LuaVar::fromBool(lua, i % 4 == 0);
                object->luaMember("needsHintArrow") = wantsArrow;
            }
        }
        for (Object* carrier : {static_cast<Object*>(hero.get()), static_cast<Object*>(helper.get())}) {
            Tray* tray = level->addTray(carrier, false, 3);
            tray->findQueue(carrier);
            SmartPtr<Sprite> product(new Sprite(0, 0, nullptr));
            product->setName("#c");
            tray->addProductNode(product.get());
        }
        // Arrows show as soon as they are asked for, as in a level whose
        // scripts set no default wait.
        hints = new Hints();
        hints->setDefaultWaitDuration(0);
        level->addChild(hints.get());
        level->luaMember("onShiftStarted") = lua->runString("return function(self) end");
        level->beginShift();
        makePlainTables(lua->getInterpreter());
    }
    ~HintsFrame() {
        hints = nullptr;
        keep.clear();
        tasks = nullptr;
        level = nullptr;
        app.reset();
        Application::setInstance(nullptr);
    }

    // The objects as a plain Lua program keeps them: each a table of its
    // own fields whose metatable is its class, and each class a table of
    // its fields whose "__index" is itself and whose metatable is its base,
    // the same chain as the object's (Lua's own inheritance, which finds a
    // class's field or nil without calling anything: no accessors).
    void makePlainTables(lua_State* L) {
        const int top = lua_gettop(L);
        lua_newtable(L);  // the plain classes, by the class they copy
        const int made = top + 1;
        // Pushes a copy of the table at index t's raw fields.
        const auto copy = [L](int t) {
            lua_newtable(L);
            for (lua_pushnil(L); lua_next(L, t);) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -4);
            }
        };
        // Pushes the plain class of the class at index c (nil for nil).
        std::function<void(int)> plainClass = [&](int c) {
            if (!lua_istable(L, c)) return lua_pushnil(L);
            lua_pushvalue(L, c);
            lua_rawget(L, made);
            if (!lua_isnil(L, -1)) return;
            lua_pop(L, 1);
            copy(c);
            const int plain = lua_gettop(L);
            lua_pushvalue(L, plain);
            lua_setfield(L, plain, "__index");
            lua_getfield(L, c, "__base");
            plainClass(lua_gettop(L));
            if (lua_istable(L, -1)) lua_setmetatable(L, plain);
            lua_settop(L, plain);
            lua_pushvalue(L, c);
            lua_pushvalue(L, plain);
            lua_rawset(L, made);
        };
        for (const SmartPtr<Object>& object : keep) {
            object->getLuaTable().pushOn(L);
            const int t = lua_gettop(L);
            copy(t);
            if (lua_getmetatable(L, t)) {
                plainClass(lua_gettop(L));
                lua_setmetatable(L, t + 1);
                lua_pop(L, 1);
            }
            plainTables[object.get()] = luaL_ref(L, LUA_REGISTRYINDEX);
            lua_settop(L, top + 1);
        }
        lua_settop(L, top);
    }

    // The same nodes, tasks, field reads and Lua calls as the pass, on
    // Lua's C API over the objects' plain tables: each field read with
    // lua_getfield, each call with lua_call; the names kept in a vector.
    // Out of line, so that callgrind can count it (`'*plainWalk*'`).
    __attribute__((noinline)) size_t plainWalk() {
        std::vector<Object*> objects;
        GameNode::findNodeIf(level->getGameLayer(), [&objects](GameNode* node) {
            if (Object* object = Object::fromNode(node)) objects.push_back(object);
            return 0;
        });
        lua_State* L = level->getLuaTable().interpreter();
        const int top = lua_gettop(L);
        std::vector<std::string> names;
        std::vector<std::shared_ptr<Task>> all(tasks->runningTasks().begin(), tasks->runningTasks().end());
        all.insert(all.end(), tasks->pendingTasks().begin(), tasks->pendingTasks().end());
        for (const std::shared_ptr<Task>& task : all) {
            auto* work = dynamic_cast<WorkTask*>(task.get());
            Object* at = work ? work->getWorkObject() : nullptr;
            if (!at) continue;
            lua_rawgeti(L, LUA_REGISTRYINDEX, plainTables.at(at));
            lua_getfield(L, -1, "getIngredientNameForHints");
            if (lua_toboolean(L, -1)) {
                lua_pushvalue(L, -2);
                lua_call(L, 1, 1);
                size_t length = 0;
                if (const char* name = lua_tolstring(L, -1, &length)) names.emplace_back(name, length);
            }
            lua_settop(L, top);
        }
        size_t arrows = 0, flags = 0;
        for (Object* object : objects) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, plainTables.at(object));
            const int t = lua_gettop(L);
            lua_getfield(L, t, "needsHintArrow");
            if (lua_toboolean(L, -1)) {
                lua_pushvalue(L, t);
                lua_call(L, 1, 1);
                arrows += lua_toboolean(L, -1);
            }
            lua_settop(L, t);
            // The fields the pass reads on every object after its arrow.
            lua_getfield(L, t, "notifyObjectId");
            lua_getfield(L, t, "shelfForHints");
            lua_getfield(L, t, "preventDiseaseHints");
            flags += size_t(lua_isstring(L, t + 1)) + size_t(lua_toboolean(L, t + 2)) + size_t(lua_toboolean(L, t + 3));
            lua_settop(L, top);
        }
        level->getLuaTable().pushOn(L);
        lua_getfield(L, -1, "getObjectThatCanMakeIngredient");
        lua_pushvalue(L, -2);
        lua_pushliteral(L, "#a");
        lua_pushliteral(L, "#a#b");
        lua_call(L, 3, 1);
        const bool maker = lua_toboolean(L, -1);
        lua_settop(L, top);
        lastNames = names.size();
        lastArrows = arrows;
        return objects.size() + names.size() + arrows + flags + maker;
    }
};

HintsFrame& hintsFrame() {
    static HintsFrame frame;
    return frame;
}

void BM_HintsUpdate(benchmark::State& state) {
    HintsFrame& frame = hintsFrame();
    for (auto _ : state) {
        frame.hints->update(16);
        frame.hints->update(16);
    }
    if (!frame.hints->getCurrentArrow()) state.SkipWithError("no arrow shown");
}
BENCHMARK(BM_HintsUpdate)->Iterations(200);

void BM_PlainWalk(benchmark::State& state) {
    HintsFrame& frame = hintsFrame();
    for (auto _ : state) benchmark::DoNotOptimize(frame.plainWalk());
    // Every work object named its ingredient; every fourth script arrow asked.
    if (frame.lastNames != size_t(kTasks) || frame.lastArrows != size_t(kScriptArrows + 3) / 4)
        state.SkipWithError("the plain walk did not read what the pass reads");
}
BENCHMARK(BM_PlainWalk)->Iterations(200);

}  // namespace
