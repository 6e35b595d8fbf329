// Labels: escapes and the relayout they trigger, line placement, text
// scale and padding offset, node sizing under the wrap styles, layer
// colours, the text form, checked formatting of text-table entries, the
// setup keys, and drawing through the bitmap font on the software device.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "files/data_manager.h"
#include "graphics/bitmap_font.h"
#include "graphics/image.h"
#include "graphics/renderer_fixture.h"
#include "modifiers/modifier_alpha.h"
#include "nodes/frame_tasks.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "sprites/label_drawing_fixture.h"
#include "script_app.h"

using namespace Kesh;

namespace {

// Glyphs "A" and "B" (6 units of advance, 5 x 8 pixels) and a dash, with
// one unit of padding around every glyph: a line "AB" reaches from 1 to
// 13, a cell is 10 high.
const char* const kFont = R"(return { size = 10, maxpadding = 1, lineheight = 12,
    chars = { { c = 65, width = 6, sw = 5, sh = 8 }, { c = 66, width = 6, sw = 5, sh = 8, ix = 1, sx = 5 },
              { c = 45, width = 6, sw = 5, sh = 8, ix = 2, sx = 10 } } })";

class LabelTest : public ::testing::Test {
protected:
    LuaVar run(const std::string& code) { return app.lua().runString(utf8string(code)); }
    // The test font with one layer of padding 1 (no image: quads only).
    std::shared_ptr<BitmapFont> font(const char* description = kFont) {
        auto f = std::make_shared<BitmapFont>(run(description), nullptr);
        auto layer = std::make_shared<FontLayer>();
        layer->padding = 1;
        f->addLayer(layer);
        return f;
    }
    SmartPtr<Label> label(int wrapStyle = TextWrapAuto, float w = 0, float h = 0) {
        SmartPtr<Label> l(new Label(0, 0, font(), w, h, wrapStyle));
        l->setFontSize(10);  // the font's own size: scale 1
        return l;
    }

    SpriteFixture::ScriptApp app{&Label::registerLuaClass};
};

}  // namespace

TEST_F(LabelTest, EscapesLinesAndTheRelayoutOfChanges) {
    SmartPtr<Label> l = label();
    l->setText(R"(AB\nA)");
    EXPECT_EQ(l->getText().bytes(), "AB\nA");
    EXPECT_EQ(l->getLineCount(), 2);
    // The widest line, and one cell plus one line step.
    EXPECT_EQ(l->getTextRect(), (TextRect{-1, -1, 13, 22}));
    EXPECT_EQ(l->getSize(), PointF(13, 22));
    ASSERT_EQ(l->getGlyphLists().size(), 1);
    ASSERT_EQ(l->getGlyphLists()[0].size(), 3);
    EXPECT_FLOAT_EQ(l->getGlyphLists()[0][2]->q0.y, 12 + 1 - 1);  // second line, padding, layer padding

    // The same text again lays nothing out: the quads stay the same.
    const Quad* first = l->getGlyphLists()[0][0].get();
    l->setText(R"(AB\nA)");
    EXPECT_EQ(l->getGlyphLists()[0][0].get(), first);

    l->setEscapes(false);
    l->setText(R"(A\nB)");
    EXPECT_EQ(l->getText().bytes(), R"(A\nB)");
    EXPECT_EQ(l->getLineCount(), 1);

    // No text: no line, the cell height less one line step.
    l->setText("");
    EXPECT_EQ(l->getLineCount(), 0);
    EXPECT_EQ(l->getTextRect(), (TextRect{-1, -1, 0, -2}));
    EXPECT_EQ(l->getSize(), PointF(0, 0));

    // Without a font nothing is laid out and the node keeps its size.
    l->setText("AB");
    l->setFont(nullptr);
    EXPECT_EQ(l->getTextRect(), TextRect());
    EXPECT_EQ(l->getLineCount(), 0);
    EXPECT_EQ(l->getSize(), PointF(13, 10));
}

