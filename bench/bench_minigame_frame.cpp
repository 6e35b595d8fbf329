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
// - the frames between screens, each frame measured by a call of its own
//   (so that callgrind can count each apart): the splash's
//   last image up to the map's tenth frame, the Return that leaves the
//   map up to the shift's tenth frame, the opening of every minigame and gesture
//   dialog the day opens (the frame before it up to its third), and the
//   way back to the map once more up to the map's tenth frame. Counters:
//   the frames measured and the slowest of them in ms of CPU time.
//
// The frames go on as they are measured: fixed numbers of iterations keep
// every run at the same moments of the day.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "e2e/saved_profiles.h"
#include "game/minigames/gestures.h"
#include "game/minigames/minigame.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/splash_scene.h"
#include "game/world/level/game_level.h"
#include "game_bench.h"
#include "scenes/dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/precompiled_chunks.h"

// The scripts of data/ as compiled at build time (kesh_game_script_chunks).
Kesh::PrecompiledChunks gameScriptChunks();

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
        // The end-to-end tests' profile at episode 6's start, moved on to
        // its shift 13.
        const std::string profile = KeshProfiles::episodeProfileAt(6, 13);
        if (profile.empty()) {
            error = "no saved profile at episode 6's start";
            return;
        }
        // The scripts whose text is still that of the build run from their
        // chunks, as in the game.
        setPrecompiledChunks(gameScriptChunks());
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
// Each begins with a call of its own, where callgrind can write its counts
// so far (`--dump-before='*dayFrameBegins*'`), so that each frame is
// counted apart (the frame's own function may leave by a jump, which
// `--dump-after` misses).
volatile int measuredDayFrames = 0;
__attribute__((noinline)) void dayFrameBegins() { measuredDayFrames = measuredDayFrames + 1; }
__attribute__((noinline)) void measuredDayFrame(Bench::BenchGame& game) {
    dayFrameBegins();
    game.frame();
}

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

// The frames measured after the screen has come (the map's, the shift's).
constexpr int kSettledFrames = 10;
// The most frames a change may take before it counts as failed.
constexpr int kChangeLimit = 400;

// The frames of a change, each measured by a call of its own; the slowest
// in ms of CPU time.
struct ChangeFrames {
    int frames = 0;
    double slowestMs = 0;

    void measure(DayNine& day) {
        const double before = threadCpuMs();
        measuredDayFrame(*day.game);
        slowestMs = std::max(slowestMs, threadCpuMs() - before);
        ++frames;
        ++day.frame;
    }
    // Measures frames until the new screen has shown kSettledFrames of
    // them (settled says so after a frame); false when it does not come
    // within kChangeLimit.
    template <typename Settled>
    bool measureUntil(DayNine& day, Settled settled) {
        for (int shown = 0; shown < kSettledFrames && frames < kChangeLimit;) {
            measure(day);
            if (settled()) ++shown;
        }
        return frames < kChangeLimit;
    }
    void report(benchmark::State& state) const {
        state.counters["frames"] = double(frames);
        state.counters["slowestFrameMs"] = slowestMs;
    }
};

// The day at that frame: the one running, else a new game's (each change is
// measured once, in the day's order; a change before where the day stands
// plays it again from its start).
DayNine* dayAt(benchmark::State& state, int at) {
    std::unique_ptr<DayNine>& day = theDay();
    if (!day || day->frame > at) {
        day.reset();
        day = std::make_unique<DayNine>();
    }
    if (!day->error.empty()) {
        state.SkipWithError(day->error.c_str());
        return nullptr;
    }
    day->runTo(at);
    return day.get();
}

// From the result's Return to the map's first frame; each run in a game of
// its own that has played the day up to there. The counters: the frames
// it takes and the slowest of them, in ms of CPU time.
void BM_WayBackToTheMap(benchmark::State& state) {
    ChangeFrames change;
    for (auto _ : state) {
        state.PauseTiming();
        DayNine* day = dayAt(state, kResultContinued);
        if (!day) return;
        state.ResumeTiming();
        change.frames = 0;
        while (!onTheMap(*day->game) && change.frames < kChangeLimit) change.measure(*day);
        if (change.frames >= kChangeLimit) {
            state.SkipWithError("the map did not come back");
            return;
        }
    }
    change.report(state);
}

// --- the frames between screens ----------------------------------------------------

// The frame whose Return leaves the map for the shift.
constexpr int kShiftReturn = 260;
// The frames in which the day's minigames and gesture dialogs open (each
// checked: a dialog of that kind comes in one of the frames measured).
constexpr int kMinigameOpenings[] = {358, 650, 805, 880};
constexpr int kGestureOpenings[] = {702};

