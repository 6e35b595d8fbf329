// Sound and particle modifiers: how long a sound modifier lasts by its
// flags, what it hands on, stopping the loop it waits on when it is
// removed, and particle effects spawned under the client per pass.

#include <gtest/gtest.h>

#include "media/media_app.h"
#include "media/media_fixtures.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "pyro/pyro_fixtures.h"
#include "media/sound/modifier_sound.h"
#include "media/sound/sound_manager.h"
#include "media/sound/sound_node.h"
#include "modifiers/anim_tree.h"

using namespace Kesh;
using namespace MediaTest;
using namespace ParticleTest;
using namespace PyroTest;

namespace {

// Each test gets a loopback sound kit, a sound manager and one loaded sample, plus a stub
// application that becomes the instance, so modifiers can play sounds and the kit can be asked
// which channels are playing.
class SoundModifiers : public LoopbackKit {
protected:
    void SetUp() override {
        LoopbackKit::SetUp();
        manager = std::make_unique<SoundManager>(nullptr);
        // Checked only after the kit's own setup has run and the manager exists, so a machine
        // without sound fails here, before any sample is loaded.
        ASSERT_TRUE(soundAvailable);
        sample = std::make_shared<Sound>(1.0f, 1.0f, nullptr, 1.0f);
        ASSERT_TRUE(sample->load(utf8string(writeTone("tone.wav", 441, 1500, 22050))));
        // The finder answers the shared sample only for "tone:sound" and null for every other
        // name; createByName depends on this, and the missing-sound test relies on the null.
        ModifierSound::setSoundFinder([this](const utf8string& name) {
            return name == utf8string("tone:sound") ? sample : nullptr;
        });
    }
    void TearDown() override {
        // The finder is cleared first because its lambda captures this; the sample and manager
        // then go before the kit's teardown, the reverse of SetUp.
        ModifierSound::setSoundFinder(nullptr);
        sample.reset();
        manager.reset();
        LoopbackKit::TearDown();
    }

    StubApplication app;
    std::unique_ptr<SoundManager> manager;
    std::shared_ptr<Sound> sample;
};

}  // namespace

TEST_F(SoundModifiers, TheFlagsDecideHowLongTheModifierLasts) {
    // No flags: plays and hands on the whole frame.
    auto once = ModifierSound::createByName("tone:sound", 1, 0, 1, 0);
    EXPECT_EQ(once->update(40), 40);
    EXPECT_TRUE(once->isDone());
    EXPECT_TRUE(kit().isPlaying(once->getChannel()));

    // Waiting on a 1500 ms sample: its followers get the time left over.
    auto wait = ModifierSound::createForSound(sample, 1, 0, 1, ModifierSound::SoundWait);
    // After 1000 of the sample's 1500 ms the modifier still runs and answers -1; the next 600 ms
    // bring it to 1600, so 1600 − 1500 = 100 ms go to its followers.
    EXPECT_EQ(wait->update(1000), -1);
    EXPECT_EQ(wait->update(600), 100);
    EXPECT_TRUE(wait->isDone());

    // Waiting on a loop: until removed.
    auto loop = ModifierSound::createForSound(sample, 1, 0, 1, ModifierSound::SoundLoop | ModifierSound::SoundWait);
    // Five seconds, more than three times the sample's length, still answer -1: a looped wait
    // never ends by elapsed time.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(loop->update(1000), -1);
    EXPECT_FALSE(loop->isDone());
}

TEST_F(SoundModifiers, AMissingSoundFinishesWithoutPlaying) {
    // Every flag combination behaves the same when the finder answers null: the whole frame is
    // handed on and nothing is ever started.
    for (const int flags : {0, ModifierSound::SoundWait, ModifierSound::SoundLoop | ModifierSound::SoundWait}) {
        SCOPED_TRACE(flags);
        auto m = ModifierSound::createByName("nothing:sound", 1, 0, 1, flags);
        EXPECT_FALSE(m->getSound());
        EXPECT_EQ(m->update(30), 30);
        EXPECT_TRUE(m->isDone());
        EXPECT_FALSE(m->isStarted());
    }
    EXPECT_EQ(kit().getChannelsPlaying(), 0);
}

TEST_F(SoundModifiers, FinishingBeforeTheFirstUpdateStillPlaysOnce) {
    auto m = ModifierSound::createForSound(sample, 1, 0, 1, ModifierSound::SoundWait);
    // A finish with no update before it still starts the sound, and a second finish does not start
    // it again.
    m->finish();
    EXPECT_TRUE(m->isStarted());
    EXPECT_TRUE(kit().isPlaying(m->getChannel()));
    const int channel = m->getChannel();
    m->finish();
    EXPECT_EQ(m->getChannel(), channel) << "played only once";
    EXPECT_EQ(kit().getChannelsPlaying(), 1);
}

TEST_F(SoundModifiers, RemovingTheModifierStopsTheLoopItWaitsOn) {
    // Made obsolete (cancelled), or dropped by the sweep after a finish
    // from outside: either way the looped sample stops.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        auto m = ModifierSound::createForSound(sample, 1, 0, 1, ModifierSound::SoundLoop | ModifierSound::SoundWait);
        m->update(16);
        const int channel = m->getChannel();
        ASSERT_TRUE(kit().isPlaying(channel));
        // Two ways to remove the modifier: marking it obsolete stops the loop at once, while a
        // finish leaves it playing until the last reference is dropped.
        if (cancel) {
            m->setObsolete(true);
        } else {
            m->finish();
            EXPECT_TRUE(kit().isPlaying(channel));
            m.reset();
        }
        EXPECT_FALSE(kit().isPlaying(channel));
    }

    // A loop without waiting ends the modifier at once and plays on.
    auto loop = ModifierSound::createForSound(sample, 1, 0, 1, ModifierSound::SoundLoop);
    // Without SoundWait the modifier hands on the full 16 ms at once, and dropping it leaves the
    // channel playing.
    EXPECT_EQ(loop->update(16), 16);
    const int channel = loop->getChannel();
    loop.reset();
    EXPECT_TRUE(kit().isPlaying(channel));
}

