// The cream minigame's layer: one draw's work of CreamSprite::applyStamps,
// 200 stamps of a 40 x 40 brush on a 1024 x 768 cream picture (the software
// device's texture locked once) and then the coverage of five shape masks of
// 160 x 120 (one mirrored, one partly off the picture); against a plain loop
// over the same bytes in arrays that adds the same brush bytes (saturating)
// and counts the same pixels, with the mirrored mask flipped beforehand.
// Both give the same picture and coverage (checked before timing).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/minigames/cream_sprite.h"
#include "graphics/image.h"
#include "headless_screen.h"
#include "platform/software_device.h"
#include "resources/mask.h"

using namespace Kesh;

namespace {

constexpr int kWidth = 1024, kHeight = 768, kBrush = 40, kStamps = 200;
constexpr int kShapeWidth = 160, kShapeHeight = 120, kShapes = 5;

uint32_t nextRandom(uint32_t& seed) { return seed = seed * 1664525u + 1013904223u; }

// A mask of one byte a pixel read from a PNG file, as the resource manager
// reads it.
std::shared_ptr<Mask> maskOf(int width, int height, const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> greys;
    for (uint8_t b : bytes) greys.push_back(0xFF000000u | b * 0x010101u);
    char path[] = "/tmp/kesh-bench-cream-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    std::string error;
    if (!Platform::writePng(path, width, height, greys.data(), &error)) std::abort();
    auto mask = std::make_shared<Mask>(path, Mask::AlphaMask);
    mask->load(0.5f, nullptr);
    std::remove(path);
    if (!mask->hasData()) std::abort();
    return mask;
}

struct PlainShape {
    std::vector<uint8_t> bytes;  // flipped already where the shape is
    int x, y;
};

struct Scene {
    Bench::HeadlessScreen screen{64, 64};
    std::vector<uint32_t> source;
    std::vector<uint8_t> brushBytes;
    std::shared_ptr<Mask> brush;
    std::vector<std::pair<int, int>> stamps;
    std::vector<CreamSprite::Shape> shapes;
    std::vector<PlainShape> plainShapes;
    SmartPtr<CreamSprite> sprite{new CreamSprite()};

    Scene() {
        screen.app.setRenderer(screen.renderer);  // where the sprite finds it
        uint32_t seed = 4321;
        for (int i = 0; i < kWidth * kHeight; ++i) source.push_back(nextRandom(seed) | 0xFF000000u);
        // A soft round brush: full in the middle, fading to its rim.
        for (int y = 0; y < kBrush; ++y)
            for (int x = 0; x < kBrush; ++x) {
                const int dx = 2 * x + 1 - kBrush, dy = 2 * y + 1 - kBrush, d2 = dx * dx + dy * dy;
                brushBytes.push_back(uint8_t(std::max(0, 255 - d2 * 255 / (kBrush * kBrush))));
            }
        brush = maskOf(kBrush, kBrush, brushBytes);
        // Stamps over the whole picture and a little beyond its edges.
        for (int i = 0; i < kStamps; ++i)
            stamps.emplace_back(int(nextRandom(seed) % (kWidth + 40)) - 20,
                                int(nextRandom(seed) % (kHeight + 40)) - 20);
        const int places[kShapes][2] = {{100, 100}, {400, 300}, {700, 500}, {900, 650}, {-40, 600}};
        for (int k = 0; k < kShapes; ++k) {
            std::vector<uint8_t> bytes;
            for (int i = 0; i < kShapeWidth * kShapeHeight; ++i) bytes.push_back(uint8_t(nextRandom(seed) >> 24 & 0xF0));
            CreamSprite::Shape shape;
            shape.mask = maskOf(kShapeWidth, kShapeHeight, bytes);
            shape.x = places[k][0];
            shape.y = places[k][1];
            shape.flipHorizontal = k == 1;
            shapes.push_back(shape);
            if (shape.flipHorizontal)
                for (int y = 0; y < kShapeHeight; ++y)
                    std::reverse(bytes.begin() + y * kShapeWidth, bytes.begin() + (y + 1) * kShapeWidth);
            plainShapes.push_back(PlainShape{bytes, shape.x, shape.y});
        }
        sprite->setCreamSource(std::make_shared<Image>(screen.spriteTexture(kWidth, kHeight, source), 1));
        sprite->createCreamImage();
        if (!sprite->getImage()) std::abort();
        for (const CreamSprite::Shape& shape : shapes)
            if (!sprite->addShape(shape)) std::abort();
    }

