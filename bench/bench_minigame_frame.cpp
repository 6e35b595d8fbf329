// Episode 6's story day 9 in the emergency department (shift 13, level
// "emergency2_9"), where every patient comes with a minigame, as the game
// runs it headless on the software device in a window of 1024 x 768: the
// saved profile of a player at episode 6's start moved on to that day, and
// the input that wins it (the end-to-end test's play, tests/e2e/
// emergency2_day9_test.cpp, in frames of 100 ms). Measured on the way:
//
// - frames of the shift before the crash patient's heartbeat game opens;
// - frames with the heartbeat game open (a minigame over the room), and
//   the plain way of its picture (game_bench.h: the frame's draw calls
//   drawn again by a plain loop);
// - frames with the burn's gesture dialog open (the dot wound round the
//   circle over the stretcher);
// - the way back to the map: from the Return that continues the day's
//   result up to the first frame of the map, against the frame budget
//   (16.7 ms): its slowest frame is a counter. Each of its runs plays the
//   day again (not measured) in a new game.
//
// The frames go on as they are measured: fixed numbers of iterations keep
// every run at the same moments of the day.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/minigames/gestures.h"
#include "game/minigames/minigame.h"
#include "game/scenes/map_scene.h"
#include "game_bench.h"
#include "scenes/dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"

using namespace Kesh;

namespace {

constexpr int kStepMs = 100;

// The day's input: the title's PLAY, Return for the day's level start on
// the map and Return into the shift (its first frame comes at about 290),
// the clicks, drags and the winding the day's patients ask for, and the
// Return that continues the result.
const char* const kDayNine =
    "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\nframe 298 click 808 182\n"
    "frame 300 click 918 182\nframe 322 click 130 580\nframe 324 click 932 345\nframe 340 click 932 345\n"
    "frame 414 click 932 345\nframe 424 click 130 580\nframe 426 click 452 305\nframe 430 click 452 305\n"
    "frame 462 click 432 346\nframe 464 click 572 356\nframe 466 click 502 416\nframe 494 click 452 305\n"
    "frame 496 click 130 580\nframe 498 click 932 345\nframe 510 click 410 300\nframe 512 click 695 295\n"
    "frame 516 click 932 345\nframe 548 click 427 376\nframe 550 click 487 376\nframe 552 click 547 376\n"
    "frame 554 click 607 376\nframe 582 click 932 345\nframe 590 click 695 295\nframe 634 click 130 580\n"
    "frame 636 click 452 305\nframe 640 click 452 305\nframe 682 click 880 350\nframe 684 click 695 295\n"
    "frame 700 click 452 305\nframe 710 mousemove 410 123\nframe 710 lbuttondown 410 123\nframe 711 mousemove 299 169\n"
    "frame 712 mousemove 253 280\nframe 713 mousemove 299 391\nframe 714 mousemove 410 437\nframe 715 mousemove 521 391\n"
    "frame 716 mousemove 567 280\nframe 717 mousemove 521 169\nframe 718 mousemove 410 123\nframe 719 mousemove 383 125\n"
    "frame 720 lbuttonup 383 123\nframe 726 click 695 295\nframe 738 click 840 560\nframe 776 click 130 580\n"
    "frame 778 click 695 295\nframe 792 click 695 295\nframe 826 click 467 378\nframe 828 click 557 378\n"
    "frame 830 click 467 421\nframe 832 click 557 421\nframe 852 click 130 580\nframe 854 click 452 305\n"
    "frame 870 click 452 305\nframe 900 click 447 361\nframe 902 click 572 406\nframe 904 click 537 341\n"
    "frame 922 click 695 295\nframe 940 click 918 182\nframe 946 click 452 305\nframe 990 click 840 560\n"
    "frame 1050 click 840 560\nframe 1150 click 840 560\nframe 370 mousemove 602 441\nframe 370 lbuttondown 602 441\n"
    "frame 371 mousemove 532 398\nframe 372 mousemove 462 356\nframe 373 lbuttonup 462 356\nframe 375 mousemove 602 441\n"
    "frame 375 lbuttondown 602 441\nframe 376 mousemove 559 424\nframe 377 mousemove 517 408\nframe 378 lbuttonup 517 408\n"
    "frame 380 mousemove 602 441\nframe 380 lbuttondown 602 441\nframe 381 mousemove 587 396\nframe 382 mousemove 572 351\n"
    "frame 383 lbuttonup 572 351\nframe 664 mousemove 592 446\nframe 664 lbuttondown 592 446\nframe 665 mousemove 552 434\n"
    "frame 666 mousemove 512 423\nframe 667 lbuttonup 512 423\nframe 1520 key return\n";

// The frames the measurements start at and how many they take.
constexpr int kShiftFrames = 500, kShiftCount = 30;
constexpr int kHeartbeatFrames = 540, kHeartbeatCount = 24;
constexpr int kGestureFrames = 706, kGestureCount = 12;
constexpr int kResultContinued = 1520;

// The game playing the day, at its frame count.
struct DayNine {
    std::unique_ptr<Bench::RunningGame> running;
    Bench::BenchGame* game = nullptr;
    int frame = 0;
    std::string error;

