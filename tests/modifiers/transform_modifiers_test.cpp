// Rotation, wobble, scale and skew: their runs, leftover time, captured and
// relative starts, axis masks, clients without draw settings, the client
// leaving, and the script setup of the scale kind.

#include <gtest/gtest.h>

#include <numbers>

#include "graphics/graphics_settings.h"
#include "modifiers/modifier_transform.h"
#include "nodes/game_node.h"
#include "modifiers/modifier_test_support.h"
#include "script/lua_state.h"

using namespace Kesh;
using ModifierTest::DrawnNode;
using ModifierTest::kPi;

namespace {

// Each test shares one DrawnNode as the client of all its modifiers, so a value one modifier
// leaves on it, such as rotation, becomes the start the next one captures unless the test sets it
// again.
struct TransformModifiers : ::testing::Test {
    // Starts m on the node, as the tree does before the first update.
    template <typename M>
    std::shared_ptr<M> run(std::shared_ptr<M> m) {
        m->setClient(node.get());
        m->start();
        // Returning the same pointer lets a test chain a call onto it, as run(skew)->update(50)
        // does below.
        return m;
    }
    SmartPtr<DrawnNode> node{new DrawnNode()};
};

}  // namespace

TEST_F(TransformModifiers, ARotationCapturesItsStartAndReachesItsEnd) {
    struct Case {
        bool relative;
        float end;
    };
    // Both runs start from 0.5. The absolute case ends at kPi; the relative one ends at the
    // captured 0.5 plus kPi.
    for (const Case c : {Case{false, kPi}, Case{true, 0.5f + kPi}}) {
        SCOPED_TRACE(c.relative);
        node->rotation = 0.5f;
        auto m = run(ModifierRotation::to(kPi, 500, c.relative));
        // An update that does not reach the end returns -1.
        EXPECT_EQ(m->update(250), -1);
        // At 250 of 500 ms the angle is half-way, e.g. 0.5 + (kPi - 0.5) / 2 ≈ 1.82 in the
        // absolute case.
        EXPECT_NEAR(node->rotation, 0.5f + (c.end - 0.5f) / 2, 1e-5f);
        // 250 + 350 = 600 ms against a 500 ms run leaves 100.
        EXPECT_EQ(m->update(350), 100) << "the time past the end is handed on";
        EXPECT_FLOAT_EQ(node->rotation, c.end);
        EXPECT_TRUE(m->isDone());
    }
    // A single update longer than the whole run goes straight to the end with the same 100 ms
    // over.
    node->rotation = 0.5f;
    auto once = run(ModifierRotation::to(kPi, 500, false));
    EXPECT_EQ(once->update(600), 100);
    EXPECT_FLOAT_EQ(node->rotation, kPi);
}

TEST_F(TransformModifiers, AnEndlessRotationWrapsEveryPeriodAndFinishesAtItsStart) {
    // One turn per 2000 ms, clockwise, from 0: 500 ms is a quarter turn, kPi / 2.
    auto m = run(ModifierRotation::endless(0.0f, 2000, true));
    EXPECT_EQ(m->update(500), -1);
    EXPECT_NEAR(node->rotation, kPi / 2, 1e-5f);
    // A whole period later the angle has wrapped back to the same value.
    EXPECT_EQ(m->update(2000), -1);
    EXPECT_NEAR(node->rotation, kPi / 2, 1e-5f);
    // 3000 × 1,000,000 ms is 3e9 ms in total, and each step is a whole number of periods, so the
    // angle must still read kPi / 2 (checked with a wider tolerance).
    for (int i = 0; i < 3000; ++i) m->update(1'000'000);  // far beyond an int of milliseconds
    EXPECT_EQ(m->update(0), -1);
    EXPECT_NEAR(node->rotation, kPi / 2, 1e-4f);
    // Finishing puts back the start angle 0 rather than keeping the current one.
    m->finish();
    EXPECT_FLOAT_EQ(node->rotation, 0.0f);
    EXPECT_TRUE(m->isDone());

    // With the direction flag false, 250 of 1000 ms takes a quarter turn off the start 1.0.
    auto back = run(ModifierRotation::endless(1.0f, 1000, false));
    back->update(250);
    EXPECT_NEAR(node->rotation, 1.0f - kPi / 2, 1e-5f) << "counter-clockwise turns go down";
    for (const int period : {0, -5}) {
        node->rotation = 3.0f;
        auto stuck = run(ModifierRotation::endless(1.0f, period, true));
        // The node's 3.0 is overwritten by the start 1.0, and the whole 16 ms is handed back.
        EXPECT_EQ(stuck->update(16), 16) << "without a period the spin sets its start angle and ends";
        EXPECT_FLOAT_EQ(node->rotation, 1.0f);
        EXPECT_TRUE(stuck->isDone());
    }
}

