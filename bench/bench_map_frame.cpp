// One frame of the episode map with the level start open, as the game runs
// it headless on the software device in a window of 1024 x 768: the game
// itself, entered as a new player enters it (the intro's click, then Return,
// which opens the level start of the first day), a second after the level
// start opened, when its opening has ended. A frame is the task manager's
// whole frame: the update, the render and the present. Against the frame
// budget (16.7 ms) and against the plain way of the same picture, as for a
// shift's frame (game_bench.h): the frame's draw calls drawn again by a
// plain loop into a buffer of the same size.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game_bench.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "scenes/dialog.h"

using namespace Kesh;

namespace {

// The map with its level start open, reached once for the process.
struct OpenLevelStart {
    std::unique_ptr<Bench::RunningGame> running;
    Bench::BenchGame* game = nullptr;
    Bench::PlainPicture picture;
    std::string error;

    OpenLevelStart() {
        running = std::make_unique<Bench::RunningGame>("map", Bench::roomName(), Bench::kToTheLevelStart);
        if (!running->error.empty()) {
            error = running->error;
            return;
        }
        game = running->game.get();
        bool open = false;
        for (int i = 0; i < 2000 && !open; ++i) {
            game->frame();
            Scene* scene = game->getSceneManager() ? game->getSceneManager()->getCurrentScene() : nullptr;
            Dialog* levelStart = scene ? scene->findDialog("levelStart") : nullptr;
            open = levelStart && levelStart->getDialogState() == DialogState::Open;
        }
        if (!open) {
            error = "the level start did not open";
            return;
        }
        for (int i = 0; i < 40; ++i) game->frame();
        picture.record(*game, "bench-map_frame", "the map with the level start open");
    }
};

OpenLevelStart& openLevelStart() {
    static OpenLevelStart map;
    return map;
}

// A measured frame, out of line so that callgrind can count it apart from
// the frames that lead to it (`--toggle-collect='*measuredMapFrame*'`).
__attribute__((noinline)) void measuredMapFrame(Bench::BenchGame& game) { game.frame(); }

void BM_MapFrame(benchmark::State& state) { Bench::measureGameFrames(state, openLevelStart(), measuredMapFrame); }
void BM_PlainMapPicture(benchmark::State& state) { Bench::measurePlainPicture(state, openLevelStart()); }
// The fair plain loop, keeping the samples the device keeps.
void BM_KeptPlainMapPicture(benchmark::State& state) { Bench::measurePlainPicture(state, openLevelStart(), true); }

}  // namespace

// The map stands still while the level start is open: the frames stay
// alike, and a fixed number keeps every run at the same moments.
BENCHMARK(BM_MapFrame)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMapPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptPlainMapPicture)->Unit(benchmark::kMillisecond);
