// The game sprite's particle effect (every key of the setter, the setup
// table, starting, stopping and enabling), its samples panned by screen x
// on the sound kit's loopback output, and its blinks under the level's or
// the scene's animations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_kit.h"
#include "media/particle_fakes.h"
#include "media/particles/particle_effect.h"
#include "media/particles/particle_manager.h"
#include "media/sound/sound_manager.h"
#include "modifiers/anim_tree.h"
#include "platform/win32.h"
#include "resources/loopback_data_fixture.h"
#include "resources/resource_fixture.h"
#include "scenes/scene_fixture.h"
#include "sprite_ext_fixture.h"
#include "support/stub_window.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// Resources: the particle library "fx:particles" (the data's two effects),
// the sounds "chime:sound" and "bell:sound"; a view 1000 units wide.
class EffectsApp : public ResourceTest::ResourceApp {
public:
    // The stub window is 1000 units wide, the width the sample tests pan across.
    explicit EffectsApp(const std::string& dir) : ResourceApp(dir) {
        auto stub = std::make_shared<KeshTest::StubWindow>();
        stub->setUnits(1000, 750);
        window = stub;
        particleManager = std::make_shared<ParticleManager>(this);
        particleManager->create(&renderer);
        soundManager = std::make_shared<SoundManager>(nullptr);
        // These registrations let a table with class 'ParticleEffect' or 'Sprite' be built as that
        // node.
        objectFactory->registerNode<ParticleEffect>("ParticleEffect");
        objectFactory->registerNode<Sprite>("Sprite");
        SpriteExt::registerLuaClass(luaState.get());
        ParticleEffect::registerLuaClass(luaState.get());
    }
    // Managers and the window are released in a fixed order: resources first, then sound,
    // particles and the window.
    ~EffectsApp() override {
        resourceManager.reset();
        soundManager.reset();
        particleManager.reset();
        window.reset();
    }
    ParticleTest::FakeRenderer renderer;
};

class SpriteEffects : public ResourceTest::LoopbackDataFixture {
protected:
    void SetUp() override {
        LoopbackDataFixture::SetUp();
        // The same mp3 data is written under two names, giving two separate sound resources for
        // the one-loop test.
        dir.write("fx.pyro", sourceFile("data/particles/effects.pyro"));
        const std::string chime = sourceFile("tests/demo/sound/chime.mp3");
        dir.write("chime.mp3", chime);
        dir.write("bell.mp3", chime);
        dir.write("list.lua",
                  "resourceList = { ['fx.pyro'] = { class = 'Pyro', id = 'fx', sections = 'particles' },"
                  "  ['chime.mp3'] = { class = 'Sound', id = 'chime', sections = 'sound' },"
                  "  ['bell.mp3'] = { class = 'Sound', id = 'bell', sections = 'sound' } }");
        app = std::make_unique<EffectsApp>(dir.path());
        // Every test here needs the loopback sound output.
        ASSERT_TRUE(soundAvailable);
        app->manager().addResourceListFile("list.lua");
        app->manager().loadResourceList();
        library = app->manager().getParticleLibrary("fx:particles");
        ASSERT_TRUE(library);
        // Cases select emitter 1 by index and by name, so at least two emitters are needed.
        ASSERT_GE(library->getEmitterCount(), 2);
        sprite = SmartPtr<SpriteExt>(new SpriteExt());
        // Scripts reach the sprite through the global "s".
        app->lua().getGlobals()["s"] = sprite->getLuaTable();
    }
    void TearDown() override {
        // The sprite goes first, then the library, while the app that created them still exists.
        sprite = nullptr;
        library.reset();
        app.reset();
        LoopbackDataFixture::TearDown();
    }
    LuaVar run(const std::string& code) { return app->lua().runString(utf8string(code)); }
    std::string emitter(int index) { return library->getEmitterName(index).bytes(); }
    // Counts only direct children, walking the sibling chain from the first child.
    int childCount() {
        int n = 0;
        for (GameNode* c = sprite->getFirstChild(); c; c = c->getNextSibling()) ++n;
        return n;
    }
    // The channel of the sprite's looped sample.
    int loopChannel(const char* name) {
        std::shared_ptr<Sound> sound = app->manager().getSound(name);
        auto& loops = sound->getLoopChannels();
        auto it = loops.find(name);
        return it == loops.end() ? -1 : it->second;
    }
    SoundKit& kit() { return SoundKit::instance(); }

