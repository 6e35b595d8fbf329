// Sound nodes: user counting and restart limits, looped plays, forced
// restarts and stops, the pan and pitch setters' clamps, the expiry of a
// play, screen-position panning, and the script class with its setup.

#include "media/sound/sound_manager.h"
#include "media/sound/sound_node.h"
#include "media_fixtures.h"
#include "script/lua_state.h"
#include "nodes/game_node.h"

using namespace Kesh;
using namespace MediaTest;

namespace {

// The SetUp order matters: the sound manager exists before the availability check, the tone file
// is written before the sound loads it, and the node holds a reference of its own. TearDown
// releases the node before the sound and manager are reset.
class SoundNodeTest : public LoopbackKit {
protected:
    void SetUp() override {
        LoopbackKit::SetUp();
        manager = std::make_unique<SoundManager>(nullptr);
        ASSERT_TRUE(soundAvailable);
        std::string error;
        const std::string path = writeTone("node.wav", 441, 1000, 22050);
        sound = std::make_shared<Sound>(1.0f, 1.0f, nullptr, 1.0f);
        ASSERT_TRUE(sound->load(utf8string(path)));
        node = new SoundNode();
        node->addRef();
        node->setSound(sound);
    }
    void TearDown() override {
        node->release();
        sound.reset();
        manager.reset();
        LoopbackKit::TearDown();
    }

    StubApplication app;
    std::unique_ptr<SoundManager> manager;
    std::shared_ptr<Sound> sound;
    SoundNode* node = nullptr;
};

}  // namespace

// A play 150 ms after the first returns the same channel and adds a user. At 210 ms a second
// channel starts, so the default minimum start interval lies between these two times.
TEST_F(SoundNodeTest, ASecondPlayWithinTheIntervalOnlyCountsAUser) {
    const int first = node->play(1, 0, 1, false);
    ASSERT_GT(first, 0);
    node->tick(150);
    EXPECT_EQ(node->play(1, 0, 1, false), first);
    EXPECT_EQ(node->getUsers(), 2);
    node->tick(60);  // 210 ms since the start
    const int second = node->play(1, 0, 1, false);
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(kit().isPlaying(first)) << "the earlier channel plays on";
    EXPECT_EQ(node->getUsers(), 3);
    // The new play resets the remaining time to the full 1000 ms.
    EXPECT_EQ(node->getRemainingTime(), 1000);

    // Each expiry of a play that is not looped releases one user.
    node->tick(1000);
    EXPECT_EQ(node->getUsers(), 2);
}

TEST_F(SoundNodeTest, LoopedPlaysHoldTheirUsersUntilStopped) {
    const int channel = node->play(1, 0, 1, true);
    EXPECT_TRUE(node->isLooped());
    EXPECT_EQ(node->play(1, 0, 1, true), channel);
    EXPECT_EQ(node->getUsers(), 2);
    node->tick(5000);
    EXPECT_EQ(node->getUsers(), 2) << "looped plays do not expire";
    // With two users, a stop that is not forced releases one user and returns false while the
    // channel plays on. The second stop returns true and ends the channel.
    EXPECT_FALSE(node->stop(false));
    EXPECT_TRUE(kit().isPlaying(channel));
    EXPECT_TRUE(node->stop(false));
    EXPECT_FALSE(kit().isPlaying(channel));
    EXPECT_EQ(node->getChannel(), -1);

    node->play(1, 0, 1, true);
    node->play(1, 0, 1, true);
    // A forced stop drops every user at once, whatever the count.
    EXPECT_TRUE(node->stop(true)) << "one forced stop";
    EXPECT_EQ(node->getUsers(), 0);
    EXPECT_FALSE(node->stop(false)) << "without users only a forced stop acts";
}

