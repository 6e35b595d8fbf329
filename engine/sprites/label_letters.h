#pragma once
// Kesh::LabelLetters: a label whose glyphs are scene nodes of their own:
// one sprite per visible glyph and per font layer, hung under a child node
// of the label, so that every letter can be moved, turned, scaled, tinted
// or faded by itself with the ordinary node and modifier machinery. The
// label lays its text out as any label does; at the first draw after a new
// text it copies the layout into letter sprites and draws nothing itself.

#include <memory>

#include "core/kesh_vector.h"
#include "sprites/label.h"

namespace Kesh {

class BitmapFont;

class LabelLetters : public Label {
public:
    using LetterLists = KeshVector<KeshVector<SmartPtr<Sprite>>>;

    // No font, no text; the letters node is its first child, and its
    // colour passes on to the letters.
    LabelLetters();
    ~LabelLetters() override;

    // Rebuilds the letters when the text was set since the last draw.
    void draw(Graphics* graphics) override;
    // The label's text, then the letters are rebuilt at the next draw (also
    // for the same text).
    void setText(const utf8string& text) override;
    void setFont(std::shared_ptr<Font> font) override;
    void setup(const LuaVar& table) override;
    // The label's anchor change, then the letters node follows the anchor.
    void setAnchorMode(int mode) override;
    void setAnchor(const AnchorPoint& point) override;
    void setAnchorPosition(float x, float y) override;

    // Marks every letter sprite obsolete (the purge takes them out of the
    // tree) and forgets them.
    void clearLetters();
    // Lays the text out and makes the letter sprites of every font layer,
    // the last layer first.
    void buildLetters(LetterLists& letters);

    const LetterLists& getLetters() const { return letters_; }
    GameNode* getLettersNode() const { return lettersNode_.get(); }
    bool isDirty() const { return dirty_; }

    // The class "LabelLetters" on "Label" (registering "Label" first when
    // it is missing); no members of its own.
    static void registerLuaClass(LuaState* state);

private:
    void placeLettersNode();

    LetterLists letters_;
    SmartPtr<GameNode> lettersNode_;
    bool dirty_ = true;
    std::shared_ptr<BitmapFont> bitmapFont_;
};

}  // namespace Kesh
