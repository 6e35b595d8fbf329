// Sprite animation descriptions: which sprite keys build which modifiers,
// the durations that wobbles and blinks recompute for later steps, and the
// repeat count and alternation the last modifier takes from the
// description.

#include <gtest/gtest.h>

#include <climits>
#include <numbers>

#include "graphics/image.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_fraction.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/modifier_frame.h"
#include "sprites/sprite.h"
#include "script_app.h"
#include "support/test_support.h"

using namespace Kesh;
using SpriteFixture::frames;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class AnimationApp : public Application {
public:
    AnimationApp() {
        setInstance(this);
        luaState = std::make_shared<LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
    }
    ~AnimationApp() override {
        luaState.reset();
        setInstance(nullptr);
    }
    utf8string getSavedDataDir() override { return utf8string(); }
    void openLink(const utf8string&, const utf8string&, const utf8string&) override {}
    LuaState& lua() { return *luaState; }
};

class SpriteAnimation : public ::testing::Test {
protected:
    SpriteAnimation() { tree->setCurrent(tree->self()); }
    ~SpriteAnimation() override { tree->setCurrent(nullptr); }

    ModifierPtr animate(const std::string& description, int duration) {
        return sprite->animate(tree.get(), app.lua().runString(utf8string("return " + description)), duration);
    }
    // The duration the tree records for the description's steps (they
    // form one simultaneous block).
    int recorded(const std::string& description, int duration) {
        tree->beginSimultaneous();
        tree->blockDuration = 0;
        animate(description, duration);
        const int d = tree->blockDuration;
        tree->simultaneous = false;
        tree->lastBlockMember.reset();
        return d;
    }
    void run(int ms) { tree->runPass(ms); }

    AnimationApp app;
    std::shared_ptr<AnimTree> tree = std::make_shared<AnimTree>();
    SmartPtr<Sprite> sprite{new Sprite(0, 0, frames(6))};
};

}  // namespace

