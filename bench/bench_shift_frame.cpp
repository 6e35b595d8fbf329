// One frame of a shift at its busiest, as the game runs it headless on the
// software device in a window of 1024 x 768: the game itself (its
// application, the project's data with the window's size set and without
// the hardware check), entered as a new player enters episode 1's first
// shift (the intro's click, Return for the level start, Return into the
// shift), then filled by the room's own means until every chair is taken,
// every station holds a patient, the heroine works at one of them and
// patients wait at the checkout desk. A frame is the task manager's whole
// frame: the update (nodes, modifiers, tasks, the level), the render and
// the present. Against the frame budget (16.7 ms) and against the plain
// way of the same picture: the frame's draw calls, recorded from the
// device, drawn again by a plain loop that blends each quad's screen
// rectangle from its texture (nearest texel, source over) into a buffer of
// the same size after clearing it.
//
// The room is a parameter (KESH_BENCH_ROOM; episode 1's room by default):
// the copied data's map makes it episode 1's room, and its busy script
// below fills it. KESH_BENCH_DATA names another data folder to copy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/level/game_level.h"
#include "game_bench.h"
#include "platform/render_device.h"
#include "platform/software_device.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// What fills each room at its busiest, run in the level once the shift
// runs. Each places patients of the room's own kinds where the room's
// rules put them: the waiting room's chairs, the treatment stations (the
// heroine sent to work at one of them, with no end), the checkout desk's
// queue (patients with nothing left to treat walk there by themselves).
struct BusyScript {
    std::string lua;
    // Frames of 25 ms for everyone to reach her place and for what the
    // busy room brings and takes away again (the clinic's trophy toast) to
    // have gone: every measured frame then draws the recorded picture.
    int settleFrames;
};
const std::map<std::string, BusyScript> kBusyScripts = {
    {"clinic", {R"(
        local n = 0
        local function patient(kind, todo)
            n = n + 1
            return level.gameLayer:addChild({ class = "Patient", name = "busy" .. n, x = 40, y = 880,
                section = "clinic", base = "patient_" .. kind, clickable = true, todo = todo,
                dropHealth = false })
        end
        for i = 1, 3 do patient("cold", { "checkup" }) end
        local couch, xray = level:getObject("couch"), level:getObject("xray")
        couch:place(patient("cold", { "checkup" }))
        xray:place(patient("sprain", { "xray" }))
        for i = 1, 3 do patient("fall", {}) end
        taskSystem:addTask({ class = "WorkTask", actor = hero, target = xray, duration = -1 })
    )", 360}},
    // The ward's shift is short: its second visitor (at 4 s) sends the
    // patients out.
    {"ward", {R"(
        -- Ann, Bo and Cy hold the chairs and the gurney; Fay lies on the
        -- examination table, Eve waits at the x-ray where the heroine
        -- works; two examined patients wait at the desk.
        local n = 0
        local function patient(base, todo)
            n = n + 1
            return level.gameLayer:addChild({ class = "Patient", name = "busy" .. n, x = 40, y = 960,
                section = "ward", base = base, clickable = true, todo = todo, dropHealth = false })
        end
        local exam, xray = level:getObject("exam"), level:getObject("xray")
        exam:place(patient("patient_fay", { "exam" }))
        level:getObject("eve_bench"):leave(level:getCharacter("eve"))
        xray:place(level:getCharacter("eve"))
        for i = 1, 2 do patient("patient_ann", {}) end
        taskSystem:addTask({ class = "WorkTask", actor = hero, target = xray, duration = -1 })
    )", 20}},
};

// The busiest moment of the room's shift, reached once for the process.
struct BusyShift {
    std::string room = Bench::roomName();
    std::unique_ptr<Bench::RunningGame> running;
    Bench::BenchGame* game = nullptr;
    Bench::PlainPicture picture;
    std::string error;

    BusyShift() {
        const auto busy = kBusyScripts.find(room);
        if (busy == kBusyScripts.end()) {
            error = "no busy script for the room " + room;
            return;
        }
        running = Bench::startTheShift("shift", room, error);
        if (!running) return;
        game = running->game.get();
        game->getLuaState()->runString(utf8string(busy->second.lua.c_str()));
        // Everyone walks to her place, the heroine to her work.
        for (int i = 0; i < busy->second.settleFrames; ++i) game->frame();
        picture.record(*game, "bench-shift_frame", room);
    }
};


BusyShift& busyShift() {
    static BusyShift shift;
    return shift;
}

// A measured frame, out of line so that callgrind can count it apart from
// the frames that lead to the busiest moment
// (`--toggle-collect='*measuredFrame*'`).
__attribute__((noinline)) void measuredFrame(Bench::BenchGame& game) { game.frame(); }

void BM_BusyShiftFrame(benchmark::State& state) { Bench::measureGameFrames(state, busyShift(), measuredFrame); }
void BM_PlainBusyShiftPicture(benchmark::State& state) { Bench::measurePlainPicture(state, busyShift()); }
// The fair plain loop, keeping the samples the device keeps.
void BM_KeptPlainBusyShiftPicture(benchmark::State& state) { Bench::measurePlainPicture(state, busyShift(), true); }

}  // namespace

// Frames of the shift go on as they are measured: a fixed number keeps
// every run at the same moments of it (2 s of the shift's time).
BENCHMARK(BM_BusyShiftFrame)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBusyShiftPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptPlainBusyShiftPicture)->Unit(benchmark::kMillisecond);
