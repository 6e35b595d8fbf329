// Movement: lines, polygon walks, waves and flights towards a node.

#include <gtest/gtest.h>

#include <cmath>

#include "modifiers/modifier_position.h"
#include "nodes/game_node.h"

using namespace Kesh;

namespace {

SmartPtr<GameNode> nodeAt(float x, float y, GameNode* parent = nullptr) {
    SmartPtr<GameNode> node(new GameNode);
    node->setPosition(PointF(x, y));
    if (parent) parent->addChild(node.get());
    return node;
}

#define EXPECT_AT(node, ex, ey)                        \
    do {                                               \
        EXPECT_NEAR((node)->getX(), (ex), 0.01f);      \
        EXPECT_NEAR((node)->getY(), (ey), 0.01f);      \
    } while (0)

}  // namespace

TEST(PositionModifiers, LineMovesWrittenAxesAndEndsOnTarget) {
    auto node = nodeAt(0, 0);
    ModifierPositionLine line(10.f, 20.f, 110.f, 20.f);
    line.setDuration(1000);
    line.setClient(node.get());
    line.start();
    EXPECT_EQ(line.update(250), -1);
    EXPECT_AT(node, 35, 20);
    line.finish();
    EXPECT_AT(node, 110, 20);

    // Relative to a captured start.
    auto moved = nodeAt(5, 5);
    ModifierPositionLine relative(10, 0, 100, true);
    relative.setClient(moved.get());
    relative.start();
    EXPECT_EQ(relative.update(150), 50);
    EXPECT_AT(moved, 15, 5);

    // Only x is written, even when the y values differ.
    auto xOnly = nodeAt(0, 7);
    ModifierPositionLine line2(0.f, 0.f, 100.f, 50.f);
    line2.setDuration(100);
    line2.setWriteY(false);
    line2.setClient(xOnly.get());
    line2.update(50);
    line2.finish();
    EXPECT_AT(xOnly, 100, 7);

    // A speed turns into a duration from the path length, once.
    ModifierPositionLine fast(0.f, 0.f, 30.f, 40.f);
    fast.setSpeed(0.1f);
    fast.setClient(node.get());
    fast.start();
    EXPECT_EQ(fast.getDuration(), 500);
}

TEST(PositionModifiers, PolygonPathWalksForwardAlongTheRing) {
    auto square = std::make_shared<PolygonF>();
    square->append(0, 0);
    square->append(100, 0);
    square->append(100, 100);
    square->append(0, 100);
    auto node = nodeAt(-5, -5);
    ModifierPositionPolygonicPath walk(square, 1000);
    walk.setClient(node.get());
    walk.start();
    walk.update(500);  // several segments in one frame: exactly on the third point
    EXPECT_AT(node, 100, 100);
    walk.update(125);
    EXPECT_AT(node, 50, 100);
    walk.finish();
    EXPECT_AT(node, 0, 100);

    // Zero-length segments are skipped; an empty path moves nothing.
    auto repeated = std::make_shared<PolygonF>();
    repeated->append(0, 0);
    repeated->append(0, 0);
    repeated->append(100, 0);
    repeated->closed = false;
    ModifierPositionPolygonicPath walk2(repeated, 100);
    walk2.setClient(node.get());
    walk2.update(25);
    EXPECT_AT(node, 25, 0);
    ModifierPositionPolygonicPath empty(std::make_shared<PolygonF>(), 100);
    empty.setClient(node.get());
    empty.update(50);
    empty.finish();
    EXPECT_AT(node, 25, 0);
}

TEST(PositionModifiers, WaveSpiralsOutwardAndEndsAtTheEndAngle) {
    auto node = nodeAt(0, 0);
    ModifierPositionWave wave(PointF(10, 10), 0, 100, 0, 2 * static_cast<float>(M_PI), 1000, 1000);
    EXPECT_EQ(wave.getDuration(), 1000);
    wave.setClient(node.get());
    wave.update(500);
    EXPECT_AT(node, 10 - 50, 10);
    wave.finish();
    EXPECT_NEAR(node->getX(), 110, 0.01f);
    EXPECT_NEAR(node->getY(), 10, 0.01f);

    // The amplitude grows over its own 500 ms, the angle turns a half
    // circle over 1000 ms: the wave lasts as long as the longer one.
    ModifierPositionWave uneven(PointF(10, 10), 0, 100, 0, static_cast<float>(M_PI), 500, 1000);
    EXPECT_EQ(uneven.getDuration(), 1000);
    uneven.setClient(node.get());
    uneven.update(250);  // amplitude 50 at a quarter turn
    EXPECT_NEAR(node->getX(), 10 + 50 * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(node->getY(), 10 + 50 * std::sqrt(0.5f), 0.01f);
    uneven.update(500);  // the whole amplitude at three eighths of a turn
    EXPECT_NEAR(node->getX(), 10 - 100 * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(node->getY(), 10 + 100 * std::sqrt(0.5f), 0.01f);
    // The same with the durations the other way round.
    ModifierPositionWave turnsFirst(PointF(10, 10), 0, 100, 0, static_cast<float>(M_PI), 1000, 500);
    EXPECT_EQ(turnsFirst.getDuration(), 1000);
    turnsFirst.setClient(node.get());
    turnsFirst.update(750);  // amplitude 75, the half turn done
    EXPECT_NEAR(node->getX(), 10 - 75, 0.01f);
    EXPECT_NEAR(node->getY(), 10, 0.01f);
}

TEST(PositionModifiers, FollowFliesOntoItsTargetInTheParentsSpace) {
    SmartPtr<GameNode> root(new GameNode);
    auto parent = nodeAt(100, 100, root.get());
    auto target = nodeAt(200, 300, root.get());
    auto node = nodeAt(0, 0, parent.get());
    ModifierFollow follow(target.get(), PointF(0, -40), PointF(5, 0), PointF(0, -40), 1000);
    follow.setClient(node.get());
    follow.start();
    follow.update(500);
    // start (100, 100) on the screen, drifted to (100, 80); aim (205, 280):
    // half-way, (152.5, 180) on the screen.
    EXPECT_AT(node, 52.5f, 80);
    follow.finish();
    EXPECT_AT(node, 105, 200);

    // Without a target the start is taken in the parent's space, where the
    // moves are written.
    auto jumper = nodeAt(50, 0, parent.get());
    ModifierFollow jump(nullptr, PointF(), PointF(), PointF(), 1000);
    jump.setClient(jumper.get());
    jump.start();
    jump.update(500);
    EXPECT_AT(jumper, 25, 0);

    // No parent: nothing is written.
    auto lone = nodeAt(3, 4);
    ModifierFollow stuck(nullptr, PointF(), PointF(), PointF(), 100);
    stuck.setClient(lone.get());
    stuck.start();
    stuck.finish();
    EXPECT_AT(lone, 3, 4);
}