TEST_F(SpriteAnimation, DrawSettingKeysFadeTintTurnAndScale) {
    sprite->setAlpha(1.0f);
    animate("{alpha = 0}", 500);
    sprite->setAlpha(0.8f);  // the fade starts from the alpha it finds at its start
    run(250);
    EXPECT_NEAR(sprite->color.a, 0.4f, 1e-5f);
    run(250);

    sprite->setColor(Color(0.5f, 0, 0, 0));
    animate("{color = 'red'}", 0);
    run(1);
    EXPECT_EQ(sprite->color, Color(0.5f, 1, 0, 0)) << "a name keeps the alpha";
    animate("{color = {0.25, 0, 1, 0}}", 0);
    run(1);
    EXPECT_EQ(sprite->color, Color(0.25f, 0, 1, 0)) << "element 1 sets the alpha too";

    struct Spin {
        const char* description;
        float after500;
    } spins[] = {{"{rotation = 'clockwise', startRotation = 1}", 1 + kPi / 2},
                 {"{rotation = 'anything', startRotation = 1}", 1 - kPi / 2}};
    for (const Spin& c : spins) {
        SCOPED_TRACE(c.description);
        ModifierPtr m = animate(c.description, 2000);
        run(500);
        EXPECT_NEAR(sprite->rotation, c.after500, 1e-4f);
        run(10'000);
        EXPECT_FALSE(m->isDone()) << "spins without end";
        m->setObsolete(true);
    }
    // Without a duration a spin only sets its start angle.
    ModifierPtr still = animate("{rotation = 'clockwise', startRotation = 0.5}", 0);
    run(16);
    EXPECT_FLOAT_EQ(sprite->rotation, 0.5f);
    EXPECT_TRUE(still->isDone());

    sprite->scaleX = 1;
    sprite->scaleY = 3;
    animate("{scaleX = 2}", 100);
    sprite->scaleY = 4;
    run(100);
    EXPECT_FLOAT_EQ(sprite->scaleX, 2);
    EXPECT_FLOAT_EQ(sprite->scaleY, 4) << "an axis not given is not written";
    animate("{rScale = 2}", 100);
    run(100);
    EXPECT_FLOAT_EQ(sprite->scaleX, 4);
    EXPECT_FLOAT_EQ(sprite->scaleY, 8);
}

TEST_F(SpriteAnimation, FrameKeysRunRangesOrCycleAllFrames) {
    struct Case {
        const char* description;
        int loops, start, end, direction, type;
        float frameTime;
    } cases[] = {
        {"{startFrame = 2}", 1, 2, 5, Forward, Loop, 40},
        {"{startFrame = 2, loops = 'forever'}", -1, 2, 5, Forward, Loop, 40},
        {"{startFrame = 2, loops = 'infinite', type = 'pingpong', direction = 'backward'}", -1, 2, 5, Backward,
         PingPong, 40},
        {"{startFrame = 1, endFrame = 3, frameTime = 70, loops = 2, type = 'other'}", 2, 1, 3, Forward, Loop, 70},
        {"{frameTime = 100}", -1, 0, -1, Forward, Loop, 100},
        {"{frameTime = 100, loops = 3, direction = 'backward', frame = 'x'}", 3, 0, -1, Backward, Loop, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto m = std::dynamic_pointer_cast<ModifierFrame>(animate(c.description, 0));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->getSpriteUnchecked(), sprite.get());
        EXPECT_EQ(m->getLoopCount(), c.loops);
        EXPECT_EQ(m->getStartFrame(), c.start);
        EXPECT_EQ(m->getEndFrame(), c.end);
        EXPECT_EQ(m->getDirection(), c.direction);
        EXPECT_EQ(m->getLoopType(), c.type);
        EXPECT_FLOAT_EQ(m->getFrameTime(), c.frameTime);
        m->setObsolete(true);
    }

    // "startFrame" 2 on six frames: 2 to 5 once, 40 ms a frame.
    ModifierPtr once = animate("{startFrame = 2}", 0);
    run(0);
    EXPECT_EQ(sprite->getFrame(), 2);
    run(40 * 3);
    EXPECT_EQ(sprite->getFrame(), 5);
    run(40);
    EXPECT_TRUE(once->isDone());

    // A single frame is set when the step runs, and ends at once: a chain
    // goes on while a move of the same description still runs.
    ModifierPtr instant = animate("{x = 100, frame = 4}", 1000);
    run(1);
    EXPECT_EQ(sprite->getFrame(), 4);
    EXPECT_TRUE(instant->isDone());
    EXPECT_FALSE(animate("{nothing = 1}", 100));
}

TEST_F(SpriteAnimation, WobblesAndBlinksRecomputeTheDurationOfLaterSteps) {
    EXPECT_EQ(recorded("{wobble = {loops = 4}}", 2000), 2000);
    EXPECT_EQ(recorded("{wobble = {loops = 4, durationOfOneWobble = 300}, blink = true}", 2000), 1200);
    EXPECT_EQ(recorded("{wobble = {loops = 4, durationOfOneWobble = 300}, blink = 5}", 2000), 1200);
    EXPECT_EQ(recorded("{wobble = {loops = 4, durationOfOneWobble = 300}, alpha = 0}", 2000), 2000)
        << "a step before the wobble keeps the caller's duration";
    EXPECT_EQ(recorded("{blink = {fade = 100}, loops = 3}", 500), 600);
    EXPECT_EQ(recorded("{blink = {fade = 100, loops = 2, stay = 10}}", 500), 440);
    EXPECT_EQ(recorded("{blink = true}", 200), 200);
    EXPECT_EQ(recorded("{blinkColor = {fadeIn = 10, fadeOut = 20, fadedIn = 50, fadedOut = 70, loops = 2}}", 500),
              200);
    EXPECT_EQ(recorded("{blinkColor = {'red', 'blue', 10, 20, 50}, loops = 2}", 500), 500)
        << "the colour blink's count is its own";
    // Products past the int range end at its top.
    EXPECT_EQ(recorded("{wobble = {loops = 100000, durationOfOneWobble = 100000}}", 2000), INT_MAX);
    EXPECT_EQ(recorded("{blink = {fade = 2000000000, loops = 3}}", 500), INT_MAX);
    EXPECT_EQ(recorded("{blink = {fade = 100, loops = 2000000000}}", 500), INT_MAX);
    EXPECT_EQ(recorded("{blinkColor = {fadeIn = 2000000000, fadeOut = 2000000000, loops = 2}}", 500), INT_MAX);

    // Four periods of 500 ms; with only "startRot" and "endRot" both bounds
    // coincide, so the sprite turns steadily from one to the other.
    sprite->rotation = 0;
    ModifierPtr wobble = animate("{wobble = {loops = 4, startRot = 0, endRot = 1}}", 2000);
    run(250);
    EXPECT_NEAR(sprite->rotation, 0.125f, 1e-4f) << "half of the first swing, the bounds drifting";
    run(1750);
    EXPECT_TRUE(wobble->isDone());

    // A wobble without end whose two swings last longer than the int range
    // (in a tree of its own: the blinks above would take long to run).
    auto own = std::make_shared<AnimTree>();
    own->setCurrent(own->self());
    ModifierPtr endless = sprite->animate(
        own.get(), app.lua().runString("return {wobble = {durationOfOneWobble = 2000000000, startRot = 0, endRot = 1}}"),
        0);
    own->runPass(1'000'000'000);
    EXPECT_NEAR(sprite->rotation, 0.5f, 1e-4f);
    EXPECT_FALSE(endless->isDone());
    own->setCurrent(nullptr);

    // A blink with true fades both ways in the duration, without end.
    sprite->setAlpha(1);
    ModifierPtr blink = animate("{blink = true}", 200);
    run(100);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-5f);
    run(10'000);
    EXPECT_FALSE(blink->isDone());
}

TEST_F(SpriteAnimation, TheLastModifierTakesRepeatAndAlternationFromTheDescription) {
    // Two passes of 100 ms, the second backwards: a quarter into it the
    // fade stands three quarters of the way.
    sprite->setAlpha(1);
    auto fade = std::dynamic_pointer_cast<ModifierFraction>(animate("{alpha = 0, loops = 2, alternate = true}", 100));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->getRepeat(), 2);
    run(125);
    EXPECT_NEAR(sprite->color.a, 0.25f, 1e-5f);
    run(75);
    EXPECT_TRUE(fade->isDone());

    auto repeated = std::dynamic_pointer_cast<ModifierFraction>(animate("{scale = 2, ['repeat'] = 3}", 100));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->getRepeat(), 3);

    // Keys inside the clip rectangle's table are the rectangle's, not the
    // repeat count.
    auto clip = std::dynamic_pointer_cast<ModifierFraction>(animate("{clip = {0, 0, 10, 10, loops = 5}}", 100));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->getRepeat(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<ModifierFraction>(animate("{clip = {0, 0, 10, 10}, loops = 4}", 100))->getRepeat(),
              4);
}

TEST_F(SpriteAnimation, ClipKeyMovesTheClipRectangleFromWhereItIs) {
    sprite->setClipRect(0, 0, 100, 100);
    ASSERT_NE(animate("{clip = {x = 20, y = 0, w = 60, h = 100}}", 400), nullptr);
    run(200);
    ASSERT_NE(sprite->getClipShape(), nullptr);
    EXPECT_TRUE(sprite->getClipShape()->rect == RectangleF(10, 0, 80, 100));
    run(200);
    EXPECT_TRUE(sprite->getClipShape()->rect == RectangleF(20, 0, 60, 100));
    EXPECT_EQ(animate("{clip = 5}", 400), nullptr) << "not a table: no step";
}
