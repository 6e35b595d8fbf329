// A threshold sprite's recomputation of a 512 x 512 picture: every pixel of
// the source copied into the sprite's writable picture, its alpha cleared
// where the grey mask lies outside the band, with both textures locked once
// (the software device's textures); against a plain loop over the same
// pixels and mask bytes in arrays that writes the same picture (checked
// pixel for pixel before timing).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/sprites/threshold_sprite.h"
#include "graphics/image.h"
#include "headless_screen.h"
#include "platform/software_device.h"
#include "resources/mask.h"

using namespace Kesh;

namespace {

constexpr int kSide = 512;
constexpr int kThreshold = 128;

struct Scene {
    Bench::HeadlessScreen screen{64, 64};
    std::vector<uint32_t> source;
    std::vector<uint8_t> maskBytes;
    std::shared_ptr<Mask> mask;
    SmartPtr<ThresholdSprite> sprite{new ThresholdSprite(0)};

    Scene() {
        screen.app.setRenderer(screen.renderer);  // where the sprite finds it
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        std::vector<uint32_t> greys;
        for (int i = 0; i < kSide * kSide; ++i) {
            source.push_back(next());
            const uint8_t m = uint8_t(next() >> 24);
            maskBytes.push_back(m);
            greys.push_back(0xFF000000u | m * 0x010101u);
        }
        // The mask is read from a PNG file, as the resource manager reads it.
        char path[] = "/tmp/kesh-bench-mask-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) std::abort();
        close(fd);
        std::string error;
        if (!Platform::writePng(path, kSide, kSide, greys.data(), &error)) std::abort();
        mask = std::make_shared<Mask>(path, Mask::AlphaMask);
        mask->load(0.5f, nullptr);
        std::remove(path);
        if (!mask->hasData()) std::abort();
        sprite->setThresholdMask(mask);
        sprite->setSourceImage(std::make_shared<Image>(screen.spriteTexture(kSide, kSide, source), 1));
        if (!sprite->getImage()) std::abort();
    }

    // The sprite's picture, row after row.
    std::vector<uint32_t> picture() const {
        std::vector<uint32_t> out;
        ImageFrame& frame = *sprite->getImage()->firstFrame();
        frame.texture->lock(Lockable::kRead);
        for (int y = 0; y < kSide; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(frame.texture->getPixels() +
                                                                 size_t(y) * frame.texture->getPitch());
            out.insert(out.end(), row, row + kSide);
        }
        frame.texture->unlock();
        return out;
    }
};

Scene& scene() {
    // The application and renderer must outlive every benchmark; made
    // once, left to the end of the program.
    static Scene* s = new Scene();
    return *s;
}

// The plain loop: the band test on each mask byte, the pixel copied or its
// alpha cleared (the sprite's ends: mask 0 hidden, 255 shown).
void plainThreshold(const uint32_t* source, const uint8_t* mask, uint32_t* out, int count, int threshold) {
    for (int i = 0; i < count; ++i) {
        const unsigned m = mask[i];
        const bool shown = m != 0 && m <= unsigned(threshold);
        out[i] = shown ? source[i] : source[i] & 0x00FFFFFFu;
    }
}

void BM_ThresholdSpriteRecompute(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.sprite->applyThreshold(kThreshold, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_PlainThresholdLoop(benchmark::State& state) {
    Scene& s = scene();
    std::vector<uint32_t> out(size_t(kSide) * kSide);
    plainThreshold(s.source.data(), s.maskBytes.data(), out.data(), kSide * kSide, kThreshold);
    s.sprite->applyThreshold(kThreshold, 0);
    if (s.picture() != out) {
        std::fprintf(stderr, "the sprite's picture differs from the plain loop's\n");
        std::abort();
    }
    for (auto _ : state) {
        plainThreshold(s.source.data(), s.maskBytes.data(), out.data(), kSide * kSide, kThreshold);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

}  // namespace

BENCHMARK(BM_PlainThresholdLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThresholdSpriteRecompute)->Unit(benchmark::kMicrosecond);
