// One frame of the clinic's shift with a treatment step's dialog open, as
// the game runs it headless on the software device in a window of
// 1024 x 768: the cream game ("Ointment", at the cream trolley) and the
// gesture dialog (the massage, over the couch). The game itself is entered
// as a new player enters episode 1's first shift (the intro's click, Return
// for the level start, Return into the shift); there a patient of the
// step's kind is placed at its station and the station clicked, as a
// player clicks it, which sends the heroine over; once she is there the
// step opens its dialog. The cream game is played without its tutorial
// (which stands in front of the game only on its first play), a patch
// creamed; the gesture dialog waits for its first drag. A frame is the task
// manager's whole frame: the update, the render and the present. Against
// the frame budget (16.7 ms) and against the plain way of the same
// picture, as for a shift's frame (game_bench.h): the frame's draw calls
// drawn again by a plain loop into a buffer of the same size.
//
// Both dialogs open in one game, one after the other: the cream game won
// (which closes it) before the massage's patient comes.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "game/minigames/gestures.h"
#include "game/minigames/minigame.h"
#include "game_bench.h"
#include "platform/platform.h"
#include "scenes/dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// The clinic's first shift, running, reached once for the process.
struct ClinicShift {
    std::unique_ptr<Bench::RunningGame> running;
    Bench::BenchGame* game = nullptr;
    std::string error;

    ClinicShift() {
        running = Bench::startTheShift("step-dialog", "clinic", error);
        if (!running) return;
        game = running->game.get();
        // The cream game's play, not its first play's tutorial.
        game->getLuaState()->runString("ALWAYS_MINIGAME_TUTORIAL = false");
    }

    // The open dialog of the current scene that the test picks out.
    Dialog* openDialog(const std::function<bool(Dialog*)>& wanted) const {
        Scene* scene = game->getSceneManager() ? game->getSceneManager()->getCurrentScene() : nullptr;
        if (!scene) return nullptr;
        for (const auto& dialog : scene->getDialogs())
            if (dialog && dialog->getDialogState() == DialogState::Open && wanted(dialog.get())) return dialog.get();
        return nullptr;
    }

    // A click of the left button at a point of the window, as a player
    // makes it.
    void click(int x, int y) const {
        for (Platform::UINT message : {Platform::WM_MOUSEMOVE, Platform::WM_LBUTTONDOWN, Platform::WM_LBUTTONUP}) {
            Platform::injectMouse(nullptr, message, x, y);
            game->frame();
        }
    }

    // A patient of the kind placed at the station, the station clicked (at
    // x, y of the window) while she walks there, so that the heroine waits
    // there for her; the frames run until the dialog the benchmark picks
    // out is open, then 40 more for its opening to end. The dialog, or null
    // when it did not open.
    Dialog* openStep(const char* kind, const char* treatment, const char* station, int x, int y,
                     const std::function<bool(Dialog*)>& wanted) const {
        game->getLuaState()->runString(utf8string(
            (std::string("level:getObject(\"") + station + "\"):place(level.gameLayer:addChild({ class = \"Patient\", " +
             "name = \"bench_" + kind + "\", x = 40, y = 880, section = \"clinic\", base = \"patient_" + kind +
             "\", kind = \"" + kind + "\", clickable = true, todo = { \"" + treatment + "\" }, dropHealth = false }))")
                .c_str()));
        click(x, y);
        Dialog* dialog = nullptr;
        for (int i = 1; i < 2000 && !dialog; ++i) {
            game->frame();
            dialog = openDialog(wanted);
            // A click the heroine could not take yet (at work elsewhere)
            // made again.
            if (!dialog && i % 80 == 0) click(x, y);
        }
        if (dialog)
            for (int i = 0; i < 40; ++i) game->frame();
        return dialog;
    }
};

ClinicShift& clinicShift() {
    static ClinicShift shift;
    return shift;
}