TEST_F(SoundNodeTest, ForcedRestartStartsEveryPlay) {
    node->setForcedRestart(true);
    const int a = node->play(1, 0, 1, false);
    const int b = node->play(1, 0, 1, false);
    EXPECT_NE(a, b);
    EXPECT_TRUE(kit().isPlaying(a) && kit().isPlaying(b));
}

TEST_F(SoundNodeTest, SettersClampAndReachTheChannel) {
    const int channel = node->play(1, 0, 1, false);
    struct Case {
        float value;
        float stored;
        int kitPan;
    };
    // Panning is clamped to [-1, 1], and the kit maps that range onto 1..255 with 0 at 128. For
    // example, 3 is stored as 1 and reaches the kit as 255.
    for (const Case& c : {Case{3, 1, 255}, Case{-1, -1, 1}, Case{0, 0, 128}, Case{-7, -1, 1}}) {
        node->setPanning(c.value);
        EXPECT_EQ(node->getPanning(), c.stored);
        EXPECT_EQ(kit().getPan(channel), c.kitPan);
    }
    // A pitch of 0 is clamped to 0.0001, which gives the kit 100 Hz. Pitch 2 gives 44100 Hz, twice
    // the tone's 22050 Hz rate.
    node->setPitch(0);
    EXPECT_FLOAT_EQ(node->getPitch(), 0.0001f);
    EXPECT_EQ(kit().getFrequency(channel), 100);
    node->setPitch(2);
    EXPECT_EQ(kit().getFrequency(channel), 44100);
    // Volume 0.5 reaches the kit as 127, and 4 is clamped to 1.
    node->setVolume(0.5f);
    EXPECT_EQ(kit().getVolume(channel), 127);
    node->setVolume(4);
    EXPECT_EQ(node->getVolume(), 1.0f);
}

TEST_F(SoundNodeTest, ScreenPositionPansAcrossTheWholeWidth) {
    const int channel = node->play(1, 0, 1, true);
    node->setScreenPosPanning(true);
    // Without a parent there is no position to pan by, so panning stays 0.
    node->tick(16);  // no parent: nothing to pan by
    EXPECT_EQ(node->getPanning(), 0.0f);

    GameNode* parent = new GameNode();
    parent->addRef();
    parent->addChild(node);
    struct Case {
        float x;
        int kitPan;
    };
    // Parent x values of 0, 512 and 1024 give kit pans of 1, 128 and 255, spreading the pan over
    // that width.
    for (const Case& c : {Case{0, 1}, Case{512, 128}, Case{1024, 255}}) {
        parent->setX(c.x);
        node->tick(16);
        EXPECT_EQ(kit().getPan(channel), c.kitPan) << "x " << c.x;
    }
    parent->removeChild(node);
    parent->release();
}

TEST_F(SoundNodeTest, TheScriptClassAndItsSetup) {
    LuaState& lua = app.lua();
    SoundNode::registerLuaClass(&lua);
    SoundNode* scripted = new SoundNode();
    scripted->addRef();
    // setup reads the pan range from the table's panMinValue and panMaxValue fields.
    LuaVar setup = lua.runString("return { panMinValue = -0.5, panMaxValue = 0.25 }");
    scripted->setup(setup);
    EXPECT_EQ(scripted->getPanMinValue(), -0.5f);
    EXPECT_EQ(scripted->getPanMaxValue(), 0.25f);
    lua.getGlobals()["probe"] = scripted->getLuaTable();
    // Assignments to the node's Lua table reach its setters, and reading a field back returns the
    // stored value.
    lua.runString("probe.maxUsers = 3 probe.minStartInterval = 50 probe.looped = true probe.forcedStop = true");
    EXPECT_EQ(scripted->getMaxUsers(), 3);
    EXPECT_EQ(scripted->getMinStartInterval(), 50);
    EXPECT_TRUE(scripted->isLooped());
    EXPECT_TRUE(scripted->getForcedStop());
    EXPECT_EQ(lua.runString("return probe.maxUsers").toInt(), 3);
    scripted->release();
}
