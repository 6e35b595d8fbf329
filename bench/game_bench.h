#pragma once
// What the benchmarks of the game's own frames set up: the game itself
// (its application) on a copy of the project's data with the window at
// 1024 x 768 (no settings, which would make it full screen) and without the
// hardware check, headless on the software device, frames of 25 ms on the
// virtual clock, the player's input read from a file as `--input` reads it.
// The benchmark runs the frame loop itself, one frame at a time.
//
// KESH_BENCH_DATA names another data folder to copy; KESH_BENCH_ROOM the
// room that episode 1's first shift opens (episode 1's own by default).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>


#include "core/scramble.h"
#include "game/app/game_app.h"
#include "game/world/level/game_level.h"
#include "platform/platform.h"
#include "platform/render_device.h"
#include "platform/software_device.h"
#include "plain_blend.h"

namespace Kesh::Bench {

constexpr int kGameWidth = 1024, kGameHeight = 768, kGameStepMs = 25;

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the map names episode 1's room in its script's text.
constexpr const char* kRoomNames = "roomNames = { \"";

inline std::string sourceData() {
    const char* source = std::getenv("KESH_BENCH_DATA");
    return source && *source ? source : KESH_SOURCE_DIR "/data";
}

// KESH_BENCH_ROOM, else episode 1's room.
inline std::string roomName() {
    const char* room = std::getenv("KESH_BENCH_ROOM");
    if (room && *room) return room;
    const std::string map = readText(sourceData() + "/script/map.lua");
    const size_t at = map.find(kRoomNames), from = at + std::strlen(kRoomNames);
    return at == std::string::npos ? std::string() : map.substr(from, map.find('"', from) - from);
}

inline void replaceOnce(const std::string& path, const std::string& from, const std::string& to) {
    std::string s = readText(path);
    const size_t at = s.find(from);
    if (at == std::string::npos) {
        std::fprintf(stderr, "bench: %s has no %s\n", path.c_str(), from.c_str());
        std::exit(1);
    }
    s.replace(at, from.size(), to);
    std::ofstream(path) << s;
}

// Every occurrence of from in the file made to.
inline void replaceAll(const std::string& path, const std::string& from, const std::string& to) {
    std::string s = readText(path);
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    std::ofstream(path) << s;
}

// The project's data copied into dir/data: the window 1024 x 768 (no
// settings, which would make it full screen), no hardware check, and the
// room episode 1's (in the map's list and in the episode's animation
// list, whose start of the first shift names its room).
inline std::string prepareData(const std::filesystem::path& dir, const std::string& room) {
    namespace fs = std::filesystem;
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
        std::fprintf(stderr, "bench: %s names no rooms\n", map.c_str());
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

// The game started on a copy of the data in a folder of its own (its saved
// files there too, and the saved profiles given in Lua, when given, as the
// game saves them), playing the input (lines of an input file) as it
// runs, in frames of stepMs; error says why when it did not start.
struct RunningGame {
    std::filesystem::path dir;
    std::unique_ptr<BenchGame> game;
    std::string error;

    RunningGame(const std::string& name, const std::string& room, const std::string& input,
                std::string savedPlayers = std::string(), int stepMs = kGameStepMs)
        : dir(std::filesystem::temp_directory_path() / ("kesh-bench-" + name + "-" + std::to_string(::getpid()))) {
        const std::string data = prepareData(dir, room);
        std::filesystem::create_directories(dir / "xdg");
        if (!savedPlayers.empty()) {
            const std::filesystem::path games = dir / "xdg/Corvenpal/Games/KeshHospital";
            std::filesystem::create_directories(games);
            Kesh::descrambleBuffer(savedPlayers.data(), static_cast<uint32_t>(savedPlayers.size()));
            std::ofstream(games / "players.dtt", std::ios::binary) << savedPlayers;
        }
        ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        const std::string inputFile = (dir / "input.txt").string();
        std::ofstream(inputFile) << input;
        Platform::CommandLine options;
        options.headless = true;
        options.fixedStepMs = stepMs;
        options.inputFile = inputFile;
        std::string startError;
        if (!Platform::initialize(options, &startError)) {
            error = startError;
            return;
        }
        std::filesystem::current_path(data);
        game = std::make_unique<BenchGame>();
        Application::setInstance(game.get());
        game->init();
        if (!game->isRunning()) error = "the game did not start";
    }
    ~RunningGame() {
        if (game) game->close();
        game.reset();
        Application::setInstance(nullptr);
        Platform::shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;
};

// Runs the game's frames until its level's shift runs (at most 2000);
// whether it does.
inline bool runUntilTheShift(BenchGame& game) {
    for (int i = 0; i < 2000; ++i) {
        game.frame();
        GameLevel* level = GameLevel::getCurrentGameLevel();
        if (level && level->getPhase() == GameLevel::kPhaseShift) return true;
    }
    return false;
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

// A quad as the plain loop draws it: its screen rectangle, the texture
// rectangle it maps there and the colour it is tinted with.
struct PlainQuad {
    int x0, y0, x1, y1;
    float u0, v0, u1, v1;
    uint32_t color;
    const uint32_t* texels = nullptr;  // null: a flat colour
    int texWidth = 0, texHeight = 0, texPitch = 0;  // pitch in texels
    // The quad's shaded samples, a row of x1 - x0 after another, where the
    // device keeps them (null: drawn from the texture).
    const uint32_t* samples = nullptr;
};

// A quad's shaded samples as the device keeps them: each pixel's texture
// coordinates from the quad's corners (at the pixel's centre), its four
// texels (clamped to the texture) weighed in 8-bit steps, tinted with the
// quad's colour.
inline std::vector<uint32_t> filteredSamples(const PlainQuad& q, float minX, float minY, float maxX, float maxY) {
    std::vector<uint32_t> out;
    out.reserve(size_t(q.x1 - q.x0) * size_t(q.y1 - q.y0));
    auto texel = [&](int x, int y) {
        return q.texels[size_t(std::clamp(y, 0, q.texHeight - 1)) * q.texPitch +
                        size_t(std::clamp(x, 0, q.texWidth - 1))];
    };
    for (int y = q.y0; y < q.y1; ++y) {
        const float tv =
            (q.v0 + (float(y) + 0.5f - minY) * (q.v1 - q.v0) / (maxY - minY)) * float(q.texHeight) - 0.5f;
        const int ty = int(std::floor(tv));
        const uint32_t fy = uint32_t((tv - float(ty)) * 256.0f) & 255u;
        for (int x = q.x0; x < q.x1; ++x) {
            const float tu =
                (q.u0 + (float(x) + 0.5f - minX) * (q.u1 - q.u0) / (maxX - minX)) * float(q.texWidth) - 0.5f;
            const int tx = int(std::floor(tu));
            const uint32_t fx = uint32_t((tu - float(tx)) * 256.0f) & 255u;
            const uint32_t t[4] = {texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1)};
            uint32_t s = 0;
            for (int c = 0; c < 32; c += 8) {
                auto at = [&](int k) { return (t[k] >> c) & 255u; };
                const uint32_t top = at(0) * (256 - fx) + at(1) * fx, bottom = at(2) * (256 - fx) + at(3) * fx;
                s |= ((top * (256 - fy) + bottom * fy + 32768) >> 16) << c;
            }
            out.push_back(q.color == 0xFFFFFFFFu ? s : tint(s, q.color));
        }
    }
    return out;
}

// The plain way of a frame's picture: the frame's draw calls, recorded from
// the device, as quads with copies of their textures.
struct PlainPicture {
    std::vector<PlainQuad> quads;
    std::vector<std::vector<uint32_t>> texturePixels;
    // The samples of the filtered quads that the frame before drew as they
    // are (the device keeps theirs), a vector a quad.
    std::vector<std::vector<uint32_t>> keptSamples;
    size_t drawCalls = 0;
    // Whether the frame's clear is left out, as the device leaves it out:
    // the first draw call's first quad is an opaque flat rectangle over
    // the whole target.
    bool clearLeftOut = false;

    // A textured triangle list's quad as the device sees it: its texture
    // and its six vertices.
    static std::string quadKey(const Platform::RenderTexture* texture, const Platform::Vertex* v) {
        std::string key(reinterpret_cast<const char*>(&texture), sizeof texture);
        key.append(reinterpret_cast<const char*>(v), 6 * sizeof(Platform::Vertex));
        return key;
    }

    // The draw calls of the game's next frame, turned into the plain loop's
    // quads (with the samples the device keeps for those the frame before
    // drew as they are); then the pictures compared.
    void record(BenchGame& game, const char* benchmark, const std::string& what) {
        namespace SD = Platform::SoftwareDevice;
        SD::clearDrawRecord();
        SD::setRecordDraws(true);
        game.frame();
        std::set<std::string> before;
        for (const SD::DrawCall& call : SD::drawRecord())
            if (call.type == Platform::PrimitiveType::TriangleList && call.texture)
                for (size_t i = 0; i + 6 <= call.vertices.size(); i += 6)
                    before.insert(quadKey(call.texture, &call.vertices[i]));
        SD::clearDrawRecord();
        SD::setKeepPresented(true);
        game.frame();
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
                    // Read only: the device keeps what it worked out from the pixels.
                    if (texture->lockRect(0, &locked, nullptr, Platform::LockReadOnly) ==
                        Platform::RenderResult::Ok) {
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
                if (drawCalls == 1 && i == 0)
                    clearLeftOut = !call.texture && (color >> 24) == 255 && minX <= 0.5f && minY <= 0.5f &&
                                   maxX >= kGameWidth - 0.5f && maxY >= kGameHeight - 0.5f;
                q.x0 = std::max(0, int(minX + 0.5f));
                q.y0 = std::max(0, int(minY + 0.5f));
                q.x1 = std::min(kGameWidth, int(maxX + 0.5f));
                q.y1 = std::min(kGameHeight, int(maxY + 0.5f));
                q.u0 = minU, q.v0 = minV, q.u1 = maxU, q.v1 = maxV;
                q.color = color;
                if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;
                // Drawn as it was and filtered (not one texel a pixel): the
                // device reuses its kept samples.
                const bool oneToOne = std::abs((maxU - minU) * float(q.texWidth) - (maxX - minX)) < 1e-3f &&
                                      std::abs((maxV - minV) * float(q.texHeight) - (maxY - minY)) < 1e-3f;
                if (q.texels && !oneToOne && before.count(quadKey(call.texture, &call.vertices[i]))) {
                    keptSamples.push_back(filteredSamples(q, minX, minY, maxX, maxY));
                    q.samples = keptSamples.back().data();
                }
                quads.push_back(q);
            }
        }
        compare(benchmark, what);
        SD::setKeepPresented(false);
    }
    // How far the plain loop's picture is from the frame's (said on stderr).
    void compare(const char* benchmark, const std::string& what);
};

// A quad as the plain loop draws it: its rectangle blended from its
// texture (nearest texel in 16.16 steps, tinted when its colour is not
// white, source over; opaque texels copied, clear ones left) or filled
// with its colour.
inline void plainQuad(const PlainQuad& q, std::vector<uint32_t>& target) {
    const int w = q.x1 - q.x0;
    if (!q.texels) {
        const uint32_t a = q.color >> 24;
        for (int y = q.y0; y < q.y1; ++y) {
            uint32_t* row = target.data() + size_t(y) * kGameWidth + q.x0;
            if (a == 255)
                std::fill(row, row + w, q.color);
            else if (a > 0)
                for (int x = 0; x < w; ++x) row[x] = sourceOver(q.color, a, row[x]);
        }
        return;
    }
    const bool white = q.color == 0xFFFFFFFFu;
    const float du = (q.u1 - q.u0) / float(w) * float(q.texWidth), dv = (q.v1 - q.v0) / float(q.y1 - q.y0);
    const int32_t uStep = int32_t(du * 65536.0f);
    const int32_t uStart = int32_t((q.u0 * float(q.texWidth) + 0.5f * du) * 65536.0f);
    const int32_t uLimit = (q.texWidth - 1) << 16;
    for (int y = q.y0; y < q.y1; ++y) {
        uint32_t* row = target.data() + size_t(y) * kGameWidth + q.x0;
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

// The plain loop: the cleared buffer, then each quad drawn.
__attribute__((noinline)) inline void plainFrame(const std::vector<PlainQuad>& quads, std::vector<uint32_t>& target) {
    std::fill(target.begin(), target.end(), 0xFF000000u);
    for (const PlainQuad& q : quads) plainQuad(q, target);
}

// The fair plain loop, doing what the device does: as plainFrame, but
// without the clear when the device leaves it out (clearLeftOut), and a
// quad with kept samples blends them (plainBlendRow).
__attribute__((noinline)) inline void plainKeptFrame(const std::vector<PlainQuad>& quads, bool clearLeftOut,
                                                     std::vector<uint32_t>& target) {
    if (!clearLeftOut) std::fill(target.begin(), target.end(), 0xFF000000u);
    for (const PlainQuad& q : quads) {
        if (!q.samples) {
            plainQuad(q, target);
            continue;
        }
        const int w = q.x1 - q.x0;
        const uint32_t* s = q.samples;
        for (int y = q.y0; y < q.y1; ++y, s += w) plainBlendRow(s, target.data() + size_t(y) * kGameWidth + q.x0, w);
    }
}

// How far the plain loops' pictures are from the frame's: the share of
// pixels whose channels differ by at most 8 (linear filtering against the
// nearest texel). With KESH_BENCH_SHOTS set, the pictures are written
// there as PNG files (frame.png, plain.png and plain_kept.png).
inline void PlainPicture::compare(const char* benchmark, const std::string& what) {
    const Platform::Picture& shown = Platform::SoftwareDevice::lastPresented();
    if (shown.width != kGameWidth || shown.height != kGameHeight) {
        std::fprintf(stderr, "%s: the frame showed %d x %d\n", benchmark, shown.width, shown.height);
        return;
    }
    std::vector<uint32_t> plain(size_t(kGameWidth) * kGameHeight), kept(plain.size());
    plainFrame(quads, plain);
    plainKeptFrame(quads, clearLeftOut, kept);
    auto closeTo = [&](const std::vector<uint32_t>& picture) {
        size_t close = 0;
        for (size_t i = 0; i < picture.size(); ++i) {
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(int((picture[i] >> shift) & 255) - int((shown.pixels[i] >> shift) & 255)) <= 8;
            close += near;
        }
        return 100.0 * double(close) / double(picture.size());
    };
    // The pixels the quads cover, and of them those of untextured quads
    // and of quads stretched from a single texel (flat colours drawn
    // through a texture).
    double covered = 0, untextured = 0, oneTexel = 0;
    for (const PlainQuad& q : quads) {
        const double area = double(q.x1 - q.x0) * double(q.y1 - q.y0);
        covered += area;
        if (!q.texels)
            untextured += area;
        else if (std::abs(q.u1 - q.u0) * float(q.texWidth) <= 1.0f &&
                 std::abs(q.v1 - q.v0) * float(q.texHeight) <= 1.0f)
            oneTexel += area;
    }
    const double screen = double(plain.size());
    std::fprintf(stderr,
                 "%s: %s, %zu draw calls, %zu quads over %.2f screens (%.2f untextured, %.2f from a single "
                 "texel); the plain picture is the frame's in %.1f%% of its pixels; %zu quads keep their samples, "
                 "the fair plain picture is the frame's in %.1f%%\n",
                 benchmark, what.c_str(), drawCalls, quads.size(), covered / screen, untextured / screen,
                 oneTexel / screen, closeTo(plain), keptSamples.size(), closeTo(kept));
    if (const char* shots = std::getenv("KESH_BENCH_SHOTS")) {
        std::string error;
        Platform::writePng(std::string(shots) + "/frame.png", kGameWidth, kGameHeight, shown.pixels.data(), &error);
        Platform::writePng(std::string(shots) + "/plain.png", kGameWidth, kGameHeight, plain.data(), &error);
        Platform::writePng(std::string(shots) + "/plain_kept.png", kGameWidth, kGameHeight, kept.data(), &error);
    }
}

// The two measured loops of a frame benchmark on a prepared moment of the
// game (anything with `game`, `picture` and `error`): the game's frames,
// each through measured (out of line, under a name of its own, so that
// callgrind can count the measured frames apart from those that lead to the
// moment: `--toggle-collect='*measured*'`), and the plain loop's picture of
// the recorded frame.
template <typename Moment>
void measureGameFrames(benchmark::State& state, Moment& moment, void (*measured)(BenchGame&)) {
    if (!moment.error.empty()) {
        state.SkipWithError(moment.error.c_str());
        return;
    }
    for (auto _ : state) measured(*moment.game);
    state.counters["drawCalls"] = double(moment.picture.drawCalls);
    state.counters["quads"] = double(moment.picture.quads.size());
}

// The plain loop (plainFrame), or with kept true the fair one that keeps
// what the device keeps (plainKeptFrame).
template <typename Moment>
void measurePlainPicture(benchmark::State& state, Moment& moment, bool kept = false) {
    if (!moment.error.empty()) {
        state.SkipWithError(moment.error.c_str());
        return;
    }
    std::vector<uint32_t> target(size_t(kGameWidth) * kGameHeight);
    for (auto _ : state) {
        if (kept)
            plainKeptFrame(moment.picture.quads, moment.picture.clearLeftOut, target);
        else
            plainFrame(moment.picture.quads, target);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["quads"] = double(moment.picture.quads.size());
    state.counters["keptQuads"] = double(moment.picture.keptSamples.size());
    state.counters["clearLeftOut"] = moment.picture.clearLeftOut ? 1 : 0;
}

// The way in of a new player, in frames of 25 ms: the intro's click, then
// Return, which opens the level start of the first day on the map.
constexpr const char* kToTheLevelStart = "frame 220 click 512 384\nframe 360 key return\n";

// A new player's game of that room led into its first shift (the level
// start's Return once more); null with the error said when it does not get
// there.
inline std::unique_ptr<RunningGame> startTheShift(const std::string& name, const std::string& room,
                                                  std::string& error) {
    auto running = std::make_unique<RunningGame>(name, room, std::string(kToTheLevelStart) + "frame 380 key return\n");
    if (!running->error.empty()) {
        error = running->error;
        return nullptr;
    }
    if (!runUntilTheShift(*running->game)) {
        error = "the shift did not start";
        return nullptr;
    }
    return running;
}

}  // namespace Kesh::Bench
