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
// The plain side walks the same nodes and tasks and makes the same Lua
// calls (the work objects', the script arrows' and the maker's), reading
// each field once and keeping what each class lacks as the pass does,
// keeping the names in a vector, without the arrows, patients or trays.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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
    Kesh::ClassChainAbsences nameAbsences, arrowAbsences;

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
    }
    ~HintsFrame() {
        hints = nullptr;
        keep.clear();
        tasks = nullptr;
        level = nullptr;
        app.reset();
        Application::setInstance(nullptr);
    }

    // The same nodes, tasks and Lua calls as the pass, plainly.
    size_t plainWalk() {
        std::vector<Object*> objects;
        GameNode::findNodeIf(level->getGameLayer(), [&objects](GameNode* node) {
            if (auto* object = dynamic_cast<Object*>(node)) objects.push_back(object);
            return 0;
        });
        std::vector<utf8string> names;
        // Each field read once, what a class lacks kept as the pass keeps it.
        static const char* const kNameKeys[] = {"getIngredientNameForHints"};
        static const char* const kArrowKeys[] = {"needsHintArrow"};
        LuaVar field[1];
        for (const std::shared_ptr<Task>& task : tasks->pendingTasks()) {
            auto* work = dynamic_cast<WorkTask*>(task.get());
            Object* at = work ? work->getWorkObject() : nullptr;
            if (!at) continue;
            at->getLuaTable().getFields(kNameKeys, 1, field, &nameAbsences);
            if (field[0].isTrue()) names.push_back(field[0].call(at->getLuaTable()).toString());
        }
        size_t arrows = 0;
        for (Object* object : objects) {
            object->getLuaTable().getFields(kArrowKeys, 1, field, &arrowAbsences);
            if (field[0].isTrue()) arrows += field[0].call(object->getLuaTable()).isTrue();
        }
        const LuaVar maker = level->luaMember("getObjectThatCanMakeIngredient")
                                 .callMethodIfCallableWith({LuaVar(level->getLuaState(), utf8string("#a")),
                                                            LuaVar(level->getLuaState(), utf8string("#a#b"))});
        return objects.size() + names.size() + arrows + maker.isTrue();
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
}
BENCHMARK(BM_PlainWalk)->Iterations(200);

}  // namespace