    std::unique_ptr<EffectsApp> app;
    std::shared_ptr<ParticleLibrary> library;
    SmartPtr<SpriteExt> sprite;
};

TEST_F(SpriteEffects, TheSetterReadsEveryKey) {
    struct Case {
        std::string what, value;  // Lua for the "effect" value
        bool made;
        std::string emitter;
        bool playing, removeWhenFinished;
        float x, y, timeOffset;
    };
    const std::string fx = "effectId = 'fx', effectSection = 'particles'";
    // initialTime is in milliseconds and the offset in seconds: 500 gives 0.5 and -200 gives -0.2,
    // while NaN gives 0. An index beats a name, and an empty name falls back to emitter 0.
    const std::vector<Case> cases = {
        {"a library name", "'fx:particles'", true, emitter(0), true, false, 0, 0, 0},
        {"the table's id and section", "{" + fx + "}", true, emitter(0), true, false, 0, 0, 0},
        {"an index wins over a name", "{" + fx + ", effectIdx = 1, effectName = '" + emitter(0) + "'}", true,
         emitter(1), true, false, 0, 0, 0},
        {"an emitter by name", "{" + fx + ", effectName = '" + emitter(1) + "'}", true, emitter(1), true, false, 0, 0,
         0},
        {"an empty emitter name", "{" + fx + ", effectName = ''}", true, emitter(0), true, false, 0, 0, 0},
        {"no auto play, removed when finished", "{" + fx + ", effectAutoPlay = false, effectRemoveOnFinish = true}",
         true, emitter(0), false, true, 0, 0, 0},
        {"a position by name", "{" + fx + ", effectPos = { x = 5, y = -7 }}", true, emitter(0), true, false, 5, -7, 0},
        {"a position by index", "{" + fx + ", effectPos = { 3, 4 }}", true, emitter(0), true, false, 3, 4, 0},
        {"a head start", "{" + fx + ", initialTime = 500}", true, emitter(0), true, false, 0, 0, 0.5f},
        {"a head start below 0", "{" + fx + ", initialTime = -200}", true, emitter(0), true, false, 0, 0, -0.2f},
        {"a head start that is no number", "{" + fx + ", initialTime = 0/0}", true, emitter(0), true, false, 0, 0, 0},
        {"an effect class's table",
         "{ effectId = { class = 'ParticleEffect', library = 'fx', section = 'particles', emitter = '" + emitter(1) +
             "' } }",
         true, emitter(1), true, false, 0, 0, 0},
        {"a library that does not exist", "'nothing:particles'", false, "", false, false, 0, 0, 0},
        {"a class that is no effect", "{ effectId = { class = 'Sprite' } }", false, "", false, false, 0, 0, 0},
        {"a table without an id", "{ effectSection = 'particles' }", false, "", false, false, 0, 0, 0},
        {"nil", "nil", false, "", false, false, 0, 0, 0},
        {"a number", "7", false, "", false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh effect, so even a value that makes nothing can be shown
        // to discard the old effect.
        run("s.effect = 'fx:particles'");
        SmartPtr<ParticleEffect> old(sprite->getEffect());
        ASSERT_TRUE(old);
        run("s.effect = " + c.value);
        // The old effect is made obsolete whether or not the new value yields an effect.
        EXPECT_TRUE(old->isObsolete()) << c.what << ": the old effect goes";
        ParticleEffect* e = sprite->getEffect();
        ASSERT_EQ(e != nullptr, c.made) << c.what;
        if (!e) {
            // With no effect, the property reads nil from Lua.
            EXPECT_TRUE(run("return s.effect == nil").toBool()) << c.what;
            continue;
        }
        // The property returns the effect's own Lua table, not a copy.
        EXPECT_EQ(run("return s.effect").identity(), e->getLuaTable().identity()) << c.what;
        EXPECT_EQ(e->getParent(), sprite.get()) << c.what;
        EXPECT_EQ(e->getEmitterName().bytes(), c.emitter) << c.what;
        EXPECT_EQ(e->isPlaying(), c.playing) << c.what;
        EXPECT_EQ(e->getRemoveWhenFinished(), c.removeWhenFinished) << c.what;
        EXPECT_FLOAT_EQ(e->getX(), c.x) << c.what;
        EXPECT_FLOAT_EQ(e->getY(), c.y) << c.what;
        EXPECT_NEAR(e->getTimeOffset(), c.timeOffset, 1e-6) << c.what;
    }
}

TEST_F(SpriteEffects, TheSetupTableCarriesTheEffectKeys) {
    struct Case {
        const char* setup;
        bool made;
    };
    // A string "effect" alone is enough, and a failing library name leaves the sprite without an
    // effect.
    const Case cases[] = {
        {"{ effectId = 'fx', effectSection = 'particles' }", true},
        {"{ effect = 'fx:particles', effectId = 'fx', effectSection = 'particles' }", true},
        // A string "effect" reaches the property's setter as the table is
        // copied into the sprite's own.
        {"{ effect = 'fx:particles' }", true},
        {"{ effect = 'nothing:particles' }", false},
        {"{}", false},
    };
    for (const Case& c : cases) {
        Kesh::NodeFactory<SpriteExt> factory;
        // The factory builds the sprite from the Lua table; the cast fails if another class comes
        // back.
        SmartPtr<SpriteExt> s(dynamic_cast<SpriteExt*>(factory.create(run(std::string("return ") + c.setup)).node.get()));
        ASSERT_TRUE(s) << c.setup;
        EXPECT_EQ(s->getEffect() != nullptr, c.made) << c.setup;
        if (s->getEffect()) {
            EXPECT_EQ(s->getEffect()->getParent(), s.get()) << c.setup;
        }
    }
}

TEST_F(SpriteEffects, StartingStoppingAndEnabling) {
    // Without an effect nothing happens.
    run("s:startEffect(); s:stopEffect(); s.effectEnabled = true");
    EXPECT_FALSE(sprite->getEffect());

    // effectId here holds "library:section" in one string; 300 ms becomes a 0.3 s head start.
    run("s.effect = { effectId = 'fx:particles', effectAutoPlay = false, initialTime = 300 }");
    ParticleEffect* e = sprite->getEffect();
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->isPlaying());
    run("s:startEffect()");
    EXPECT_TRUE(e->isPlaying());
    // Advancing play time lets the stop be seen resetting it to 0.
    e->tick(100);
    run("s:stopEffect()");
    EXPECT_FALSE(e->isPlaying());
    // Stopping drops the emitter instance and the play time but keeps the head start and the
    // parent.
    EXPECT_FALSE(e->getEmitterInstance());
    EXPECT_EQ(e->getPlayTime(), 0.0f);
    EXPECT_NEAR(e->getTimeOffset(), 0.3f, 1e-6) << "the head start stays";
    EXPECT_EQ(e->getParent(), sprite.get());

    // false both stops the effect and disables its emitter; true plays it and enables the emitter.
    run("s.effectEnabled = false");
    EXPECT_FALSE(e->isPlaying()) << "false does not play";
    EXPECT_FALSE(e->getEmitterEnabled());
    run("s.effectEnabled = true");
    EXPECT_TRUE(e->isPlaying());
    EXPECT_TRUE(e->getEmitterEnabled());

    // A finished effect that removed itself is attached again.
    e->setObsolete(true);
    GameNode::purgeObsolete(sprite.get());
    ASSERT_FALSE(e->getParent());
    // Enabling again reattaches it and clears the obsolete flag, without adding a second child.
    run("s.effectEnabled = true");
    EXPECT_EQ(e->getParent(), sprite.get());
    EXPECT_FALSE(e->isObsolete());
    EXPECT_EQ(childCount(), 1);
}

