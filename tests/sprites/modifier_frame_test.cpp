// Frame modifiers: the frame runs by range, direction, loop type and loop
// count, the time handed on at the end, frame times of 0, sprites that go
// away, the script setup, and the frame cycling of a sprite's setup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/image.h"
#include "modifiers/anim_tree.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/modifier_frame.h"
#include "sprites/sprite.h"
#include "script_app.h"
#include "support/test_support.h"

using namespace Kesh;
using SpriteFixture::frames;

namespace {

// Each sprite draws from an image of count 8 x 8 frames that carries sizes only, so the frame runs
// can be checked without a texture.
SmartPtr<Sprite> spriteWith(int count) { return SmartPtr<Sprite>(new Sprite(0, 0, frames(count))); }

// The frames shown: after the first update of 0 ms, then after each of
// `steps` updates of 100 ms.
std::string shown(ModifierFrame& m, Sprite& s, int steps) {
    // The update of 0 ms shows the start frame before any time passes; the loop stops once the
    // modifier is done, so the result can hold fewer than steps + 1 numbers.
    m.start();
    m.update(0);
    std::string out = std::to_string(s.getFrame());
    for (int i = 0; i < steps && !m.isDone(); ++i) {
        m.update(100);
        out += " " + std::to_string(s.getFrame());
    }
    return out;
}

}  // namespace

