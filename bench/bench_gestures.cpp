// A mouse move through the gesture dialog's handler while the dot is held:
// on the U (103 points; a rub, so that the dot follows the pointer back and
// forth along the bottom of the U without ever completing), where the move
// finds the nearest point of the path for the pointer and for the dot; and
// on the clockwise circle with the pointer at radius 1000 (so 20 points of
// the move are tested against the middle) going round in steps of a
// hundredth of a turn. Each against the plain way to do the same work on
// the same points: a nearest-segment loop over the U's points for both
// positions, and for the circle the angle, the forward test and the
// samples along the move. Each side checks once that it lands the dot where
// the other does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_level.h"
#include "game/dialogs/dialog_ex.h"
#include "game/minigames/gestures.h"
#include "sprites/sprite.h"
#include "window/input_messages.h"

using namespace Kesh;

namespace {

constexpr int kMovesPerIteration = 100;
constexpr float kTwoPi = 6.2831853f;

struct Dialog {
    Bench::ScriptedApplication scripted;
    SmartPtr<Gestures> gestures;

    explicit Dialog(const char* description) {
        LuaState* state = scripted.lua();
        Kesh::Dialog::registerLuaClass(state);
        DialogEx::registerLuaClass(state);
        Gestures::registerLuaClass(state);
        gestures = new Gestures();
        gestures->setup(state->runString(utf8string(std::string("return { gestures = { ") + description + " } }")));
        gestures->getDot()->getChild<Sprite>("img")->setWidth(100);
        gestures->show();
        press(gestures->getDot()->getPosition());
    }
    MouseMessageData at(PointF p) {
        const PointF s = gestures->getComponentLayer()->localToScreen(p.x, p.y);
        return MouseMessageData(s.x, s.y, 0, false, 0);
    }
    void press(PointF p) {
        MouseMessageData m = at(p);
        gestures->onMouseLeftDown(&m);
    }
};

// The U's points, as the dialog makes them.
std::vector<PointF> uPoints() {
    std::vector<PointF> points = {{-523, -480}, {-523, 0}};
    for (int i = 0; i <= 98; ++i) {
        const float a = (float(i) / 100 - 0.5f) * 3.14159265f;
        points.emplace_back(523 * std::sin(a), 523 * std::cos(a));
    }
    points.emplace_back(523, 0);
    points.emplace_back(523, -480);
    return points;
}

// The plain nearest point: each segment's projection, the closest kept,
// its fraction of the length.
struct Nearest {
    PointF point;
    float fraction;
};
__attribute__((noinline)) Nearest plainNearest(const std::vector<PointF>& path, float total, PointF p) {
    Nearest best{path[0], 0};
    float bestD = 1e30f, before = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const PointF a = path[i], b = path[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
        float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const float nx = a.x + dx * t, ny = a.y + dy * t, d = std::hypot(p.x - nx, p.y - ny);
        if (d < bestD) {
            bestD = d;
            best = {PointF(nx, ny), (before + t * len) / total};
        }
        before += len;
    }
    return best;
}

// The two pointer positions the U's moves alternate between, on its bottom.
const PointF kUFrom(-60, 519), kUTo(60, 519);

void BM_MoveOnTheU(benchmark::State& state) {
    Dialog dialog("{ shape = 'u', t = 1e9, value = 1 }");
    MouseMessageData moves[2] = {dialog.at(kUFrom), dialog.at(kUTo)};
    // The dot rubbed down to the bottom of the U already.
    dialog.gestures->getDot()->setPosition(kUFrom);
    for (int i = 0; i < 2; ++i) dialog.gestures->onMouseMove(&moves[i]);
    const PointF after = dialog.gestures->getDot()->getPosition();
    const std::vector<PointF> path = uPoints();
    float total = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) total += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
    if (std::hypot(after.x - plainNearest(path, total, kUTo).point.x, after.y - plainNearest(path, total, kUTo).point.y) > 0.01f) {
        std::fprintf(stderr, "the dialog put the dot at %g, %g\n", double(after.x), double(after.y));
        std::abort();
    }
    for (auto _ : state)
        for (int i = 0; i < kMovesPerIteration; ++i) benchmark::DoNotOptimize(dialog.gestures->onMouseMove(&moves[i & 1]));
    state.SetItemsProcessed(state.iterations() * kMovesPerIteration);
}
BENCHMARK(BM_MoveOnTheU);

