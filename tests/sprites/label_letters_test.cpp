// Letter labels: one sprite per glyph and font layer (the last layer
// first), rebuilt at the draw after every new text, centre-anchored, and a
// letters node that follows the label's anchor.

#include <gtest/gtest.h>

#include <memory>

#include "files/data_manager.h"
#include "graphics/bitmap_font.h"
#include "graphics/image.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/label_letters.h"
#include "script_app.h"

using namespace Kesh;

namespace {

// Each test builds a script app that registers the letter-label script class, and the helpers
// below make labels over a two-layer font.
class LabelLettersTest : public ::testing::Test {
protected:
    // Two layers: a fill without padding and an outline with padding 1.
    std::shared_ptr<BitmapFont> font() {
        // The font description comes from the shared two-glyph font script, and the first layer
        // keeps every default setting.
        auto f = std::make_shared<BitmapFont>(app.lua().runString(SpriteFixture::kTwoGlyphFont), nullptr);
        f->addLayer(std::make_shared<FontLayer>());
        auto outline = std::make_shared<FontLayer>();
        outline->padding = 1;
        f->addLayer(outline);
        return f;
    }
    // The helper sets the font, size 10 and the text, but builds no sprites; the letter lists fill
    // only at the first draw.
    SmartPtr<LabelLetters> letters(const char* text) {
        SmartPtr<LabelLetters> l(new LabelLetters());
        l->setFont(font());
        l->setFontSize(10);
        l->setText(text);
        return l;
    }
    // Only direct children are counted, by walking the sibling chain from the first child.
    static int childCount(GameNode* node) {
        int n = 0;
        for (GameNode* c = node->getFirstChild(); c; c = c->getNextSibling()) ++n;
        return n;
    }

    SpriteFixture::ScriptApp app{&LabelLetters::registerLuaClass};
};

}  // namespace

TEST_F(LabelLettersTest, OneSpritePerGlyphAndLayerTheLastLayerFirst) {
    // "AB BAB" has six characters and one blank, so each of the two layers gets five sprites and
    // the letters node holds ten.
    SmartPtr<LabelLetters> l = letters("AB BAB");
    EXPECT_TRUE(l->getLetters().empty()) << "built at the draw";
    l->draw(nullptr);
    const auto& lists = l->getLetters();
    ASSERT_EQ(lists.size(), 2);
    ASSERT_EQ(lists[0].size(), 5) << "blanks make no glyph";
    ASSERT_EQ(lists[1].size(), 5);
    EXPECT_EQ(childCount(l->getLettersNode()), 10);
    EXPECT_EQ(l->getLettersNode()->getFirstChild(), lists[0][0].get()) << "the second layer's letters come first";

    // The outline letters (layer 1) of "A" and "B": their glyph boxes sit
    // one advance apart, each centred on its own middle.
    const Sprite& first = *lists[0][0];
    const Sprite& second = *lists[0][1];
    EXPECT_EQ(first.anchor.mode, AnchorCenter);
    // The x positions differ by 6, the distance between the first two glyph boxes of this font.
    EXPECT_FLOAT_EQ(second.GameNode::getX() - first.GameNode::getX(), 6);
    // Half a unit of slack allows the centre to be rounded.
    EXPECT_NEAR(first.anchor.point.x, first.getWidth() / 2, 0.5f) << "turns about its own middle";
    EXPECT_FLOAT_EQ(first.quad->q0.x, 0) << "the quad starts at the letter's origin";
    EXPECT_FLOAT_EQ(first.quad->q0.y, 0);
}

TEST_F(LabelLettersTest, EverySetTextRebuildsAtTheNextDraw) {
    SmartPtr<LabelLetters> l = letters("AB");
    l->draw(nullptr);
    SmartPtr<Sprite> old = l->getLetters()[0][0];
    // setText marks the label dirty even when the text is unchanged.
    l->setText("AB");  // the same text: rebuilt all the same
    EXPECT_TRUE(l->isDirty());
    l->setLayerColor(Color(1, 1, 0, 0), 0);
    l->draw(nullptr);
    // The held pointer keeps the old sprite alive to check; the rebuild only marks it obsolete.
    EXPECT_TRUE(old->isObsolete()) << "the old letters wait for the purge";
    EXPECT_NE(l->getLetters()[0][0].get(), old.get());
    EXPECT_FALSE(l->isDirty());

    SmartPtr<Sprite> current = l->getLetters()[0][0];
    l->draw(nullptr);
    EXPECT_EQ(l->getLetters()[0][0].get(), current.get()) << "no new text: no rebuild";

    // An empty text still rebuilds: the old letters become obsolete and each layer's list ends up
    // empty.
    l->setText("");
    l->draw(nullptr);
    EXPECT_TRUE(current->isObsolete());
    for (const auto& list : l->getLetters()) EXPECT_EQ(list.size(), 0);

    // Without a bitmap font nothing is built.
    SmartPtr<LabelLetters> none(new LabelLetters());
    none->setText("AB");
    none->draw(nullptr);
    EXPECT_TRUE(none->getLetters().empty());
}

// The letters node is moved to minus the anchor point after every anchor change, whether by mode
// or by an explicit point: (3, 4) gives (-3, -4).
TEST_F(LabelLettersTest, TheLettersNodeSitsAtMinusTheAnchor) {
    SmartPtr<LabelLetters> l = letters("ABAB");
    l->draw(nullptr);
    EXPECT_EQ(l->getLettersNode()->getPosition(), PointF(-l->anchor.point.x, -l->anchor.point.y));
    l->setAnchorMode(AnchorCenter);
    // This check makes sure the centre mode really moved the anchor, so the next comparison is not
    // trivially against zero.
    ASSERT_NE(l->anchor.point, PointF());
    EXPECT_EQ(l->getLettersNode()->getPosition(), PointF(-l->anchor.point.x, -l->anchor.point.y));
    l->setAnchorPosition(3, 4);
    EXPECT_EQ(l->getLettersNode()->getPosition(), PointF(-3, -4));
    EXPECT_TRUE(l->hasFlag(ColorChildren));
    EXPECT_EQ(l->getFirstChild(), l->getLettersNode());
}

// The script class is derived from Label, and an instance's metatable still carries the name
// Label.
TEST_F(LabelLettersTest, TheScriptClassDerivesFromLabel) {
    EXPECT_EQ(app.lua().runString("return getClass('LabelLetters').__base.__name").toString().bytes(), "Label");
    SmartPtr<LabelLetters> l(new LabelLetters());
    l->setup(app.lua().runString("return { text = 'AB' }"));
    EXPECT_EQ(l->getText().bytes(), "AB");
    EXPECT_EQ(app.lua().getGlobals().get("getmetatable").call(l->getLuaTable()).get("__name").toString().bytes(),
              "Label")
        << "a letter label keeps the class of labels";
}
