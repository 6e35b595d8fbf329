// The label's script side beyond its text: the remaining setup keys, font
// handles, the wrap style property, layer colour methods, the label keys of
// animation descriptions, and the text dots modifier.

#include <gtest/gtest.h>

#include <memory>

#include "files/data_manager.h"
#include "graphics/bitmap_font.h"
#include "modifiers/anim_tree.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "sprites/modifier_text_dots.h"
#include "script_app.h"

using namespace Kesh;

namespace {

// The animation tree is made current for the life of each test and cleared in the destructor, so
// animations created here attach to it.
class LabelScript : public ::testing::Test {
protected:
    LabelScript() { tree->setCurrent(tree->self()); }
    ~LabelScript() override { tree->setCurrent(nullptr); }

    LuaVar run(const std::string& code) { return app.lua().runString(utf8string(code)); }
    // Each label gets its own one-layer font and is published as a global under the given name, so
    // scripts can reach it as l, a, b or c.
    SmartPtr<Label> label(const char* name = "l") {
        auto f = std::make_shared<BitmapFont>(run(SpriteFixture::kTwoGlyphFont), nullptr);
        f->addLayer(std::make_shared<FontLayer>());
        SmartPtr<Label> l(new Label(0, 0, f));
        app.lua().getGlobals()[name] = l->getLuaTable();
        return l;
    }
    // The description is evaluated as a Lua expression and handed to the label, which returns a
    // modifier on the fixture's tree, or a false pointer.
    ModifierPtr animate(Label* l, const std::string& description, int duration) {
        return l->animate(tree.get(), run("return " + description), duration);
    }

    SpriteFixture::ScriptApp app{&Label::registerLuaClass};
    std::shared_ptr<AnimTree> tree = std::make_shared<AnimTree>();
};

}  // namespace

TEST_F(LabelScript, SetupKeysAndWrapStyles) {
    SmartPtr<Label> l = label();
    l->setup(run(R"(return { wrapStyle = "word", padStyle = "none", autoFitHeight = false, lineHeight = 20,
                             maxWidth = 30, maxHeight = 40, charSpacing = 2 })"));
    EXPECT_EQ(l->getWrapStyle(), TextWrapWord);
    EXPECT_EQ(l->getPadStyle(), TextPadNone);
    EXPECT_FALSE(l->getAutoFitHeight());
    EXPECT_FLOAT_EQ(l->getLineHeight(), 20);
    EXPECT_FLOAT_EQ(l->getMaxWidth(), 30);
    EXPECT_FLOAT_EQ(l->getMaxHeight(), 40);
    EXPECT_FLOAT_EQ(l->getCharSpacing(), 2);

    // Names that are not exactly a style are passed over.
    l->setup(run(R"(return { wrapStyle = "Truncate", padStyle = "offsets", lineHeight = "5" })"));
    // The wrong case, a wrong name and a number given as a string are all ignored, so every value
    // from the first setup remains.
    EXPECT_EQ(l->getWrapStyle(), TextWrapWord);
    EXPECT_EQ(l->getPadStyle(), TextPadNone);
    EXPECT_FLOAT_EQ(l->getLineHeight(), 20);

    // The property takes numbers (not negative ones) and exact names.
    struct Case {
        const char* value;
        int style;
    } cases[] = {{"1", 1}, {"'truncate'", 2}, {"-1", 2}, {"'Word'", 2}, {"true", 2}, {"7", 7}, {"'auto'", 0}};
    for (const Case& c : cases) {
        run(std::string("l.wrapStyle = ") + c.value);
        EXPECT_EQ(run("return l.wrapStyle").toInt(), c.style) << c.value;
    }

    // The text id is looked up in the global texts table, so 'TITLE' gives the text "AB".
    run("texts = { TITLE = 'AB' }; l.textId = 'TITLE'; l.autoFitHeight = true; l.maxWidth = 12");
    EXPECT_EQ(l->getText().bytes(), "AB");
    EXPECT_TRUE(l->getAutoFitHeight());
    EXPECT_FLOAT_EQ(run("return l.maxWidth").toNumber(), 12);
    EXPECT_TRUE(run("return l.textId").isNil()) << "written, never read";
}

TEST_F(LabelScript, FontHandlesPassFromLabelToLabel) {
    SmartPtr<Label> a = label("a");
    SmartPtr<Label> b = label("b");
    SmartPtr<Label> c = label("c");
    EXPECT_NE(a->getFont(), b->getFont());
    run("b.font = a.font");
    EXPECT_EQ(b->getFont(), a->getFont());
    // In setup, a font handle is accepted inside a table under the __cpp key.
    c->setup(run("return { font = { __cpp = a.font } }"));
    EXPECT_EQ(c->getFont(), a->getFont());

    // Anything else is no handle: a table without one and numbers change
    // nothing, an unknown name leaves no font.
    run("b.font = {}; b.font = 5");
    EXPECT_EQ(b->getFont(), a->getFont());
    run("b.font = 'nothing:fonts'");
    EXPECT_FALSE(b->getFont());
    EXPECT_TRUE(run("return b.font").isNil());

    // A handle outlives its font only as a stale address: it is refused.
    run("stale = c.font");
    a->setFont(nullptr);
    c->setFont(nullptr);
    run("b.font = stale");
    EXPECT_FALSE(b->getFont());
}

