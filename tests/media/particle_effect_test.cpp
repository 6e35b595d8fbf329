// Particle effect nodes: emitter selection, playing, sub-stepping, idle
// limits, looping, "onFinished", setup tables, the script interface and
// drawing through the manager's device.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

#include "script/lua_state.h"
#include "media/media_app.h"
#include "media/particles/particle_effect.h"
#include "pyro/pyro_fixtures.h"

using namespace Kesh;
using namespace ParticleTest;
using namespace PyroTest;
using PyroTools::constant;

namespace {

// Emitters of the fixture library, by name:
//   burst   one particle at the start, life 0.045 s, run 0.05 s
//   falling one particle at the start, life 10 s, gravity 1000
//   stream  1000 particles a second, life 10 s, for 10 s
//   never   emits nothing
//   trickle 10 particles a second, life 1000 s, for 1000 s
std::vector<EmitterRecord> emitters() {
    // Each layer is built with a rate and a life; the burst curve of 1 gives the single starting
    // particle of burst and falling, whose rate is 0.
    LayerRecord one = simpleLayer(0, 0.045f);
    one.curves[Model::kBurst] = constant(1);
    LayerRecord falling = simpleLayer(0, 10);
    falling.curves[Model::kBurst] = constant(1);
    falling.curves[Model::kGravity] = constant(1000);
    return {simpleEmitter("burst", 0.05f, {one}), simpleEmitter("falling", 1, {falling}),
            simpleEmitter("stream", 10, {simpleLayer(1000, 10)}), simpleEmitter("never", 1, {simpleLayer(0)}),
            simpleEmitter("trickle", 1000, {simpleLayer(10, 1000)})};
}

// Fixture whose particle manager is made first so that effects have a device to draw through; the
// library is loaded from a fake file and the finder is static, so the destructor clears it because
// it captures this fixture.
class EffectTest : public ::testing::Test {
protected:
    EffectTest() {
        app.makeParticleManager();
        app.put("fx.pyro", fileWith(emitters()));
        library = std::make_shared<ParticleLibrary>();
        EXPECT_EQ(library->load("fx.pyro"), 0);
        ParticleEffect::registerLuaClass(&app.lua());
        // Records every name asked for, so tests can check the name built from a setup table; only
        // "fx" finds the library.
        ParticleEffect::setLibraryFinder([this](const utf8string& name) {
            found.push_back(name.bytes());
            return name == utf8string("fx") ? library : nullptr;
        });
    }
    ~EffectTest() override { ParticleEffect::setLibraryFinder(nullptr); }

    SmartPtr<ParticleEffect> effect(const char* emitter) {
        return SmartPtr<ParticleEffect>(new ParticleEffect(library, utf8string(emitter)));
    }

    // The particles' centres, as the effect draws them.
    std::vector<std::pair<float, float>> centres(ParticleEffect& e) {
        // Each quad's centre is the midpoint of its corners 0 and 2, read from the batches the
        // effect draws on a fresh canvas.
        auto canvas = std::make_shared<FakeCanvas>();
        e.drawParticles(canvas);
        std::vector<std::pair<float, float>> out;
        for (const ParticleRenderBatch& b : canvas->batches)
            for (uint32_t q = 0; q < b.vertexCount / 4; ++q)
                out.emplace_back((b.vertices[4 * q].x + b.vertices[4 * q + 2].x) / 2,
                                 (b.vertices[4 * q].y + b.vertices[4 * q + 2].y) / 2);
        return out;
    }

    LuaVar table(const std::string& code) { return app.lua().runString(utf8string("return " + code)); }