TEST_F(SpriteEffects, SamplesArePannedByScreenXAndTakeTheirArguments) {
    // The pitch factor is checked against the sample's own default frequency.
    const int rate = kit().sampleGetDefaultFrequency(app->manager().getSound("chime:sound")->getSample());
    struct Case {
        std::string what;
        float x;
        std::string request;
        float volume, pan, pitch;
    };
    // Pan is linear in x over the 1000-unit view, from -0.85 to 0.85 and clamped beyond the edges;
    // x = 250 gives -0.85 + 0.25 * 1.7 = -0.425. "vol" wins over "volume", and a missing,
    // non-number or non-finite value falls back to the default or the screen pan.
    const std::vector<Case> cases = {
        {"the left edge", 0, "'chime:sound'", 1, -0.85f, 1},
        {"beyond the left edge", -300, "'chime:sound'", 1, -0.85f, 1},
        {"the centre", 500, "'chime:sound'", 1, 0, 1},
        {"the right edge", 1000, "'chime:sound'", 1, 0.85f, 1},
        {"a quarter", 250, "{ 'chime:sound' }", 1, -0.425f, 1},
        {"by name", 500, "{ sound = 'chime:sound', vol = 0.5, volume = 0.2, pan = 0.3, pitch = 2 }", 0.5f, 0.3f, 2},
        {"by position", 500, "{ 'chime:sound', 0.25, -0.5, 1.5 }", 0.25f, -0.5f, 1.5f},
        {"as arguments", 500, "'chime:sound', 0.25, -0.5, 1.5", 0.25f, -0.5f, 1.5f},
        {"as arguments, no pan", 1000, "'chime:sound', 0.25, nil, 1.5", 0.25f, 0.85f, 1.5f},
        {"\"volume\"", 500, "{ 'chime:sound', volume = 0.4 }", 0.4f, 0, 1},
        {"values that are no numbers", 1000, "{ 'chime:sound', vol = 'loud', pan = {}, pitch = false }", 1, 0.85f, 1},
        {"values that are not finite", 1000, "{ 'chime:sound', vol = 0/0, pan = math.huge, pitch = -math.huge }", 1,
         0.85f, 1},
    };
    for (const Case& c : cases) {
        sprite->setX(c.x);
        // Each loop request replaces the previous loop, so one channel is checked per case.
        run("s:loopSample(" + c.request + ")");
        const int channel = loopChannel("chime:sound");
        ASSERT_TRUE(kit().isPlaying(channel)) << c.what;
        EXPECT_EQ(kit().getVolume(channel), soundKitVolume(c.volume)) << c.what;
        // A plain play (full volume, centre, own pitch) keeps the kit's centre.
        const bool plain = c.volume == 1 && c.pan == 0 && c.pitch == 1;
        EXPECT_EQ(kit().getPan(channel), plain ? 128 : soundKitPan(c.pan)) << c.what;
        EXPECT_EQ(kit().getFrequency(channel), soundKitFrequency(rate, c.pitch)) << c.what;
    }
}

