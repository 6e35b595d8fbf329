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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/app/game_app.h"
#include "game/world/level/game_level.h"
#include "platform/platform.h"
#include "platform/render_device.h"
#include "platform/software_device.h"
#include "script/lua_state.h"

using namespace Kesh;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1024, kHeight = 768, kStepMs = 25;

// What fills each room at its busiest, run in the level once the shift
// runs. Each places patients of the room's own kinds where the room's
// rules put them: the waiting room's chairs, the treatment stations (the
// heroine sent to work at one of them, with no end), the checkout desk's
// queue (patients with nothing left to treat walk there by themselves).
struct BusyScript {
    std::string lua;
    int settleFrames;  // of 25 ms, for everyone to reach her place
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
    )", 240}},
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

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the map names episode 1's room in its script's text.
constexpr const char* kRoomNames = "roomNames = { \"";

std::string sourceData() {
    const char* source = std::getenv("KESH_BENCH_DATA");
    return source && *source ? source : KESH_SOURCE_DIR "/data";
}

// KESH_BENCH_ROOM, else episode 1's room.
std::string roomName() {
    const char* room = std::getenv("KESH_BENCH_ROOM");
    if (room && *room) return room;
    const std::string map = readText(sourceData() + "/script/map.lua");
    const size_t at = map.find(kRoomNames), from = at + std::strlen(kRoomNames);
    return at == std::string::npos ? std::string() : map.substr(from, map.find('"', from) - from);
}

void replaceOnce(const std::string& path, const std::string& from, const std::string& to) {
    std::string s = readText(path);
    const size_t at = s.find(from);
    if (at == std::string::npos) {
        std::fprintf(stderr, "bench-shift_frame: %s has no %s\n", path.c_str(), from.c_str());
        std::exit(1);
    }
    s.replace(at, from.size(), to);
    std::ofstream(path) << s;
}

// Every occurrence of from in the file made to.
void replaceAll(const std::string& path, const std::string& from, const std::string& to) {
    std::string s = readText(path);
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    std::ofstream(path) << s;
}

// The project's data copied into dir/data: the window 1024 x 768 (no
// settings, which would make it full screen), no hardware check, and the
// room episode 1's (in the map's list and in the episode's animation
// list, whose start of the first shift names its room).
std::string prepareData(const fs::path& dir, const std::string& room) {
    const fs::path data = dir / "data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(sourceData(), data, fs::copy_options::recursive);
    const std::string app = (data / "script/Application.lua").string();
    replaceOnce(app, "    { name = \"HardwareCheck\", usingBuffering = true },\n", "");
    replaceOnce(app, "    { name = \"SettingsManager\" },\n", "");
    const std::string map = (data / "script/map.lua").string();
    std::string text = readText(map);
    const size_t at = text.find(kRoomNames), from = at + std::strlen(kRoomNames);
    if (at == std::string::npos) {
        std::fprintf(stderr, "bench-shift_frame: %s names no rooms\n", map.c_str());
        std::exit(1);
    }
    const size_t end = text.find('"', from);
    const std::string episodeRoom = text.substr(from, end - from);
    text.replace(from, end - from, room);
    std::ofstream(map) << text;
    const fs::path animations = data / "script/animations/ep1_anim.lua";
    if (fs::exists(animations))
        replaceAll(animations.string(), "room = \"" + episodeRoom + "\"", "room = \"" + room + "\"");
    return data.string();
}

// The game, whose frame loop the benchmark runs itself.
class BenchGame : public GameApp {
public:
    void mainLoop() override {}
    void frame() {
        Platform::pumpMessages();
        runFrame();
    }
    bool isRunning() const { return running; }
};

// A quad as the plain loop draws it: its screen rectangle, the texture
// rectangle it maps there and the colour it is tinted with.
struct PlainQuad {
    int x0, y0, x1, y1;
    float u0, v0, u1, v1;
    uint32_t color;
    const uint32_t* texels = nullptr;  // null: a flat colour
    int texWidth = 0, texHeight = 0, texPitch = 0;  // pitch in texels
};