TEST(ModifierFrame, RunsByRangeDirectionAndLoopType) {
    struct Case {
        int frameCount, start, end, direction, loopType;
        const char* expected;
    } cases[] = {
        {4, 0, 3, Forward, Loop, "0 1 2 3 0 1 2 3 0"},
        {4, 0, 3, Forward, PingPong, "0 1 2 3 2 1 0 1 2 3"},
        {4, 0, -1, Backward, Loop, "3 2 1 0 3 2 1 0 3"},
        {6, 2, -1, Forward, Loop, "2 3 4 5 2 3"},
        {6, 1, 4, Backward, PingPong, "4 3 2 1 2 3 4 3"},
        {3, 5, 7, Forward, Loop, "2 2 2"},      // beyond the last frame: clamped
        {3, -9, -1, Forward, Loop, "0 1 2 0"},  // before the first: clamped
        {1, 0, -1, Forward, PingPong, "0 0 0"},
        {4, 2, 2, Forward, PingPong, "2 2 2 2"},  // a run over one frame stays on it
        {4, 1, 1, Backward, PingPong, "1 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SmartPtr<Sprite> s = spriteWith(c.frameCount);
        auto m = ModifierFrame::create(s.get(), 100, c.start, c.end, -1, c.direction, c.loopType);
        // Each frame number in these cases has a single digit, so n numbers fill 2n - 1
        // characters: "0 1 2" has 5 characters, (5 + 1) / 2 = 3 numbers, and shown gets 2 steps
        // after its first frame.
        const int words = int(std::string(c.expected).size() + 1) / 2;
        EXPECT_EQ(shown(*m, *s, words - 1), c.expected);
        // A loop count of -1 runs without end, so no case is done after its steps.
        EXPECT_FALSE(m->isDone());
    }
}

TEST(ModifierFrame, ALoopCountEndsWhenTheLastFramesTimeIsUp) {
    SmartPtr<Sprite> s = spriteWith(3);
    // Two loops over frames 0 to 2 at 100 ms each: six frames are shown by 500 ms, and the last
    // frame 2 still has its whole 100 ms to run.
    auto m = ModifierFrame::create(s.get(), 100, 0, 2, 2, Forward, Loop);
    EXPECT_EQ(shown(*m, *s, 5), "0 1 2 0 1 2");
    EXPECT_FALSE(m->isDone());
    // Of the 130 ms, 100 finish frame 2's time and the other 30 come back.
    EXPECT_EQ(m->update(130), 30) << "the time past the end is handed on";
    EXPECT_TRUE(m->isDone());
    EXPECT_EQ(s->getFrame(), 2);

    // Never more than the update's own time.
    auto once = ModifierFrame::create(s.get(), 100, 0, 0, 1, Forward, Loop);
    once->start();
    // One frame for one loop uses 100 ms of the 250, so 150 come back.
    EXPECT_EQ(once->update(250), 150);
    auto late = ModifierFrame::create(s.get(), 100, 0, 1, 1, Forward, Loop);
    late->start();
    late->update(150);
    // After 150 ms frame 1 has run for 50 ms; 50 of the 90 finish it and 40 come back.
    EXPECT_EQ(late->update(90), 40);

    // Its finish shows the end frame as given, counted from the end when
    // negative but never clamped.
    auto beyond = ModifierFrame::create(s.get(), 100, 5, 7, -1, Forward, Loop);
    // Frames 5 to 7 on three frames are clamped to frame 2 while the modifier runs, but its finish
    // shows frame 7.
    beyond->start();
    beyond->update(0);
    EXPECT_EQ(s->getFrame(), 2);
    beyond->finish();
    EXPECT_EQ(s->getFrame(), 7);
    // Finishing this modifier shows frame 2, the last of the sprite's three frames.
    auto last = ModifierFrame::create(s.get(), 100, -1, Forward);
    last->finish();
    EXPECT_EQ(s->getFrame(), 2);
}

TEST(ModifierFrame, NoFrameTimeOrNoSpriteFinishesAtOnce) {
    // With a frame time of 0 or below, the first update uses none of its 16 ms, ends the modifier
    // and shows end frame 2.
    for (const float frameTime : {0.0f, -50.0f}) {
        SmartPtr<Sprite> s = spriteWith(4);
        s->setFrame(3);
        auto m = ModifierFrame::create(s.get(), frameTime, 1, 2, -1, Forward, Loop);
        m->start();
        EXPECT_EQ(m->update(16), 16);
        EXPECT_TRUE(m->isDone());
        EXPECT_EQ(s->getFrame(), 2) << "the end frame after the start frame";
    }

    SmartPtr<Sprite> s = spriteWith(4);
    auto gone = ModifierFrame::create(s.get(), 100, -1, Forward);
    auto dropped = ModifierFrame::create(s.get(), 100, -1, Forward);
    // Removing the modifiers of its sprite marks this one obsolete and clears its sprite pointer.
    dropped->removeModifiersOf(s.get());
    EXPECT_TRUE(dropped->isObsolete());
    EXPECT_EQ(dropped->getSpriteUnchecked(), nullptr);
    // The test's reference to the sprite is dropped; the modifier then hands back all 40 ms of its
    // first update.
    s = nullptr;
    gone->start();
    EXPECT_EQ(gone->update(40), 40);
    EXPECT_TRUE(gone->isDone());

    // A client that is no sprite shows nothing and finishes.
    SmartPtr<GameNode> plain(new GameNode());
    // The plain node stays the client, but as it is no sprite the update hands back all its time.
    auto none = ModifierFrame::create(plain.get(), 100, -1, Forward);
    EXPECT_EQ(none->getClientUnchecked(), plain.get());
    EXPECT_EQ(none->update(40), 40);
}

namespace {

class FrameApp : public Application {
public:
    FrameApp() {
        setInstance(this);
        luaState = std::make_shared<LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        animTree = std::make_shared<AnimTree>();
        animTree->setRootRecursive(animTree);
    }
    // Teardown runs in the reverse order of the constructor: the tree, then the Lua state, then
    // the application instance.
    ~FrameApp() override {
        animTree.reset();
        luaState.reset();
        setInstance(nullptr);
    }
    utf8string getSavedDataDir() override { return utf8string(); }
    void openLink(const utf8string&, const utf8string&, const utf8string&) override {}
    // "return " is put in front so that the code given is read as a Lua expression.
    LuaVar table(const char* code) { return luaState->runString(utf8string("return ") + code); }
};

}  // namespace

TEST(ModifierFrame, ASpriteSetupCyclesItsFramesInTheAnimationTree) {
    FrameApp app;
    SmartPtr<Sprite> s = spriteWith(4);
    // In the tree's first pass of 0 ms the backward cycle shows the last frame, 3; 50 ms later it
    // shows frame 2.
    s->setup(app.table("{frameTime = 50, frameDirection = 'backward'}"));
    auto cycle = std::dynamic_pointer_cast<ModifierFrame>(s->getFrameAnimation());
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->getParent(), app.getAnimTree());
    EXPECT_EQ(cycle->getLoopCount(), -1);
    EXPECT_FLOAT_EQ(cycle->getFrameTime(), 50);
    app.getAnimTree()->runPass(0);
    EXPECT_EQ(s->getFrame(), 3);
    app.getAnimTree()->runPass(50);
    EXPECT_EQ(s->getFrame(), 2);

    // A frame time of 0 ends the sprite's cycle: the modifier is marked obsolete and the sprite no
    // longer holds it.
    s->setup(app.table("{frameTime = 0}"));
    EXPECT_TRUE(cycle->isObsolete());
    EXPECT_FALSE(s->getFrameAnimation());

    // Scripts' frame modifiers read three keys and none of the modifier's.
    struct Case {
        const char* setup;
        int loops;
        float frameTime;
        int direction;
    } cases[] = {
        {"{loopCount = 2, frameTime = 30, frameDirection = 'backward', name = 'n'}", 2, 30, Backward},
        {"{frameDirection = 'sideways'}", -1, 100, Forward},
        {"{frameTime = '5', loopCount = true}", -1, 100, Forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // A fresh modifier keeps its values of -1 loops, 100 ms and Forward for each key that is
        // missing or has the wrong type, and its name stays empty even when the table gives one.
        ModifierFrame m;
        m.setup(app.table(c.setup));
        EXPECT_EQ(m.getLoopCount(), c.loops);
        EXPECT_FLOAT_EQ(m.getFrameTime(), c.frameTime);
        EXPECT_EQ(m.getDirection(), c.direction);
        EXPECT_TRUE(m.getName().empty());
    }
}
