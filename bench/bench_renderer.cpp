// The renderer on the software device: N textured, alpha-blended 64 x 64
// sprites per frame (one texture, normal blending), against a plain loop
// that blends the same pixels from the same texture into a buffer of the
// same size; and the renderer's own cost per sprite, with the sprites
// placed outside the target so that the rasterizer draws no pixel.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "graphics/renderer_d3d.h"
#include "headless_screen.h"
#include "platform/software_device.h"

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

    // One frame of sprites at the positions, as the drawing context writes
    // quads: four vertices, six indices and a batch record each.
    void frame(const std::vector<std::pair<int, int>>& at) {
        Graphics& g = *renderer->getBackBufferGraphics();
        g.beginDraw();
        for (const auto& [x, y] : at) {
            RenderBatch* b = g.allocateBatch(4, 6);
            auto* v = reinterpret_cast<Platform::Vertex*>(b->vertexBuffer->getData()) + b->firstVertex;
            const float fx = float(x), fy = float(y), s = float(kSprite);
            v[0] = {fx, fy, 0xFFFFFFFFu, 0, 0};
            v[1] = {fx + s, fy, 0xFFFFFFFFu, 1, 0};
            v[2] = {fx + s, fy + s, 0xFFFFFFFFu, 1, 1};
            v[3] = {fx, fy + s, 0xFFFFFFFFu, 0, 1};
            const uint16_t f = uint16_t(b->firstVertex);
            uint16_t* idx = b->indexData();
            idx[0] = f, idx[1] = uint16_t(f + 1), idx[2] = uint16_t(f + 2);
            idx[3] = f, idx[4] = uint16_t(f + 2), idx[5] = uint16_t(f + 3);
            b->type = RenderBatch::Triangles;
            b->primitive = 0;
            b->texture = texture;
            b->blendMode = BlendNormal;
            b->alphaBlend = true;
            b->addressU = b->addressV = AddressModeClamp;
            renderer->batchAdded(b);
        }
        g.endDraw();
    }
};

void report(benchmark::State& state, int n) {
    state.counters["sprites/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/s"] =
        benchmark::Counter(double(n) * kSprite * kSprite * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RendererSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene;
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    for (auto _ : state) scene.frame(at);
    report(state, n);
}

// The same sprites outside the target: everything but the pixels.
void BM_RendererSpritesOffTarget(benchmark::State& state) {
    const int n = int(state.range(0));
    Scene scene;
    auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    for (auto& p : at) p.first += 4 * kWidth;
    for (auto _ : state) scene.frame(at);
    state.counters["sprites/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The limit: the same pixels blended by a plain loop, source over
// destination with the same rounding, into a buffer of the target's size.
void BM_PlainBlendLoop(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto tex = spritePixels();
    std::vector<uint32_t> target(size_t(kWidth) * kHeight, 0xFF204060u);
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    for (auto _ : state) {
        for (const auto& [px, py] : at) {
            for (int y = 0; y < kSprite; ++y) {
                const uint32_t* s = &tex[size_t(y) * kSprite];
                uint32_t* d = &target[size_t(py + y) * kWidth + size_t(px)];
                for (int x = 0; x < kSprite; ++x) {
                    const uint32_t t = s[x], a = t >> 24, ia = 255 - a, o = d[x];
                    const uint32_t r = (((t >> 16) & 255) * a + ((o >> 16) & 255) * ia + 127) / 255;
                    const uint32_t g = (((t >> 8) & 255) * a + ((o >> 8) & 255) * ia + 127) / 255;
                    const uint32_t b = ((t & 255) * a + (o & 255) * ia + 127) / 255;
                    d[x] = 0xFF000000u | r << 16 | g << 8 | b;
                }
            }
        }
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
    for (auto _ : state) {
        Graphics& g = *scene.renderer->getBackBufferGraphics();
        g.beginDraw();
        for (const GraphicsSettings& s : sprites) {
            g.copySettings(s);
            g.drawImage();
        }
        g.endDraw();
    }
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
    const auto at = positions(n, kWidth - kSprite, kHeight - kSprite);
    auto frame = std::make_shared<ImageFrame>(scene.texture, Rectangle_t<int>(0, 0, kSprite, kSprite), Point_t<int>(),
                                              Point_t<int>(), Point_t<int>());
    std::vector<GraphicsSettings> sprites(n);
    for (int i = 0; i < n; ++i) {
        sprites[size_t(i)].setImageFrame(frame);
        sprites[size_t(i)].setQuadRect(
            RectangleF(float(at[size_t(i)].first), float(at[size_t(i)].second), kSprite, kSprite));
    }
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

}  // namespace

BENCHMARK(BM_AtlasSpritesFourBlendModes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingContextPerSprite)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQuadWriting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererSprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RendererSpritesOffTarget)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBlendLoop)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
