/*
 * Loads a bitmap font from a Lua description into a glyph table keyed by code point, with kerning
 * pairs and substitution groups. It lays a line out one character at a time and turns the layout
 * into textured quads. placeCharacter is the single layout step: beginLine makes a pen and each
 * call reads and advances it, so characters must be placed in order. buildQuads fills one list of
 * quads per layer, with the same index for the same character. draw walks those lists from the
 * last layer to the first and restores the context's frame, quad and colour afterwards.
 */
#include "graphics/bitmap_font.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/image.h"

namespace Kesh {

namespace {

// Characters a font may draw in one another's place: a character the font
// lacks is drawn as the first member of its group that the font has.
const std::initializer_list<int> kSubstitutionGroups[] = {
    {0x22, 0xA8, 0xBB, 0x201C, 0x201D, 0x201E, 0x2033, 0x275D, 0x275E, 0x301D, 0x301E},
    {0x27, 0x60, 0xB4, 0x2BB, 0x2BC, 0x2018, 0x2019, 0x275B, 0x275C, 0x7F4},
    {0xBA, 0xB0, 0x2DA, 0x30A, 0x2070, 0x2218},
    {0x2D, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0xFE58, 0xFE63, 0xFF0D},
};

// A missing or non-number entry leaves out unchanged, which keeps the caller's default; a number
// is clamped into the float range and NaN becomes 0.
bool readNumber(const LuaVar& table, const char* key, float& out) {
    LuaVar value = table.get(key);
    if (!value.isNumber()) return false;
    const double number = value.toNumber();
    out = std::isnan(number) ? 0.0f : static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, number)));
    return true;
}

int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

// Needed here, where FontLayer is complete for whoever destroys the font.
BitmapFont::~BitmapFont() = default;

bool BitmapFont::isSpace(int c) {
    return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// Reads one code from an already decoded sequence; '#' with two to six hex digits and a ';' is an
// escape, so '#41;' gives 0x41 and next lands after the ';', while '#4;' stays a plain '#'.
int readCodePointIn(const std::vector<int>& codes, int position, int& next) {
    next = position + 1;
    if (position < 0 || position >= static_cast<int>(codes.size())) return 0;
    if (codes[position] != '#') return codes[position];
    int end = position + 1;
    while (end < static_cast<int>(codes.size()) && end - position <= 7 && codes[end] != ';') ++end;
    const int digits = end - position - 1;
    // Fewer than two digits, no ";", or more digits than a code point has:
    // a plain "#".
    if (end >= static_cast<int>(codes.size()) || codes[end] != ';' || digits < 2 || digits > 6) return '#';
    int value = 0;
    for (int i = position + 1; i < end; ++i) value = value * 16 + hexValue(codes[i]);
    // next differs from position + 1 only after an escape, which readKerning relies on.
    next = end + 1;
    return value;
}

}  // namespace

int BitmapFont::readCodePoint(const utf8string& text, int position, int& next) {
    return readCodePointIn(text.codePoints(), position, next);
}