// The busiest moment of the room's shift, reached once for the process.
struct BusyShift {
    std::string room = roomName();
    fs::path dir = fs::temp_directory_path() / ("kesh-bench-shift-" + std::to_string(::getpid()));
    std::unique_ptr<BenchGame> game;
    std::vector<PlainQuad> quads;
    std::vector<std::vector<uint32_t>> texturePixels;
    size_t drawCalls = 0;
    std::string error;

    BusyShift() {
        const auto busy = kBusyScripts.find(room);
        if (busy == kBusyScripts.end()) {
            error = "no busy script for the room " + room;
            return;
        }
        const std::string data = prepareData(dir, room);
        fs::create_directories(dir / "xdg");
        ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        // The way in of a new player, in frames of 25 ms.
        const std::string input = (dir / "input.txt").string();
        std::ofstream(input) << "frame 220 click 512 384\nframe 360 key return\nframe 380 key return\n";
        Platform::CommandLine options;
        options.headless = true;
        options.fixedStepMs = kStepMs;
        options.inputFile = input;
        std::string startError;
        if (!Platform::initialize(options, &startError)) {
            error = startError;
            return;
        }
        fs::current_path(data);
        game = std::make_unique<BenchGame>();
        Application::setInstance(game.get());
        game->init();
        if (!game->isRunning()) {
            error = "the game did not start";
            return;
        }
        GameLevel* shift = nullptr;
        for (int i = 0; i < 2000 && !shift; ++i) {
            game->frame();
            GameLevel* level = GameLevel::getCurrentGameLevel();
            if (level && level->getPhase() == GameLevel::kPhaseShift) shift = level;
        }
        if (!shift) {
            error = "the shift did not start";
            return;
        }
        game->getLuaState()->runString(utf8string(busy->second.lua.c_str()));
        // Everyone walks to her place, the heroine to her work.
        for (int i = 0; i < busy->second.settleFrames; ++i) game->frame();
        recordFrame();
    }
    ~BusyShift() {
        if (game) game->close();
        game.reset();
        Application::setInstance(nullptr);
        Platform::shutdown();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // The draw calls of one frame, turned into the plain loop's quads.
    void recordFrame() {
        namespace SD = Platform::SoftwareDevice;
        SD::clearDrawRecord();
        SD::setRecordDraws(true);
        SD::setKeepPresented(true);
        game->frame();
        SD::setRecordDraws(false);
        std::map<const Platform::RenderTexture*, size_t> copied;
        for (const SD::DrawCall& call : SD::drawRecord()) {
            ++drawCalls;
            if (call.type != Platform::PrimitiveType::TriangleList) continue;
            const PlainQuad base{};
            PlainQuad textured = base;
            if (call.texture) {
                auto* texture = const_cast<Platform::RenderTexture*>(call.texture);
                auto found = copied.find(call.texture);
                if (found == copied.end()) {
                    std::vector<uint32_t> pixels(size_t(texture->width()) * texture->height());
                    Platform::LockedRect locked;
                    if (texture->lockRect(0, &locked, nullptr, 0) == Platform::RenderResult::Ok) {
                        for (int y = 0; y < texture->height(); ++y)
                            std::copy_n(reinterpret_cast<const uint32_t*>(locked.bits + y * locked.pitch),
                                        texture->width(), pixels.begin() + size_t(y) * texture->width());
                        texture->unlockRect(0);
                    }
                    texturePixels.push_back(std::move(pixels));
                    found = copied.emplace(call.texture, texturePixels.size() - 1).first;
                }
                textured.texels = texturePixels[found->second].data();
                textured.texWidth = texture->width();
                textured.texHeight = texture->height();
                textured.texPitch = texture->width();
            }
            // Each quad is two triangles of six indices (or vertices).
            const size_t count = call.vertices.size();
            for (size_t i = 0; i + 6 <= count; i += 6) {
                float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
                float minU = 0, minV = 0, maxU = 0, maxV = 0;
                uint32_t color = 0xFFFFFFFFu;
                for (size_t k = 0; k < 6; ++k) {
                    // The record holds one vertex for each index read.
                    if (i + k >= call.vertices.size()) continue;
                    const Platform::Vertex& v = call.vertices[i + k];
                    if (v.x < minX) minX = v.x, minU = v.u;
                    if (v.y < minY) minY = v.y, minV = v.v;
                    if (v.x > maxX) maxX = v.x, maxU = v.u;
                    if (v.y > maxY) maxY = v.y, maxV = v.v;
                    color = v.color;
                }
                PlainQuad q = textured;
                q.x0 = std::max(0, int(minX + 0.5f));
                q.y0 = std::max(0, int(minY + 0.5f));
                q.x1 = std::min(kWidth, int(maxX + 0.5f));
                q.y1 = std::min(kHeight, int(maxY + 0.5f));
                q.u0 = minU, q.v0 = minV, q.u1 = maxU, q.v1 = maxV;
                q.color = color;
                if (q.x1 > q.x0 && q.y1 > q.y0) quads.push_back(q);
            }
        }
        comparePictures();
        SD::setKeepPresented(false);
    }
    void comparePictures();
};

BusyShift& busyShift() {
    static BusyShift shift;
    return shift;
}

// a x + b (255 - a) over 255 for the red and blue (mask 0x00FF00FF) or
// alpha and green channels at once, rounded.
inline uint32_t mixPair(uint32_t a8, uint32_t src, uint32_t dst) {
    const uint32_t t = (src * a8 + dst * (255 - a8) + 0x00800080u);
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
inline uint32_t sourceOver(uint32_t s, uint32_t a, uint32_t d) {
    return 0xFF000000u | mixPair(a, s & 0x00FF00FFu, d & 0x00FF00FFu) |
           mixPair(a, (s >> 8) & 0x00FF00FFu, (d >> 8) & 0x00FF00FFu) << 8;
}
inline uint32_t tint(uint32_t s, uint32_t c) {
    auto mul = [](uint32_t x, uint32_t y) { return (x * y + 127) / 255; };
    return mul(s >> 24, c >> 24) << 24 | mul((s >> 16) & 255, (c >> 16) & 255) << 16 |
           mul((s >> 8) & 255, (c >> 8) & 255) << 8 | mul(s & 255, c & 255);
}

// The plain loop: the cleared buffer, then each quad's rectangle blended
// from its texture (nearest texel in 16.16 steps, tinted when its colour is
// not white, source over; opaque texels copied, clear ones left) or filled
// with its colour.
__attribute__((noinline)) void plainFrame(const std::vector<PlainQuad>& quads, std::vector<uint32_t>& target) {
    std::fill(target.begin(), target.end(), 0xFF000000u);
    for (const PlainQuad& q : quads) {
        const int w = q.x1 - q.x0;
        if (!q.texels) {
            const uint32_t a = q.color >> 24;
            for (int y = q.y0; y < q.y1; ++y) {
                uint32_t* row = target.data() + size_t(y) * kWidth + q.x0;
                if (a == 255)
                    std::fill(row, row + w, q.color);
                else if (a > 0)
                    for (int x = 0; x < w; ++x) row[x] = sourceOver(q.color, a, row[x]);
            }
            continue;
        }
        const bool white = q.color == 0xFFFFFFFFu;
        const float du = (q.u1 - q.u0) / float(w) * float(q.texWidth), dv = (q.v1 - q.v0) / float(q.y1 - q.y0);
        const int32_t uStep = int32_t(du * 65536.0f);
        const int32_t uStart = int32_t((q.u0 * float(q.texWidth) + 0.5f * du) * 65536.0f);
        const int32_t uLimit = (q.texWidth - 1) << 16;
        for (int y = q.y0; y < q.y1; ++y) {
            uint32_t* row = target.data() + size_t(y) * kWidth + q.x0;
            const int ty =
                std::clamp(int((q.v0 + (float(y - q.y0) + 0.5f) * dv) * float(q.texHeight)), 0, q.texHeight - 1);
            const uint32_t* texRow = q.texels + size_t(ty) * q.texPitch;
            int32_t u = uStart;
            for (int x = 0; x < w; ++x, u += uStep) {
                uint32_t s = texRow[std::clamp(u, 0, uLimit) >> 16];
                if (!white) s = tint(s, q.color);
                const uint32_t a = s >> 24;
                if (a == 255)
                    row[x] = s;
                else if (a > 0)
                    row[x] = sourceOver(s, a, row[x]);
            }
        }
    }
}

// How far the plain loop's picture is from the frame's: the share of
// pixels whose channels differ by at most 8 (linear filtering against the
// nearest texel). With KESH_BENCH_SHOTS set, both pictures are written
// there as PNG files.
void BusyShift::comparePictures() {
    const Platform::Picture& shown = Platform::SoftwareDevice::lastPresented();
    if (shown.width != kWidth || shown.height != kHeight) {
        std::fprintf(stderr, "bench-shift_frame: the frame showed %d x %d\n", shown.width, shown.height);
        return;
    }
    std::vector<uint32_t> plain(size_t(kWidth) * kHeight);
    plainFrame(quads, plain);
    size_t close = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8)
            near = near && std::abs(int((plain[i] >> shift) & 255) - int((shown.pixels[i] >> shift) & 255)) <= 8;
        close += near;
    }
    // The pixels the quads cover, and of them those of quads a single
    // texel wide and high (flat colours drawn through a texture).
    double covered = 0, flat = 0;
    for (const PlainQuad& q : quads) {
        const double area = double(q.x1 - q.x0) * double(q.y1 - q.y0);
        covered += area;
        if (!q.texels || (std::abs(q.u1 - q.u0) * float(q.texWidth) <= 1.0f &&
                          std::abs(q.v1 - q.v0) * float(q.texHeight) <= 1.0f))
            flat += area;
    }
    std::fprintf(stderr,
                 "bench-shift_frame: %s, %zu draw calls, %zu quads over %.2f screens (%.2f of flat colour); the "
                 "plain picture is the frame's in %.1f%% of its pixels\n",
                 room.c_str(), drawCalls, quads.size(), covered / double(plain.size()), flat / double(plain.size()),
                 100.0 * double(close) / double(plain.size()));
    if (const char* shots = std::getenv("KESH_BENCH_SHOTS")) {
        std::string error;
        Platform::writePng(std::string(shots) + "/frame.png", kWidth, kHeight, shown.pixels.data(), &error);
        Platform::writePng(std::string(shots) + "/plain.png", kWidth, kHeight, plain.data(), &error);
    }
}

// A measured frame, out of line so that callgrind can count it apart from
// the frames that lead to the busiest moment
// (`--toggle-collect='*measuredFrame*'`).
__attribute__((noinline)) void measuredFrame(BenchGame& game) { game.frame(); }

void BM_BusyShiftFrame(benchmark::State& state) {
    BusyShift& shift = busyShift();
    if (!shift.error.empty()) {
        state.SkipWithError(shift.error.c_str());
        return;
    }
    for (auto _ : state) measuredFrame(*shift.game);
    state.counters["drawCalls"] = double(shift.drawCalls);
    state.counters["quads"] = double(shift.quads.size());
}

void BM_PlainBusyShiftPicture(benchmark::State& state) {
    BusyShift& shift = busyShift();
    if (!shift.error.empty()) {
        state.SkipWithError(shift.error.c_str());
        return;
    }
    std::vector<uint32_t> target(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        plainFrame(shift.quads, target);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["quads"] = double(shift.quads.size());
}

}  // namespace

// Frames of the shift go on as they are measured: a fixed number keeps
// every run at the same moments of it (2 s of the shift's time).
BENCHMARK(BM_BusyShiftFrame)->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBusyShiftPicture)->Unit(benchmark::kMillisecond);