TEST_F(LabelTest, ScaleAndPaddingOffset) {
    SmartPtr<Label> l = label();
    l->setPosition(PointF(100, 50));
    l->setText("AB");
    const float right = l->getGlyphLists()[0][1]->q2.x;
    l->setFontSize(20);  // twice the font's size
    EXPECT_FLOAT_EQ(l->getTextScale(), 2);
    EXPECT_FLOAT_EQ(l->getGlyphLists()[0][1]->q2.x, 2 * right);
    EXPECT_EQ(l->getTextRect(), (TextRect{-1, -1, 26, 20}));  // the offset is not scaled
    EXPECT_EQ(l->getSize(), PointF(26, 20));

    // A font without a size: the font size is the scale.
    l->setFont(font("return { chars = { { c = 65, width = 6, sw = 5, sh = 8 } } }"));
    EXPECT_FLOAT_EQ(l->getTextScale(), 20);
    l->setFontSize(1);
    l->setFont(font());

    // The drawing origin moves by the font's padding against the anchored
    // edges, and not at all with the pad style "none".
    struct Case {
        int mode;
        int padStyle;
        PointF origin;
    };
    for (const Case& c : {Case{AnchorTopLeft, TextPadOffset, {99, 49}}, Case{AnchorCenter, TextPadOffset, {100, 50}},
                          Case{AnchorBottomRight, TextPadOffset, {101, 51}}, Case{AnchorTop, TextPadOffset, {100, 49}},
                          Case{AnchorTopLeft, TextPadNone, {100, 50}}, Case{AnchorRight, TextPadNone, {100, 50}}}) {
        l->setPadStyle(c.padStyle);
        l->setAnchorMode(c.mode);
        EXPECT_EQ(PointF(l->getOriginX(), l->getOriginY()), c.origin) << c.mode << " " << c.padStyle;
    }
    l->setPadStyle(TextPadOffset);
    l->setAnchorPosition(3, 4);  // custom: no offset
    EXPECT_EQ(PointF(l->getOriginX(), l->getOriginY()), PointF(100, 50));
    EXPECT_EQ(l->anchor.point, PointF(3, 4));
}

TEST_F(LabelTest, NodeSizeUnderTheWrapStyles) {
    // Word wrapping breaks after the dash; "A-" reaches past the maximum
    // width, and the node's width stops at it while its height (one cell,
    // no line step) stays below it.
    SmartPtr<Label> l = label(TextWrapWord, 30, 40);
    l->setLineHeight(0);
    l->setMaxWidth(10);
    l->setText("A-B");
    EXPECT_EQ(l->getLineCount(), 2);
    EXPECT_FLOAT_EQ(l->getTextRect().width, 13);
    EXPECT_EQ(l->getSize(), PointF(10, 10));

    // No width to break to: one character a line, and the node keeps its size.
    SmartPtr<Label> none(new Label(0, 0, font(), 30, 40, TextWrapTruncate));
    none->setMaxWidth(0);
    none->setText("AB");
    EXPECT_EQ(none->getSize(), PointF(30, 40));

    // A height capped at 0: the node has none, the text is still there.
    SmartPtr<Label> flat = label();
    flat->setAutoFitHeight(false);
    flat->setMaxHeight(0);
    flat->setText("AB");
    EXPECT_EQ(flat->getSize(), PointF(13, 0));
    EXPECT_EQ(flat->getGlyphLists()[0].size(), 2);

    // A style above 2 lays out no lines.
    flat->setWrapStyle(3);
    EXPECT_EQ(flat->getLineCount(), 0);
    EXPECT_TRUE(flat->getGlyphLists()[0].empty());
}

