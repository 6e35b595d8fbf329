// Particles: 100 effects of up to 512 live particles each, simulated (and
// drawn on the software render device) per frame of 16 ms, against a plain
// loop over arrays that does the same integration with the same random
// numbers and writes the same quads over the same filled texture (checked
// vertex for vertex before timing). Items are particles, so the rates are particles per second; the
// simulation is also run at 64 to 512 particles an effect to show that it
// grows linearly. Every effect's particles of one layer reach the device
// as one draw call ("draws/frame" counter).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "media/particles/particle_device.h"
#include "pyro/pyro_model.h"
#include "pyro/pyro_records.h"
#include "platform/render_device.h"
#include "platform/software_device.h"
#include "platform/win32.h"
#include "pyro/pyro_writer.h"

using namespace Kesh;
using namespace Kesh::Platform;
using namespace PyroParticles;

namespace {

// Runs the same particle frames two ways and times them. KitScene drives the particle library: its
// emitters are built from an effect file written in memory and read back through MemoryStream, and
// Output hands their batches to the shared software device in Screen. PlainScene keeps its own
// arrays per effect, draws the same random numbers, and writes quads in the same vertex layout to
// the same device. Both scenes first run 120 frames of 16 ms, and sameQuads compares their
// vertices byte for byte before the plain draw is timed. Items are iterations times the particles
// alive after the last frame.
constexpr int kEffects = 100;
constexpr float kStep = 0.016f;
constexpr int kWidth = 1024, kHeight = 768;

// One layer: life 1 s, 1000 a second (so the capacity caps it), speed 60
// in every direction, gravity, size and alpha over life, 8 x 8 dots.
constexpr int kDotSize = 8;

// Builds the effect as bytes: one looping emitter named "bench" with a single layer over shape 1,
// the soft dot. KitScene instantiates it by that name and PlainScene decodes the same dot, so the
// plain side's constants (1000 a second, life 1, speed 60, gravity 40, size 1 to 0.5, alpha 1 to
// 0) must follow these curves.
std::vector<uint8_t> effectFile() {
    LayerRecord layer;
    layer.hasShape = true;
    layer.shapeId = 1;
    auto& c = layer.curves;
    c[Model::kRate] = PyroTools::constant(1000);
    c[Model::kLife] = PyroTools::constant(1);
    c[Model::kSpeed] = PyroTools::constant(60);
    c[Model::kSpread] = PyroTools::constant(6.28f);
    c[Model::kGravity] = PyroTools::constant(40);
    c[Model::kSizeOverLife] = PyroTools::ramp(1, 0.5f);
    c[Model::kAlphaOverLife] = PyroTools::ramp(1, 0);
    EmitterRecord e;
    e.name = "bench";
    e.flags[Model::kLoop] = true;
    e.layers.push_back(layer);
    PyroFileData file;
    file.shapes.push_back(PyroTools::softDot(1, kDotSize));
    file.emitters.push_back(e);
    return PyroTools::writePyroFile(file);
}

// Serves the effect bytes to the library's loader as a seekable stream. position_ stays within [0,
// size] because seek clamps and read copies only what remains, so a read at the end returns 0.
class MemoryStream : public IPyroFileIO {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint32_t read(void* buffer, uint32_t size) override {
        const size_t n = std::min<size_t>(size, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return uint32_t(n);
    }
    uint32_t seek(int64_t offset, int origin) override {
        const int64_t p = origin == 0 ? offset : origin == 1 ? int64_t(position_) + offset : int64_t(bytes_.size()) - offset;
        // A target outside the bytes is clamped: a start-relative offset of -5 gives 0, and one
        // past the size gives the size.
        position_ = size_t(std::max<int64_t>(0, std::min<int64_t>(p, int64_t(bytes_.size()))));
        return uint32_t(position_);
    }
    uint32_t tell() override { return uint32_t(position_); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

// The software device with a pixel projection, one dynamic vertex and
// index buffer, and blending as the renderer sets it per batch.
struct Screen {
    // Opens a popup window of kWidth x kHeight and creates the device on it. It then sets once the
    // state every draw needs: the buffers on stream 0, the projection, an open scene and
    // source-alpha blending. draw afterwards changes only the texture, so both scenes draw under
    // the same state.
    Screen() {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "KeshParticleBench";
        RegisterClass(&wc);
        HWND hwnd = CreateWindowEx(0, "KeshParticleBench", "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        system = loadRenderDriver()->createFunction()(kRenderSdkVersion);
        PresentParameters pp;
        pp.deviceWindow = hwnd;
        pp.backBufferFormat = PixelFormat::X8R8G8B8;
        system->createDevice(0, hwnd, CreateHardwareVertexProcessing, &pp, &device);
        // The vertex buffer holds kMaxVertices vertices of 20 bytes each, the engine vertex's
        // stride here. The index buffer holds 2-byte indices for 2048 / 4 = 512 quads of six. A
        // draw therefore fits at most 512 quads, the largest effect's capacity.
        device->createVertexBuffer(kMaxVertices * 20, UsageDynamic | UsageWriteOnly, Pool::Default, &vb);
        device->createIndexBuffer(kMaxVertices / 4 * 6 * 2, UsageDynamic | UsageWriteOnly, PixelFormat::Index16,
                                  Pool::Default, &ib);
        device->setStreamSource(0, vb, 0, 20);
        device->setIndices(ib);
        // Maps pixels to clip space, flipping y and shifting by half a pixel. For example, x = 0.5
        // gives 1/W - 1/W - 1 = -1, the left edge, and y = 0.5 gives 1, the top edge.
        Matrix4 m;
        m.m[0][0] = 2.0f / kWidth;
        m.m[1][1] = -2.0f / kHeight;
        m.m[3][0] = (2.0f / kWidth) * -0.5f - 1.0f;
        m.m[3][1] = (-2.0f / kHeight) * -0.5f + 1.0f;
        device->setTransform(TransformState::Projection, m);
        device->beginScene();
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        device->setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
        device->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    }
    // Draws quads already in the engine's vertex layout.
    void draw(const ParticleEngineVertex* vertices, uint32_t quads, const std::shared_ptr<RenderTexture>& texture) {
        void* v = nullptr;
        void* i = nullptr;
        // LockDiscard lets each draw refill the buffer from its start, so every draw's vertices
        // begin at index 0, which the index pattern below assumes.
        vb->lock(0, 0, &v, LockDiscard);
        std::memcpy(v, vertices, size_t(quads) * 4 * 20);
        vb->unlock();
        ib->lock(0, 0, &i, LockDiscard);
        auto* idx = static_cast<uint16_t*>(i);
        for (uint32_t k = 0; k < quads; ++k) {
            // Quad k's vertices are 4k to 4k+3, split into triangles (0,1,2) and (0,2,3). For
            // example, k = 2 gives 8, 9, 10, 8, 10, 11. At 512 quads the largest index is 2047, so
            // 16 bits suffice.
            const uint16_t b = uint16_t(4 * k);
            const uint16_t pattern[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(idx + 6 * k, pattern, sizeof pattern);
        }
        ib->unlock();
        device->setTexture(0, texture);
        device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, int(quads * 4), 0, int(quads * 2));
    }

    static constexpr int kMaxVertices = 512 * 4;
    std::shared_ptr<RenderSystem> system;
    std::shared_ptr<RenderDevice> device;
    std::shared_ptr<RenderVertexBuffer> vb;
    std::shared_ptr<RenderIndexBuffer> ib;
};

// Built on the first call and shared by every scene and benchmark of the run, so the window and
// device are made only once.
Screen& screen() {
    static Screen s;
    return s;
}

struct Texture : ParticleTextureData {
    // getWidth and getHeight report the requested size, while getAllocated* report the device
    // texture's own size, which the plain scene's UVs divide by.
    Texture(int w, int h) : w(w), h(h) {
        screen().device->createTexture(w, h, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &texture);
    }
    // Locks level 0 over the whole texture whatever level is asked for, and reports failure when
    // the device refuses the lock.
    bool lock(int, uint8_t*& pixels, int& pitch) override {
        LockedRect r;
        if (texture->lockRect(0, &r, nullptr, 0) != RenderResult::Ok) return false;
        pixels = r.bits;
        pitch = r.pitch;
        return true;
    }
    void unlock() override { texture->unlockRect(0); }
    void bind() override {}
    int getWidth() const override { return w; }
    int getHeight() const override { return h; }
    int getAllocatedWidth() const override { return texture->width(); }
    int getAllocatedHeight() const override { return texture->height(); }
    bool hasAlpha() const override { return true; }
    int w, h;
    std::shared_ptr<RenderTexture> texture;
};

// A drawing context and renderer that hand every batch to the software
// device at once, as the engine's renderer does at the end of a frame.
struct Output : ParticleRenderer, ParticleCanvas {
    std::shared_ptr<ParticleTextureData> createImageData(const utf8string&, int w, int h) override {
        return std::make_shared<Texture>(w, h);
    }
    // Draws each batch the moment it is added, as vertexCount / 4 quads. With draw false the batch
    // is only built, and a batch without a texture draws untextured.
    void batchAdded(ParticleRenderBatch& batch) override {
        if (!draw) return;
        auto* t = static_cast<Texture*>(batch.texture.get());
        screen().draw(batch.vertices, batch.vertexCount / 4, t ? t->texture : nullptr);
    }
    void setUseAlpha(bool value) override { useAlpha = value; }
    bool getUseAlpha() const override { return useAlpha; }
    void setBlendMode(int mode) override { blend = mode; }
    int getBlendMode() const override { return blend; }
    void setImageFrame(const std::shared_ptr<ParticleFrame>& f) override { frame = f; }
    int getDrawStyle() const override { return frame ? 0 : 1; }
    void effectiveColor(float argb[4]) const override { argb[0] = argb[1] = argb[2] = argb[3] = 1; }
    bool applyTransform(Matrix3x3&) const override { return false; }
    // Reuses one batch and one pair of vectors for every allocation, so each call drops the
    // previous batch's vertices. After drawParticles, vertices holds only the effect's last batch,
    // which sameQuads reads as the whole effect.
    ParticleRenderBatch* allocBatch(uint32_t vertexCount, uint32_t indexCount) override {
        vertices.resize(vertexCount);
        indices.resize(indexCount);
        batch = ParticleRenderBatch();
        batch.vertexCount = vertexCount;
        batch.vertices = vertices.data();
        batch.indices = indices.data();
        return &batch;
    }

    bool draw = true, useAlpha = false;
    int blend = 0;
    std::shared_ptr<ParticleFrame> frame;
    ParticleRenderBatch batch;
    std::vector<ParticleEngineVertex> vertices;
    std::vector<uint16_t> indices;
};

struct KitScene {
    // output is declared before device, so it is built first and device gets a live pointer to it.
    // Each effect then runs 120 frames: at 16 particles a frame and a life of 62.5 frames the
    // layer would hold about 1000, so the capacity (64 to 512) is what fills.
    explicit KitScene(int capacity) : output(std::make_shared<Output>()), device(output.get()) {
        library = createParticleLibrary(capacity);
        library->attachDevice(&device);
        MemoryStream stream(effectFile());
        file = library->loadFromStream(stream);
        file->uploadTextures("bench.pyro");
        device.setGraphics(output);
        for (int i = 0; i < kEffects; ++i) {
            emitters.push_back(file->instantiateEmitter("bench"));
            for (int f = 0; f < 120; ++f) frame(i, f);  // fill up to the capacity
        }
    }
    void frame(int i, int f) {
        // Effects sit on a grid of ten columns; for example, i = 23 is placed at (350, 190). Time
        // is f * kStep, so callers must keep counting f on from 120.
        const float x = 50 + (i % 10) * 100.0f, y = 50 + (i / 10) * 70.0f;
        emitters[i]->placeAndEmit(f * kStep, kStep, x, y, 0, true);
        emitters[i]->advanceParticles(f * kStep, kStep);
    }
    int live() const {
        int n = 0;
        for (auto& e : emitters) n += e->liveParticleCount();
        return n;
    }
    std::shared_ptr<Output> output;
    ParticleDevice device;
    std::unique_ptr<IPyroParticleLibrary> library;
    std::unique_ptr<IPyroFile> file;
    std::vector<std::unique_ptr<IPyroParticleEmitter>> emitters;
};

void BM_KitSimulate(benchmark::State& state) {
    KitScene scene(int(state.range(0)));
    // Continues the warm-up's frame count, so the emitters' time keeps rising by kStep each frame.
    int f = 120;
    for (auto _ : state) {
        for (int i = 0; i < kEffects; ++i) scene.frame(i, f);
        ++f;
    }
    state.SetItemsProcessed(state.iterations() * scene.live());
}
BENCHMARK(BM_KitSimulate)->Arg(64)->Arg(128)->Arg(256)->Arg(512);

void BM_KitSimulateAndDraw(benchmark::State& state) {
    KitScene scene(512);
    int f = 120;
    // Reset after the scene's warm-up, so draws/frame counts only the timed frames' draw calls,
    // divided by iterations.
    SoftwareDevice::resetCounters();
    for (auto _ : state) {
        for (int i = 0; i < kEffects; ++i) {
            scene.frame(i, f);
            scene.emitters[i]->drawParticles();
        }
        ++f;
    }
    state.SetItemsProcessed(state.iterations() * scene.live());
    state.counters["draws/frame"] = double(SoftwareDevice::drawCallCount()) / double(state.iterations());
}
BENCHMARK(BM_KitSimulateAndDraw);

// The plain way: arrays of particles per effect, the same Euler steps,
// curves of one key or two evaluated inline, quads written straight into
// the engine's vertex layout. Its texture is the dot of the effect file in
// a clear one-pixel border, as the kit's device uploads it.
struct PlainScene {
    struct Effect {
        std::vector<float> x, y, vx, vy, age;
        float acc = 0;
        uint32_t rng = 0x2545F491u;  // the kit's generator and seed
    };
    // Makes a texture two pixels wider and taller than the dot, clears all of it to zero, copies
    // the dot one pixel in, and aims the UVs at that inner rectangle.
    PlainScene() : effects(kEffects) {
        screen();
        output.texture = std::make_shared<Texture>(kDotSize + 2, kDotSize + 2);
        int width = 0, height = 0;
        const std::vector<uint32_t> dot = decodePng(PyroTools::softDot(1, kDotSize).frames[0].image, width, height);
        uint8_t* pixels = nullptr;
        int pitch = 0;
        output.texture->lock(0, pixels, pitch);
        std::memset(pixels, 0, size_t(pitch) * size_t(output.texture->getAllocatedHeight()));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = dot[size_t(y) * size_t(width) + size_t(x)];  // 0xAABBGGRR
                // Keeps alpha and green in place and swaps red and blue, giving the A8R8G8B8
                // layout 0xAARRGGBB.
                reinterpret_cast<uint32_t*>(pixels + size_t(y + 1) * size_t(pitch))[x + 1] =
                    (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
            }
        output.texture->unlock();
        // The UVs span the dot inside its border; for example, with an allocated width of 10, u0 =
        // 0.1 and u1 = 0.9.
        u0 = 1.0f / float(output.texture->getAllocatedWidth());
        u1 = u0 + float(width) / float(output.texture->getAllocatedWidth());
        v0 = 1.0f / float(output.texture->getAllocatedHeight());
        v1 = v0 + float(height) / float(output.texture->getAllocatedHeight());
        for (int i = 0; i < kEffects; ++i)
            for (int f = 0; f < 120; ++f) frame(i);
    }
    // Steps a 32-bit xorshift (shifts 13, 17, 5) and turns its top 24 bits into a float in [0, 1);
    // for example, s >> 8 = 8388608 gives 0.5.
    float unit(uint32_t& s) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s >> 8) * (1.0f / 16777216.0f);
    }
    void frame(int i) {
        Effect& e = effects[i];
        const float ex = 50 + (i % 10) * 100.0f, ey = 50 + (i / 10) * 70.0f;
        // The fraction of 1000 * kStep carries from frame to frame, and each frame emits its whole
        // part. The loop stops at 512 live particles, counted before this frame's deaths, and
        // draws no numbers for particles it does not emit, which keeps the generator in step with
        // the kit.
        e.acc += 1000 * kStep;
        int n = int(e.acc);
        e.acc -= float(n);
        for (; n > 0 && e.x.size() < 512; --n) {
            // The kit draws four numbers a particle (life, speed, angle,
            // spin); without variations only the angle's counts.
            unit(e.rng);
            unit(e.rng);
            // The spread of 6.28 is centred on -pi/2. For example, u = 0.5 gives -1.5707963 and a
            // velocity of (0, -60), straight up on a screen whose y grows downward.
            const float a = 6.28f * (unit(e.rng) - 0.5f) - 1.5707963f;
            unit(e.rng);
            e.x.push_back(ex);
            e.y.push_back(ey);
            e.vx.push_back(60 * std::cos(a));
            e.vy.push_back(60 * std::sin(a));
            e.age.push_back(0);
        }
        // Ages, moves and compacts in one pass. Particles whose age reaches 1 are skipped, and
        // survivors shift down to kept, which never passes k, so no unread entry is overwritten.
        // Gravity goes into vy before y moves, and the byte-for-byte match with the kit needs
        // these steps in this order.
        size_t kept = 0;
        for (size_t k = 0; k < e.x.size(); ++k) {
            const float age = e.age[k] + kStep;
            if (age >= 1) continue;
            e.age[kept] = age;
            e.vy[kept] = e.vy[k] + 40 * kStep;
            e.vx[kept] = e.vx[k];
            e.x[kept] = e.x[k] + e.vx[k] * kStep;
            e.y[kept] = e.y[k] + e.vy[kept] * kStep;
            ++kept;
        }
        e.x.resize(kept);
        e.y.resize(kept);
        e.vx.resize(kept);
        e.vy.resize(kept);
        e.age.resize(kept);
    }
    void draw(int i) {
        const Effect& e = effects[i];
        quads.resize(e.x.size() * 4);
        for (size_t k = 0; k < e.x.size(); ++k) {
            // Half side and alpha follow the layer's ramps. At age 0.5, h = 3 (a 6-pixel quad) and
            // alpha = int(127.5 + 0.5) = 128 over white.
            const float h = 4 * (1 - 0.5f * e.age[k]);
            const uint32_t c = uint32_t((1 - e.age[k]) * 255 + 0.5f) << 24 | 0xFFFFFFu;
            ParticleEngineVertex* v = &quads[4 * k];
            v[0] = {e.x[k] - h, e.y[k] - h, c, u0, v0};
            v[1] = {e.x[k] + h, e.y[k] - h, c, u1, v0};
            v[2] = {e.x[k] + h, e.y[k] + h, c, u1, v1};
            v[3] = {e.x[k] - h, e.y[k] + h, c, u0, v1};
        }
        // One draw call per effect, as the kit makes for its single layer.
        screen().draw(quads.data(), uint32_t(e.x.size()), output.texture->texture);
    }
    int live() const {
        int n = 0;
        for (auto& e : effects) n += int(e.x.size());
        return n;
    }
    std::vector<Effect> effects;
    std::vector<ParticleEngineVertex> quads;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    struct {
        std::shared_ptr<Texture> texture;
    } output;
};

void BM_PlainSimulate(benchmark::State& state) {
    PlainScene scene;
    for (auto _ : state)
        for (int i = 0; i < kEffects; ++i) scene.frame(i);
    state.SetItemsProcessed(state.iterations() * scene.live());
}
BENCHMARK(BM_PlainSimulate);

// Both ways after the same frames give the same quads, vertex for vertex.
bool sameQuads() {
    // Both scenes are freshly built, so each has run the same 120 warm-up frames. Each effect is
    // drawn once, and the kit's last batch is compared with the plain quads; an effect with no
    // vertices counts as a difference.
    KitScene kit(512);
    PlainScene plain;
    for (int i = 0; i < kEffects; ++i) {
        kit.emitters[size_t(i)]->drawParticles();
        plain.draw(i);
        const auto& a = kit.output->vertices;
        const auto& b = plain.quads;
        const size_t bytes = a.size() * sizeof(ParticleEngineVertex);
        if (a.empty() || a.size() != b.size() || std::memcmp(a.data(), b.data(), bytes) != 0) return false;
    }
    return true;
}

void BM_PlainSimulateAndDraw(benchmark::State& state) {
    // The check runs before the timed loop, on scenes of its own. A difference ends the benchmark
    // with an error instead of timing it.
    if (!sameQuads()) {
        state.SkipWithError("the plain loop's quads differ from the kit's");
        return;
    }
    PlainScene scene;
    for (auto _ : state)
        for (int i = 0; i < kEffects; ++i) {
            scene.frame(i);
            scene.draw(i);
        }
    state.SetItemsProcessed(state.iterations() * scene.live());
}
BENCHMARK(BM_PlainSimulateAndDraw);

}  // namespace
