// Font descriptions, glyph lookup with substitutions, kerning strings and
// line layout.

#include <gtest/gtest.h>

#include "graphics/bitmap_font.h"
#include "resource_fixture.h"

using Kesh::BitmapFont;
using Kesh::LineLayout;

namespace {

class BitmapFontTest : public ResourceTest::ResourceFixture {
protected:
    std::unique_ptr<BitmapFont> font(const std::string& description) {
        Kesh::LuaVar table = app_->lua().runString(Kesh::utf8string("return " + description));
        return std::make_unique<BitmapFont>(table, nullptr);
    }
};

}  // namespace

TEST_F(BitmapFontTest, SpacesAndDefaults) {
    auto f = font("{}");
    EXPECT_FLOAT_EQ(f->getTextWidth(" ", 0, 1, 0, -1), 2.0f);
    EXPECT_FLOAT_EQ(f->getTextWidth("\xE2\x80\x82", 0, 1, 0, -1), 1.0f);  // U+2002
    // A character without a glyph advances by twice the space width.
    EXPECT_FLOAT_EQ(f->getTextWidth("x", 0, 1, 0, -1), 4.0f);
    EXPECT_FALSE(f->hasCharacter('x'));
    EXPECT_TRUE(f->hasCharacter(0x3000));
    EXPECT_FLOAT_EQ(f->getLineHeight(), 0.0f);

    auto g = font("{ spacewidth = 6, maxpadding = 2, lineheight = 0, size = 18,"
                  "  chars = { { c = 65, width = 10, sw = 9, sh = 12, by = 3 } } }");
    EXPECT_FLOAT_EQ(g->getMaxHeight(), 2 * 2 + 15.0f);
    EXPECT_FLOAT_EQ(g->getLineHeight(), g->getMaxHeight());
    EXPECT_FLOAT_EQ(g->getSize(), 18.0f);
    EXPECT_FLOAT_EQ(g->getDefaultGlyph().width, 12.0f);
    // getTextWidth of an empty range of a text: the padding for the advance.
    EXPECT_FLOAT_EQ(g->getTextWidth("AA", 0, 1, 5, 1), 2.0f);
    EXPECT_FLOAT_EQ(g->getTextWidth("AA", 0, 0, 5, 1), 0.0f);
    EXPECT_FLOAT_EQ(g->getTextWidth("", 0, 1, 0, -1), 0.0f);
}

TEST_F(BitmapFontTest, LayoutDropsTheFirstBearing) {
    auto f = font("{ maxpadding = 1, charspacing = 1,"
                  "  chars = { { c = 65, width = 10, sw = 8, sh = 9, bx = 3, by = 2 },"
                  "            { c = 66, width = 7, sw = 6, sh = 9, bx = 1 } },"
                  "  kerning = { { width = -2, chars = 'AB' } } }");
    LineLayout layout;
    f->layoutLine("ABA", layout, 0.5f, 0, -1);
    ASSERT_EQ(layout.placements.size(), 3);
    const auto& a = layout.placements[0];
    EXPECT_FLOAT_EQ(a.left, 1.0f);        // the padding
    EXPECT_FLOAT_EQ(a.top, 3.0f);         // by + padding
    EXPECT_FLOAT_EQ(a.right, 10.0f);      // left + sw + pad
    EXPECT_FLOAT_EQ(a.trimmedRight, 9.0f);
    // pen = 1 - 3 (bearing dropped), advance 10, spacing 1.5.
    EXPECT_FLOAT_EQ(a.advanceEnd, 9.5f);
    const auto& b = layout.placements[1];
    EXPECT_FLOAT_EQ(b.left, 9.5f - 2 + 1);  // kerning A-B, then B's bearing
    EXPECT_FLOAT_EQ(b.advanceEnd, 7.5f + 7 + 1.5f);
    const auto& last = layout.placements[2];
    EXPECT_FLOAT_EQ(last.left, 16.0f + 3);
    EXPECT_FLOAT_EQ(last.trimmedRight, last.right);  // the text's last character
    EXPECT_FLOAT_EQ(layout.maxAdvance, 16.0f + 10 + 1.5f);
    EXPECT_FLOAT_EQ(f->getTextWidth("ABA", 0.5f, 0, 0, -1), last.right);
    EXPECT_FLOAT_EQ(f->getTextWidth("ABA", 0.5f, 2, 0, -1), 1.0f);
    // A range in the middle keeps the later glyphs' bearing.
    LineLayout middle;
    f->layoutLine("ABA", middle, 0, 1, 1);
    ASSERT_EQ(middle.placements.size(), 1);
    EXPECT_FLOAT_EQ(middle.placements[0].left, 2.0f);
}

TEST_F(BitmapFontTest, KerningStringsAndEscapes) {
    auto f = font("{ chars = { { c = 65, width = 10 }, { c = 86, width = 10 }, { c = 84, width = 10 } },"
                  "  kerning = { { width = -2, chars = 'AV,To' }, { width = -1, chars = '#0054;#41;,V#4;' } },"
                  "  manualkerning = { { width = -3, chars = 'AV' } } }");
    EXPECT_FLOAT_EQ(f->getTextWidth("AV", 0, 1, 0, -1), 17.0f);  // manual pair wins
    EXPECT_FLOAT_EQ(f->getTextWidth("To", 0, 1, 0, -1), 10 - 2 + 4.0f);
    EXPECT_FLOAT_EQ(f->getTextWidth("TA", 0, 1, 0, -1), 19.0f);  // escaped pair
    // "#4;" has one digit: a plain "#", then "4" and ";".
    const auto* v = f->findGlyph('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kerning.count('#'), 1u);
    EXPECT_EQ(v->kerning.count('4'), 1u);
    EXPECT_EQ(f->findGlyph('o'), nullptr);  // right characters get no glyph
    int next = 0;
    EXPECT_EQ(BitmapFont::readCodePoint("x#2019;y", 1, next), 0x2019);
    EXPECT_EQ(next, 7);
    EXPECT_EQ(BitmapFont::readCodePoint("#zz;", 0, next), 0);
    EXPECT_EQ(BitmapFont::readCodePoint("#12345678;", 0, next), '#');
    EXPECT_EQ(next, 1);
}

TEST_F(BitmapFontTest, SubstitutionGroups) {
    auto f = font("{ chars = { { c = 34, width = 5 }, { c = 0x2019, width = 3 } } }");
    EXPECT_EQ(f->findGlyphCode(0x201C), 34);       // curly double quote -> straight
    EXPECT_EQ(f->findGlyphCode(0x27), 0x2019);     // apostrophe -> the group's first present member
    EXPECT_EQ(f->findGlyphCode(0x2014), 0);        // dash group: none present
    EXPECT_FLOAT_EQ(f->getTextWidth("\xE2\x80\x9C", 0, 1, 0, -1), 5.0f);
}
