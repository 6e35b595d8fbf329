// The renderer on the software device: N real 64 x 64 sprites per frame
// (nodes' settings through the drawing context, which insets their texture
// coordinates by half a texel; linear filtering, normal blending), against
// the plain loop that draws the same sprites with the same result into a
// buffer of the same size; the renderer's own cost per sprite, with the
// sprites placed outside the target so that the rasterizer draws no pixel;
// the drawing context's own work per sprite; and a present that nobody
// reads.

#include <benchmark/benchmark.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "graphics/renderer_d3d.h"
#include "headless_screen.h"
#include "plain_blend.h"
#include "platform/software_device.h"
#include "platform/software_rasterizer.h"

using namespace Kesh;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSprite = 64;

// A sprite texture: colour gradients, alpha from 0 to 255 over it.
std::vector<uint32_t> spritePixels() {
    std::vector<uint32_t> p(size_t(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x)
            p[size_t(y) * kSprite + x] =
                uint32_t(((x + y) * 2) & 255) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80u;
    return p;
}

std::vector<std::pair<int, int>> positions(int n, int maxX, int maxY) {
    std::mt19937 rng(12345);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(int(rng() % unsigned(maxX)), int(rng() % unsigned(maxY)));
    return out;
}

struct Scene : Bench::HeadlessScreen {
    std::shared_ptr<ImageData> texture;

    Scene() : HeadlessScreen(kWidth, kHeight) { texture = spriteTexture(kSprite, kSprite, spritePixels()); }
    ~Scene() { texture.reset(); }

    // N real sprites as nodes hand them to the drawing context: a 64 x 64
    // frame of the texture at each position. The context writes their
    // quads (texture coordinates half a texel inside the frame) and the
    // renderer draws them (linear filtering, normal blending).
    std::vector<GraphicsSettings> sprites(const std::vector<std::pair<int, int>>& at) {
        auto frame = std::make_shared<ImageFrame>(texture, Rectangle_t<int>(0, 0, kSprite, kSprite), Point_t<int>(),
                                                  Point_t<int>(), Point_t<int>());
        std::vector<GraphicsSettings> out(at.size());
        for (size_t i = 0; i < at.size(); ++i) {
            out[i].setImageFrame(frame);
            out[i].setQuadRect(RectangleF(float(at[i].first), float(at[i].second), kSprite, kSprite));
        }
        return out;
    }
    // Out of line, so that callgrind can count its instructions.
    __attribute__((noinline)) void frame(const std::vector<GraphicsSettings>& sprites) {
        Graphics& g = *renderer->getBackBufferGraphics();
        g.beginDraw();
        for (const GraphicsSettings& s : sprites) {
            g.copySettings(s);
            g.drawImage();
        }
        g.endDraw();
    }
    // A measured frame, apart from those that set it up
    // (`--toggle-collect='*measuredFrame*'`).
    __attribute__((noinline)) void measuredFrame(const std::vector<GraphicsSettings>& sprites) { frame(sprites); }
    // The back buffer as the window shows it (presented).
    std::vector<uint32_t> picture() {
        renderer->present();
        return Platform::SoftwareDevice::lastPresented().pixels;
    }
};

void report(benchmark::State& state, int n) {
    state.counters["sprites/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/s"] =
        benchmark::Counter(double(n) * kSprite * kSprite * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The sample at pixel (i, j) of a sprite as the plain loop filters it:
// 63/64 of a texel per pixel from half a step in, 16.16 fixed point, the
// four texels weighed in 8-bit steps and rounded from 16 bits.
uint32_t plainSample(const std::vector<uint32_t>& tex, int i, int j) {
    constexpr uint32_t step = (uint32_t(kSprite - 1) << 16) / kSprite;
    auto lerp = [](uint32_t c0, uint32_t c1, uint32_t f) {  // two channels, 16-bit lanes
        return (c0 & 0x00FF00FFu) * (256 - f) + (c1 & 0x00FF00FFu) * f;
    };
    auto spread = [](uint32_t x) { return uint64_t(x & 0xFFFFu) | (uint64_t(x >> 16) << 32); };
    const uint32_t vy = step / 2 + uint32_t(j) * step, fy = (vy >> 8) & 255u;
    const uint32_t* r0 = &tex[size_t(vy >> 16) * kSprite];
    const uint32_t* r1 = r0 + kSprite;  // row 62 at most
    const uint32_t ux = step / 2 + uint32_t(i) * step;
    const uint32_t x0 = ux >> 16, fx = (ux >> 8) & 255u, x1 = x0 + 1;  // column 63 at most
    const uint64_t rb = (spread(lerp(r0[x0], r0[x1], fx)) * (256 - fy) + spread(lerp(r1[x0], r1[x1], fx)) * fy +
                         0x0000800000008000ull) >> 16;
    const uint64_t ag = (spread(lerp(r0[x0] >> 8, r0[x1] >> 8, fx)) * (256 - fy) +
                         spread(lerp(r1[x0] >> 8, r1[x1] >> 8, fx)) * fy + 0x0000800000008000ull) >> 16;
    return (uint32_t(ag >> 32) & 255u) << 24 | (uint32_t(rb >> 32) & 255u) << 16 | (uint32_t(ag) & 255u) << 8 |
           (uint32_t(rb) & 255u);
}

// The plain way to draw the same sprites with the same result: each
// pixel samples the texture linearly half a texel inside its edges (63/64
// of a texel per pixel, pixel centres half a step in; 16.16 fixed point;
// 8-bit weights, rounded from 16 bits) and blends it source over
// destination with the same rounding. With SSE2, as the device has it:
// each row of a sprite first weighs its two texture rows once for all
// columns (four 16-bit channels a column), then every pixel weighs its two
// columns and blends four channels at a time.
__attribute__((noinline)) void plainSprites(std::vector<uint32_t>& target, const std::vector<uint32_t>& tex,
                                            const std::vector<std::pair<int, int>>& at) {
#if defined(__SSE2__)
    constexpr uint32_t step = (uint32_t(kSprite - 1) << 16) / kSprite;
    const __m128i zero = _mm_setzero_si128();
    alignas(16) uint16_t columns[kSprite * 4];
    for (const auto& [px, py] : at) {
        for (int j = 0; j < kSprite; ++j) {
            const uint32_t vy = step / 2 + uint32_t(j) * step, fy = (vy >> 8) & 255u;
            const uint32_t* r0 = &tex[size_t(vy >> 16) * kSprite];
            const uint32_t* r1 = r0 + kSprite;  // row 62 at most
            const __m128i up = _mm_set1_epi16(short(256 - fy)), down = _mm_set1_epi16(short(fy));
            for (int x = 0; x < kSprite; x += 2) {
                const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x)), zero);
                const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x)), zero);
                _mm_store_si128(reinterpret_cast<__m128i*>(columns + x * 4),
                                _mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(b, down)));
            }
            uint32_t* d = &target[size_t(py + j) * kWidth + size_t(px)];
            uint32_t ux = step / 2;
            for (int i = 0; i < kSprite; ++i, ux += step) {
                const uint32_t x0 = ux >> 16, fx = (ux >> 8) & 255u;  // column 62 at most
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x0 * 4));
                const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
                const __m128i lo = _mm_mullo_epi16(c, w), hi = _mm_mulhi_epu16(c, w);
                const __m128i sum = _mm_srli_epi32(
                    _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi)),
                                  _mm_set1_epi32(32768)),
                    16);
                const __m128i s = _mm_packs_epi32(sum, zero);  // the sample, 16 bits a channel
                const uint32_t a = uint32_t(_mm_extract_epi16(s, 3));
                if (a == 0) continue;
                const __m128i o = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d[i])), zero);
                const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(short(a))),
                                                              _mm_mullo_epi16(o, _mm_set1_epi16(short(255 - a)))),
                                                _mm_set1_epi16(127));
                const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(short(0x8081))), 7);
                d[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(q, zero))) | 0xFF000000u;
            }
        }
    }