TEST_F(LabelTest, LayerColoursAndTextForm) {
    SmartPtr<Label> l = label();
    // Reading never grows the list.
    EXPECT_FLOAT_EQ(l->getLayerAlpha(3), 1);
    EXPECT_EQ(l->getLayerColors().size(), 0);
    l->setLayerColor(Color(0.5f, 1, 0, 0), 1);
    ASSERT_EQ(l->getLayerColors().size(), 2);
    EXPECT_EQ(l->getLayerColors()[0], Color(1, 1, 1, 1));
    EXPECT_EQ(l->getLayerColor(1), Color(1, 1, 0, 0));  // the alpha stays
    l->setLayerAlpha(0.25f, 5);
    EXPECT_EQ(l->getLayerColor(5), Color(0.25f, 1, 1, 1));
    EXPECT_EQ(l->getLayerColors().size(), 6);
    // Indexes no font layer has change nothing and read as white.
    for (int layer : {-1, Label::kMaxLayerColors, 300000000, 2147483647}) {
        l->setLayerColor(Color(1, 0, 0, 0), layer);
        l->setLayerAlpha(0, layer);
        EXPECT_EQ(l->getLayerColor(layer), Color(1, 1, 1, 1)) << layer;
        EXPECT_FLOAT_EQ(l->getLayerAlpha(layer), 1) << layer;
        EXPECT_EQ(l->getLayerColors().size(), 6) << layer;
    }
    l->setLayerAlpha(0.5f, Label::kMaxLayerColors - 1);
    EXPECT_EQ(l->getLayerColors().size(), Label::kMaxLayerColors);

    // The colour animation reaches a label's layers.
    ModifierColor tint(Color(1, 0, 0, 1), 7, 100, false);
    tint.setClient(l.get());
    tint.start();
    tint.finish();
    EXPECT_EQ(l->getLayerColor(7), Color(1, 0, 0, 1));

    l->setName("title");
    l->setText("a\r\tb\\nc");
    const std::string text = l->toString().bytes();
    EXPECT_NE(text.find("\"title\" \"a\\r\\tb\\nc\"; "), std::string::npos) << text;
}

TEST_F(LabelTest, SizesAndSpacingsThatAreNotFiniteAreRefused) {
    struct Setter {
        const char* name;
        void (Label::*set)(float);
        float (Label::*get)() const;
    } setters[] = {
        {"fontSize", &Label::setFontSize, &Label::getFontSize},
        {"maxWidth", &Label::setMaxWidth, &Label::getMaxWidth},
        {"maxHeight", &Label::setMaxHeight, &Label::getMaxHeight},
        {"lineHeight", &Label::setLineHeight, &Label::getLineHeight},
        {"charSpacing", &Label::setCharSpacing, &Label::getCharSpacing},
    };
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        for (const Setter& s : setters) {
            SmartPtr<Label> l = label(TextWrapTruncate, 30, 20);
            l->setText("ABABAB");
            const float before = (l.get()->*s.get)();
            (l.get()->*s.set)(bad);
            EXPECT_EQ((l.get()->*s.get)(), before) << s.name << " " << bad;
            EXPECT_EQ(l->getText().bytes(), "ABABAB");
            EXPECT_TRUE(std::isfinite(l->getTextRect().width) && std::isfinite(l->getWidth())) << s.name;
        }
    }
    // From a script: a label that truncates a long text, scaled by NaN.
    SmartPtr<Label> l = label(TextWrapTruncate, 30, 20);
    l->setup(run(R"(return { textScale = 0/0, text = string.rep("AB", 1000) })"));
    EXPECT_FLOAT_EQ(l->getFontSize(), 10);
    EXPECT_EQ(l->getLineCount(), 1);
}

TEST_F(LabelTest, FormattedTextIdsKeepMismatchedPlaceholdersAsText) {
    run(R"(texts = { SCORE = "%s scored %d", BAD = "%d of %s%n left", PLAIN = "Hello" })");
    SmartPtr<Label> l = label();
    Label::setTextIdFormatted(l.get(), "SCORE", {utf8string("Ann"), 7});
    EXPECT_EQ(l->getText().bytes(), "Ann scored 7");
    // A text against a number, a number against a text, and "%n" (which
    // would write through an argument) all stay as they are.
    Label::setTextIdFormatted(l.get(), "BAD", {"x", 3});
    EXPECT_EQ(l->getText().bytes(), "%d of %s%n left");
    l->setTextId("PLAIN");
    EXPECT_EQ(l->getText().bytes(), "Hello");

    Application::setInstance(nullptr);
    l->setTextId("SCORE");
    Label::setTextIdFormatted(l.get(), "SCORE", {"x", 1});
    Application::setInstance(&app);
    EXPECT_EQ(l->getText().bytes(), "Hello");
}