TEST_F(SpriteEffects, OneLoopAtATimeAndEmptyNames) {
    run("s:loopSample('chime:sound')");
    const int chime = loopChannel("chime:sound");
    // Two resources with the same data check that loops are told apart by name.
    run("s:loopSample({ sound = 'bell:sound' })");
    const int bell = loopChannel("bell:sound");
    EXPECT_FALSE(kit().isPlaying(chime)) << "the second loop stops the first";
    EXPECT_TRUE(kit().isPlaying(bell));
    EXPECT_EQ(sprite->getLoopSampleName(), "bell:sound");

    // A non-string name is ignored and the running loop continues.
    run("s:loopSample({ sound = 5 })");  // no name: nothing happens
    EXPECT_TRUE(kit().isPlaying(bell));
    // An empty name stops the loop without starting another.
    run("s:loopSample('')");  // the empty name still stops the loop
    EXPECT_FALSE(kit().isPlaying(bell));
    EXPECT_EQ(kit().getChannelsPlaying(), 0);
    // Stopping with no loop running, twice, must be harmless.
    run("s:stopLoopSample(); s:stopLoopSample()");

    struct Case {
        const char* request;
        int playing;
    };
    // Counts are cumulative: failed names add no channel, each valid play adds one.
    const Case cases[] = {{"''", 0}, {"{}", 0}, {"5", 0}, {"{ sound = '' }", 0}, {"'nothing:sound'", 0},
                          {"'chime:sound'", 1}, {"{ 'bell:sound' }", 2}};
    for (const Case& c : cases) {
        run(std::string("s:playSample(") + c.request + ")");
        EXPECT_EQ(kit().getChannelsPlaying(), c.playing) << c.request;
    }
    EXPECT_TRUE(sprite->getLoopSampleName().empty()) << "a sample played once is no loop";
}

// --- blinks -------------------------------------------------------------------------------

// A level whose animations run under a root of its own.
class BlinkLevel : public SpriteExtFixture::TestLevel {
public:
    // Blinks started while this level exists land under this root.
    std::shared_ptr<Modifier> getLevelAnimationRoot() override { return root; }
    std::shared_ptr<ModifierRoot> root = ModifierRoot::create("level");
};