BitmapFont::BitmapFont(const LuaVar& description, std::shared_ptr<Image> defaultImage)
    : defaultImage_(std::move(defaultImage)) {
    readNumber(description, "charspacing", charSpacing_);
    readNumber(description, "lineheight", lineHeight_);
    readNumber(description, "maxpadding", maxPadding_);
    readNumber(description, "baseline", baseline_);

    // 2 without a spacewidth entry; the en space advances half that but keeps the full visible
    // width.
    float spaceWidth = 2.0f;
    readNumber(description, "spacewidth", spaceWidth);
    Glyph& space = glyphs_[0x20];
    space.width = space.sw = spaceWidth;
    Glyph& noBreak = glyphs_[0xA0];
    noBreak.width = noBreak.sw = spaceWidth;
    Glyph& enSpace = glyphs_[0x2002];
    enSpace.width = spaceWidth / 2;
    enSpace.sw = spaceWidth;

    LuaVar chars = description.get("chars");
    if (chars.isTable()) {
        for (auto it = chars.begin(); !it.atEnd(); ++it) {
            if (!it.value.isTable()) continue;
            LuaVar code = it.value.get("c");
            if (!code.isNumber()) continue;
            // operator[] creates the entry, so a repeated c overwrites only the fields it gives.
            Glyph& g = glyphs_[code.toInt()];
            readNumber(it.value, "width", g.width);
            readNumber(it.value, "sw", g.sw);
            readNumber(it.value, "sh", g.sh);
            readNumber(it.value, "bx", g.bx);
            readNumber(it.value, "by", g.by);
            it.value.getInt("ix", g.ix);
            it.value.getInt("iy", g.iy);
            readNumber(it.value, "sx", g.sx);
            readNumber(it.value, "sy", g.sy);
            maxGlyphHeight_ = std::max(maxGlyphHeight_, g.sh + g.by);
        }
    }
    // Manual kerning is read second, so its pairs overwrite automatic ones.
    readKerning(description.get("kerning"));
    readKerning(description.get("manualkerning"));
    readNumber(description, "size", size_);

    float bearingSum = 0;
    for (const auto& [code, glyph] : glyphs_) {
        bearingSum += glyph.bx;
        // Counts every entry, including the three spaces and the glyphs readKerning created for
        // its left characters.
        if (code >= 32 && code <= 255) hasGlyph_[code - 32] = true;
    }
    defaultGlyph_.width = defaultGlyph_.sw = 2 * glyphs_[0x20].width;
    // glyphs_ always holds the three spaces, so the mean bearing divides by at least 3.
    defaultGlyph_.bx = bearingSum / static_cast<float>(glyphs_.size());

    // The glyph table is complete: every group member points at the
    // group's first member the font has.
    for (const auto& group : kSubstitutionGroups) {
        const auto present = std::find_if(group.begin(), group.end(), [&](int c) { return glyphs_.count(c) != 0; });
        if (present == group.end()) continue;
        // Members the font has get an entry too, but findGlyphCode answers those from the glyph
        // table before looking here.
        for (int member : group) substitutes_.emplace(member, *present);
    }
}

void BitmapFont::readKerning(const LuaVar& table) {
    if (!table.isTable()) return;
    for (auto it = table.begin(); !it.atEnd(); ++it) {
        if (!it.value.isTable()) continue;
        float amount = 0;
        readNumber(it.value, "width", amount);
        utf8string chars;
        if (!it.value.getString("chars", chars)) continue;
        const std::vector<int> codes = chars.codePoints();
        const int n = static_cast<int>(codes.size());
        Glyph* left = nullptr;
        // A chars string holds comma-separated groups: a group's first character is the left side
        // and each following one gets the amount after it. So 'AV,To' with width -2 gives -2 for A
        // before V and for T before o.
        for (int i = 0; i < n;) {
            int next = i + 1;
            const int c = readCodePointIn(codes, i, next);
            // An escape is never a group separator, even for "#2C;".
            const bool escaped = next != i + 1;
            if (c == ',' && !escaped) {
                left = nullptr;
            } else if (!left) {
                left = &glyphs_[c];
            } else {
                left->kerning[c] = amount;
            }
            i = next;
        }
    }
}