    DayNine() {
        std::string profile = Bench::readText(KESH_SOURCE_DIR "/tests/e2e/saved_profiles/episode6-day1.lua");
        for (const std::string field : {"[\"_shiftId\"] = ", "[\"_unlockedShift\"] = "}) {
            const size_t at = profile.find(field + "1,");
            if (at == std::string::npos) {
                error = "the saved profile has no " + field;
                return;
            }
            profile.replace(at, field.size() + 2, field + "13,");
        }
        running = std::make_unique<Bench::RunningGame>("minigame", Bench::roomName(), kDayNine, profile, kStepMs);
        error = running->error;
        if (error.empty()) game = running->game.get();
    }
    // Runs the frames before that one.
    void runTo(int to) {
        for (; game && frame < to; ++frame) game->frame();
    }
    // The open dialog of the current scene of that class, else null.
    template <typename Kind>
    Kind* openDialog() const {
        Scene* scene = game && game->getSceneManager() ? game->getSceneManager()->getCurrentScene() : nullptr;
        if (!scene) return nullptr;
        for (const auto& dialog : scene->getDialogs())
            if (auto* wanted = dynamic_cast<Kind*>(dialog.get()); wanted && dialog->getDialogState() == DialogState::Open)
                return wanted;
        return nullptr;
    }
};

std::unique_ptr<DayNine>& theDay() {
    static std::unique_ptr<DayNine> day = std::make_unique<DayNine>();
    return day;
}

// A moment of the day (what game_bench.h's measuring loops take).
struct DayMoment {
    Bench::BenchGame* game = nullptr;
    Bench::PlainPicture picture;
    std::string error;
};

// The heartbeat game open: its picture recorded in its first frame.
DayMoment& heartbeat() {
    static DayMoment moment = [] {
        DayMoment m;
        DayNine& day = *theDay();
        m.error = day.error;
        if (!m.error.empty()) return m;
        day.runTo(kHeartbeatFrames - 1);
        if (!day.openDialog<Minigame>()) {
            m.error = "the heartbeat game is not open";
            return m;
        }
        m.game = day.game;
        m.picture.record(*m.game, "bench-minigame_frame", "episode 6's day 9 with the heartbeat game open");
        ++day.frame;
        return m;
    }();
    return moment;
}

// A measured frame, out of line so that callgrind can count the measured
// frames apart from those that lead to them
// (`--toggle-collect='*measuredDayFrame*'`, one benchmark a run: the
// compiler folds functions of the same body into one, so each row cannot
// have its own).
__attribute__((noinline)) void measuredDayFrame(Bench::BenchGame& game) { game.frame(); }

// The frames of the day from first on, each measured, counted.
void measureDayFrames(benchmark::State& state, int first) {
    DayNine& day = *theDay();
    if (!day.error.empty()) {
        state.SkipWithError(day.error.c_str());
        return;
    }
    day.runTo(first);
    for (auto _ : state) {
        measuredDayFrame(*day.game);
        ++day.frame;
    }
}

void BM_ShiftFrame(benchmark::State& state) { measureDayFrames(state, kShiftFrames); }

void BM_HeartbeatFrame(benchmark::State& state) {
    DayMoment& moment = heartbeat();
    if (!moment.error.empty()) {
        state.SkipWithError(moment.error.c_str());
        return;
    }
    measureDayFrames(state, kHeartbeatFrames);
    state.counters["drawCalls"] = double(moment.picture.drawCalls);
    state.counters["quads"] = double(moment.picture.quads.size());
}
void BM_PlainHeartbeatPicture(benchmark::State& state) { Bench::measurePlainPicture(state, heartbeat()); }

void BM_GestureFrame(benchmark::State& state) {
    DayNine& day = *theDay();
    day.runTo(kGestureFrames);
    if (!day.openDialog<Gestures>()) {
        state.SkipWithError("the gesture dialog is not open");
        return;
    }
    measureDayFrames(state, kGestureFrames);
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool onTheMap(Bench::BenchGame& game) {
    SceneManager* scenes = game.getSceneManager().get();
    Scene* scene = scenes ? scenes->getCurrentScene() : nullptr;
    return dynamic_cast<MapScene*>(scene) && scene->isVisible();
}

// From the result's Return to the map's first frame; each run in a game of
// its own that has played the day up to there. The counters: the frames
// it takes and the slowest of them, in ms of CPU time.
void BM_WayBackToTheMap(benchmark::State& state) {
    double slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DayNine>& day = theDay();
        if (!day || day->frame > kResultContinued) {
            day.reset();
            day = std::make_unique<DayNine>();
        }
        if (!day->error.empty()) {
            state.SkipWithError(day->error.c_str());
            return;
        }
        day->runTo(kResultContinued);
        state.ResumeTiming();
        frames = 0;
        while (!onTheMap(*day->game) && frames < 400) {
            const double before = threadCpuMs();
            measuredDayFrame(*day->game);
            slowest = std::max(slowest, threadCpuMs() - before);
            ++frames;
            ++day->frame;
        }
        if (frames >= 400) {
            state.SkipWithError("the map did not come back");
            return;
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["slowestFrameMs"] = slowest;
}

}  // namespace

BENCHMARK(BM_ShiftFrame)->Iterations(kShiftCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeartbeatFrame)->Iterations(kHeartbeatCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHeartbeatPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GestureFrame)->Iterations(kGestureCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WayBackToTheMap)->Iterations(3)->Unit(benchmark::kMillisecond);