    MediaApp app;
    std::shared_ptr<ParticleLibrary> library;
    std::vector<std::string> found;
};

TEST_F(EffectTest, SelectingEmittersAndPlaying) {
    // With no emitter named, index 0 (burst) is chosen; index 2 is stream, counted from 0.
    EXPECT_EQ(ParticleEffect(library).getEmitterName(), utf8string("burst"));
    EXPECT_EQ(ParticleEffect(library, 2).getEmitterName(), utf8string("stream"));
    ParticleEffect e(library, utf8string("falling"));
    // An index out of range, a negative one or an unknown name leaves the chosen emitter as it
    // was.
    e.setEmitterByIndex(5);  // one past the last
    e.setEmitterByIndex(-1);
    e.setEmitterByName("nope");
    EXPECT_EQ(e.getEmitterName(), utf8string("falling"));
    e.play();
    EXPECT_TRUE(e.isPlaying());
    EXPECT_TRUE(e.getEmitterInstance());
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    EXPECT_FALSE(e.getEmitterInstance());

    // Play does nothing when the library is missing or has loaded no emitters.
    ParticleEffect none;
    none.play();
    EXPECT_FALSE(none.isPlaying());
    auto unloaded = std::make_shared<ParticleLibrary>();
    ParticleEffect empty(unloaded);
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(EffectTest, LongFramesAreSplitIntoPiecesOfTenMilliseconds) {
    // One particle under gravity g: after one step dt it has fallen g dt^2;
    // after n pieces of dt / n, g dt^2 (n + 1) / 2n; 41 ms are four pieces
    // of 10 ms and one of 1 ms.
    struct Case {
        int ms;
        float fallen;
    };
    // Explicit steps update the speed first: 41 ms gives speeds 10, 20, 30, 40, 41 and falls 0.1 +
    // 0.2 + 0.3 + 0.4 + 0.041 = 1.041; 100 ms falls 5.5, while a frame of 40 ms is still one step,
    // 40 * 0.04 = 1.6.
    for (const Case& c : {Case{100, 1000 * 0.01f * 11 / 20}, Case{40, 1000 * 0.0016f}, Case{41, 1.041f}}) {
        auto e = effect("falling");
        e->play();
        e->tick(c.ms);
        const auto particles = centres(*e);
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_NEAR(particles[0].second, c.fallen, 1e-3) << c.ms;
    }
}

TEST_F(EffectTest, LongMovesSpreadTheEmissionButNotAfterARestartOrWhileSwitchedOff) {
    auto e = effect("stream");
    e->play();
    e->tick(16);
    e->setEmitterPosition(100, 0);
    e->tick(16);  // two pieces: at 50 and at 100
    std::set<float> xs;
    for (auto& p : centres(*e)) xs.insert(p.first);
    EXPECT_EQ(xs, (std::set<float>{0, 50, 100}));

    e->play();  // a fresh instance: no trail from the old place
    e->setEmitterPosition(200, 0);
    e->tick(16);
    xs.clear();
    for (auto& p : centres(*e)) xs.insert(p.first);
    EXPECT_EQ(xs, (std::set<float>{200}));

    // While switched off, the emitter leaves no trail behind a move, so after switching on only
    // the old particles at 200 and the new ones at 300 are there.
    e->setEmitterEnabled(false);
    e->tick(16);
    e->setEmitterPosition(300, 0);
    e->setEmitterEnabled(true);
    e->tick(16);
    xs.clear();
    for (auto& p : centres(*e)) xs.insert(p.first);
    EXPECT_EQ(xs, (std::set<float>{200, 300}));
}

TEST_F(EffectTest, FinishingRaisesOnFinishedOnceAndRemovesTheNode) {
    auto e = effect("burst");
    app.lua().runString("finished = 0");
    LuaVar fn = app.lua().runString(
        "return function(self, target) finished = finished + 1; lastTarget = target; lastSelf = self end");
    // The Lua callback gets the node's table as self and its "target" member as the second
    // argument.
    e->luaMember("onFinished") = fn;
    e->luaMember("target") = LuaVar(&app.lua(), "the target");
    e->play();
    // The particle is last alive at 40 ms; the effect finishes on the first
    // tick more than 100 ms after that.
    int ticks = 0;
    while (e->isPlaying() && ticks < 100) {
        e->tick(10);
        ++ticks;
    }
    EXPECT_EQ(ticks, 15);  // 150 ms: idle 110 ms > 100 ms (140 ms gave exactly 100)
    EXPECT_EQ(app.lua().getGlobals().get("finished").toInt(), 1);
    EXPECT_EQ(app.lua().getGlobals().get("lastTarget").toString(), utf8string("the target"));
    EXPECT_TRUE(app.lua().runString("return lastSelf").isTable());
    // Once finished, the node is marked obsolete and drops its instance, so later ticks raise
    // onFinished no more.
    EXPECT_TRUE(e->isObsolete());
    EXPECT_FALSE(e->getEmitterInstance());
    e->tick(10);
    EXPECT_EQ(app.lua().getGlobals().get("finished").toInt(), 1);

    // Kept when told so; a looping effect restarts in place.
    auto kept = effect("burst");
    kept->setRemoveWhenFinished(false);
    kept->play();
    for (int i = 0; i < 20; ++i) kept->tick(10);
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_FALSE(kept->isObsolete());

    auto looping = effect("burst");
    looping->setLoop(true);
    looping->play();
    // A loop restarts the same instance instead of making a new one; only its play time goes back.
    auto* instance = looping->getEmitterInstance().get();
    for (int i = 0; i < 50; ++i) looping->tick(10);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_EQ(looping->getEmitterInstance().get(), instance);
    EXPECT_LT(looping->getPlayTime(), 0.2f);  // restarted
}

TEST_F(EffectTest, IdleLimits) {
    struct Case {
        const char* emitter;
        int maxIdleMs;  // -1000: never
        float speed;
        int ticksOf10ms;
        bool finished;
    };
    const Case cases[] = {
        {"never", 100, 1, 100, false},  // never had a live particle
        {"burst", -1000, 1, 100, false},
        {"burst", 0, 1, 6, true},  // 0: the first idle millisecond
        {"burst", 100, 2, 8, false},  // twice the speed: the limit is 200 ms of kit clock
        {"burst", 100, 2, 14, true},
    };
    for (const Case& c : cases) {
        auto e = effect(c.emitter);
        // Gives -1000, the value getMaxIdleTimeMs answers after neverMaxIdleTime.
        if (c.maxIdleMs == -1000)
            e->neverMaxIdleTime();
        else
            e->setMaxIdleTimeMs(c.maxIdleMs);
        e->setSpeedMultiplier(c.speed);
        e->play();
        for (int i = 0; i < c.ticksOf10ms; ++i) e->tick(10);
        EXPECT_EQ(!e->isPlaying(), c.finished) << c.emitter << " " << c.maxIdleMs << " " << c.speed;
    }
}

TEST_F(EffectTest, InitialTimePreRunsTheNextPlay) {
    auto e = effect("stream");
    // Before play the time is only stored, 50 ms as 0.05 s; play then runs it at once, so stream
    // at 1000 a second already has about 50 particles while its play time reads 0.
    e->addInitialTime(50);
    EXPECT_FLOAT_EQ(e->getTimeOffset(), 0.05f);
    EXPECT_FALSE(e->getEmitterInstance());
    e->play();
    EXPECT_EQ(e->getPlayTime(), 0.0f);
    EXPECT_NEAR(e->getEmitterInstance()->liveParticleCount(), 50, 1);
    // With an instance playing, added time runs it straight away, 10 more particles here.
    e->addInitialTime(10);  // advances the playing instance at once
    EXPECT_NEAR(e->getEmitterInstance()->liveParticleCount(), 60, 1);
    EXPECT_NE(e->toString().bytes().find(" Num:"), std::string::npos);
    EXPECT_EQ(e->toString().bytes().substr(e->toString().bytes().size() - 2), "; ");
}

TEST_F(EffectTest, LongAdvancesSimulateOnlyTheirLastFiveSeconds) {
    struct Case {
        const char* what;
        float speed;
        int initialMs;
        int tickMs;
        int particles;
    };
    // Trickle emits 10 a second for 1000 s with lives of 1000 s, so the last five seconds hold 50
    // particles: 16 ms at speed 1000 is 16 s and keeps 50, 4 s keeps 40, and an advance past the
    // run leaves none while the clocks stay finite.
    const Case cases[] = {
        {"an initial time of a minute", 1, 60'000, 0, 50},
        {"a frame of 16 s", 1000, 0, 16, 50},
        {"a frame of 4 s", 1000, 0, 4, 40},
        {"an initial time past the run", 1, 2'000'000'000, 0, 0},
        {"a frame of a billion years", 3e10f, 0, 2'000'000'000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = effect("trickle");
        e->setSpeedMultiplier(c.speed);
        e->play();
        if (c.initialMs) e->addInitialTime(c.initialMs);
        if (c.tickMs) e->tick(c.tickMs);
        EXPECT_NEAR(e->getEmitterInstance()->liveParticleCount(), c.particles, 1);
        EXPECT_TRUE(std::isfinite(e->getTimeOffset() + e->getPlayTime()));
    }
}

TEST_F(EffectTest, SetupTables) {
    struct Case {
        const char* setup;
        const char* emitter;
        bool playing;
        bool loop;
        int maxIdleMs;
    };
    // "particle" and "start" work as "library" and "play"; play = false wins over start, loop
    // alone plays unless start is false, a numeric emitter is a 0-based index cut down (1.9 is
    // falling) and taking priority over default, neverIdle outweighs maxIdleTime, and 1e30 is held
    // to INT_MAX.
    const Case cases[] = {
        {"{library = 'fx'}", "burst", false, false, 100},
        {"{library = 'fx', emitter = 'stream', play = true}", "stream", true, false, 100},
        {"{particle = 'fx', emitter = 2, start = true}", "stream", true, false, 100},
        {"{library = 'fx', emitter = 'nope'}", "", false, false, 100},
        {"{library = 'fx', default = 'falling'}", "falling", false, false, 100},
        {"{library = 'fx', emitter = 1.9, default = 'stream'}", "falling", false, false, 100},
        {"{library = 'fx', emitter = 9}", "", false, false, 100},
        {"{library = 'fx', loop = true}", "burst", true, true, 100},
        {"{library = 'fx', loop = true, start = false}", "burst", false, true, 100},
        {"{library = 'fx', play = false, start = true, loop = true}", "burst", false, true, 100},
        {"{library = 'fx', play = 1, start = true}", "burst", true, false, 100},
        {"{library = 'fx', maxIdleTime = 250}", "burst", false, false, 250},
        {"{library = 'fx', maxIdleTime = 0}", "burst", false, false, 0},
        {"{library = 'fx', neverIdle = 1, maxIdleTime = 250}", "burst", false, false, -1000},
        {"{library = 'nothing', emitter = 'stream', play = true}", "", false, false, 100},
        {"{library = 'fx', maxIdleTime = 1e30}", "burst", false, false, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        SmartPtr<ParticleEffect> e(new ParticleEffect());
        e->setup(table(c.setup));
        EXPECT_EQ(e->getEmitterName(), utf8string(c.emitter));
        EXPECT_EQ(e->isPlaying(), c.playing);
        EXPECT_EQ(e->getLoop(), c.loop);
        EXPECT_EQ(e->getMaxIdleTimeMs(), c.maxIdleMs);
    }
    found.clear();
    SmartPtr<ParticleEffect> e(new ParticleEffect());
    // A section is joined to the library name with a colon before the finder is asked; initialTime
    // is in milliseconds, 20 giving 0.02 s.
    e->setup(table("{library = 'fx', section = 'particles', initialTime = 20}"));
    EXPECT_EQ(found, (std::vector<std::string>{"fx:particles"}));
    EXPECT_FLOAT_EQ(e->getTimeOffset(), 0.02f);
}

TEST_F(EffectTest, ScriptInterface) {
    auto e = effect("stream");
    app.lua().getGlobals()["fx"] = e->getLuaTable();
    // Assigning playing does not start the effect, as before reads false; start plays it and is
    // the same function as play.
    LuaVar r = app.lua().runString(
        "fx.maxIdleTime = 250; fx.loop = true; fx.speedMultiplier = 0.5; fx.playing = true; "
        "local before = fx.playing; fx:start(); "
        "return tostring(before) .. ' ' .. tostring(fx.playing) .. ' ' .. fx.maxIdleTime .. ' ' .. "
        "tostring(fx.start == fx.play)");
    EXPECT_EQ(r.toString(), utf8string("false true 250 true"));
    EXPECT_TRUE(e->getLoop());
    EXPECT_FLOAT_EQ(e->getSpeedMultiplier(), 0.5f);
    // The class is a "Sprite": the draw settings' properties reach the node.
    app.lua().runString("fx.alpha = 0.25; fx.scale = 2");
    EXPECT_FLOAT_EQ(e->color.a, 0.25f);
    EXPECT_FLOAT_EQ(e->scaleX, 2.0f);
    app.lua().runString("fx:addInitialTime(100); fx:neverMaxIdleTime(); fx:stop()");
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(e->getMaxIdleTimeMs(), -1000);
    // Added time is scaled by the speed multiplier: 100 ms at 0.5 is stored as 0.05 s.
    EXPECT_FLOAT_EQ(e->getTimeOffset(), 0.05f);
    // Speeds that are not finite are refused.
    app.lua().runString("fx.speedMultiplier = 1 / 0; fx.speedMultiplier = -1 / 0; fx.speedMultiplier = 0 / 0");
    EXPECT_FLOAT_EQ(e->getSpeedMultiplier(), 0.5f);
}

TEST_F(EffectTest, DrawsThroughTheManagersDeviceAndMovesWithPositionSetters) {
    auto e = effect("stream");
    e->play();
    // The static setter moves an effect's emitter and gives no error for a node that is not an
    // effect.
    ParticleEffect::setEmitterPositionOf(e.get(), 30, 40, true, false);
    GameNode other;
    ParticleEffect::setEmitterPositionOf(&other, 1, 1, true, true);
    e->tick(20);
    auto canvas = std::make_shared<FakeCanvas>();
    e->drawParticles(canvas);
    ASSERT_EQ(canvas->batches.size(), 1u);  // one layer, one batch
    // 20 ms of stream at 1000 a second are 20 particles, four vertices each, all in the one
    // layer's batch.
    EXPECT_EQ(canvas->batches[0].vertexCount, 4u * 20);
    EXPECT_EQ(canvas->blendMode, 0);  // source alpha, inverse source alpha
    EXPECT_FLOAT_EQ((canvas->batches[0].vertices[0].x + canvas->batches[0].vertices[2].x) / 2, 30);
    EXPECT_EQ(app.getParticleManager()->getDevice()->getGraphics(), nullptr);  // taken away again

    canvas->color[0] = 0;  // a node of alpha 0 draws nothing
    canvas->batches.clear();
    e->drawParticles(canvas);
    EXPECT_TRUE(canvas->batches.empty());

    // Without the manager there is no device, so drawing gives nothing.
    app.dropParticleManager();
    canvas->color[0] = 1;
    e->drawParticles(canvas);
    EXPECT_TRUE(canvas->batches.empty());
}

}  // namespace
