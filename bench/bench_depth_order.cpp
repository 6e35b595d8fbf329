// Moving game sprites kept in the game layer's depth order: a frame moves
// every sprite of the layer a little up or down (setY, which re-places only
// the moved sprite), against the plain way of the same frame: the moves
// without re-placing, then the layer's children (a vector of them) sorted
// once with std::stable_sort by the same key, the world floor and then the
// name. Before timing, both orders are checked equal after several frames.
//
// The floors are multiples of 0.5 and the names unique, so that the key is
// a strict order and the sorted order is the one the layer keeps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"
#include "graphics/image.h"

using namespace Kesh;

namespace {

// A level that only has a game layer.
class LayerLevel : public LevelServices {
public:
    GameNode* getGameLayer() override { return layer; }
    bool hasImageInSection(const utf8string&, const utf8string&) override { return false; }
    utf8string getLayerImage(const utf8string&) override { return utf8string(); }
    bool shouldPlayInStoryMode(const Animation&) override { return false; }
    int holdCycleDuration(const Animation&) override { return 0; }
    utf8string appearanceSound(const Animation&) override { return utf8string(); }
    bool isStoryMode() override { return false; }
    float getDifficultyValue(const utf8string&, LuaObject*, float defaultValue) override { return defaultValue; }
    GameNode* layer = nullptr;
};

std::shared_ptr<Image> tile() {
    auto img = std::make_shared<Image>();
    img->createFrames(1);
    img->frames[0]->setGeometry(Rectangle_t<int>(0, 0, 16, 16), Point_t<int>(), Point_t<int>(), Point_t<int>());
    return img;
}

constexpr int kFrames = 64;

// count sprites standing between 0 and 1016 and the moves of kFrames
// frames: each sprite steps by -2 to 2 in halves, turning back at the edges.
struct Scene {
    SmartPtr<SpriteExt> layer{new SpriteExt()};
    LayerLevel level;
    std::vector<SmartPtr<SpriteExt>> sprites;
    std::vector<std::vector<float>> steps;  // [frame][sprite]

    explicit Scene(int count) {
        level.layer = layer.get();
        LevelServices::setCurrent(&level);
        std::mt19937 random(7);
        const std::shared_ptr<Image> image = tile();
        char name[16];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "s%05d", i);
            SmartPtr<SpriteExt> s(new SpriteExt(0, 0.5f * float(random() % 2000), image));
            s->setName(name);
            layer->addChild(s.get());
            sprites.push_back(s);
        }
        // The second half of the frames takes the first half's steps back,
        // so that every kFrames frames the sprites stand where they began.
        steps.assign(kFrames, std::vector<float>(count));
        std::vector<float> y(count);
        for (int i = 0; i < count; ++i) y[i] = sprites[i]->getY();
        for (int f = 0; f < kFrames / 2; ++f) {
            for (int i = 0; i < count; ++i) {
                float d = 0.5f * float(int(random() % 9) - 4);
                if (y[i] + d < 0 || y[i] + d > 1000) d = -d;
                y[i] += d;
                steps[f][i] = d;
                steps[kFrames - 1 - f][i] = -d;
            }
        }
    }
    ~Scene() { LevelServices::setCurrent(nullptr); }

    std::vector<SpriteExt*> layerOrder() const {
        std::vector<SpriteExt*> out;
        for (GameNode* c = layer->getFirstChild(); c; c = c->getNextSibling()) out.push_back(static_cast<SpriteExt*>(c));
        return out;
    }
};

// The engine's frame: every move re-places its sprite.
__attribute__((noinline)) void engineFrame(Scene& scene, int frame) {
    const std::vector<float>& d = scene.steps[frame % kFrames];
    for (size_t i = 0; i < scene.sprites.size(); ++i) {
        SpriteExt* s = scene.sprites[i].get();
        s->setY(s->getY() + d[i]);
    }
}

// The plain frame: the same moves (the sprite's own setter, no re-placing),
// then one stable sort of the children by world floor and name.
struct Keyed {
    float floor;
    const std::string* name;
    SpriteExt* sprite;
};

__attribute__((noinline)) void plainFrame(Scene& scene, std::vector<SpriteExt*>& children, std::vector<Keyed>& keys, int frame) {
    const std::vector<float>& d = scene.steps[frame % kFrames];
    for (size_t i = 0; i < scene.sprites.size(); ++i) {
        SpriteExt* s = scene.sprites[i].get();
        s->Sprite::setY(s->getY() + d[i]);
    }
    keys.clear();
    for (SpriteExt* s : children) keys.push_back(Keyed{s->getWorldFloor(), &s->getName().bytes(), s});
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        return a.floor != b.floor ? a.floor < b.floor : *a.name < *b.name;
    });
    for (size_t i = 0; i < keys.size(); ++i) children[i] = keys[i].sprite;
}

// Both ways from the same start reach the same order after a run of frames.
void checkSameOrder(int count) {
    Scene engine(count);
    for (int f = 0; f < kFrames + 3; ++f) engineFrame(engine, f);
    const std::vector<SpriteExt*> engineOrder = engine.layerOrder();
    std::vector<std::string> a;
    for (SpriteExt* s : engineOrder) a.push_back(s->getName().bytes());

    Scene plain(count);
    std::vector<SpriteExt*> children = plain.layerOrder();
    std::vector<Keyed> keys;
    for (int f = 0; f < kFrames + 3; ++f) plainFrame(plain, children, keys, f);
    std::vector<std::string> b;
    for (SpriteExt* s : children) b.push_back(s->getName().bytes());
    if (a != b) {
        std::fprintf(stderr, "the layer's depth order differs from the sorted order (%d sprites)\n", count);
        std::abort();
    }
}

void BM_KeptInDepthOrder(benchmark::State& state) {
    const int count = int(state.range(0));
    checkSameOrder(count);
    Scene scene(count);
    int frame = 0;
    for (auto _ : state) engineFrame(scene, frame++);
    state.counters["moves"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate,
                                                 benchmark::Counter::kIs1000);
}

void BM_SortingTheLayer(benchmark::State& state) {
    const int count = int(state.range(0));
    checkSameOrder(count);
    Scene scene(count);
    std::vector<SpriteExt*> children = scene.layerOrder();
    std::vector<Keyed> keys;
    keys.reserve(children.size());
    int frame = 0;
    for (auto _ : state) {
        plainFrame(scene, children, keys, frame++);
        benchmark::DoNotOptimize(children.data());
    }
    state.counters["moves"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate,
                                                 benchmark::Counter::kIs1000);
}

BENCHMARK(BM_KeptInDepthOrder)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
BENCHMARK(BM_SortingTheLayer)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);

}  // namespace