TEST_F(LabelScript, LayerColourMethods) {
    SmartPtr<Label> l = label();
    // The getter reports white as an empty table; this one-layer font has no layer 2.
    EXPECT_EQ(run("local t = l:getLayerColor(2); return next(t) == nil").isTrue(), true) << "white: empty table";
    // The alpha is set first; the colour table's a = 0.25 is not applied, so the alpha stays 0.5,
    // and the missing g and b read back as 1.
    run("l:setLayerAlpha(0.5, 1); l:setLayerColor({ r = 0, a = 0.25 }, 1)");
    EXPECT_EQ(l->getLayerColor(1), Color(0.5f, 0, 1, 1)) << "the alpha stays";
    EXPECT_EQ(run("return l:getLayerColor(1).r").toNumber(), 0);
    EXPECT_TRUE(run("return l:getLayerColor(1).g").isNil()) << "components of 1 are left out";
    EXPECT_FLOAT_EQ(static_cast<float>(run("return l:getLayerAlpha(1)").toNumber()), 0.5f);
    run("l:setLayerColor('red')");  // a missing layer is layer 0
    EXPECT_EQ(l->getLayerColor(0), Color(1, 1, 0, 0));
    EXPECT_FLOAT_EQ(static_cast<float>(run("return l:getLayerAlpha()").toNumber()), 1);
    // Layers no font has: ignored by the setters, white to the getters,
    // and the list never grows for them.
    const int layers = l->getLayerColors().size();
    // The indices include the largest int and 1e300, which lies far outside the int range.
    run("l:setLayerColor('red', 2147483647) l:setLayerAlpha(0, 2147483647) l:setLayerColor('red', 1e300)");
    EXPECT_FLOAT_EQ(static_cast<float>(run("return l:getLayerAlpha(300000000)").toNumber()), 1);
    EXPECT_TRUE(run("return next(l:getLayerColor(300000000)) == nil").isTrue());
    EXPECT_EQ(l->getLayerColors().size(), layers);
}

TEST_F(LabelScript, AnimationKeysSetTextAndFadeALayer) {
    SmartPtr<Label> l = label();
    l->setText("A");
    // The text modifier changes nothing until the tree runs a pass.
    ModifierPtr text = animate(l.get(), "{ text = 'BA' }", 100);
    ASSERT_TRUE(text);
    EXPECT_EQ(l->getText().bytes(), "A") << "set when the step runs";
    tree->runPass(1);
    EXPECT_EQ(l->getText().bytes(), "BA");

    l->setLayerAlpha(0.5f, 1);
    animate(l.get(), "{ layerColor = { 0.5, 1, 0, 0 }, layer = 1 }", 100);
    // At 50 of 100 units, red stays 1 while green and blue go halfway from 1 to 0, to 0.5; the
    // alpha of 0.5 is untouched.
    tree->runPass(50);
    EXPECT_EQ(l->getLayerColor(1), Color(0.5f, 1, 0.5f, 0.5f));
    tree->runPass(50);
    EXPECT_EQ(l->getLayerColor(1), Color(0.5f, 1, 0, 0)) << "red, the layer's alpha as it was";

    animate(l.get(), "{ layerColor = 'blue', layer = 1 }", 0);
    tree->runPass(1);
    EXPECT_EQ(l->getLayerColor(1), Color(0.5f, 0, 0, 1)) << "set at once without a duration";
    // Neither value has a usable type, so no modifier is made.
    EXPECT_FALSE(animate(l.get(), "{ layerColor = true, text = 5 }", 100));
}

TEST_F(LabelScript, TextDotsCycleAndFinishOnThePlainText) {
    SmartPtr<Label> l = label();
    auto dots = ModifierTextDots::create(l.get(), "ABAB");
    dots->start();
    const char* expected[] = {"ABAB.", "ABAB..", "ABAB...", "ABAB", "ABAB."};
    for (const char* text : expected) {
        // Each update of 300 uses all of its time (it returns -1) and moves one step through the
        // cycle: one, two and three dots, then none.
        EXPECT_EQ(dots->update(300), -1);
        EXPECT_EQ(l->getText().bytes(), text);
    }
    // Finishing puts back the plain text without dots.
    dots->finish();
    EXPECT_EQ(l->getText().bytes(), "ABAB");
}

TEST_F(LabelScript, TextDotsWithoutALiveLabelFinish) {
    // A client that is no label is never written to.
    SmartPtr<Sprite> sprite(new Sprite());
    auto notLabel = ModifierTextDots::create(sprite.get(), "X");
    // The whole 300 comes back unused, and the modifier reports itself done.
    EXPECT_EQ(notLabel->update(300), 300);
    EXPECT_TRUE(notLabel->isDone());

    SmartPtr<Label> l = label();
    auto orphan = ModifierTextDots::create(l.get(), "X");
    orphan->update(300);
    EXPECT_EQ(l->getText().bytes(), "X.");
    l = nullptr;
    // Once the label is released, the modifier behaves as if it had no label: it returns the time
    // and is done.
    EXPECT_EQ(orphan->update(300), 300);
    EXPECT_TRUE(orphan->isDone());
}
