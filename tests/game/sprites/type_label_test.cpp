// Typing labels: the first n glyphs of every font layer drawn on the
// software device, compared with plain labels showing just those glyphs;
// the Lua member and creation from a setup table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/sprites/type_label.h"
#include "script/lua_state.h"
#include "sprites/label_drawing_fixture.h"
#include "sprites/script_app.h"

using namespace Kesh;

namespace {

// Each picture comes from a fresh root holding only this label, at the same position, font and
// size, so two labels' frames differ only in the glyphs they draw.
class TypeLabelDrawing : public LabelDrawingTest::LabelDrawingFixture {
protected:
    // The frame a label of that text at (20, 10) draws.
    std::vector<uint32_t> picture(Label& label, const char* text) {
        SmartPtr<GameNode> root(new GameNode());
        label.setPosition(PointF(20, 10));
        label.setFont(font("lineheight = 8,"));
        label.setFontSize(10);
        label.setText(text);
        root->addChild(&label);
        render(root.get());
        // The root's children are released before the root is dropped, while the caller keeps its
        // own SmartPtr to the label and may read its size afterwards.
        GameNode::releaseChildren(root.get());
        // The pixels are returned by value, so each picture can still be compared after later
        // renders present other frames.
        return Platform::SoftwareDevice::lastPresented().pixels;
    }
};

TEST_F(TypeLabelDrawing, TheFirstGlyphsOfEveryLayerAreDrawn) {
    struct Case {
        const char* text;
        int characterIndex;
        const char* shown;  // what a plain label draws the same as
    };
    // An index of -1 or past the text's end draws the whole text, and 0 draws nothing; in
    // "AA\\nAA" an index of 3 matches two glyphs and then one, so the line break is not counted as
    // a glyph.
    const Case cases[] = {
        {"AAA", -1, "AAA"},      {"AAA", 2, "AA"},   {"AAA", 1, "A"},       {"AAA", 3, "AAA"},
        {"AAA", 9, "AAA"},       {"AAA", 0, ""},     {"AA\\nAA", 3, "AA\\nA"},  // the first line, then the second
        {"AA\\nAA", 2, "AA"},    {"", 2, ""},        {"", -1, ""},
    };
    SmartPtr<Label> blank(new Label());
    const std::vector<uint32_t> nothing = picture(*blank, "");
    for (const Case& c : cases) {
        SmartPtr<Label> plain(new Label());
        const std::vector<uint32_t> expected = picture(*plain, c.shown);
        SmartPtr<TypeLabel> typing(new TypeLabel());
        typing->setCharacterIndex(c.characterIndex);
        EXPECT_TRUE(picture(*typing, c.text) == expected) << c.text << " " << c.characterIndex;
        // Only the cases showing no glyphs may equal the blank frame, so a typing label that drew
        // nothing cannot pass the other cases.
        EXPECT_EQ(expected == nothing, *c.shown == 0) << c.text << " " << c.characterIndex;
        // At index 0 nothing is drawn, yet the size matches a label holding the whole text, so
        // layout uses the full text.
        if (c.characterIndex == 0) {
            SmartPtr<Label> whole(new Label());
            picture(*whole, c.text);
            EXPECT_EQ(typing->getSize(), whole->getSize()) << c.text << ": laid out all the same";
        }
    }
}

TEST(TypeLabel, CharacterIndexFromScriptsAndSetup) {
    SpriteFixture::ScriptApp app{&TypeLabel::registerLuaClass};
    Kesh::NodeFactory<TypeLabel> factory;
    Kesh::CreatedNode created = factory.create(app.lua().runString("return { text = 'Hello', x = 5 }"));
    auto* label = dynamic_cast<TypeLabel*>(created.lua);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getCharacterIndex(), -1) << "the whole text";
    EXPECT_EQ(label->getText().bytes(), "Hello");
    app.lua().getGlobals()["l"] = label->getLuaTable();
    // Because of the `and`, a wrong metatable yields false rather than -1.
    EXPECT_EQ(app.lua().runString("return getmetatable(l) == getClass('TypeLabel') and l.characterIndex").toNumber(), -1);
    app.lua().runString("l.characterIndex = 3");
    EXPECT_EQ(label->getCharacterIndex(), 3);
    label->setText("Changed");
    EXPECT_EQ(label->getCharacterIndex(), 3) << "a new text keeps the index";
    Kesh::CreatedNode second = factory.create(app.lua().runString("return { characterIndex = 0 }"));
    EXPECT_EQ(dynamic_cast<TypeLabel*>(second.lua)->getCharacterIndex(), 0);
}

}  // namespace