bool isMinigame(Dialog* d) { return dynamic_cast<Minigame*>(d) != nullptr; }
bool isGestures(Dialog* d) { return dynamic_cast<Gestures*>(d) != nullptr; }

// A moment of the shift with a step's dialog open (what game_bench.h's
// measuring loops take).
struct StepDialogMoment {
    Bench::BenchGame* game = nullptr;
    Bench::PlainPicture picture;
    std::string error;
};

// The cream game open at the trolley, its first patch creamed (the brush
// dragged over it row by row).
StepDialogMoment& creamGame() {
    static StepDialogMoment moment = [] {
        StepDialogMoment m;
        ClinicShift& shift = clinicShift();
        m.error = shift.error;
        if (!m.error.empty()) return m;
        if (!shift.openStep("rash", "cream", "trolley", 890, 345, isMinigame)) {
            m.error = "the cream game did not open";
            return m;
        }
        // The game's picture, at half size from (372, 296): its first patch
        // 130 x 100 at (90, 110).
        Platform::injectMouse(nullptr, Platform::WM_MOUSEMOVE, 418, 352);
        Platform::injectMouse(nullptr, Platform::WM_LBUTTONDOWN, 418, 352);
        for (int y = 112; y <= 210; y += 16) {
            for (int x = 92; x <= 220; x += 8) Platform::injectMouse(nullptr, Platform::WM_MOUSEMOVE, 372 + x / 2, 296 + y / 2);
            shift.game->frame();
        }
        Platform::injectMouse(nullptr, Platform::WM_LBUTTONUP, 482, 401);
        for (int i = 0; i < 10; ++i) shift.game->frame();
        m.game = shift.game;
        m.picture.record(*m.game, "bench-step_dialog_frame", "the clinic's shift with the cream game open");
        return m;
    }();
    return moment;
}

// The gesture dialog open over the couch; a cream game still open is won
// first, and its patient's treatment let end.
StepDialogMoment& gestureDialog() {
    static StepDialogMoment moment = [] {
        StepDialogMoment m;
        ClinicShift& shift = clinicShift();
        m.error = shift.error;
        if (!m.error.empty()) return m;
        if (auto* cream = dynamic_cast<Minigame*>(shift.openDialog(isMinigame))) {
            cream->gameWon();
            for (int i = 0; i < 200; ++i) shift.game->frame();
        }
        if (!shift.openStep("stiff", "massage", "couch", 450, 315, isGestures)) {
            m.error = "the gesture dialog did not open";
            return m;
        }
        m.game = shift.game;
        m.picture.record(*m.game, "bench-step_dialog_frame", "the clinic's shift with the gesture dialog open");
        return m;
    }();
    return moment;
}

// Measured frames, out of line so that callgrind can count them apart from
// the frames that lead to the moment (`--toggle-collect='*measuredCream*'`,
// `'*measuredGesture*'`).
__attribute__((noinline)) void measuredCreamFrame(Bench::BenchGame& game) { game.frame(); }
__attribute__((noinline)) void measuredGestureFrame(Bench::BenchGame& game) { game.frame(); }

void BM_CreamGameFrame(benchmark::State& state) { Bench::measureGameFrames(state, creamGame(), measuredCreamFrame); }
void BM_PlainCreamGamePicture(benchmark::State& state) { Bench::measurePlainPicture(state, creamGame()); }
void BM_GestureDialogFrame(benchmark::State& state) {
    Bench::measureGameFrames(state, gestureDialog(), measuredGestureFrame);
}
void BM_PlainGestureDialogPicture(benchmark::State& state) { Bench::measurePlainPicture(state, gestureDialog()); }

}  // namespace

// The dialogs' frames go on as they are measured (the cream game's clock,
// the gesture's ants): a fixed number keeps every run at the same moments
// (2 s of the shift's time, well within the cream game's first heart).
BENCHMARK(BM_CreamGameFrame)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCreamGamePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GestureDialogFrame)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGestureDialogPicture)->Unit(benchmark::kMillisecond);
