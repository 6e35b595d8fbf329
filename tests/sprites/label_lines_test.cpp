#include "sprites/label_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/bitmap_font.h"
#include "sprites/label_layout.h"

namespace Kesh {
namespace {

// Every character is 10 units wide (plus the spacing); U+2026 is drawable
// only when asked. Counts the characters it places.
class FixedFont : public Font {
public:
    explicit FixedFont(bool hasEllipsis = true) : hasEllipsis_(hasEllipsis) {}
    LinePen beginLine(bool atTextStart) const override { return LinePen{0, 0, atTextStart}; }
    GlyphPlacement placeCharacter(LinePen& pen, int, int, float spacing) const override {
        ++placed;
        GlyphPlacement p;
        p.left = pen.pen;
        pen.pen += 10 + spacing;
        p.right = p.advanceEnd = p.trimmedRight = pen.pen;
        return p;
    }
    bool hasCharacter(int cp) const override { return cp != 0x2026 || hasEllipsis_; }
    bool getSwitchOption() const override { return false; }
    void setSwitchOption(bool) override {}
    bool getStoredOption() const override { return false; }
    float getMaxHeight() const override { return 12; }
    float getBaseline() const override { return 10; }
    float getCharSpacing() const override { return 0; }
    float getLineHeight() const override { return 12; }
    int getLayerCount() const override { return 1; }
    float getMaxPadding() const override { return 0; }

