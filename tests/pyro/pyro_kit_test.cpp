// The kit's library, files and emitter simulation, seen through a device
// that records what it is asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pyro/pyro_kit.h"
#include "pyro/pyro_fixtures.h"

using namespace PyroParticles;
using namespace PyroTest;
using PyroTools::constant;

namespace {

constexpr float kStep = 1.0f / 64;  // exact in binary, so that rates add up to whole particles

struct Kit {
    // The device is attached before loading, so any buffers made while the library is set up or
    // the file is loaded are made on the recording device.
    explicit Kit(std::vector<EmitterRecord> emitters, int capacity = 512) : library(createParticleLibrary(capacity)) {
        library->attachDevice(&device);
        MemoryStream stream(fileWith(std::move(emitters)));
        file = library->loadFromStream(stream);
    }
    // Runs the emitter for n steps of dt seconds at a fixed place.
    static void run(IPyroParticleEmitter& e, int n, float dt, bool emitting = true, float x = 0, float y = 0) {
        for (int i = 0; i < n; ++i) {
            // In each step, placing and emitting comes before advancing; the particle counts in
            // the tests depend on that order.
            e.placeAndEmit(0, dt, x, y, 0, emitting);
            e.advanceParticles(0, dt);
        }
    }
    RecordingDevice device;
    std::unique_ptr<IPyroParticleLibrary> library;
    std::unique_ptr<IPyroFile> file;
};

// "once" and "loop": runs of 0.25 s that burst 10 particles and emit 64 a
// second, each living 1 s.
std::vector<EmitterRecord> onceAndLoop() {
    LayerRecord layer = simpleLayer(64, 1);
    layer.curves[Model::kBurst] = constant(10);
    EmitterRecord once = simpleEmitter("once", 0.25f, {layer});
    EmitterRecord loop = simpleEmitter("loop", 0.25f, {layer});
    loop.flags[Model::kLoop] = true;
    return {once, loop};
}

TEST(PyroKit, LibraryMakesTheSharedVertexBufferAndFindsEmitters) {
    Kit kit({simpleEmitter("a", 1, {}), simpleEmitter("b", 1, {}), simpleEmitter("a", 2, {})});
    ASSERT_FALSE(kit.device.buffers.empty());
    // The shared buffer holds capacity quads of four 28-byte vertices: 512 × 4 × 28 bytes.
    EXPECT_EQ(kit.device.buffers[0]->bytes.size(), 512u * 4 * 28);
    EXPECT_EQ(kit.device.buffers[0]->flags, PyroGraphics::kParticleBufferFlags);
    EXPECT_EQ(kit.file->emitterCount(), 3);
    // Lookup is case-sensitive and returns the first of duplicate names; an index outside 0 to
    // count − 1 gives null, and instantiating an unknown name throws.
    EXPECT_EQ(kit.file->lookupEmitter("a"), kit.file->emitterAt(0));  // the first of that name
    EXPECT_EQ(kit.file->lookupEmitter("A"), nullptr);
    EXPECT_EQ(kit.file->emitterAt(3), nullptr);
    EXPECT_EQ(kit.file->emitterAt(-1), nullptr);
    EXPECT_EQ(kit.file->emitterAt(1)->templateName(), "b");
    EXPECT_THROW(kit.file->instantiateEmitter("c"), CPyroException);
    // A capacity of 0 is refused.
    EXPECT_THROW(createParticleLibrary(0), CPyroException);
}

TEST(PyroKit, RepliesAreExactAndAnEmitterToldNotToEmitEmitsNothing) {
    LayerRecord layer = simpleLayer(64, 2);  // one particle per step of 1/64 s
    layer.curves[Model::kSpeed] = constant(50);
    layer.curves[Model::kSpread] = constant(6.28f);
    layer.curves[Model::kLifeVariation] = constant(0.5f);
    Kit kit({simpleEmitter("e", 1, {layer})});
    auto a = kit.file->instantiateEmitter("e");
    auto b = kit.file->instantiateEmitter("e");
    // Both instances get the same places and steps. Despite spread and life variation their
    // vertices must match byte for byte, so the random choices repeat from one instance to the
    // next.
    Kit::run(*a, 30, kStep, true, 5, 6);
    Kit::run(*b, 30, kStep, true, 5, 6);
    a->drawParticles();
    b->drawParticles();
    ASSERT_EQ(kit.device.draws.size(), 2u);
    // 30 steps of one particle each, all still younger than their 2 s life.
    EXPECT_EQ(kit.device.draws[0].quads, 30u);
    EXPECT_EQ(0, std::memcmp(kit.device.draws[0].vertices.data(), kit.device.draws[1].vertices.data(),
                             kit.device.draws[0].vertices.size() * 28));

    auto quiet = kit.file->instantiateEmitter("e");
    // With emitting false for 50 steps, no particle is made at all.
    Kit::run(*quiet, 50, kStep, false);
    EXPECT_FALSE(quiet->hasLiveParticles());
    EXPECT_EQ(quiet->liveParticleCount(), 0);
}

TEST(PyroKit, NonLoopingEmittersEndLoopingOnesGoOnAndClearingRestarts) {
    Kit kit(onceAndLoop());
    auto e = kit.file->instantiateEmitter("once");
    Kit::run(*e, 1, 0.0f);  // a step of 0 at the start still bursts
    EXPECT_EQ(e->liveParticleCount(), 10);
    Kit::run(*e, 32, kStep);  // 0.5 s: the burst and 64/s over the run's 0.25 s
    // 10 + 16: the run's 0.25 s is 16 steps of 1/64 s with one particle each, and at 0.5 s none
    // has lived 1 s.
    EXPECT_EQ(e->liveParticleCount(), 26);
    Kit::run(*e, 64, kStep);
    // At 1.5 s even the last particle, born by 0.25 s, is past its 1 s life, and the run does not
    // start again.
    EXPECT_FALSE(e->hasLiveParticles());
    // Clearing starts a new run, so the next step bursts 10 and emits 1, giving 11.
    e->clearParticles();
    Kit::run(*e, 1, kStep);
    EXPECT_EQ(e->liveParticleCount(), 11);

    auto l = kit.file->instantiateEmitter("loop");
    Kit::run(*l, 320, kStep);
    // The bursts of the last second (three) and 63 steps of the rate.
    EXPECT_EQ(l->liveParticleCount(), 93);
}

TEST(PyroKit, SkippedTimeEmitsNothingAndKeepsTheRunsOnTime) {
    Kit kit(onceAndLoop());

    auto e = kit.file->instantiateEmitter("once");
    Kit::run(*e, 1, kStep);
    e->skipTime(0.125f);  // the particles age (they live 1 s); nothing new
    // 10 from the burst and 1 from the first step.
    EXPECT_EQ(e->liveParticleCount(), 11);
    // After the skip the run's clock is at 9/64 s. Eight steps would reach 17/64 s, but the run
    // ends at 16/64 s, so 7 more particles come.
    Kit::run(*e, 8, kStep);
    EXPECT_EQ(e->liveParticleCount(), 18) << "the rest of the run's rate (7/64 s), no second burst";
    // Skipping 1000 s ages every particle past its life and carries the run past its end.
    e->skipTime(1000);
    Kit::run(*e, 8, kStep);
    EXPECT_FALSE(e->hasLiveParticles()) << "the run is over";

    // A day later, 1/8 s into a run: the next run bursts on time.
    auto l = kit.file->instantiateEmitter("loop");
    Kit::run(*l, 8, kStep);
    // 86400 s is a whole number of 0.25 s runs, so the loop stays 1/8 s into its run; the -1 and
    // NaN skips must add no particles either.
    l->skipTime(86400);
    l->skipTime(-1);
    l->skipTime(std::nanf(""));
    // Every particle from the first steps has outlived its 1 s.
    EXPECT_EQ(l->liveParticleCount(), 0);
    Kit::run(*l, 8, kStep);
    // Eight steps end the run at exactly 0.25 s, with one particle each.
    EXPECT_EQ(l->liveParticleCount(), 8);
    Kit::run(*l, 1, kStep);
    // The next step opens a new run: 8 + a burst of 10 + 1 = 19.
    EXPECT_EQ(l->liveParticleCount(), 19);
}

TEST(PyroKit, EmissionAtThePlaceAndGravity) {
    LayerRecord layer = simpleLayer(16, 10);
    Kit kit({simpleEmitter("e", 1, {layer})});
    auto e = kit.file->instantiateEmitter("e");
    // The first call only places the emitter at the origin. The second emits 16/s × 0.25 s = 4
    // particles, all at x 100 rather than spread along the move.
    e->placeAndEmit(0, 0.25f, 0, 0, 0, false);
    e->placeAndEmit(0, 0.25f, 100, 0, 0, true);  // 4 particles at the new place
    e->advanceParticles(0, 0.25f);
    e->drawParticles();
    ASSERT_EQ(kit.device.draws.size(), 1u);
    std::vector<float> xs;
    for (uint32_t q = 0; q < kit.device.draws[0].quads; ++q) {
        const auto* v = &kit.device.draws[0].vertices[q * 4];
        // A quad's centre is the midpoint of its opposite corners, vertices 0 and 2.
        xs.push_back((v[0].x + v[2].x) / 2);
    }
    EXPECT_EQ(xs, (std::vector<float>{100, 100, 100, 100}));

    LayerRecord falling = simpleLayer(0, 10);
    falling.curves[Model::kBurst] = constant(1);
    falling.curves[Model::kGravity] = constant(100);
    Kit kit2({simpleEmitter("f", 1, {falling})});
    auto f = kit2.file->instantiateEmitter("f");
    // The burst particle gains 1 unit/s of speed in each step before it moves, so after 100 steps
    // y is 0.01 × (1 + 2 + … + 100) = 50.5, not the exact 50.
    Kit::run(*f, 100, 0.01f);
    f->drawParticles();
    const auto* v = kit2.device.draws.at(0).vertices.data();
    EXPECT_NEAR((v[0].y + v[2].y) / 2, 50.5f, 0.01f);  // 1/2 g t^2, integrated in steps
}

TEST(PyroKit, EachLayerIsOneDrawOfAtMostTheCapacityAfterItsBlendPairAndTexture) {
    struct Pair {
        bool sourceAlpha, additive;
        const char* expected;
    };
    const Pair pairs[] = {{true, false, "blend 4 5"}, {true, true, "blend 4 1"}, {false, true, "blend 1 1"},
                          {false, false, "blend 1 5"}};
    std::vector<LayerRecord> layers;
    for (const Pair& p : pairs) {
        // A rate of 100000 fills each layer up to the capacity within the first steps.
        LayerRecord layer = simpleLayer(100000);
        layer.sourceAlpha = p.sourceAlpha;
        layer.additive = p.additive;
        layers.push_back(layer);
    }
    layers[3].hasShape = false;
    // Capacity 16 caps each layer at 16 live particles, so the four layers give 64.
    Kit kit({simpleEmitter("e", 1, layers)}, 16);
    // The file's one shape has one frame, so one texture is made, named after the file, the shape
    // and the frame.
    kit.file->uploadTextures("fx.pyro");
    EXPECT_EQ(kit.device.textureNames, (std::vector<std::string>{"fx.pyro, shape=0, frame=0"}));
    auto e = kit.file->instantiateEmitter("e");
    Kit::run(*e, 3, 0.01f);
    EXPECT_EQ(e->liveParticleCount(), 4 * 16);
    kit.device.log.clear();
    e->drawParticles();
    std::vector<std::string> expected;
    // Each layer sets its blend pair, sets one render flag, binds its texture (none for the layer
    // without shape) and draws its 16 quads, in that order.
    for (int i = 0; i < 4; ++i) {
        expected.push_back(pairs[i].expected);
        expected.push_back("flag 0 1");
        expected.push_back(i == 3 ? "bind none" : "bind fx.pyro, shape=0, frame=0");
        expected.push_back("draw 16");
    }
    EXPECT_EQ(kit.device.log, expected);

    // Without device nothing is drawn, and nothing breaks.
    kit.library->detachDevice();
    kit.device.log.clear();
    e->drawParticles();
    EXPECT_TRUE(kit.device.log.empty());
}

TEST(PyroKit, QuadsCarryTheGradientTimesLayerAlphaAndTheFrameSize) {
    LayerRecord layer = simpleLayer(0, 1);
    layer.curves[Model::kBurst] = constant(1);
    layer.curves[Model::kSize] = constant(2);
    layer.curves[Model::kAlphaOverLife] = constant(0.5f);
    layer.colour.keys = {GradientKey{0, {1, 0.5f, 0, 1}}};
    Kit kit({simpleEmitter("e", 1, {layer})});
    auto e = kit.file->instantiateEmitter("e");
    // A step of 0 with a burst of 1 leaves one particle at (10, 20) without moving it.
    Kit::run(*e, 1, 0.0f, true, 10, 20);
    e->drawParticles();
    const auto* v = kit.device.draws.at(0).vertices.data();
    EXPECT_EQ(v[0].colour, 0x800080FFu);  // alpha 0.5, blue 0, green 0.5, red 1
    EXPECT_FLOAT_EQ(v[0].x, 10 - 4);      // frame 4 x 4 at size 2
    EXPECT_FLOAT_EQ(v[2].y, 20 + 4);
    // The texture coordinates reach 1 at the far corners of the quad.
    EXPECT_EQ(v[1].u, 1.0f);
    EXPECT_EQ(v[3].v, 1.0f);
}

TEST(PyroKit, TexturesAndMeshBuffersFromTheFile) {
    PyroFileData f;
    f.shapes.push_back(PyroTools::softDot(1, 2));
    // The second frame makes a second texture, and its PNG pixel is the last first pixel recorded.
    f.shapes[0].frames.push_back(ShapeFrame{PyroTools::encodePng({0xFF0000FFu}, 1, 1), 1, 1});
    f.bitmaps.push_back(Bitmap{1, "b", PyroTools::encodePng({0xFF00FF00u}, 1, 1)});
    MeshObject object;
    object.id = 4;
    object.mesh.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    object.mesh.faces = {{2, 1, 0}};
    f.objects = {object};
    // Node 1 names object 4, so loading makes a second vertex buffer for that mesh.
    f.nodes = {MeshNode{1, 4, -1, {}}};
    RecordingDevice device;
    auto library = createParticleLibrary(512);
    library->attachDevice(&device);
    MemoryStream stream(PyroTools::writePyroFile(f));
    auto file = library->loadFromStream(stream);
    ASSERT_EQ(device.buffers.size(), 2u);
    // One 24-byte vertex per face corner: 3 × 24 bytes.
    EXPECT_EQ(device.buffers[1]->bytes.size(), 3u * 24);
    EXPECT_EQ(device.buffers[1]->flags, PyroGraphics::kMeshBufferFlags);
    float first[3];
    std::memcpy(first, device.buffers[1]->bytes.data(), 12);
    EXPECT_EQ(first[0], 7.0f);  // the face's first vertex

    file->uploadTextures("p");
    EXPECT_EQ(device.textureNames, (std::vector<std::string>{"p, shape=0, frame=0", "p, shape=0, frame=1"}));
    EXPECT_EQ(device.firstPixels.back(), 0xFF0000FFu);
    EXPECT_EQ(device.bitmapNames.size(), 1u);

    // A frame that is not a PNG fails when the textures are made.
    f.shapes[0].frames[1].image = {1, 2, 3, 4, 5};
    MemoryStream bad(PyroTools::writePyroFile(f));
    // Loading accepts the broken frame; it fails only when the textures are uploaded.
    auto badFile = library->loadFromStream(bad);
    EXPECT_THROW(badFile->uploadTextures("q"), CPyroException);
}

TEST(PyroKit, EmittersOutliveTheirFileAndLibrary) {
    LayerRecord layer = simpleLayer(64);
    // The Kit owns the device, the library and the file; resetting it destroys all three while the
    // emitter lives on.
    auto kit = std::make_unique<Kit>(std::vector<EmitterRecord>{simpleEmitter("e", 1, {layer})});
    auto e = kit->file->instantiateEmitter("e");
    kit.reset();
    Kit::run(*e, 5, kStep);
    // Five steps at 64 particles a second make 5 particles after everything else is gone.
    EXPECT_EQ(e->liveParticleCount(), 5);
    e->drawParticles();  // no device any more: draws nothing
}

}  // namespace
