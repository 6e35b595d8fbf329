// Picking the object under the cursor among 1,000 objects of a game layer
// (BaseLevel::findPickedSprite: a depth-first walk over the nodes, each
// object's hit test through its screen transform, priorities with the
// small-size bonus, equal priorities to the later one), against the plain
// way: a linear scan over a flat array of rectangles with the same tests
// (clickable, inside, alpha above 0) and the same tie rule. Both pick the
// same object for every point (checked before timing).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/world/level/base_level.h"
#include "game/world/objects/object.h"

using namespace Kesh;

namespace {

constexpr int kObjects = 1000;
constexpr int kColumns = 40;
constexpr int kPoints = 64;

SmartPtr<Object> makeObject(float x, float y, float size, float priority, bool canClick, float alpha) {
    SmartPtr<Object> o(new Object());
    o->setPosition(PointF(x, y));
    o->setSize(size, size);
    o->drawStyle = DrawColor;
    o->setIsInsidePriority(priority);
    o->setAlpha(alpha);
    o->setClickable(canClick);
    return o;
}

struct Box {
    float left, top, right, bottom;
    float priority;  // the bonus included
    float alpha;
    bool clickable;
};

// Objects on a grid 40 wide with a step of 30: sizes 40 and 60 overlap
// their neighbours, so most points lie in two to four objects; every
// seventh is not clickable and every eleventh fully transparent.
struct Field {
    SmartPtr<Sprite> layer{new Sprite()};
    std::vector<SmartPtr<Object>> objects;
    std::vector<Box> boxes;
    std::vector<PointF> points;

    Field() {
        for (int i = 0; i < kObjects; ++i) {
            const float x = float(i % kColumns) * 30, y = float(i / kColumns) * 30;
            const float size = i % 3 == 0 ? 60.0f : 40.0f;
            const float priority = float(i % 5);
            const bool clickable = i % 7 != 0;
            const float alpha = i % 11 == 0 ? 0.0f : 1.0f;
            SmartPtr<Object> o = makeObject(x, y, size, priority, clickable, alpha);
            layer->addChild(o.get());
            objects.push_back(o);
            boxes.push_back({x, y, x + size, y + size, priority + (size * size < 2500 ? 100.0f : 0.0f), alpha, clickable});
        }
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(float((i * 97) % 1250) + 0.5f, float((i * 61) % 780) + 0.5f);
    }
};

int plainPick(const std::vector<Box>& boxes, float x, float y) {
    int best = -1;
    float bestPriority = 0;
    for (int i = 0, n = int(boxes.size()); i < n; ++i) {
        const Box& b = boxes[i];
        if ((best < 0 || b.priority >= bestPriority) && b.clickable && x >= b.left && x < b.right && y >= b.top &&
            y < b.bottom && b.alpha > 0) {
            best = i;
            bestPriority = b.priority;
        }
    }
    return best;
}

const Field& scene() {
    static const Field s = [] {
        Field made;
        int hits = 0;
        for (const PointF& p : made.points) {
            SpriteExt* picked = BaseLevel::findPickedSprite(made.layer.get(), p.x, p.y);
            const int plain = plainPick(made.boxes, p.x, p.y);
            const SpriteExt* expected = plain < 0 ? nullptr : made.objects[plain].get();
            if (picked != expected) {
                std::fprintf(stderr, "the picks differ at (%g, %g)\n", p.x, p.y);
                std::abort();
            }
            hits += picked != nullptr;
        }
        if (hits == 0) std::abort();
        return made;
    }();
    return s;
}

// One pass over the points on each side; callgrind counts a pass with
// --toggle-collect on these names.
__attribute__((noinline)) void nativePass(const Field& s) {
    for (const PointF& p : s.points) benchmark::DoNotOptimize(BaseLevel::findPickedSprite(s.layer.get(), p.x, p.y));
}

__attribute__((noinline)) void plainPass(const Field& s) {
    for (const PointF& p : s.points) benchmark::DoNotOptimize(plainPick(s.boxes, p.x, p.y));
}

void BM_FindPickedSprite(benchmark::State& state) {
    const Field& s = scene();
    for (auto _ : state) nativePass(s);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PlainScan(benchmark::State& state) {
    const Field& s = scene();
    for (auto _ : state) plainPass(s);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_FindPickedSprite);
BENCHMARK(BM_PlainScan);

}  // namespace