    mutable long placed = 0;

private:
    bool hasEllipsis_;
};

std::vector<std::string> lines(const utf8string& text, int style, float width, const Font* font) {
    std::vector<std::string> out;
    for (const utf8string& line : LabelLines::breakLines(text, style, font, 0, width)) out.push_back(line.bytes());
    return out;
}

using Lines = std::vector<std::string>;

TEST(LabelLines, ParagraphsSplitAtLineFeedsOnly) {
    FixedFont font;
    EXPECT_EQ(lines("a\n", TextWrapAuto, 0, &font), Lines({"a"}));
    EXPECT_EQ(lines("a\n\n", TextWrapAuto, 0, &font), Lines({"a", ""}));
    EXPECT_EQ(lines("\nb", TextWrapAuto, 0, &font), Lines({"", "b"}));
    EXPECT_EQ(lines("a\n\nb", TextWrapAuto, 0, &font), Lines({"a", "", "b"}));
    EXPECT_EQ(lines("a\rb", TextWrapAuto, 0, &font), Lines({"a\rb"}));
    for (int style : {0, 1, 2, 3}) EXPECT_TRUE(lines("", style, 100, &font).empty()) << style;
    // An unknown style gives no lines at all.
    EXPECT_TRUE(lines("abc", 3, 100, &font).empty());
    EXPECT_TRUE(lines("abc", -1, 100, &font).empty());
}

TEST(LabelLines, WordWrapBreaksAtBlanksAndDashes) {
    FixedFont font;
    struct Case {
        const char* text;
        float width;
        Lines expected;
    } cases[] = {
        {"hello world", 100, {"hello", "world"}},  // "hello worl" fits
        {"  keep  ", 100, {"  keep  "}},            // fits: blanks kept
        {"well-known", 80, {"well-", "known"}},
        {"Quoi ?", 40, {"Quoi", "?"}},              // no break before "?": cut inside
        // No break before "?" or "!": the blank before the word is taken.
        {"ab cd ?", 60, {"ab", "cd ?"}},
        {"ab cd !", 60, {"ab", "cd !"}},
        {"ab -5x", 50, {"ab", "-5x"}},              // no break after a dash before a digit
        {"abcdef", 50, {"abcde", "f"}},             // longest fitting prefix
        {"ab\xC2\xA0" "cd ef", 50, {"ab\xC2\xA0" "cd", "ef"}},  // no-break space holds
        {"ab\xE3\x80\x80" "cd", 30, {"ab", "\xE3\x80\x80" "cd"}},  // ideographic space breaks, stays
        {"a b c", 0, {"a", "b", "c"}},              // width 0: one character a line
        {"abc", 0, {"a", "b", "c"}},
        {"aa bb cc dd", 50, {"aa bb", "cc dd"}},
        // A broken sequence is one character, as the string counts it; the
        // bytes after it stay characters of their own.
        {"A\xE2" "E", 10, {"A", "\xE2", "E"}},
        {"A\xE2" "EF GH", 30, {"A\xE2" "E", "F", "GH"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, TextWrapWord, c.width, &font), c.expected) << c.text;
}

TEST(LabelLines, TruncationCutsWithEllipsis) {
    FixedFont withGlyph(true), withoutGlyph(false);
    const std::string ell = "\xE2\x80\xA6";
    EXPECT_EQ(lines("short", TextWrapTruncate, 50, &withGlyph), Lines({"short"}));
    EXPECT_EQ(lines("abcdefgh", TextWrapTruncate, 50, &withGlyph), Lines({"abcd" + ell}));
    EXPECT_EQ(lines("abcdefgh", TextWrapTruncate, 50, &withoutGlyph), Lines({"ab..."}));
    // A blank never stands right before the ellipsis.
    EXPECT_EQ(lines("abc defgh", TextWrapTruncate, 50, &withGlyph), Lines({"abc" + ell}));
    EXPECT_EQ(lines("ab   cdefgh", TextWrapTruncate, 70, &withGlyph), Lines({"ab   c" + ell}));
    // A broken sequence is one character: the blank is found where it is.
    EXPECT_EQ(lines("\xE2" "ab cdef", TextWrapTruncate, 55, &withGlyph), Lines({"\xE2" "ab" + ell}));
    // Not even one character fits with the ellipsis: an empty line counts.
    EXPECT_EQ(lines("abc\nxy", TextWrapTruncate, 15, &withGlyph), Lines({"", ""}));
    EXPECT_EQ(LabelLines::getEllipsis(nullptr), "...");
}

TEST(LabelLines, EachCharacterIsMeasuredAFewTimesNotOncePerLine) {
    // A long paragraph of words, and one that truncates far along.
    std::string words;
    while (words.size() < 20000) words += "abc defg hi-jklm ";
    FixedFont font;
    const KeshVector<utf8string> wrapped = LabelLines::breakLines(utf8string(words), TextWrapWord, &font, 0, 100);
    EXPECT_EQ(wrapped[0], "abc defg");
    EXPECT_EQ(wrapped[1], "hi-jklm");
    EXPECT_LE(font.placed, 4 * static_cast<long>(words.size()));
    font.placed = 0;
    const KeshVector<utf8string> cut =
        LabelLines::breakLines(utf8string(words), TextWrapTruncate, &font, 0, 10 * 15000);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].length(), 14999 + 1);  // and the ellipsis
    EXPECT_LE(font.placed, 4 * static_cast<long>(words.size()));
}

TEST(LabelLines, CharacterClasses) {
    for (int cp : {0x09, 0x0A, 0x0D, 0x20, 0x2000, 0x200A, 0x200B, 0x2028, 0x2029, 0x205F, 0x3000})
        EXPECT_TRUE(LabelLines::isBreakingBlank(cp)) << cp;
    for (int cp : {0xA0, 0x202F, 0x41, 0x2D}) EXPECT_FALSE(LabelLines::isBreakingBlank(cp)) << cp;
    for (int cp : {0x2D, 0x58A, 0x5BE, 0x1806, 0x2010, 0x2015, 0x2E17, 0x2E1A, 0x301C, 0x3030, 0x30A0, 0xFE31,
                   0xFE32, 0xFE58, 0xFE63, 0xFF0D})
        EXPECT_TRUE(LabelLines::isBreakingDash(cp)) << cp;
    for (int cp : {0x2016, 0x200F, 0x5F, 0x2212}) EXPECT_FALSE(LabelLines::isBreakingDash(cp)) << cp;
    for (int cp : {0x20, 0xA0, 0x2000, 0x200B, 0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(LabelLines::isTruncationBlank(cp)) << cp;
    for (int cp : {0x09, 0x2028}) EXPECT_FALSE(LabelLines::isTruncationBlank(cp)) << cp;
}


TEST(LabelLayout, PlacesLinesAndSizesTheBlock) {
    FixedFont font;
    KeshVector<LabelLine> placed;
    for (const char* text : {"abcd", "ab", "abc"}) placed.pushBack(LabelLine{text});
    // Centred in the widest line (40), not in any maximum width.
    TextRect rect = LabelLayout::placeLines(placed, &font, 0, 15, TextAlignCenter, false);
    EXPECT_EQ(rect, (TextRect{0, 0, 40, 12 + 2 * 15}));
    EXPECT_FLOAT_EQ(placed[1].x, 10);
    EXPECT_FLOAT_EQ(placed[2].x, 5);
    EXPECT_FLOAT_EQ(placed[2].y, 30);
    LabelLayout::placeLines(placed, &font, 0, 15, TextAlignCenter, true);
    EXPECT_FLOAT_EQ(placed[2].x, 5);
    LabelLayout::placeLines(placed, &font, 0, -1, TextAlignRight, false);  // the font's line step (12)
    EXPECT_FLOAT_EQ(placed[1].x, 20);
    EXPECT_FLOAT_EQ(placed[2].y, 24);
    LabelLayout::placeLines(placed, &font, 0, -1, 7, false);  // unknown alignment: left
    EXPECT_FLOAT_EQ(placed[1].x, 0);

    // No lines: the cell height minus one line step.
    KeshVector<LabelLine> none;
    EXPECT_EQ(LabelLayout::placeLines(none, &font, 0, 15, TextAlignLeft, false), (TextRect{0, 0, 0, -3}));
    EXPECT_EQ(LabelLayout::placeLines(placed, nullptr, 0, 15, TextAlignLeft, false), TextRect());
}

TEST(LabelLayout, EscapesScaleAndPadding) {
    EXPECT_EQ(LabelLayout::replaceEscapes(R"(a\nb\n)").bytes(), "a\nb\n");
    EXPECT_EQ(LabelLayout::replaceEscapes(R"(a\\nb)").bytes(), "a\\\nb");  // the second backslash pairs with n
    EXPECT_EQ(LabelLayout::replaceEscapes(R"(\t)").bytes(), R"(\t)");      // no other escape
    EXPECT_EQ(LabelLayout::escapeForDisplay("a\r\n\tb").bytes(), R"(a\r\n\tb)");
    EXPECT_FLOAT_EQ(LabelLayout::textScale(24, 24), 1);
    EXPECT_FLOAT_EQ(LabelLayout::textScale(36, 24), 1.5f);
    EXPECT_FLOAT_EQ(LabelLayout::textScale(30, 0), 30);  // a font without a size
    const PointF expected[9] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int mode = 0; mode < 9; ++mode) {
        EXPECT_EQ(LabelLayout::paddingFactors(TextPadOffset, mode), expected[mode]) << mode;
        EXPECT_EQ(LabelLayout::paddingFactors(TextPadNone, mode), PointF()) << mode;
    }
    EXPECT_EQ(LabelLayout::paddingFactors(TextPadOffset, 9), PointF());
}

TEST(LabelLayout, NodeSize) {
    float w = -1, h = -1;
    const TextRect block{0, 0, 120.2f, 30.5f};
    EXPECT_FALSE(LabelLayout::nodeSize(TextWrapWord, 0, true, 0, block, w, h));  // keeps its size
    ASSERT_TRUE(LabelLayout::nodeSize(TextWrapAuto, 0, true, 0, block, w, h));
    EXPECT_EQ(PointF(w, h), PointF(121, 31));
    ASSERT_TRUE(LabelLayout::nodeSize(TextWrapAuto, 0, false, 0, block, w, h));  // height capped, text still drawn
    EXPECT_EQ(PointF(w, h), PointF(121, 0));
    // A breaking style caps the width at the maximum width (a dash may
    // reach past it); the height is the text's.
    ASSERT_TRUE(LabelLayout::nodeSize(TextWrapWord, 100, true, 0, block, w, h));
    EXPECT_EQ(PointF(w, h), PointF(100, 31));
    ASSERT_TRUE(LabelLayout::nodeSize(TextWrapTruncate, 200, true, 0, TextRect{0, 0, 20, 100}, w, h));
    EXPECT_EQ(PointF(w, h), PointF(20, 100));
}

}  // namespace
}  // namespace Kesh
