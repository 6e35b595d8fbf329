#pragma once
// Bitmap fonts: a glyph table read from a font description (a Lua table),
// a default image and drawing layers (for instance outline, shadow and
// fill), each an image of the same glyphs with its own padding and colour.
// The font lays out single lines (bearings, advances, character spacing,
// kerning), measures them and turns them into one textured quad per
// visible glyph and layer. Callers break text into lines themselves.

#include <array>
#include <memory>
#include <span>
#include <unordered_map>

#include "core/kesh_vector.h"
#include "geometry/quad.h"
#include "graphics/color.h"
#include "script/lua_var.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class Graphics;
class Image;

// One drawing layer: an image of the glyphs with padding pixels around
// every glyph, drawn in its colour.
struct FontLayer {
    std::shared_ptr<Image> image;
    float padding = 0;
    Color colour;  // opaque white
};

// A line of text placed for buildQuads.
struct TextLine {
    utf8string text;
    float x = 0, y = 0;
};

// Per layer, the quads of the visible glyphs; reused from build to build.
using FontQuadLists = KeshVector<KeshVector<std::shared_ptr<Quad>>>;

struct Glyph {
    int ix = 0, iy = 0;        // column and row in the font images' grid
    float sx = 0, sy = 0;      // pixel position in an unpadded image
    float sw = 0, sh = 0;      // glyph image size
    float bx = 0, by = 0;      // horizontal bearing, offset from the line top
    float width = 0;           // advance
    std::unordered_map<int, float> kerning;  // by the following code point
};

// Where one character of a laid-out line sits.
struct GlyphPlacement {
    float left = 0, top = 0, right = 0, advanceEnd = 0, trimmedRight = 0;
};

struct LineLayout {
    KeshVector<GlyphPlacement> placements;
    float maxRight = 0, maxAdvance = 0, maxPad = 0;
};

// Where the pen stands between two characters of a line being laid out.
struct LinePen {
    float pen = 0;     // where the next character's advance begins
    float inkEnd = 0;  // the right edge of the last glyph's image
    bool atTextStart = false;  // the next character is the text's first: its bearing is dropped
};

class Font {
public:
    virtual ~Font() = default;
    // The pen before the first character of a line (or of a range of a
    // text; atTextStart when the range begins the text).
    virtual LinePen beginLine(bool atTextStart) const = 0;
    // Places the character c and moves the pen past it; next is the
    // character that follows it in the text (its kerning partner), -1 at
    // the text's end.
    virtual GlyphPlacement placeCharacter(LinePen& pen, int c, int next, float extraSpacing) const = 0;
    virtual bool hasCharacter(int codePoint) const = 0;
    virtual bool getSwitchOption() const = 0;
    virtual void setSwitchOption(bool value) = 0;
    virtual bool getStoredOption() const = 0;
    virtual float getMaxHeight() const = 0;
    virtual float getBaseline() const = 0;
    virtual float getCharSpacing() const = 0;
    virtual float getLineHeight() const = 0;
    virtual int getLayerCount() const = 0;
    virtual float getMaxPadding() const = 0;

    // The font's file, as mistakes name it.
    const utf8string& getName() const { return name_; }
    void setName(const utf8string& name) { name_ = name; }

    // Lays characters start .. start + count - 1 of a text's code points
    // out, appending to the layout. A negative count means to the end.
    void layoutCodes(std::span<const int> codes, LineLayout& layout, float extraSpacing, int start,
                     int count) const;
    // The same for a text.
    void layoutLine(const utf8string& text, LineLayout& layout, float extraSpacing, int start, int count) const;
    // which: 0 the ink's right edge, 1 the advance, 2 the padding.
    float getTextWidth(const utf8string& text, float extraSpacing, int which, int start, int count) const;

private:
    utf8string name_;
};

class BitmapFont : public Font, public BaseObject {
public:
    // Reads the description ("charspacing", "lineheight", "maxpadding",
    // "baseline", "spacewidth", "chars", "kerning", "manualkerning",
    // "size"); missing keys keep their defaults.
    BitmapFont(const LuaVar& description, std::shared_ptr<Image> defaultImage);
    ~BitmapFont() override;

    LinePen beginLine(bool atTextStart) const override;
    GlyphPlacement placeCharacter(LinePen& pen, int c, int next, float extraSpacing) const override;
    bool hasCharacter(int codePoint) const override { return findGlyphCode(codePoint) != 0; }
    bool getSwitchOption() const override { return switchOption_; }
    void setSwitchOption(bool value) override { switchOption_ = value; }
    bool getStoredOption() const override { return storedOption_; }
    float getMaxHeight() const override { return maxPadding_ * 2 + maxGlyphHeight_; }
    float getBaseline() const override { return baseline_; }
    float getCharSpacing() const override { return charSpacing_; }
    float getLineHeight() const override { return lineHeight_ > 0 ? lineHeight_ : getMaxHeight(); }
    int getLayerCount() const override { return layers_.size(); }
    // The last layer's colour, opaque black without layers.
    Color getColor() const;
    // Neither the first layer's image (or, without one, the default image)
    // has a first frame.
    bool isImageMissing() const;
    // Lays every line out and makes one quad per visible glyph and layer:
    // a glyph cell in a layer image with padding p is sw + 2p by sh + 2p
    // pixels, shifted by 2p for every column and row before it.
    void buildQuads(FontQuadLists& lists, const KeshVector<TextLine>& lines, float extraSpacing) const;
    // Draws the layers back to front (layer 0 on top) through the context,
    // each in its colour, or in the given layer colours (a colour of alpha
    // 0 skips its layer).
    void draw(Graphics& context, const FontQuadLists& lists, const KeshVector<Color>* layerColours) const;
    float getMaxPadding() const override { return maxPadding_; }

    // The code point to draw for c: c itself when the font has it or it is
    // a space, else the first member of a substitution group of c that the
    // font has; 0 when there is none.
    int findGlyphCode(int codePoint) const;
    // The glyph of a code point, null when the table has none.
    const Glyph* findGlyph(int codePoint) const;
    const Glyph& getDefaultGlyph() const { return defaultGlyph_; }
    float getSize() const { return size_; }
    void raiseMaxPadding(float padding) {
        if (padding > maxPadding_) maxPadding_ = padding;
    }

    const std::shared_ptr<Image>& getDefaultImage() const { return defaultImage_; }
    const std::shared_ptr<FontLayer>& getLayer(int index) const { return layers_[index]; }
    void addLayer(std::shared_ptr<FontLayer> layer) { layers_.pushBack(std::move(layer)); }

    static bool isSpace(int codePoint);
    // One character of a kerning string at a code-point index: "#", at
    // least two hexadecimal digits and ";" stand for that code point. Sets
    // next to the index after the character.
    static int readCodePoint(const utf8string& text, int position, int& next);

private:
    void readKerning(const LuaVar& table);

    float size_ = 0;
    std::shared_ptr<Image> defaultImage_;
    KeshVector<std::shared_ptr<FontLayer>> layers_;
    std::unordered_map<int, Glyph> glyphs_;
    float charSpacing_ = 0;
    float lineHeight_ = 0;
    float maxGlyphHeight_ = 0;
    float baseline_ = 0;
    bool storedOption_ = false;
    bool switchOption_ = true;
    float maxPadding_ = 0;
    Glyph defaultGlyph_;
    std::unordered_map<int, int> substitutes_;  // a lacking character's stand-in
    std::array<bool, 224> hasGlyph_{};
};

}  // namespace Kesh
