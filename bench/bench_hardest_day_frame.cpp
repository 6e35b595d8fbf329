// One frame of episode 1's hardest day at its busiest, as the game runs it
// headless on the software device in a window of 1024 x 768: the game
// itself (its application, the project's data with the window's size set
// and without the hardware check), entered as a player who has reached
// the episode's last day enters it (the title's PLAY, Return for the day's
// level start, Return into the shift). The day's own patients come as its
// level brings them and take the chairs; five seconds in, the room is
// filled by its own means: a weak patient on the couch whose balloon asks
// for her products, a fall at the x-ray where the heroine works with no
// end, and three treated patients at the checkout desk. A frame is the task
// manager's whole frame: the update, the render and the present. Against
// the frame budget (16.7 ms) and against the plain way of the same
// picture: the frame's draw calls, recorded from the device, drawn again by
// a plain loop that blends each quad's screen rectangle from its texture
// (nearest texel, source over) into a buffer of the same size after
// clearing it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/world/level/game_level.h"
#include "game_bench.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// The profile of a player who has episode 1 open to its last day, which is
// selected, and has met the map's challenge days.
const char* const kAtTheLastDay =
    "playerManager = { currentPlayer = \"Bench\", players = { { class = \"Player\", _name = \"Bench\", _rev = 1, "
    "properties = { hasSeenIntro = true }, _unlockedEpisode = 1, _unlockedShift = 15, _episodeId = 1, "
    "_shiftId = 15, neverShowHints = { \"CHALLENGE_MAP_START\" } } } }\n";

// In frames of 25 ms: the title's PLAY, Return for the level start that
// opens by itself over the map, and Return into the shift.
const char* const kIntoTheLastDay = "frame 752 click 512 175\nframe 1040 key return\nframe 1080 key return\n";

// The room at its busiest, in the clinic's own kinds and places.
const char* const kBusy = R"(
    local n = 0
    local function patient(kind, todo)
        n = n + 1
        return level.gameLayer:addChild({ class = "Patient", name = "busy" .. n, x = 40, y = 880,
            section = "clinic", base = "patient_" .. kind, clickable = true, todo = todo, dropHealth = false })
    end
    local couch, xray = level:getObject("couch"), level:getObject("xray")
    couch:place(patient("weak", { "medicine", "pulse" }))
    xray:place(patient("fall", { "xray", "checkup" }))
    for i = 1, 3 do patient("cold", {}) end
    taskSystem:addTask({ class = "WorkTask", actor = hero, target = xray, duration = -1 })
)";

// Frames of 25 ms: of the shift before the room is filled, and for everyone
// to reach her place afterwards.
constexpr int kShiftBeforeFilling = 200, kSettling = 240;

struct BusiestFrame {
    std::unique_ptr<Bench::RunningGame> running;
    Bench::BenchGame* game = nullptr;
    Bench::PlainPicture picture;
    std::string error;

    BusiestFrame() {
        running = std::make_unique<Bench::RunningGame>("hardest_day", "clinic", kIntoTheLastDay, kAtTheLastDay);
        if (!running->error.empty()) {
            error = running->error;
            return;
        }
        game = running->game.get();
        GameLevel* shift = nullptr;
        for (int i = 0; i < 3000 && !shift; ++i) {
            game->frame();
            GameLevel* level = GameLevel::getCurrentGameLevel();
            if (level && level->getPhase() == GameLevel::kPhaseShift) shift = level;
        }
        if (!shift) {
            error = "the last day's shift did not start";
            return;
        }
        for (int i = 0; i < kShiftBeforeFilling; ++i) game->frame();
        game->getLuaState()->runString(utf8string(kBusy));
        for (int i = 0; i < kSettling; ++i) game->frame();
        picture.record(*game, "bench-hardest_day_frame", "episode 1, day 15");
    }
};

BusiestFrame& busiestFrame() {
    static BusiestFrame frame;
    return frame;
}

// A measured frame, out of line so that callgrind can count it apart from
// the frames that lead to the busiest moment
// (`--toggle-collect='*measuredFrame*'`).
__attribute__((noinline)) void measuredFrame(Bench::BenchGame& game) { game.frame(); }

void BM_HardestDayFrame(benchmark::State& state) { Bench::measureGameFrames(state, busiestFrame(), measuredFrame); }
void BM_PlainHardestDayPicture(benchmark::State& state) { Bench::measurePlainPicture(state, busiestFrame()); }
// The fair plain loop, keeping the samples the device keeps.
void BM_KeptPlainHardestDayPicture(benchmark::State& state) { Bench::measurePlainPicture(state, busiestFrame(), true); }

}  // namespace

// Frames of the shift go on as they are measured: a fixed number keeps
// every run at the same moments of it (2 s of the shift's time).
BENCHMARK(BM_HardestDayFrame)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHardestDayPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptPlainHardestDayPicture)->Unit(benchmark::kMillisecond);