TEST_F(LabelTest, SetupKeysAndScriptClass) {
    run(R"(texts = { TITLE = "BA" })");
    SmartPtr<Label> l = label();
    l->setup(run(R"(return { x = 5, text = "AB", align = "right", alignH = "left", textScale = 20,
                             color0 = "red", color3 = { r = 0 }, color12 = "blue", alpha1 = 0.5 })"));
    EXPECT_EQ(l->getX(), 5);
    EXPECT_EQ(l->getText().bytes(), "AB");
    EXPECT_EQ(l->getAlign(), TextAlignRight);
    EXPECT_FLOAT_EQ(l->getFontSize(), 20);
    ASSERT_EQ(l->getLayerColors().size(), 4);  // color12 is not read after a missing color11
    EXPECT_EQ(l->getLayerColor(0), Color(1, 1, 0, 0));
    EXPECT_EQ(l->getLayerColor(3), Color(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(l->getLayerAlpha(1), 0.5f);

    // A text id wins over a text; "alignH" counts only without "align".
    l->setup(run(R"(return { textId = "TITLE", text = "A", alignH = "center" })"));
    EXPECT_EQ(l->getText().bytes(), "BA");
    EXPECT_EQ(l->getAlign(), TextAlignCenter);
    l->setup(run(R"(return { align = 2 })"));  // not a name: nothing
    EXPECT_EQ(l->getAlign(), TextAlignCenter);

    app.lua().getGlobals()["l"] = l->getLuaTable();
    run(R"(l.text = "A\nB")");
    EXPECT_EQ(run("return l.lines").toNumber(), 2);
    EXPECT_EQ(run("return l.text").toString().bytes(), "A\nB");
    EXPECT_EQ(run("return getmetatable(l).__name").toString().bytes(), "Label");
}

namespace {

class LabelDrawing : public LabelDrawingTest::LabelDrawingFixture {};

}  // namespace

TEST_F(LabelDrawing, GlyphLayersLandWhereTheLayoutPutsThem) {
    SmartPtr<GameNode> root(new GameNode());
    SmartPtr<Label> l(new Label(20, 10, font()));
    l->setFontSize(10);
    l->setText("AA");
    root->addChild(l.get());
    render(root.get());
    // Anchored top left, the padding offset moves the text up and left by
    // one: the first glyph's cell from (20, 10), its outline one around it.
    EXPECT_EQ(shot(21, 11), 0xFFFFFFFFu);
    EXPECT_EQ(shot(19, 9), 0xFFFF0000u);
    EXPECT_EQ(shot(26, 11), 0xFFFFFFFFu) << "the second glyph, 5 further";
    EXPECT_EQ(shot(32, 11), 0xFF000000u);

    // Twice the font size doubles the glyphs about the label's origin.
    l->setFontSize(20);
    render(root.get());
    EXPECT_EQ(shot(26, 16), 0xFFFFFFFFu);
    EXPECT_EQ(shot(37, 16), 0xFFFFFFFFu);

    // Layer colours: the outline skipped, the fill green; a transparent
    // node draws nothing.
    l->setLayerColor(Color(1, 0, 1, 0), 0);
    l->setLayerAlpha(0, 1);
    render(root.get());
    EXPECT_EQ(shot(22, 12), 0xFF00FF00u);
    EXPECT_EQ(shot(19, 9), 0xFF000000u);
    l->setAlpha(0);
    render(root.get());
    EXPECT_EQ(shot(22, 12), 0xFF000000u);
}
