// Fades, tints and blinks on nodes that carry drawing settings.

#include <gtest/gtest.h>

#include "graphics/graphics_settings.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "nodes/game_node.h"
#include "nodes/layer_colors.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// A node with drawing settings, as sprites have them.
class PaintedNode : public GameNode, public GraphicsSettings {
public:
    // The drawing origin follows the node's position.
    float getOriginX() const override { return getX(); }
    float getOriginY() const override { return getY(); }
};

// A node with colour layers, as labels have them.
class LayeredNode : public PaintedNode, public LayerColors {
public:
    // A layer not yet stored reads as a default Color without growing the vector, which the layer
    // tint test relies on.
    Color getLayerColor(int layer) const override {
        return static_cast<size_t>(layer) < layers.size() ? layers[static_cast<size_t>(layer)] : Color();
    }
    // Writing a layer grows the vector with default colours up to that index, then copies only
    // red, green and blue, so the stored alpha is kept.
    void setLayerColor(const Color& c, int layer) override {
        while (layers.size() <= static_cast<size_t>(layer)) layers.push_back(Color());
        Color& stored = layers[static_cast<size_t>(layer)];
        stored.r = c.r, stored.g = c.g, stored.b = c.b;
    }
    std::vector<Color> layers;
};

// A fresh painted node with only its alpha set.
SmartPtr<PaintedNode> painted(float alpha = 1) {
    SmartPtr<PaintedNode> node(new PaintedNode);
    node->color.a = alpha;
    return node;
}

}  // namespace

TEST(AlphaModifier, CapturesRelativeAndAlternateStarts) {
    auto node = painted(0.6f);
    ModifierAlpha fade(0.0f, 300);
    fade.setClient(node.get());
    fade.start();
    // A fade returns -1 while it runs: 150 of 300 ms moves 0.6 halfway to 0, giving 0.3; the next
    // 170 ms pass the end by 20, which is returned.
    EXPECT_EQ(fade.update(150), -1);
    EXPECT_NEAR(node->color.a, 0.3f, 1e-5);
    EXPECT_EQ(fade.update(170), 20);
    EXPECT_FLOAT_EQ(node->color.a, 0.0f);

    ModifierAlpha relative(0.2f, 0.5f, 100);
    relative.setOptions(Relative);
    relative.setClient(node.get());
    relative.finish();
    EXPECT_FLOAT_EQ(node->color.a, 0.7f);

    // Restarted where the node's alpha stands: 750 ms of 1000 are over.
    node->color.a = 0.75f;
    ModifierAlpha resume(0.0f, 1.0f, 1000);
    resume.setOptions(CaptureStart | CaptureAlternate);
    resume.setClient(node.get());
    resume.start();
    // An alpha of 0.75 on a 0-to-1 fade over 1000 ms puts the start at 750 ms, so 250 more end it
    // exactly.
    EXPECT_EQ(resume.getElapsed(), 750);
    EXPECT_EQ(resume.update(250), 0);

    // Duration scaled by the alpha still to change.
    node->color.a = 0.5f;
    ModifierAlpha scaled(1.0f, 1000);
    scaled.setOptions(CaptureStart | ScaleDuration);
    scaled.setClient(node.get());
    scaled.start();
    // From 0.5 to 1 is half the full range, so the 1000 ms become 500.
    EXPECT_EQ(scaled.getDuration(), 500);

    // A node without drawing settings is not taken.
    SmartPtr<GameNode> bare(new GameNode);
    ModifierAlpha none(0.0f, 100);
    none.setClient(bare.get());
    // A plain GameNode has no drawing settings, so the fade takes no target; the update is still
    // called on it.
    EXPECT_FALSE(none.getTarget());
    none.update(50);
}

TEST(AlphaModifier, SetupKeys) {
    LuaState state{nullptr};
    struct Case {
        const char* table;
        float nodeAlpha;
        float afterFirstFrame;
        float atEnd;
    } cases[] = {
        {"{endAlpha = 0, duration = 300}", 0.6f, 0.5f, 0.0f},
        {"{startAlpha = 1, endAlpha = 0, duration = 300}", 0.6f, 50.0f / 300 * -1 + 1, 0.0f},
        {"{alpha = 0.2, startAlpha = 0.2, duration = 300}", 0.6f, 0.2f, 0.2f},
        {"{startAlpha = 0.5, duration = 300}", 0.6f, 1.0f, 1.0f},  // ignored: 1 to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto node = painted(c.nodeAlpha);
        ModifierAlpha fade;
        // The script builds each table and setup reads it. Without startAlpha the start is the
        // node's 0.6, so 50 of 300 ms gives 0.6 - 0.1 = 0.5; with startAlpha 1 the node's alpha is
        // ignored.
        fade.setup(state.runString(utf8string("return ") + c.table));
        fade.setClient(node.get());
        fade.start();
        fade.update(50);
        EXPECT_NEAR(node->color.a, c.afterFirstFrame, 1e-5);
        // 50 + 250 ms reach the 300 ms end, so the end alpha is what gets checked.
        fade.update(250);
        EXPECT_NEAR(node->color.a, c.atEnd, 1e-5);
    }
}