const Glyph* BitmapFont::findGlyph(int codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::findGlyphCode(int c) const {
    // Checked in order: the 32..255 bitmap, then spaces and table entries, then substitutes; 0
    // makes layout use defaultGlyph_ and buildQuads skip the character.
    if (c >= 32 && c <= 255 && hasGlyph_[c - 32]) return c;
    if (isSpace(c) || glyphs_.count(c)) return c;
    const auto it = substitutes_.find(c);
    return it == substitutes_.end() ? 0 : it->second;
}

LinePen BitmapFont::beginLine(bool atTextStart) const {
    LinePen pen;
    pen.pen = maxPadding_;
    pen.atTextStart = atTextStart;
    return pen;
}

GlyphPlacement BitmapFont::placeCharacter(LinePen& pen, int c, int next, float extraSpacing) const {
    const float pad = maxPadding_;
    const int drawn = findGlyphCode(c);
    const Glyph* found = drawn ? findGlyph(drawn) : nullptr;
    const Glyph& g = found ? *found : defaultGlyph_;
    // A space reaches from the last glyph's ink to its own width.
    const float visible = isSpace(c) ? (pen.inkEnd - pen.pen) + g.sw : g.sw;
    GlyphPlacement p;
    if (pen.atTextStart) {
        p.left = pen.pen;
        pen.pen -= g.bx;  // the first glyph's bearing is dropped
        pen.atTextStart = false;
    } else {
        p.left = pen.pen + g.bx;
    }
    p.top = g.by + pad;
    p.right = p.left + visible + pad;
    p.advanceEnd = pen.pen + g.width + charSpacing_ + extraSpacing;
    // Only the last character, with next -1, keeps the padding on its right edge.
    p.trimmedRight = next >= 0 ? p.right - pad : p.right;
    float kern = 0;
    if (next >= 0) {
        auto k = g.kerning.find(next);
        if (k != g.kerning.end()) kern = k->second;
    }
    // Kerning comes from the glyph actually drawn, looked up by the raw next code, and is added
    // after the advance.
    pen.pen = p.advanceEnd + kern;
    pen.inkEnd = p.left + g.sw;
    return p;
}

void Font::layoutCodes(std::span<const int> codes, LineLayout& layout, float extraSpacing, int start,
                       int count) const {
    const int n = static_cast<int>(codes.size());
    if (start < 0) start = 0;
    if (start >= n) return;
    // A negative or oversized count runs to the end; the next code is taken from the whole
    // sequence, so a partial run still kerns against the character after it.
    if (count < 0 || count > n - start) count = n - start;
    if (count <= 0) return;
    const float pad = getMaxPadding();
    // Only a run starting at index 0 drops the first bearing.
    LinePen pen = beginLine(start == 0);
    for (int i = start; i < start + count; ++i) {
        const GlyphPlacement p = placeCharacter(pen, codes[i], i < n - 1 ? codes[i + 1] : -1, extraSpacing);
        layout.placements.pushBack(p);
        layout.maxRight = std::max(layout.maxRight, p.right);
        layout.maxAdvance = std::max(layout.maxAdvance, p.advanceEnd);
        layout.maxPad = std::max(layout.maxPad, pad);
    }
}

void Font::layoutLine(const utf8string& text, LineLayout& layout, float extraSpacing, int start, int count) const {
    layoutCodes(text.codePoints(), layout, extraSpacing, start, count);
}

float Font::getTextWidth(const utf8string& text, float extraSpacing, int which, int start, int count) const {
    LineLayout layout;
    layoutLine(text, layout, extraSpacing, start, count);
    if (!layout.placements.empty()) {
        if (which == 0) return layout.maxRight;
        if (which == 1) return layout.maxAdvance;
        if (which == 2) return layout.maxPad;
        return 0;
    }
    // Without placements, the advance query answers the padding for non-empty text; which outside
    // 0..2 gives 0.
    return !text.empty() && which == 1 ? getMaxPadding() : 0;
}

}  // namespace Kesh