class SpriteBlinks : public ::testing::Test {
protected:
    void SetUp() override {
        // One frame after switching makes "menu" the current scene.
        app.run("Kesh.createScene('menu'); Kesh.gotoScene('menu')");
        app.frame();
        ASSERT_TRUE(app.manager().getCurrentScene());
        sprite = SmartPtr<SpriteExt>(new SpriteExt());
        sprite->setName("star");
        app.manager().getCurrentScene()->addChild(sprite.get());
    }
    // Clears any current level so a level from one test cannot affect the next.
    void TearDown() override { LevelServices::setCurrent(nullptr); }

    SceneTest::SceneApp app;
    SmartPtr<SpriteExt> sprite;
};

TEST_F(SpriteBlinks, TheOverloadsFillInTheirDefaults) {
    struct Sample {
        int t;
        float alpha;
    };
    struct Case {
        const char* what;
        void (*start)(SpriteExt&);
        std::vector<Sample> samples;
        int end;  // when the blink is over
        float first;
    };
    // No arguments: 100 ms down to 0, 50 ms up, then each later cycle holds 1 for 100 ms first, so
    // 3 cycles end at 150 + 2 * 250 = 650. "every time", one cycle: 20 ms down to 0.5, held to 30
    // ms, 40 ms up, ending at 70.
    const Case cases[] = {
        {"no arguments: three cycles from 1 to 0",
         [](SpriteExt& s) { s.startSpriteEffect(); },
         {{50, 0.5f}, {100, 0}, {125, 0.5f}, {150, 1}, {250, 1}, {350, 0}},
         650, 1},
        {"a count", [](SpriteExt& s) { s.startSpriteEffect(1); }, {{50, 0.5f}, {100, 0}, {125, 0.5f}}, 150, 1},
        {"two values and a count",
         [](SpriteExt& s) { s.startSpriteEffect(0.8f, 0.2f, 2); },
         {{50, 0.5f}, {100, 0.2f}, {150, 0.8f}, {350, 0.2f}},
         400, 0.8f},
        {"every time",
         [](SpriteExt& s) { s.startSpriteEffect(1, 0.5f, 20, 40, 10, 30, 1); },
         {{10, 0.75f}, {25, 0.5f}, {50, 0.75f}},
         70, 1},
    };
    for (const Case& c : cases) {
        BlinkLevel level;
        sprite->setAlpha(1);
        c.start(*sprite);
        // Each start adds exactly one modifier under the level root.
        ASSERT_EQ(level.root->getChildren().size(), 1) << c.what;
        const ModifierPtr blink = level.root->getChild(0);
        int now = 0, pass = 0;
        auto runTo = [&](int t) {
            // Advances by the time since the last sample, with a new pass number each call.
            level.root->tickChildren(t - now, ++pass);
            now = t;
        };
        for (const Sample& s : c.samples) {
            runTo(s.t);
            EXPECT_NEAR(sprite->color.a, s.alpha, 1e-4f) << c.what << " at " << s.t;
        }
        // One millisecond before the end the blink must still be running.
        runTo(c.end - 1);
        EXPECT_FALSE(blink->isDone()) << c.what << ": still blinking";
        runTo(c.end);
        EXPECT_TRUE(blink->isDone()) << c.what << ": over";
        // A finished blink leaves the alpha at the first value.
        EXPECT_NEAR(sprite->color.a, c.first, 1e-4f) << c.what << ": back at the first value";
    }
}

TEST_F(SpriteBlinks, WithoutALevelTheSceneRunsTheBlink) {
    ASSERT_FALSE(LevelServices::current());
    sprite->startSpriteEffect(1);
    // With no level the scene's tree runs the blink: 100 ms reach 0, 50 ms more back to 1.
    app.getAnimTree()->runPass(100);
    EXPECT_NEAR(sprite->color.a, 0.0f, 1e-4f);
    app.getAnimTree()->runPass(50);
    EXPECT_NEAR(sprite->color.a, 1.0f, 1e-4f);

    // A level without animations of its own leaves it to the scene too.
    SpriteExtFixture::TestLevel level;
    // TestLevel has no animation root of its own, so the scene runs the blink again.
    sprite->startSpriteEffect(1);
    app.getAnimTree()->runPass(100);
    EXPECT_NEAR(sprite->color.a, 0.0f, 1e-4f);
}

}  // namespace
