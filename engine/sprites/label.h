#pragma once
// Kesh::Label: a sprite without an image of its own that shows a text in a
// bitmap font. It breaks the text into lines (at line feeds only, by words
// to a maximum width, or cut with an ellipsis), places the lines by its
// alignment, lets the font build one textured quad per visible glyph and
// font layer, scales the quads to the wanted font size and sizes its node
// to the text block, so that anchors, hit tests and parents see the text's
// extent. Every change that the layout depends on lays the whole text out
// again at once; drawing only hands the prepared quads and one colour per
// font layer to the font.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "graphics/bitmap_font.h"
#include "graphics/color.h"
#include "nodes/layer_colors.h"
#include "sprites/label_layout.h"
#include "sprites/label_lines.h"
#include "sprites/text_format.h"
#include "sprites/sprite.h"

namespace Kesh {

class Label : public Sprite, public LayerColors {
public:
    Label(float x = 0, float y = 0, std::shared_ptr<Font> font = nullptr, float width = 0, float height = 0,
          int wrapStyle = TextWrapAuto);
    ~Label() override;

    // The sprite's reset, then no font, no text, no layout; font size 1.
    void reset() override;
    void draw(Graphics* graphics) override;
    // The node's text form, then the text in quotes with carriage returns,
    // line feeds and tabs written as backslash sequences.
    utf8string toString() const override;

    // The drawing origin: the node's position moved by the padding offset.
    float getOriginX() const override;
    float getOriginY() const override;
    // The sprite's behaviour, then a new layout (the padding offset depends
    // on the anchor) when the anchor changed.
    void setAnchorMode(int mode) override;
    void setAnchor(const AnchorPoint& point) override;
    void setAnchorPosition(float x, float y) override;

    // With escapes, backslash and "n" become a line feed; the same text
    // again lays nothing out.
    virtual void setText(const utf8string& text);
    virtual const utf8string& getText() const { return text_; }
    // The text of that id from the application's text table; nothing
    // without an application.
    void setTextId(const utf8string& id);
    // Stores the font (even the same one) and lays out again.
    virtual void setFont(std::shared_ptr<Font> font);
    virtual const std::shared_ptr<Font>& getFont() const { return font_; }

    virtual void setAlign(int align);
    virtual int getAlign() const { return align_; }
    virtual void setWrapStyle(int style);
    virtual int getWrapStyle() const { return wrapStyle_; }
    // The size and spacing setters refuse values that are not finite.
    // Stores max(width, 0).
    virtual void setMaxWidth(float width);
    virtual float getMaxWidth() const { return maxWidth_; }
    virtual void setMaxHeight(float height);
    virtual float getMaxHeight() const { return maxHeight_; }
    virtual void setFontSize(float size);
    virtual float getFontSize() const { return fontSize_; }
    // Font size over the font's nominal size (the font size itself when
    // there is no font or its nominal size is 0).
    virtual float getTextScale() const;
    void setAutoFitHeight(bool on);
    bool getAutoFitHeight() const { return autoFitHeight_; }
    // Line distance in font units; negative: the font's.
    void setLineHeight(float height);
    float getLineHeight() const { return lineHeight_; }
    void setCharSpacing(float spacing);
    float getCharSpacing() const { return charSpacing_; }
    // 0 "offset" (the unpadded glyphs line up with the anchored edges) or
    // 1 "none".
    void setPadStyle(int style);
    int getPadStyle() const { return padStyle_; }
    virtual void setEscapes(bool on) { escapes_ = on; }
    bool getEscapes() const { return escapes_; }

    // x, y: the padding offset; width, height: the text block, scaled.
    virtual const TextRect& getTextRect() const { return textRect_; }
    int getLineCount() const { return lineCount_; }
    const FontQuadLists& getGlyphLists() const { return glyphLists_; }

    // Layer colours: one per font layer index, for the first
    // kMaxLayerColors layers. Setting an index grows the list to hold it
    // (new entries opaque white); reading never grows it, and an index the
    // list does not hold reads as opaque white. Other indexes change
    // nothing.
    static constexpr int kMaxLayerColors = 16;
    void ensureLayerColors(int count);
    // Changes red, green and blue; the layer's alpha stays.
    void setLayerColor(const Color& color, int layer) override;
    virtual void setLayerAlpha(float alpha, int layer);
    Color getLayerColor(int layer) const override;
    float getLayerAlpha(int layer) const;
    const KeshVector<Color>& getLayerColors() const { return layerColors_; }

    // Lays the whole text out again: lines, glyph quads, text rectangle,
    // line count and node size. Public for callers that changed inherited
    // settings that the layout reads.
    virtual void layoutText();
    // Notes each character of the lines that the font lacks, with the
    // running script's position, to be named when the label is drawn with
    // them (once for each font and character): a text replaced before it
    // is drawn says nothing.
    void noteMissingCharacters(const KeshVector<utf8string>& lines);

    // The text of an id from the text table, formatted with the arguments;
    // a placeholder that does not match its argument stays as text.
    // Nothing without an application.
    static void setTextIdFormatted(Label* label, const char* id, std::initializer_list<TextArg> args);

    // The class "Label" on "Sprite" and its members (label_lua.cpp).
    static void registerLuaClass(LuaState* state);
    // Reads the creating table after the sprite's keys (label_lua.cpp).
    void setup(const LuaVar& table) override;
    // The sprite's keys of an animation description, then "text" and
    // "layerColor" with "layer" (label_lua.cpp).
    std::shared_ptr<Modifier> animate(AnimTree* tree, const LuaVar& description, int duration) override;

private:
    KeshVector<Color> layerColors_;
    FontQuadLists glyphLists_;
    KeshVector<std::pair<std::string, utf8string>> missingCharacters_;  // key, line (see noteMissingCharacters)
    std::shared_ptr<Font> font_;
    utf8string text_;
    TextRect textRect_;
    int wrapStyle_ = TextWrapAuto;
    int align_ = TextAlignLeft;
    int padStyle_ = TextPadOffset;
    bool autoFitHeight_ = true;
    float maxWidth_ = 0;
    float maxHeight_ = 0;
    float fontSize_ = 100;
    float lineHeight_ = -1;
    float charSpacing_ = 0;
    bool escapes_ = true;
    int lineCount_ = 0;
};

}  // namespace Kesh