    // One draw's stamps on the sprite, its shapes open again.
    void stampSprite() {
        for (CreamSprite::Shape& shape : sprite->getShapes()) shape.coverage = 0;
        for (auto [x, y] : stamps) sprite->addStamp(brush, x, y);
        sprite->applyStamps();
    }

    // The sprite's picture, row after row.
    std::vector<uint32_t> picture() const {
        std::vector<uint32_t> out;
        ImageFrame& frame = *sprite->getImage()->firstFrame();
        frame.texture->lock(Lockable::kRead);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(frame.texture->getPixels() +
                                                                 size_t(y) * frame.texture->getPitch());
            out.insert(out.end(), row, row + kWidth);
        }
        frame.texture->unlock();
        return out;
    }
};

void checkSameResult(Scene& s);

Scene& scene() {
    // The application and renderer must outlive every benchmark; made
    // once (and checked), left to the end of the program.
    static Scene* s = [] {
        Scene* made = new Scene();
        checkSameResult(*made);
        return made;
    }();
    return *s;
}

// The plain loop: each stamp's rectangle clipped to the picture, the brush
// bytes added to the alpha bytes; then each shape's masked and covered
// pixels counted over its part on the picture.
void plainStamps(Scene& s, std::vector<uint32_t>& picture, std::vector<float>& coverage) {
    for (auto [cx, cy] : s.stamps) {
        const int left = cx - kBrush / 2, top = cy - kBrush / 2;
        const int x0 = std::max(0, left), y0 = std::max(0, top);
        const int x1 = std::min(kWidth, left + kBrush), y1 = std::min(kHeight, top + kBrush);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* b = &s.brushBytes[size_t(y - top) * kBrush + (x0 - left)];
            uint32_t* p = &picture[size_t(y) * kWidth + x0];
            for (int x = 0; x < x1 - x0; ++x) {
                const uint32_t a = std::min<uint32_t>(255, (p[x] >> 24) + b[x]);
                p[x] = (p[x] & 0x00FFFFFFu) | a << 24;
            }
        }
    }
    for (size_t k = 0; k < s.plainShapes.size(); ++k) {
        const PlainShape& shape = s.plainShapes[k];
        const int x0 = std::max(0, shape.x), y0 = std::max(0, shape.y);
        const int x1 = std::min(kWidth, shape.x + kShapeWidth), y1 = std::min(kHeight, shape.y + kShapeHeight);
        long masked = 0, covered = 0;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* m = &shape.bytes[size_t(y - shape.y) * kShapeWidth + (x0 - shape.x)];
            const uint32_t* p = &picture[size_t(y) * kWidth + x0];
            for (int x = 0; x < x1 - x0; ++x)
                if (m[x]) {
                    ++masked;
                    covered += (p[x] >> 24) >= 128;
                }
        }
        if (covered) coverage[k] = float(double(covered) / double(masked));
    }
}

// The cream layer as it starts: the source's colours at alpha 0.
std::vector<uint32_t> freshLayer(const Scene& s) {
    std::vector<uint32_t> picture(s.source.size());
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = s.source[i] & 0x00FFFFFFu;
    return picture;
}

// One draw's stamps on the fresh layer give the same picture and coverage
// both ways.
void checkSameResult(Scene& s) {
    std::vector<uint32_t> picture = freshLayer(s);
    std::vector<float> coverage(kShapes, 0.0f);
    plainStamps(s, picture, coverage);
    s.stampSprite();
    bool same = s.picture() == picture;
    for (int k = 0; k < kShapes; ++k) same = same && s.sprite->getShapes()[k].coverage == coverage[k];
    if (!same) {
        std::fprintf(stderr, "the cream sprite's picture or coverage differs from the plain loop's\n");
        std::abort();
    }
}

void BM_CreamSpriteStamps(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.stampSprite();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStamps);
}

void BM_PlainStampLoop(benchmark::State& state) {
    Scene& s = scene();
    std::vector<uint32_t> picture = freshLayer(s);
    std::vector<float> coverage(kShapes, 0.0f);
    for (auto _ : state) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        plainStamps(s, picture, coverage);
        benchmark::DoNotOptimize(picture.data());
        benchmark::DoNotOptimize(coverage.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStamps);
}

}  // namespace

BENCHMARK(BM_PlainStampLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreamSpriteStamps)->Unit(benchmark::kMicrosecond);