TEST(ColorModifier, TintsNodeOrLabelLayer) {
    auto node = painted(0.5f);
    ModifierColor tint(Color(1, 1, 0, 0), 100, false);
    tint.setClient(node.get());
    tint.start();
    tint.update(50);
    // Halfway through the 100 ms, green stands at 0.5; finish then leaves the node's alpha of 0.5
    // in place.
    EXPECT_FLOAT_EQ(node->color.g, 0.5f);
    tint.finish();
    EXPECT_EQ(node->color, Color(0.5f, 1, 0, 0));

    SmartPtr<LayeredNode> label(new LayeredNode);
    label->layers.push_back(Color(1, 0, 0, 1));
    ModifierColor layer(Color(0.2f, 0, 1, 0), 2, 100, true);
    layer.setClient(label.get());
    layer.start();
    EXPECT_EQ(label->layers.size(), 1u);  // reading the start colour grows nothing
    layer.finish();
    // finish writes the tint into layer 2 through setLayerColor, which grows the vector to three
    // entries, while the node's own colour stays default.
    EXPECT_EQ(label->layers[2], Color(1, 0, 1, 0));
    EXPECT_EQ(label->color, Color());
}

TEST(BlinkModifier, PhasesArrivalsAndLeftover) {
    auto node = painted();
    auto other = painted();
    ModifierBlink blink(1.0f, 0.0f, 100, 100, 50, 0, 1);
    blink.setClient(node.get());
    blink.addNode(other.get());
    blink.addNode(other.get());
    // In 60 ms frames the alpha falls to 0 over the first 100 ms, holds at 0 until 150, and rises
    // back to 1 by 250, giving 0.4, 0.0, 0.3 and 0.9. The fifth frame reaches 300 ms, 50 past the
    // end. The added node gets the same values.
    const float expected[] = {0.4f, 0.0f, 0.3f, 0.9f};
    for (float value : expected) {
        EXPECT_EQ(blink.update(60), -1);
        EXPECT_NEAR(node->color.a, value, 1e-5);
        EXPECT_NEAR(other->color.a, value, 1e-5);
    }
    EXPECT_EQ(blink.update(60), 50);  // back at 1.0 after 300 ms
    EXPECT_FLOAT_EQ(node->color.a, 1.0f);
    EXPECT_TRUE(blink.getStatus() & Modifier::kDone);

    // A cycle count of 0 or -1 never ends: a hundred 100 ms frames all return -1.
    for (int cycles : {0, -1}) {
        ModifierBlink endless(1.0f, 0.5f, 1000, 1000, 0, 200, cycles);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(endless.update(100), -1);
    }
    // All four phase times 0: over at once instead of looping.
    ModifierBlink instant(1.0f, 0.0f, 0, 0, 0, 0, 3);
    instant.setClient(node.get());
    EXPECT_EQ(instant.update(16), 16);
    EXPECT_TRUE(instant.getStatus() & Modifier::kDone);
    // A colour blink with zero phase times and -1 cycles also ends at once.
    ModifierBlinkColor instantColor(Color(), Color(), 0, 0, 0, -1);
    EXPECT_EQ(instantColor.update(16), 16);
}

TEST(BlinkModifier, ColorBlinkKeepsAlphaAndEndsWithItsLastNode) {
    auto node = painted(0.25f);
    ModifierBlinkColor blink(Color(1, 1, 0, 0), Color(1, 1, 1, 1), 100, 100, 0, 2);
    blink.setClient(node.get());
    EXPECT_FALSE(blink.getTarget());  // taken as a node, not as the client
    // 50 of 100 ms takes the last two components halfway from 0 to 1, while the node's 0.25 alpha
    // stays.
    blink.update(50);
    EXPECT_EQ(node->color, Color(0.25f, 1, 0.5f, 0.5f));
    // Removing its only node leaves the blink with nothing to drive, and it is marked obsolete.
    blink.removeModifiersOf(node.get());
    EXPECT_TRUE(blink.isObsolete());
}