#else
    for (const auto& [px, py] : at)
        for (int j = 0; j < kSprite; ++j) {
            uint32_t* d = &target[size_t(py + j) * kWidth + size_t(px)];
            for (int i = 0; i < kSprite; ++i) d[i] = Bench::plainBlend(plainSample(tex, i, j), d[i]);
        }
#endif
}

// The samples the device keeps for the first sprites of a frame, up to its
// bound on kept pixels (a sprite's 64 x 64 samples each); the rest are
// filtered at every draw.
std::vector<std::vector<uint32_t>> keptSpriteSamples(const std::vector<uint32_t>& tex, size_t sprites) {
    std::vector<uint32_t> one;
    for (int j = 0; j < kSprite; ++j)
        for (int i = 0; i < kSprite; ++i) one.push_back(plainSample(tex, i, j));
    const size_t kept = std::min(sprites, Platform::SoftwareRaster::SampleCache::kMaxPixels / one.size());
    return std::vector<std::vector<uint32_t>>(kept, one);
}

// The fair plain loop, keeping the samples the device keeps: each of the
// first sprites blends its kept samples (plainBlendRow), and the rest are
// filtered as plainSprites does.
__attribute__((noinline)) void plainKeptSprites(std::vector<uint32_t>& target,
                                                const std::vector<std::vector<uint32_t>>& kept,
                                                const std::vector<uint32_t>& tex,
                                                const std::vector<std::pair<int, int>>& at,
                                                const std::vector<std::pair<int, int>>& rest) {
    for (size_t k = 0; k < kept.size(); ++k) {
        const uint32_t* s = kept[k].data();
        for (int j = 0; j < kSprite; ++j, s += kSprite)
            Bench::plainBlendRow(s, &target[size_t(at[k].second + j) * kWidth + size_t(at[k].first)], kSprite);
    }
    plainSprites(target, tex, rest);
}

