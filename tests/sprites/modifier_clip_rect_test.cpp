// The clip-rectangle animation: from the sprite's clip rectangle (or the
// empty one) to the end rectangle, and nothing once the sprite is gone.

#include <gtest/gtest.h>

#include "geometry/clip_shape.h"
#include "sprites/modifier_clip_rect.h"
#include "sprites/sprite.h"

using namespace Kesh;

TEST(ModifierClipRect, AnimatesTheSpritesClipRectangle) {
    // No clip rectangle yet: from (0, 0, 0, 0).
    SmartPtr<Sprite> sprite(new Sprite(0, 0, 10, 10));
    ModifierClipRect grow(RectangleF(20, 40, 100, 60), 100);
    grow.setClient(sprite.get());
    grow.start();
    EXPECT_EQ(sprite->getClipShape(), nullptr);
    grow.update(50);
    ASSERT_NE(sprite->getClipShape(), nullptr);
    EXPECT_TRUE(sprite->getClipShape()->rect == RectangleF(10, 20, 50, 30));
    grow.finish();
    EXPECT_TRUE(sprite->getClipShape()->rect == RectangleF(20, 40, 100, 60));

    // A clip rectangle at the start is where the animation starts.
    ModifierClipRect shrink(RectangleF(20, 40, 0, 0), 100);
    shrink.setClient(sprite.get());
    shrink.start();
    EXPECT_TRUE(shrink.getStartRect() == RectangleF(20, 40, 100, 60));
    shrink.update(25);
    EXPECT_TRUE(sprite->getClipShape()->rect == RectangleF(20, 40, 75, 45));

    // A plain node is no sprite: nothing is written, nothing breaks.
    SmartPtr<GameNode> node(new GameNode());
    ModifierClipRect none(RectangleF(0, 0, 5, 5), 100);
    none.setClient(node.get());
    none.start();
    none.update(50);

    // The sprite goes: the animation ends without touching it.
    shrink.removeModifiersOf(sprite.get());
    EXPECT_TRUE(shrink.isObsolete());
    shrink.update(25);
    EXPECT_TRUE(sprite->getClipShape()->rect == RectangleF(20, 40, 75, 45));

    // A sprite destroyed behind the modifier's back is not written either.
    ModifierClipRect late(RectangleF(0, 0, 5, 5), 100);
    late.setClient(sprite.get());
    late.start();
    sprite.reset();
    late.update(50);
    late.finish();
}
