// Making many patients in one frame: N patients made the way the clinic's
// triggers make them (the level's game layer adding a "Patient" from its
// description, at the door), in the clinic of the project's data run
// headless, against the plain way of the same nodes: a loop that makes, for
// each patient, as many sprites as a patient adds to the level's tree (the
// patient, its hearts' bar and its hearts, its shadow), names the first
// one and appends them all to one layer. The set-up is linear when the
// time a patient stays the same from 1,000 patients to 10,000.
//
// Each iteration makes N patients into the level as it was before the
// first one, and fails when they are not all there, whole (a script call
// stopped short); taking them out again is not timed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/app/game_app.h"
#include "game/world/characters/patient.h"
#include "game/world/level/game_level.h"
#include "platform/platform.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

using namespace Kesh;
namespace fs = std::filesystem;

namespace {

// The game without its frame loop: the benchmark runs no frames.
class BenchGame : public GameApp {
public:
    void mainLoop() override {}
};

// The nodes below a node, the node included.
int countNodes(const GameNode* node) {
    int count = 1;
    for (const GameNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        count += countNodes(child);
    return count;
}

// The clinic's shift level, made from its room and first shift's scripts
// once for the process, with a function that makes patients at its door.
struct Clinic {
    fs::path dir = fs::temp_directory_path() / ("kesh-bench-patients-" + std::to_string(::getpid()));
    std::unique_ptr<BenchGame> game;
    SmartPtr<GameLevel> level;
    std::string error;

    Clinic() {
        fs::create_directories(dir);
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        Platform::CommandLine options;
        options.headless = true;
        options.fixedStepMs = 25;
        if (!Platform::initialize(options, &error)) return;
        fs::current_path(KESH_SOURCE_DIR "/data");
        game = std::make_unique<BenchGame>();
        Application::setInstance(game.get());
        game->init();
        LuaState* lua = game->getLuaState().get();
        lua->runFile("script/rooms/clinic.lua", true, -1.0f);
        lua->runFile("script/levels/clinic_1.lua", true, -1.0f);
        level = game->getObjectFactory()->createFromTable<GameLevel>(lua->getGlobals()["levelDesc"]);
        if (!level || !level->getGameLayer()) {
            error = "the clinic made no level";
            return;
        }
        lua->runString(
            "function makePatients(count)\n"
            "    for i = 1, count do\n"
            "        level.gameLayer:addChild({ class = 'Patient', name = 'patient' .. i, x = 40, y = 880,\n"
            "            section = 'clinic', base = 'patient_cold', kind = 'cold', clickable = true,\n"
            "            todo = { 'checkup' } })\n"
            "    end\n"
            "end\n");
    }
    ~Clinic() {
        level = nullptr;
        if (game) game->close();
        game.reset();
        Application::setInstance(nullptr);
        Platform::shutdown();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void makePatients(int count) {
        game->getLuaState()->runString(utf8string(("makePatients(" + std::to_string(count) + ")").c_str()));
    }
    // The nodes one made patient adds to the level's tree (12: the
    // patient, its hearts' bar and its hearts, its shadow).
    int nodesPerPatient() {
        const int before = countNodes(level.get());
        makePatients(1);
        const int made = countNodes(level.get()) - before;
        removePatients();
        return made;
    }
    // Every patient (with what it placed in the game layer) out of the
    // level.
    void removePatients() {
        for (GameNode* node = level->getGameLayer()->getFirstChild(); node; node = node->getNextSibling())
            if (dynamic_cast<Patient*>(node)) node->setObsolete(true);
        GameNode::purgeObsolete(level.get());
    }
};

// The clinic made once, or null after skipping the benchmark with its
// error.
Clinic* clinic(benchmark::State& state) {
    static Clinic instance;
    if (instance.error.empty()) return &instance;
    state.SkipWithError(instance.error.c_str());
    return nullptr;
}

void BM_PatientsMadeInOneFrame(benchmark::State& state) {
    Clinic* clinicHere = clinic(state);
    if (!clinicHere) return;
    Clinic& c = *clinicHere;
    const int count = int(state.range(0));
    const int perPatient = c.nodesPerPatient();
    if (perPatient <= 1) {
        state.SkipWithError("a patient made no nodes besides itself");
        return;
    }
    const int before = countNodes(c.level.get());
    for (auto _ : state) {
        c.makePatients(count);
        state.PauseTiming();
        // Every patient made whole: a call stopped short (the scripts'
        // time limit) would be timed as if it had made them all.
        const int made = countNodes(c.level.get()) - before;
        c.removePatients();
        if (made != count * perPatient) {
            const std::string error = "made " + std::to_string(made) + " nodes of " +
                                      std::to_string(count * perPatient) + " (" + std::to_string(perPatient) +
                                      " a patient)";
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["nodes_per_patient"] = perPatient;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PatientsMadeInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The plain way: as many sprites a patient as a made patient adds to the
// level's tree, appended to one layer.
void BM_PlainNodesMadeInOneFrame(benchmark::State& state) {
    Clinic* clinicHere = clinic(state);
    if (!clinicHere) return;
    Clinic& c = *clinicHere;
    const int count = int(state.range(0));
    const int perPatient = c.nodesPerPatient();
    for (auto _ : state) {
        SmartPtr<Sprite> layer(new Sprite());
        for (int i = 1; i <= count; ++i) {
            for (int k = 0; k < perPatient; ++k) {
                auto* node = new Sprite();
                if (k == 0) node->setName(utf8string(("patient" + std::to_string(i)).c_str()));
                layer->addChild(node);
            }
        }
        state.PauseTiming();
        layer = nullptr;
        state.ResumeTiming();
    }
    state.counters["nodes_per_patient"] = perPatient;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainNodesMadeInOneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A running shift's pickup check among N patients of the game layer, none
// of them drooling (so every frame of a shift but the few that start a
// run), in a room whose patients walk out by themselves ("noResident", so
// that the check does not stop at an idle resident). The patients stay for
// the rest of the process. Counted with callgrind on `pickupCheck`.
__attribute__((noinline)) void pickupCheck(GameLevel& level) { level.updatePatientPickup(); }

// The plain way: a loop over an array of the same patients asking each
// whether it waits for pickup.
__attribute__((noinline)) int plainPickupCheck(const std::vector<Patient*>& patients) {
    int waiting = 0;
    for (Patient* patient : patients) waiting += patient->isWaitingForPickup();
    return waiting;
}

// The clinic's shift running with count patients in its game layer, and
// the patients.
std::vector<Patient*> shiftWithPatients(Clinic& c, int count) {
    static bool started = false;
    if (!started) {
        c.level->luaMember("noResident") = true;
        c.level->beginShift();
        started = true;
    }
    std::vector<Patient*> patients;
    BaseLevel::collectLiveNodes(c.level->getGameLayer(), patients);
    if (int(patients.size()) < count) c.makePatients(count - int(patients.size()));
    patients.clear();
    BaseLevel::collectLiveNodes(c.level->getGameLayer(), patients);
    return patients;
}

void BM_PickupCheckAmongPatients(benchmark::State& state) {
    Clinic* clinicHere = clinic(state);
    if (!clinicHere) return;
    Clinic& c = *clinicHere;
    shiftWithPatients(c, int(state.range(0)));
    for (auto _ : state) pickupCheck(*c.level);
}
BENCHMARK(BM_PickupCheckAmongPatients)->Arg(1000);

void BM_PlainPickupCheck(benchmark::State& state) {
    Clinic* clinicHere = clinic(state);
    if (!clinicHere) return;
    const std::vector<Patient*> patients = shiftWithPatients(*clinicHere, int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(plainPickupCheck(patients));
}
BENCHMARK(BM_PlainPickupCheck)->Arg(1000);

}  // namespace
