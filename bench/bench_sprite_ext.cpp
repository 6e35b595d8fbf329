// A game sprite's playAnimation with 2 to 6 parts (the base, 0 to 4
// appearances and the animation name): the first call, which composes the
// image name by trying the orderings of the parts, and a repeated call
// answered from the sprite's cache of composed names; against looking the
// final image name up directly and showing that image, the same result.
//
// Only the name of every part in sorted order exists (besides the base), so
// the first candidate tried is the one chosen; what the first call pays is
// the walk over the other orderings.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/sprites/sprite_ext.h"
#include "graphics/image.h"

using namespace Kesh;

namespace {

using Images = std::unordered_map<std::string, std::shared_ptr<Image>>;

std::shared_ptr<Image> strip() {
    auto img = std::make_shared<Image>();
    img->createFrames(4);
    for (int i = 0; i < 4; ++i)
        img->frames[i]->setGeometry(Rectangle_t<int>(i * 32, 0, 32, 32), Point_t<int>(), Point_t<int>(), Point_t<int>());
    return img;
}

// Images from the table, as the resource manager would hand them out.
class TableSprite : public SpriteExt {
public:
    explicit TableSprite(const Images* images) : images_(images) {}
    std::shared_ptr<Image> findImage(const utf8string& fullName) override {
        auto it = images_->find(fullName.bytes());
        return it == images_->end() ? nullptr : it->second;
    }

private:
    const Images* images_;
};

struct Figure {
    Images images;
    std::string finalName;
    Animation walk{"walk", -1, Animation::Stay, 100, false};
    int appearances;

    explicit Figure(int parts) : appearances(parts - 2) {
        // Sorted by worth: the base, the animation, then the appearances.
        finalName = "nurse_walk";
        for (int i = 0; i < appearances; ++i) finalName += "_a" + std::to_string(i);
        images["nurse:staff"] = strip();
        images[finalName + ":staff"] = strip();
    }
    SmartPtr<TableSprite> sprite() const {
        SmartPtr<TableSprite> s(new TableSprite(&images));
        s->setSection("staff");
        s->setBase("nurse");
        for (int i = 0; i < appearances; ++i)
            s->setAppearance("c" + utf8string::fromInt(i), "a" + utf8string::fromInt(i), 8192 - i);
        return s;
    }
    void check(SpriteExt* s) const {
        if (s->getImage() != images.at(finalName + ":staff")) {
            std::fprintf(stderr, "playAnimation chose %s\n", s->getAnimationFull().c_str());
            std::abort();
        }
    }
};

void BM_PlayAnimationFirstCall(benchmark::State& state) {
    // Fresh sprites come in batches built while the clock stands; the heap
    // keeps what a batch freed, so that the timed calls do not pay for the
    // pages given back to the system in between.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const Figure figure(int(state.range(0)));
    std::vector<SmartPtr<TableSprite>> pool;
    size_t next = 0;
    for (auto _ : state) {
        if (next == pool.size()) {
            state.PauseTiming();
            pool.clear();
            for (int i = 0; i < 512; ++i) pool.push_back(figure.sprite());
            next = 0;
            state.ResumeTiming();
        }
        pool[next++]->playAnimation(figure.walk);
    }
    figure.check(pool[0].get());
}

void BM_PlayAnimationCacheHit(benchmark::State& state) {
    const Figure figure(int(state.range(0)));
    SmartPtr<TableSprite> s = figure.sprite();
    s->playAnimation(figure.walk);
    for (auto _ : state) s->playAnimation(figure.walk);
    figure.check(s.get());
}

// The plain way: the final name is known; look its image up and show its
// first frame.
void BM_DirectLookup(benchmark::State& state) {
    const Figure figure(int(state.range(0)));
    SmartPtr<TableSprite> s = figure.sprite();
    const std::string full = figure.finalName + ":staff";
    for (auto _ : state) {
        auto it = figure.images.find(full);
        s->setImage(it == figure.images.end() ? nullptr : it->second);
        s->setFrame(0);
        benchmark::DoNotOptimize(s->getImage());
    }
    figure.check(s.get());
}

BENCHMARK(BM_PlayAnimationFirstCall)->DenseRange(2, 6);
BENCHMARK(BM_PlayAnimationCacheHit)->DenseRange(2, 6);
BENCHMARK(BM_DirectLookup)->DenseRange(2, 6);

}  // namespace