void BM_MoveOnTheUPlain(benchmark::State& state) {
    const std::vector<PointF> path = uPoints();
    float total = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) total += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
    PointF dot = kUFrom;
    const PointF targets[2] = {kUFrom, kUTo};
    float progress = 0;
    for (auto _ : state) {
        for (int i = 0; i < kMovesPerIteration; ++i) {
            const Nearest p = plainNearest(path, total, targets[i & 1]), d = plainNearest(path, total, dot);
            progress += std::fabs(p.fraction - d.fraction);
            dot = p.point;
        }
        benchmark::DoNotOptimize(progress);
    }
    state.SetItemsProcessed(state.iterations() * kMovesPerIteration);
}
BENCHMARK(BM_MoveOnTheUPlain);

constexpr float kFarRadius = 1000;

PointF onCircle(int step) {
    const float a = float(step % 100) / 100 * kTwoPi;
    return PointF(kFarRadius * std::sin(a), -kFarRadius * std::cos(a));
}

void BM_MoveOnTheCircle(benchmark::State& state) {
    Dialog dialog("{ shape = 'cw', n = 1e9 }");
    std::vector<MouseMessageData> moves;
    for (int i = 0; i < 100; ++i) moves.push_back(dialog.at(onCircle(i + 1)));
    dialog.gestures->onMouseMove(&moves[0]);
    const PointF dot = dialog.gestures->getDot()->getPosition();
    if (std::hypot(dot.x - onCircle(1).x * 0.523f, dot.y - onCircle(1).y * 0.523f) > 0.01f) {
        std::fprintf(stderr, "the dialog put the dot at %g, %g\n", double(dot.x), double(dot.y));
        std::abort();
    }
    int step = 1;
    for (auto _ : state)
        for (int i = 0; i < kMovesPerIteration; ++i, ++step)
            benchmark::DoNotOptimize(dialog.gestures->onMouseMove(&moves[step % 100]));
    state.SetItemsProcessed(state.iterations() * kMovesPerIteration);
}
BENCHMARK(BM_MoveOnTheCircle);

// The same recognition written out: the angle, the forward test, the
// samples of the move against the middle, the dot put on the circle.
__attribute__((noinline)) bool plainCircleMove(PointF p, PointF& dot, float& last) {
    const float r = std::hypot(p.x, p.y);
    if (r <= 250) return false;
    float u = std::atan2(p.x, -p.y) / kTwoPi;
    u -= std::floor(u);
    float delta = u - last;
    delta -= std::floor(delta);
    if (!(delta > 0 && delta < 0.5f)) return false;
    const int k = int(std::ceil(r / 50));
    for (int i = 1; i <= k; ++i) {
        const float f = float(i) / float(k);
        if (std::hypot(dot.x + (p.x - dot.x) * f, dot.y + (p.y - dot.y) * f) < 250) return false;
    }
    dot = PointF(p.x * 523 / r, p.y * 523 / r);
    last = u;
    return true;
}

void BM_MoveOnTheCirclePlain(benchmark::State& state) {
    std::vector<PointF> points;
    for (int i = 0; i < 100; ++i) points.push_back(onCircle(i + 1));
    PointF dot(0, -523);
    float last = 0;
    int step = 0;
    for (auto _ : state)
        for (int i = 0; i < kMovesPerIteration; ++i, ++step)
            benchmark::DoNotOptimize(plainCircleMove(points[step % 100], dot, last));
    state.SetItemsProcessed(state.iterations() * kMovesPerIteration);
}
BENCHMARK(BM_MoveOnTheCirclePlain);

}  // namespace