TEST_F(TransformModifiers, AWobbleNarrowsBetweenItsDriftingBounds) {
    // Bounds -0.2 and 0.2 drift towards 0 and 0, with 100 ms per swing and four swings in all.
    auto m = run(std::make_shared<ModifierWobble>(-0.2f, 0.2f, 0.0f, 0.0f, 100, 4));
    m->update(100);  // a full swing up: the upper bound, drifted a quarter
    // 0.2 moved a quarter of the way to 0: 0.2 × 3/4 = 0.15.
    EXPECT_NEAR(node->rotation, 0.15f, 1e-5f);
    m->update(100);  // back down to the lower bound, drifted half-way
    // -0.2 × 1/2 = -0.1.
    EXPECT_NEAR(node->rotation, -0.1f, 1e-5f);
    // The last two swings take exactly 200 ms, so nothing is left over and both bounds have
    // reached 0.
    EXPECT_EQ(m->update(200), 0);
    EXPECT_FLOAT_EQ(node->rotation, 0.0f);

    auto three = run(std::make_shared<ModifierWobble>(-0.2f, 0.2f, 0.0f, 0.0f, 100, 3));
    // Three swings take 300 ms, so 450 leaves 150.
    EXPECT_EQ(three->update(450), 150);
    EXPECT_TRUE(three->isDone());

    auto endless = run(std::make_shared<ModifierWobble>(-0.3f, 9.0f, 0.3f, 9.0f, 100, -1));
    // 150 ms is half-way through the second swing, midway between -0.3 and 0.3.
    endless->update(150);
    EXPECT_NEAR(node->rotation, 0.0f, 1e-5f) << "without end the swing runs between start and end";
    auto none = run(std::make_shared<ModifierWobble>(-0.3f, 9.0f, 0.3f, 9.0f, 100, 0));
    EXPECT_EQ(none->update(16), 16) << "no swings finish in the first update";
}

TEST_F(TransformModifiers, ScaleAndSkewWriteOnlyTheirAxesFromTheirStart) {
    node->scaleX = 0.25f;
    // The start 1.0 is given, so scaleY runs from 1.0 to 2.0 whatever the node held. Once the mask
    // is set, only the y axis is written.
    auto onlyY = run(std::make_shared<ModifierScale>(1.0f, 2.0f, 1000));
    onlyY->setWriteAxes(false, true);
    onlyY->update(500);
    EXPECT_FLOAT_EQ(node->scaleY, 1.5f);
    // 500 + 600 ms passes the 1000 ms end, so scaleY stops at 2.0.
    onlyY->update(600);
    EXPECT_FLOAT_EQ(node->scaleY, 2.0f);
    EXPECT_FLOAT_EQ(node->scaleX, 0.25f) << "x is never written";

    node->scaleX = 0.5f;
    auto relative = run(std::make_shared<ModifierScale>(2.0f, 1.0f, 100, true));
    // After the full 100 ms scaleX is 1.0, twice the captured 0.5.
    relative->update(100);
    EXPECT_FLOAT_EQ(node->scaleX, 1.0f) << "the end is a factor on the captured start";

    node->skewX = 0.1f;
    auto skew = std::make_shared<ModifierSkew>(0.3f, 0.0f, 100);
    // The Relative option is set before run starts the modifier.
    skew->setOptions(skew->getOptions() | Relative);
    run(skew)->update(50);
    // At 50 of 100 ms the skew is half-way from the captured 0.1 to 0.1 + 0.3 = 0.4, that is 0.25.
    EXPECT_NEAR(node->skewX, 0.25f, 1e-6f);
    skew->finish();
    EXPECT_NEAR(node->skewX, 0.4f, 1e-6f) << "the end is an offset on the captured start";
}

TEST_F(TransformModifiers, ClientsWithoutDrawSettingsOrThatLeaveAreLetGo) {
    SmartPtr<GameNode> plain(new GameNode());
    auto scale = std::make_shared<ModifierScale>(1.0f, 2.0f, 100);
    scale->setClient(plain.get());
    EXPECT_FALSE(scale->getTarget()) << "a node without draw settings is no client";
    // Without a target the modifier still runs out its 100 ms and hands back the other 100.
    EXPECT_EQ(scale->update(200), 100);

    auto spin = run(ModifierRotation::endless(0.0f, 1000, true));
    auto grow = run(std::make_shared<ModifierScale>(1.0f, 2.0f, 1000));
    auto follower = std::make_shared<ModifierScale>(1.0f, 3.0f, 100);
    // follower is chained to run after grow, so it is one of grow's children.
    grow->atEnd(follower);
    follower->setClient(node.get());
    // Each call marks obsolete the modifiers acting on node.
    spin->removeModifiersOf(node.get());
    grow->removeModifiersOf(node.get());
    EXPECT_TRUE(spin->isObsolete());
    EXPECT_TRUE(grow->isObsolete());
    EXPECT_TRUE(follower->isObsolete()) << "the children are searched too";
    node->rotation = 7.0f;
    // The obsolete spin does not write the node, so 7.0 stays.
    spin->update(250);
    EXPECT_FLOAT_EQ(node->rotation, 7.0f);

    // A node destroyed while a modifier outside any tree still holds it.
    auto orphan = run(ModifierRotation::endless(0.0f, 1000, true));
    // The fixture held the only reference, so resetting it destroys the node. orphan's next update
    // still reports a running spin.
    node = SmartPtr<DrawnNode>();
    EXPECT_EQ(orphan->update(100), -1);
}

TEST_F(TransformModifiers, ScriptSetupTakesTheEndAndAnOptionalFixedStart) {
    LuaState lua{nullptr};
    struct Case {
        const char* setup;
        float first;
    };
    const Case cases[] = {
        {"return { scale = 2, duration = 200 }", 1.5f},
        {"return { scale = 2, startScale = 0.5, duration = 200 }", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // setScale puts both axes at 1.5 before each setup.
        node->setScale(1.5f);
        auto m = std::make_shared<ModifierScale>();
        m->setup(lua.runString(c.setup));
        // update(0) applies the start: the captured 1.5 without startScale, the given 0.5 with it.
        run(m)->update(0);
        EXPECT_FLOAT_EQ(node->scaleX, c.first);
        EXPECT_FLOAT_EQ(node->scaleY, c.first);
        // 200 ms is the whole duration, so nothing is left over and both axes reach the scale 2.
        EXPECT_EQ(m->update(200), 0);
        EXPECT_FLOAT_EQ(node->scaleX, 2.0f);
        EXPECT_FLOAT_EQ(node->scaleY, 2.0f);
    }
}