Scene* currentScene(Bench::BenchGame& game) {
    SceneManager* scenes = game.getSceneManager().get();
    return scenes ? scenes->getCurrentScene() : nullptr;
}

// From the splash's end (its last image gone) up to the map's tenth frame.
void BM_SplashToTheMap(benchmark::State& state) {
    ChangeFrames change;
    for (auto _ : state) {
        DayNine* day = dayAt(state, 0);
        if (!day) return;
        auto splashDone = [&] {
            auto* splash = dynamic_cast<SplashScene*>(currentScene(*day->game));
            return splash && splash->isSequenceDone();
        };
        while (!splashDone() && !onTheMap(*day->game) && day->frame < 2000) day->runTo(day->frame + 1);
        if (!splashDone()) {
            state.SkipWithError("the splash did not end before the map");
            return;
        }
        if (!change.measureUntil(*day, [&] { return onTheMap(*day->game); })) {
            state.SkipWithError("the map did not come");
            return;
        }
    }
    change.report(state);
}

// From the frame before the Return that leaves the map up to the shift's
// tenth frame (the transition over, the level in its shift).
void BM_IntoTheShift(benchmark::State& state) {
    ChangeFrames change;
    for (auto _ : state) {
        DayNine* day = dayAt(state, kShiftReturn - 1);
        if (!day) return;
        SceneManager* scenes = day->game->getSceneManager().get();
        const bool started = change.measureUntil(*day, [&] {
            GameLevel* level = GameLevel::getCurrentGameLevel();
            return level && level->getPhase() == GameLevel::kPhaseShift && scenes &&
                   scenes->getActiveScene() == scenes->getCurrentScene();
        });
        if (!started) {
            state.SkipWithError("the shift did not start");
            return;
        }
    }
    change.report(state);
}

// The dialogs of that kind in the current scene.
template <typename Kind>
std::set<Dialog*> dialogsOf(Bench::BenchGame& game) {
    std::set<Dialog*> found;
    if (Scene* scene = currentScene(game))
        for (const auto& dialog : scene->getDialogs())
            if (dynamic_cast<Kind*>(dialog.get())) found.insert(dialog.get());
    return found;
}

// The frame before each opening up to its third frame.
template <typename Kind, size_t N>
void measureOpenings(benchmark::State& state, const int (&openings)[N], const char* kind) {
    ChangeFrames change;
    for (auto _ : state) {
        for (const int opening : openings) {
            DayNine* day = dayAt(state, opening - 1);
            if (!day) return;
            const std::set<Dialog*> before = dialogsOf<Kind>(*day->game);
            bool opened = false;
            for (int i = 0; i < 4; ++i) {
                change.measure(*day);
                for (Dialog* dialog : dialogsOf<Kind>(*day->game)) opened = opened || !before.count(dialog);
            }
            if (!opened) {
                const std::string error = std::string("no ") + kind + " opened at frame " + std::to_string(opening);
                state.SkipWithError(error.c_str());
                return;
            }
        }
    }
    change.report(state);
    state.counters["openings"] = double(N);
}

void BM_MinigameOpenings(benchmark::State& state) { measureOpenings<Minigame>(state, kMinigameOpenings, "minigame"); }
void BM_GestureOpenings(benchmark::State& state) { measureOpenings<Gestures>(state, kGestureOpenings, "gesture dialog"); }

// From the result's Return up to the map's tenth frame.
void BM_WayBackToTheMapFrames(benchmark::State& state) {
    ChangeFrames change;
    for (auto _ : state) {
        DayNine* day = dayAt(state, kResultContinued);
        if (!day) return;
        if (!change.measureUntil(*day, [&] { return onTheMap(*day->game); })) {
            state.SkipWithError("the map did not come back");
            return;
        }
    }
    change.report(state);
}

}  // namespace

BENCHMARK(BM_ShiftFrame)->Iterations(kShiftCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeartbeatFrame)->Iterations(kHeartbeatCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHeartbeatPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GestureFrame)->Iterations(kGestureCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WayBackToTheMap)->Iterations(3)->Unit(benchmark::kMillisecond);
// The changes between screens, after the rows above (whose moments come in
// the day's order): each plays the day again from its start where it has
// gone past.
BENCHMARK(BM_SplashToTheMap)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntoTheShift)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinigameOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GestureOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WayBackToTheMapFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