void BM_RendererSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene;
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    const auto sprites = scene.sprites(at);
    // The same result as the plain loop's, pixel for pixel.
    scene.frame(sprites);
    std::vector<uint32_t> plain(size_t(kWidth) * kHeight, 0xFF000000u);
    plainSprites(plain, spritePixels(), at);
    if (scene.picture() != plain) state.SkipWithError("the renderer's pixels differ from the plain loop's");
    // Drawn again, the sprites keep their samples (up to the device's
    // bound): the measured frames reuse them, as a game's unmoving sprites
    // do.
    scene.frame(sprites);
    const uint64_t before = Platform::SoftwareDevice::sampleReuses();
    for (auto _ : state) scene.measuredFrame(sprites);
    report(state, n);
    // Triangles (two a sprite) that reused their samples, a frame.
    state.counters["reuses"] = double(Platform::SoftwareDevice::sampleReuses() - before) / double(state.iterations());
    state.counters["pixelsKept"] = double(Platform::SoftwareDevice::samplePixelsKept());
    state.counters["known"] = double(Platform::SoftwareDevice::sampleSpritesKnown());
}

// The fair limit: the plain loop keeping the samples the device keeps.
void BM_KeptPlainSpriteLoop(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto tex = spritePixels();
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    const auto kept = keptSpriteSamples(tex, at.size());
    const std::vector<std::pair<int, int>> rest(at.begin() + std::ptrdiff_t(kept.size()), at.end());
    // The same result as the renderer's, pixel for pixel.
    {
        Scene scene;
        scene.frame(scene.sprites(at));
        std::vector<uint32_t> plain(size_t(kWidth) * kHeight, 0xFF000000u);
        plainKeptSprites(plain, kept, tex, at, rest);
        if (scene.picture() != plain) state.SkipWithError("the renderer's pixels differ from the fair plain loop's");
    }
    std::vector<uint32_t> target(size_t(kWidth) * kHeight, 0xFF000000u);
    for (auto _ : state) {
        plainKeptSprites(target, kept, tex, at, rest);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    report(state, n);
}

// The same sprites outside the target: everything but the pixels.
void BM_RendererSpritesOffTarget(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene;
    auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    for (auto& p : at) p.first += 4 * kWidth;
    const auto sprites = scene.sprites(at);
    for (auto _ : state) scene.frame(sprites);
    state.counters["sprites/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The limit: the plain loop, into a buffer of the target's size.
void BM_PlainSpriteLoop(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto tex = spritePixels();
    std::vector<uint32_t> target(size_t(kWidth) * kHeight, 0xFF000000u);
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    for (auto _ : state) {
        plainSprites(target, tex, at);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    report(state, n);
}

// 10,000 sprites from one 256 x 256 atlas of sixteen 64 x 64 frames, in
// four blend modes, sorted by mode, drawn through the drawing context: each
// run of one mode reaches the device as one draw call.
void BM_AtlasSpritesFourBlendModes(benchmark::State& state) {
    constexpr int n = 10000;
    Scene scene;
    auto atlas = scene.renderer->createImageData("atlas", 0, 256, 256, 0, true, true);
    Image image;
    image.cols = 4;
    image.createFrames(16);
    image.assignTexture(atlas);
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    std::vector<GraphicsSettings> sprites(n);
    for (int i = 0; i < n; ++i) {
        GraphicsSettings& s = sprites[size_t(i)];
        s.setImageFrame(image.getFrame(i % 16));
        s.setQuadRect(RectangleF(float(at[size_t(i)].first), float(at[size_t(i)].second), kSprite, kSprite));
        s.setBlendMode(i * 4 / n);
    }
    const uint64_t before = Platform::SoftwareDevice::drawCallCount();
    for (auto _ : state) scene.frame(sprites);
    state.counters["drawCalls"] =
        double(Platform::SoftwareDevice::drawCallCount() - before) / double(state.iterations());
    report(state, n);
}

// The drawing context alone: settings copied, transform, screen and clip
// tests, vertices and indices written and batches merged, without the
// device's drawing (endDraw is left out of the timing).
void BM_DrawingContextPerSprite(benchmark::State& state) {
    constexpr int n = 10000;
    Scene scene;
    const auto sprites = scene.sprites(positions(n, kWidth - kSprite, kHeight - kSprite));
    for (auto _ : state) {
        Graphics& g = *scene.renderer->getBackBufferGraphics();
        g.beginDraw();
        for (const GraphicsSettings& s : sprites) {
            g.copySettings(s);
            g.drawImage();
        }
        state.PauseTiming();
        g.endDraw();
        state.ResumeTiming();
    }
    state.counters["sprites/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Its limit: the same 4 vertices and 6 indices a sprite written into a
// buffer by a plain loop.
void BM_PlainQuadWriting(benchmark::State& state) {
    constexpr int n = 10000;
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    std::vector<Platform::Vertex> vertices(size_t(n) * 4);
    std::vector<uint16_t> indices(size_t(n) * 6);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const float x = float(at[size_t(i)].first), y = float(at[size_t(i)].second), s = float(kSprite);
            Platform::Vertex* v = &vertices[size_t(i) * 4];
            v[0] = {x, y, 0xFFFFFFFFu, 0.0078125f, 0.0078125f};
            v[1] = {x + s, y, 0xFFFFFFFFu, 0.9921875f, 0.0078125f};
            v[2] = {x + s, y + s, 0xFFFFFFFFu, 0.9921875f, 0.9921875f};
            v[3] = {x, y + s, 0xFFFFFFFFu, 0.0078125f, 0.9921875f};
            const uint16_t f = uint16_t(i * 4);
            uint16_t* idx = &indices[size_t(i) * 6];
            idx[0] = f, idx[1] = uint16_t(f + 1), idx[2] = uint16_t(f + 2);
            idx[3] = f, idx[4] = uint16_t(f + 2), idx[5] = uint16_t(f + 3);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.counters["sprites/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// A present that nobody reads, as a headless run presents between its
// screenshots: the device copies the back buffer's rows into the presented
// picture and leaves making its alpha opaque to a reader; against the plain
// copy of the same rows. The first present's picture is checked against
// the back buffer made opaque.
void BM_HeadlessPresentUnread(benchmark::State& state) {
    Scene scene;
    Platform::SoftwareDevice::setKeepPresented(true);
    const auto at = positions(100, kWidth - kSprite, kHeight - kSprite);
    scene.frame(scene.sprites(at));
    std::vector<uint32_t> plain(size_t(kWidth) * kHeight, 0xFF000000u);
    plainSprites(plain, spritePixels(), at);
    if (scene.picture() != plain) state.SkipWithError("the presented picture differs from the plain loop's");
    for (auto _ : state) scene.renderer->present();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Out of line, so that callgrind can count their instructions.
__attribute__((noinline)) void plainRowCopy(const std::vector<uint32_t>& back, std::vector<uint32_t>& picture) {
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&picture[size_t(y) * kWidth], &back[size_t(y) * kWidth], size_t(kWidth) * 4);
}
// What the present did before: every pixel made opaque as it is copied.
__attribute__((noinline)) void plainOpaqueCopy(const std::vector<uint32_t>& back, std::vector<uint32_t>& picture) {
    for (size_t i = 0; i < back.size(); ++i) picture[i] = back[i] | 0xFF000000u;
}

template <void (*Copy)(const std::vector<uint32_t>&, std::vector<uint32_t>&)>
void BM_PlainCopy(benchmark::State& state) {
    const std::vector<uint32_t> back(size_t(kWidth) * kHeight, 0x80336699u);
    std::vector<uint32_t> picture(back.size());
    for (auto _ : state) {
        Copy(back, picture);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_HeadlessPresentUnread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy<plainRowCopy>)->Name("BM_PlainRowCopy")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy<plainOpaqueCopy>)->Name("BM_PlainOpaqueCopy")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtlasSpritesFourBlendModes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingContextPerSprite)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQuadWriting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererSprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererSpritesOffTarget)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSpriteLoop)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeptPlainSpriteLoop)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