namespace Kesh {

Color BitmapFont::getColor() const { return layers_.empty() ? Color::Black : layers_.back()->colour; }

bool BitmapFont::isImageMissing() const {
    const std::shared_ptr<Image>& image =
        !layers_.empty() && layers_[0]->image ? layers_[0]->image : defaultImage_;
    return !image || !image->firstFrame();
}

void BitmapFont::buildQuads(FontQuadLists& lists, const KeshVector<TextLine>& lines, float extraSpacing) const {
    KeshVector<LineLayout> layouts;
    int total = 0;
    for (const TextLine& line : lines) {
        LineLayout& layout = layouts.appendDefault();
        // Laying every line out first gives the total that sizes each layer's list once; the lists
        // shrink to the drawn count k at the end.
        layoutLine(line.text, layout, extraSpacing, 0, -1);
        total += layout.placements.size();
    }
    lists.resize(layers_.size());
    for (auto& list : lists) list.resize(total);

    int k = 0;
    for (int l = 0; l < lines.size(); ++l) {
        const std::vector<int> codes = lines[l].text.codePoints();
        const LineLayout& layout = layouts[l];
        for (int i = 0; i < layout.placements.size() && i < static_cast<int>(codes.size()); ++i) {
            const int c = findGlyphCode(codes[i]);
            // Spaces and characters without glyph or substitute take layout room but no quad, so k
            // counts drawn characters only.
            if (c == 0 || isSpace(c)) continue;
            const Glyph* found = findGlyph(c);
            const Glyph& g = found ? *found : defaultGlyph_;
            const float x = layout.placements[i].left + lines[l].x;
            const float y = layout.placements[i].top + lines[l].y;
            for (int b = 0; b < layers_.size(); ++b) {
                const FontLayer& layer = *layers_[b];
                const float p = layer.padding;
                const Image* image = layer.image ? layer.image.get() : defaultImage_.get();
                auto frame = image ? image->firstFrame() : nullptr;
                std::shared_ptr<Quad>& quad = lists[b][k];
                // Quads already in the list are reused; only empty slots get a new one.
                if (!quad) quad = std::make_shared<Quad>();
                // The layer padding widens the quad by p on every side: an 8 by 10 glyph with p =
                // 1 gives a 10 by 12 quad starting one unit up and left.
                const float left = x - p, top = y - p, right = left + g.sw + 2 * p, bottom = top + g.sh + 2 * p;
                // A missing frame or a zero size divides the texture coordinates by 1.
                const float fw = frame && frame->rect.width ? static_cast<float>(frame->rect.width) : 1.0f;
                const float fh = frame && frame->rect.height ? static_cast<float>(frame->rect.height) : 1.0f;
                const float u0 = (g.ix * 2 * p + g.sx) / fw, v0 = (g.iy * 2 * p + g.sy) / fh;
                const float u1 = (g.ix * 2 * p + g.sx + g.sw + 2 * p) / fw;
                const float v1 = (g.iy * 2 * p + g.sy + g.sh + 2 * p) / fh;
                quad->q0 = {left, top, u0, v0};
                quad->q1 = {right, top, u1, v0};
                quad->q2 = {right, bottom, u1, v1};
                quad->q3 = {left, bottom, u0, v1};
                quad->bounds = RectangleF(left, top, right - left, bottom - top);
                quad->markDirty();
            }
            ++k;
        }
    }
    for (auto& list : lists) list.resize(k);
}

}  // namespace Kesh

namespace Kesh {

void BitmapFont::draw(Graphics& context, const FontQuadLists& lists, const KeshVector<Color>* layerColours) const {
    float alpha = context.color.a;
    const auto& stack = context.getColorStack();
    // The parent alpha from the colour stack multiplies in unless the context ignores it; a
    // transparent result or a zero scale returns before the context is touched.
    if (!stack.empty() && !context.hasFlag(IgnoreParentsAlpha)) alpha *= stack.back().a;
    if (alpha == 0 || context.scaleX == 0 || context.scaleY == 0) return;
    context.pushColor(context.color);
    const std::shared_ptr<ImageFrame> savedFrame = context.imageFrame;
    const std::shared_ptr<Quad> savedQuad = context.quad;
    const Color savedColour = context.color;
    // Last to first, so layer 0 is drawn last.
    for (int b = layers_.size() - 1; b >= 0; --b) {
        if (b >= lists.size()) continue;
        const FontLayer& layer = *layers_[b];
        const Image* image = layer.image ? layer.image.get() : defaultImage_.get();
        std::shared_ptr<ImageFrame> frame = image ? image->firstFrame() : nullptr;
        if (!frame) continue;
        context.setImageFrame(frame);
        if (layerColours && b < layerColours->size()) {
            // A given colour with alpha 0 skips the layer.
            if ((*layerColours)[b].a == 0) continue;
            context.setColor((*layerColours)[b]);
        } else {
            context.setColorRGB(layer.colour);
        }
        context.drawImageQuads(lists[b]);
    }
    // The context's own state as it was; its colour now stands on the stack.
    context.setImageFrame(savedFrame);
    context.quad = savedQuad;
    context.color = savedColour;
    context.popColor();
    context.markTransformDirty();
}

}  // namespace Kesh