TEST_F(SoundModifiers, RemovingTheModifierStopsTheLoopingSoundNode) {
    SmartPtr<SoundNode> node(new SoundNode());
    node->setSound(sample);
    // Made with a null sound, the modifier plays the node's sound instead; setSoundNode also makes
    // the node its client.
    auto m = ModifierSound::createForSound(nullptr, 1, 0, 1, ModifierSound::SoundLoop | ModifierSound::SoundWait);
    m->setSoundNode(node.get());
    EXPECT_EQ(m->getClientUnchecked(), node.get());
    EXPECT_EQ(m->update(16), -1);
    ASSERT_TRUE(kit().isPlaying(node->getChannel()));
    EXPECT_TRUE(node->isLooped());
    const int channel = node->getChannel();
    m->setObsolete(true);
    EXPECT_FALSE(kit().isPlaying(channel));

    // Waiting on a node's sound lasts its length.
    SmartPtr<SoundNode> other(new SoundNode());
    other->setSound(sample);
    auto wait = ModifierSound::createForSound(nullptr, 1, 0, 1, ModifierSound::SoundWait);
    wait->setSoundNode(other.get());
    // At 1499 ms it still runs; 11 more make 1510, so 1510 − 1500 = 10 ms are handed on.
    EXPECT_EQ(wait->update(1499), -1);
    EXPECT_EQ(wait->update(11), 10);
}

namespace {

class ParticleModifiers : public ::testing::Test {
protected:
    // Writes fx.pyro holding one emitter, "spark", whose single layer has a constant burst curve
    // of 1, and expects the library to load it with a result of 0.
    ParticleModifiers() {
        app.makeParticleManager();
        LayerRecord layer = simpleLayer(0, 10);
        layer.curves[Model::kBurst] = PyroTools::constant(1);
        app.put("fx.pyro", fileWith({simpleEmitter("spark", 1, {layer})}));
        library = std::make_shared<ParticleLibrary>();
        EXPECT_EQ(library->load("fx.pyro"), 0);
    }

    // The effects under node, in order.
    static std::vector<ParticleEffect*> effects(GameNode* node) {
        std::vector<ParticleEffect*> out;
        // Walks the node's direct children in sibling order and keeps only those that are particle
        // effects.
        for (GameNode* c = node->getFirstChild(); c; c = c->getNextSibling())
            if (auto* e = dynamic_cast<ParticleEffect*>(c)) out.push_back(e);
        return out;
    }

    MediaApp app;
    std::shared_ptr<ParticleLibrary> library;
    SmartPtr<GameNode> node{new GameNode()};
};

}  // namespace

TEST_F(ParticleModifiers, ADurationOfZeroStartsOneEffectAtOnce) {
    auto m = makeModifierParticles(node.get(), library, "spark", 12, 34, 2);
    EXPECT_EQ(m->getClientUnchecked(), node.get());
    m->start();
    // With duration zero the whole 16 ms frame is handed on and the modifier is done, leaving
    // exactly one playing effect placed at 12, 34 with scale 2 on both axes.
    EXPECT_EQ(m->update(16), 16);
    EXPECT_TRUE(m->isDone());
    const auto made = effects(node.get());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isPlaying());
    EXPECT_EQ(made[0]->getEmitterName(), utf8string("spark"));
    EXPECT_FLOAT_EQ(made[0]->getX(), 12);
    EXPECT_FLOAT_EQ(made[0]->getY(), 34);
    EXPECT_FLOAT_EQ(made[0]->scaleX, 2);
    EXPECT_FLOAT_EQ(made[0]->scaleY, 2);
    EXPECT_FLOAT_EQ(made[0]->scaleX, 2);  // the effect is a sprite and takes the scale
    EXPECT_FLOAT_EQ(made[0]->scaleY, 2);

    // Built without a position, the modifier sits at the origin with a duration of zero.
    auto origin = ModifierParticles::create(node.get(), library, "spark", 1);
    EXPECT_EQ(origin->getX(), 0);
    EXPECT_EQ(origin->getY(), 0);
    EXPECT_EQ(origin->getDuration(), 0);
}

TEST_F(ParticleModifiers, EachPassEndStartsAnEffectAndAGoneClientGetsNone) {
    auto m = std::make_shared<ModifierParticles>(library, "spark", 0, 0, 1, 100);
    m->setRepeat(3);
    m->setClient(node.get());
    m->start();
    // The duration is 100 ms and repeat 3: at 99 ms no pass has ended, and the first effect
    // appears at 100 ms.
    EXPECT_EQ(m->update(99), -1);
    EXPECT_TRUE(effects(node.get()).empty());
    EXPECT_EQ(m->update(1), -1);
    EXPECT_EQ(effects(node.get()).size(), 1u);
    // 230 more make 330 ms elapsed; passes end at 200 and 300, giving three effects, and 330 − 300
    // = 30 ms are handed on.
    EXPECT_EQ(m->update(230), 30);
    EXPECT_EQ(effects(node.get()).size(), 3u);

    auto orphan = makeModifierParticles(node.get(), library, "spark", 0, 0, 1);
    // Clearing the fixture's pointer releases its reference to the client; the orphan's next
    // update must still end the modifier.
    node = nullptr;
    orphan->update(16);  // made, started and dropped
    EXPECT_TRUE(orphan->isDone());
}
