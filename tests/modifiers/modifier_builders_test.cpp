// The one-call builders: each binds its node as the client and builds the
// kind its arguments (and, for the overloaded ones, their types) say.

#include <gtest/gtest.h>

#include <numbers>

#include "graphics/graphics_settings.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "nodes/game_node.h"
#include "modifiers/modifier_test_support.h"

using namespace Kesh;
using ModifierTest::DrawnNode;
using ModifierTest::kPi;

namespace {

struct ModifierBuilders : ::testing::Test {
    // Checks the client and starts m, as the tree does before its first
    // update.
    template <typename M>
    std::shared_ptr<M> started(std::shared_ptr<M> m) {
        EXPECT_EQ(m->getClientUnchecked(), node.get());
        m->start();
        return m;
    }
    SmartPtr<DrawnNode> node{new DrawnNode()};
};

}  // namespace

TEST_F(ModifierBuilders, FadesAndScalesStartWhereTheyAreAskedTo) {
    node->setAlpha(0.8f);
    auto captured = started(ModifierAlpha::create(node.get(), 0.0f, 100));
    node->setAlpha(0.6f);  // the start is taken when the modifier starts
    captured = started(ModifierAlpha::create(node.get(), 0.0f, 100));
    captured->update(50);
    // Half of 100 ms from 0.6 toward 0 gives 0.3; in the next line an explicit start of 1 goes a
    // quarter of the way to 0, giving 0.75.
    EXPECT_NEAR(node->color.a, 0.3f, 1e-5f);
    started(ModifierAlpha::create(node.get(), 1.0f, 0.0f, 100))->update(25);
    EXPECT_NEAR(node->color.a, 0.75f, 1e-5f);

    node->scaleX = 0.5f;
    node->scaleY = 4.0f;
    auto uniform = started(ModifierScale::create(node.get(), 2.0f, 100));
    // One target for both axes: from 0.5 and 4, both reach 2 exactly at 100 ms, so nothing is left
    // over.
    EXPECT_EQ(uniform->update(100), 0);
    EXPECT_FLOAT_EQ(node->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(node->scaleY, 2.0f);
    started(makeModifierScale(node.get(), 1.0f, 3.0f, 100))->update(50);
    // Half of 1 to 3 on both axes gives 2.
    EXPECT_FLOAT_EQ(node->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(node->scaleY, 2.0f);
    // From (2, 2), factors of 2.0 and 1.0 give x 4 and y 2 at the end.
    started(ModifierScale::create(node.get(), 2.0f, 1.0f, 100, true))->update(100);
    EXPECT_FLOAT_EQ(node->scaleX, 4.0f) << "relative: factors on the start";
    EXPECT_FLOAT_EQ(node->scaleY, 2.0f);

    // Two axes from their own starts; an axis that does not move is left
    // alone.
    started(makeModifierScaleXY(node.get(), 1.0f, 0.0f, 3.0f, 2.0f, 100))->update(50);
    // Halfway from (1, 0) to (3, 2) gives (2, 1).
    EXPECT_FLOAT_EQ(node->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(node->scaleY, 1.0f);
    node->scaleY = 7.0f;
    started(makeModifierScaleXY(node.get(), 0.0f, 1.0f, 1.0f, 1.0f, 100))->update(100);
    // x runs from 0 to 1; y's start and end are both 1, so y is not written and keeps 7.
    EXPECT_FLOAT_EQ(node->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(node->scaleY, 7.0f);
}

TEST_F(ModifierBuilders, TheTwoRotationBuildersTurnOnceOrSpinWithoutEnd) {
    node->rotation = 0.5f;
    auto once = started(ModifierRotation::create(node.get(), kPi, 500, false));
    // 600 ms on a 500 ms turn return the 100 ms over, and the turn ends exactly at π.
    EXPECT_EQ(once->update(600), 100);
    EXPECT_FLOAT_EQ(node->rotation, kPi);
    auto by = started(ModifierRotation::create(node.get(), 1.0f, 100, true));
    by->update(100);
    // Relative: 1.0 is added to the π reached before.
    EXPECT_FLOAT_EQ(node->rotation, kPi + 1.0f);

    auto spin = started(ModifierRotation::create(node.get(), 1000, true, 0.25f));
    EXPECT_EQ(spin->update(250), -1);
    // The spin starts from 0.25, not from the node's rotation, and 250 ms of a 1000 ms turn add
    // π/2; with false it turns the other way, to -π/2.
    EXPECT_NEAR(node->rotation, 0.25f + kPi / 2, 1e-5f);
    EXPECT_EQ(spin->update(10'000), -1) << "spins without end";
    auto back = started(ModifierRotation::create(node.get(), 1000, false, 0.0f));
    back->update(250);
    EXPECT_NEAR(node->rotation, -kPi / 2, 1e-5f);

    // From a given start, whatever the node's rotation, once.
    node->rotation = 3.0f;
    auto given = started(makeModifierRotation(node.get(), 1.5f, 0.0f, 300, easeLinear));
    given->update(100);
    // A third of 300 ms from 1.5 to 0 gives 1.0 and ignores the node's 3.0; 300 ms more pass the
    // end by 100.
    EXPECT_FLOAT_EQ(node->rotation, 1.0f);
    EXPECT_EQ(given->update(300), 100);
    EXPECT_FLOAT_EQ(node->rotation, 0.0f);
}

TEST_F(ModifierBuilders, MovesAndOneShotsTakeTheirNode) {
    node->setX(10);
    node->setY(20);
    auto line = started(ModifierPositionLine::create(node.get(), 110, 100));
    line->update(50);
    node->setY(77);
    // Only x is driven: the y set midway survives, and 50 + 50 ms end the move at x 110.
    EXPECT_EQ(line->update(50), 0);
    EXPECT_FLOAT_EQ(node->GameNode::getX(), 110);
    EXPECT_FLOAT_EQ(node->GameNode::getY(), 77) << "y is not animated";

    FollowParameters p;
    p.start = PointF(5, 6);
    p.duration = 100;
    auto follow = makeModifierFollow(p, node.get());
    EXPECT_EQ(follow->getClientUnchecked(), node.get());
    follow->start();
    EXPECT_EQ(follow->getStart().x, 5) << "from the block's start, not the node's place";
    EXPECT_EQ(follow->getStart().y, 6);
    auto captured = started(ModifierFollow::create(node.get(), nullptr, PointF(), PointF(), PointF(), 100));
    // With no explicit start, the follow takes the node's current x, 110.
    EXPECT_EQ(captured->getStart().x, 110);

    auto down = started(ModifierPositionLine::createVertical(node.get(), 177, 100));
    node->setX(5);
    down->update(50);
    // Half of 77 to 177 gives 127; the x set before the update is left as it is.
    EXPECT_FLOAT_EQ(node->GameNode::getY(), 127);
    EXPECT_FLOAT_EQ(node->GameNode::getX(), 5) << "x is not animated";

    // The waves swing one coordinate around the given one; the other stays
    // where the node is. A quarter turn of amplitude 40: the sine is 1,
    // the cosine 0.
    auto bob = started(ModifierPositionWave::createVertical(node.get(), 300, PointF(40, 40), PointF(0, kPi), 100, 200));
    EXPECT_EQ(bob->getDuration(), 200);
    bob->update(100);
    EXPECT_NEAR(node->GameNode::getY(), 340, 1e-3f);
    EXPECT_FLOAT_EQ(node->GameNode::getX(), 5);
    auto sway = started(ModifierPositionWave::createHorizontal(node.get(), 50, PointF(0, 40), PointF(0, 0), 200, 0));
    sway->update(100);
    // x = 50 + 20, while y keeps the 340 left by the vertical wave.
    EXPECT_NEAR(node->GameNode::getX(), 70, 1e-3f) << "half the amplitude at angle 0";
    EXPECT_NEAR(node->GameNode::getY(), 340, 1e-3f);

    node->setVisible(true);
    started(makeModifierVisible(node.get(), ModifierVisible::Toggle))->update(1);
    // Toggle flips visible to hidden in its first update.
    EXPECT_FALSE(node->isVisible());

    int calls = 0;
    auto call = started(ModifierFunction::create(node.get(), [&] { ++calls; }));
    // The call runs in its first update and hands on the whole 7 ms.
    EXPECT_EQ(call->update(7), 7);
    EXPECT_EQ(calls, 1);
    // createDetached binds no client.
    EXPECT_EQ(ModifierFunction::createDetached([] {})->getClientUnchecked(), nullptr);

    auto blink = started(ModifierBlink::create(node.get(), 1.0f, 0.0f, 100, 100, 0, 0, 1));
    blink->update(50);
    // Halfway through the 100 ms fall from 1 to 0 gives 0.5.
    EXPECT_NEAR(node->color.a, 0.5f, 1e-5f);
}
