// A frame of the clinic's first shift crowded with N patients standing
// over the room's floor, as the game runs it headless on the software
// device in a window of 1024 x 768 (the same game and way in as the
// shift's busiest frame): the cost a patient adds to the task manager's
// whole frame (update, render, present), from none to 5,000. Each patient
// stands where it is placed, each at a place of its own (its own ticks
// suspended, so that it neither walks nor queues), with its shadow and
// hearts' bar, drawn as a still sprite from one frame to the next: what
// the software device's kept samples serve, up to their bound.
//
// BM_LiveCrowdFrame: the same crowd left live (its ticks run: each
// patient asks the task system for its next task, glows when the heroine
// is bound for her), from 10 to 5,000: the cost must grow with the crowd,
// not with its square. Each live patient waits where it stands, as one at
// the checkout desk waits (a state its life does not leave by itself),
// drawn as the still crowd is: the room's queue holds a few, and the rest,
// left to themselves, would find the room full and walk out, the crowd
// smaller at every frame. (A patient waiting in the queue shows its
// hearts and its request too, a dozen quads: a frame of more than 10,000
// quads fills the renderer's vertex buffer, and what it draws after is
// lost.) The crowd is checked whole before and after the measured frames.
//
// One process for each count, counted with callgrind
// (`--toggle-collect='*measuredCrowdFrame*'`,
// `--benchmark_filter='BM_CrowdFrame/2000$'`): the frame's instructions
// less those of the frame without the crowd, over N.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/world/level/game_level.h"
#include "game_bench.h"
#include "platform/software_device.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// Patients placed over the floor by a low-discrepancy sequence (each
// place its own, the whole floor covered evenly at every count), standing
// still, or live and waiting. Made up to the count, so that a process can measure its counts
// one after another from the lowest.
const char* const kCrowd = R"(
    crowd = crowd or 0
    function crowdTo(count, live)
        while crowd < count do
            crowd = crowd + 1
            local x = 150 + math.floor(((crowd * 0.6180339887) % 1) * 1750)
            local y = 720 + math.floor(((crowd * 0.7548776662) % 1) * 760)
            local p = level.gameLayer:addChild({ class = "Patient", name = "crowd" .. crowd, x = x, y = y,
                section = "clinic", base = "patient_cold", clickable = true, todo = { "checkup" },
                dropHealth = false })
            p.suspended = not live
            if live then p.state = "waiting at checkout" end
        end
    end
)";

// Frames of 25 ms after the crowd is made, before the measured ones.
constexpr int kSettling = 20;

struct CrowdedShift {
    std::unique_ptr<Bench::RunningGame> running;
    Bench::BenchGame* game = nullptr;
    std::string error;

    bool live = false;

    explicit CrowdedShift(bool liveCrowd) : live(liveCrowd) {
        running = Bench::startTheShift("crowd", "clinic", error);
        if (!running) return;
        game = running->game.get();
        game->getLuaState()->runString(utf8string(kCrowd));
    }
    // The crowd made up to count, a hundred patients a script call (each
    // call well inside the scripts' time limit), settled; false with the
    // error said when the crowd is not complete, before or after settling.
    bool crowdTo(int count) {
        for (int step = 100; ; step += 100) {
            const std::string call =
                "crowdTo(" + std::to_string(std::min(step, count)) + (live ? ", true)" : ")");
            game->getLuaState()->runString(utf8string(call.c_str()));
            if (step >= count) break;
        }
        if (!complete(count)) return false;
        for (int i = 0; i < kSettling; ++i) game->frame();
        if (!complete(count)) return false;
        // What the frame draws, said on stderr (and its picture written
        // where KESH_BENCH_SHOTS says).
        Bench::PlainPicture picture;
        picture.record(*game, "bench-crowd_frame", std::to_string(count) + " patients");
        return true;
    }
    // Whether the game layer holds the whole crowd (error says otherwise).
    bool complete(int count) {
        int found = 0;
        GameLevel* level = GameLevel::getCurrentGameLevel();
        if (level && level->getGameLayer())
            GameNode::findNodeIf(level->getGameLayer(), [&found](GameNode* node) {
                found += std::strncmp(node->getName().c_str(), "crowd", 5) == 0;
                return 0;
            });
        if (found == count) return true;
        error = "the crowd has " + std::to_string(found) + " patients of " + std::to_string(count);
        std::fprintf(stderr, "bench-crowd_frame: %s\n", error.c_str());
        return false;
    }
};

// One game at a time (the running game is the current one): the still
// crowd's game ends before the live crowd's starts. The last one ends at
// exit before the engine's own statics that its start made (the sound
// kit among them): a holder made before them would be destroyed after
// them, and the game's sounds, freed into the gone kit, hung the exit.
std::unique_ptr<CrowdedShift> shift;

CrowdedShift& crowdedShift(bool live) {
    if (!shift || shift->live != live) {
        shift.reset();
        shift = std::make_unique<CrowdedShift>(live);
        static const bool endsAtExit = std::atexit([] { shift.reset(); }) == 0;
        (void)endsAtExit;
    }
    return *shift;
}

// A measured frame, out of line so that callgrind can count it apart from
// the frames that lead to it (`--toggle-collect='*measuredCrowdFrame*'`).
__attribute__((noinline)) void measuredCrowdFrame(Bench::BenchGame& game) { game.frame(); }

void measureCrowd(benchmark::State& state, bool live) {
    CrowdedShift& shift = crowdedShift(live);
    if (!shift.error.empty()) {
        state.SkipWithError(shift.error.c_str());
        return;
    }
    if (!shift.crowdTo(int(state.range(0)))) {
        state.SkipWithError(shift.error.c_str());
        return;
    }
    const uint64_t reusesBefore = Platform::SoftwareDevice::sampleReuses();
    for (auto _ : state) measuredCrowdFrame(*shift.game);
    if (!shift.complete(int(state.range(0)))) state.SkipWithError(shift.error.c_str());
    state.counters["reuses_per_frame"] =
        double(Platform::SoftwareDevice::sampleReuses() - reusesBefore) / double(state.iterations());
}

void BM_CrowdFrame(benchmark::State& state) { measureCrowd(state, false); }
void BM_LiveCrowdFrame(benchmark::State& state) { measureCrowd(state, true); }

}  // namespace

// A fixed number of frames a count (half a second of the shift's time).
BENCHMARK(BM_CrowdFrame)
    ->Arg(0)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3000)
    ->Arg(5000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LiveCrowdFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
