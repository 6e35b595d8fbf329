/*
 * Label is a sprite that shows text in a font. Each setter stores its value and, when it changed,
 * runs layoutText again. layoutText breaks the text into lines that fit the maximum width, places
 * them, builds glyph quads for bitmap fonts, scales them and the text rectangle by the text scale,
 * and may resize the node. Characters the font lacks are gathered during layout and written to the
 * debug output when the label is next drawn. Layer colours grow on demand up to kMaxLayerColors.
 */
#include "sprites/label.h"

#include <algorithm>
#include <cmath>

#include "files/data_manager.h"
#include "graphics/graphics.h"
#include "core/debug_output.h"
#include "script/application.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"

namespace Kesh {

namespace {

// Colour of every layer that has not been set, and what an out-of-range layer reads as.
const Color kWhite(1, 1, 1, 1);

}  // namespace

Label::Label(float x, float y, std::shared_ptr<Font> font, float width, float height, int wrapStyle)
    : Sprite(x, y, width, height), font_(std::move(font)), wrapStyle_(wrapStyle) {
    setLuaClass("Label");
    // The maximum width and height start as the size the node was made with.
    maxWidth_ = getWidth();
    maxHeight_ = getHeight();
    setFlag(RoundPos, true);
}

Label::~Label() = default;

// Clears the font, text and layout and puts each setting back to a fixed value (auto wrap, left
// align, line height -1); no layout runs here.
void Label::reset() {
    Sprite::reset();
    font_.reset();
    text_ = utf8string();
    textRect_ = TextRect();
    glyphLists_.clear();
    layerColors_.clear();
    lineCount_ = 0;
    wrapStyle_ = TextWrapAuto;
    align_ = TextAlignLeft;
    autoFitHeight_ = true;
    padStyle_ = TextPadOffset;
    maxWidth_ = 0;
    maxHeight_ = 0;
    fontSize_ = 1;
    lineHeight_ = -1;
    charSpacing_ = 0;
    escapes_ = true;
}

utf8string Label::toString() const {
    return Sprite::toString() + " \"" + LabelLayout::escapeForDisplay(text_) + "\"; ";
}

// --- text and settings ----------------------------------------------------------------

void Label::setText(const utf8string& text) {
    // Escapes are replaced before the compare, so text that matches the current text once replaced
    // does no layout.
    utf8string copy = escapes_ ? LabelLayout::replaceEscapes(text) : text;
    if (copy.bytes() == text_.bytes()) return;
    text_ = std::move(copy);
    layoutText();
}

void Label::setTextId(const utf8string& id) {
    Application* app = Application::instance;
    // Without an application or data manager the text stays as it was.
    if (!app || !app->getDataManager()) return;
    setText(app->getDataManager()->getText(id));
}

void Label::setTextIdFormatted(Label* label, const char* id, std::initializer_list<TextArg> args) {
    Application* app = Application::instance;
    // A null label or id does nothing.
    if (!label || !id || !app || !app->getDataManager()) return;
    label->setText(formatChecked(app->getDataManager()->getText(id), args));
}

void Label::setFont(std::shared_ptr<Font> font) {
    // Unlike the other setters, this always lays out again, even for the same font.
    font_ = std::move(font);
    layoutText();
}

void Label::setAlign(int align) {
    if (align == align_) return;
    align_ = align;
    layoutText();
}

void Label::setWrapStyle(int style) {
    if (style == wrapStyle_) return;
    wrapStyle_ = style;
    layoutText();
}

void Label::setMaxWidth(float width) {
    // Non-finite widths are ignored; a negative width is stored as 0.
    if (width == maxWidth_ || !std::isfinite(width)) return;
    maxWidth_ = std::fmax(width, 0.0f);
    layoutText();
}

void Label::setMaxHeight(float height) {
    if (height == maxHeight_ || !std::isfinite(height)) return;
    // Unlike the width, a negative height is stored as given.
    maxHeight_ = height;
    layoutText();
}

void Label::setFontSize(float size) {
    if (size == fontSize_ || !std::isfinite(size)) return;
    fontSize_ = size;
    layoutText();
}

void Label::setAutoFitHeight(bool on) {
    if (on == autoFitHeight_) return;
    autoFitHeight_ = on;
    layoutText();
}

void Label::setLineHeight(float height) {
    if (height == lineHeight_ || !std::isfinite(height)) return;
    lineHeight_ = height;
    layoutText();
}

void Label::setCharSpacing(float spacing) {
    if (spacing == charSpacing_ || !std::isfinite(spacing)) return;
    charSpacing_ = spacing;
    layoutText();
}

void Label::setPadStyle(int style) {
    if (style == padStyle_) return;
    padStyle_ = style;
    layoutText();
}

float Label::getTextScale() const {
    const auto* bitmap = dynamic_cast<const BitmapFont*>(font_.get());
    // Fonts that are not bitmap fonts pass a size of 0.
    return LabelLayout::textScale(fontSize_, bitmap ? bitmap->getSize() : 0.0f);
}

// --- layer colours ------------------------------------------------------------------------

void Label::ensureLayerColors(int count) {
    // The count is capped at kMaxLayerColors; each new entry is white.
    count = std::min(count, kMaxLayerColors);
    while (layerColors_.size() < count) layerColors_.pushBack(kWhite);
}

void Label::setLayerColor(const Color& c, int layer) {
    if (layer < 0 || layer >= kMaxLayerColors) return;
    // Every layer below this one is created too, as white.
    ensureLayerColors(layer + 1);
    Color& stored = layerColors_[layer];
    // Only red, green and blue are copied; alpha is kept and changes only through setLayerAlpha.
    // For example, red on layer 2 of an empty list adds three white entries, then gives layer 2
    // red with alpha 1.
    if (stored == c) return;
    stored.r = c.r;
    stored.g = c.g;
    stored.b = c.b;
}

void Label::setLayerAlpha(float alpha, int layer) {
    if (layer < 0 || layer >= kMaxLayerColors) return;
    ensureLayerColors(layer + 1);
    layerColors_[layer].a = alpha;
}

Color Label::getLayerColor(int layer) const {
    return layer >= 0 && layer < layerColors_.size() ? layerColors_[layer] : kWhite;
}

float Label::getLayerAlpha(int layer) const { return getLayerColor(layer).a; }

// --- anchor ---------------------------------------------------------------------------------

float Label::getOriginX() const { return getX() + textRect_.x; }
// The origin is the node's position moved by the padding offset that layoutText stores in the text
// rectangle.
float Label::getOriginY() const { return getY() + textRect_.y; }

void Label::setAnchorMode(int mode) {
    if (mode == anchor.mode) return;
    // Anchor changes lay out again because the padding factors and line rounding depend on the
    // anchor.
    Sprite::setAnchorMode(mode);
    layoutText();
}

void Label::setAnchor(const AnchorPoint& point) {
    if (point.mode == anchor.mode && point.point == anchor.point) return;
    Sprite::setAnchor(point);
    layoutText();
}

void Label::setAnchorPosition(float x, float y) {
    if (anchor.mode == AnchorCustom && anchor.point == PointF(x, y)) return;
    Sprite::setAnchorPosition(x, y);
    layoutText();
}

// --- layout and drawing -------------------------------------------------------------------

void Label::noteMissingCharacters(const KeshVector<utf8string>& lines) {
    // Each missing character is keyed by font name and code point, so a later line repeating it
    // adds no second message; the place is looked up once, at the first miss.
    std::string where;
    bool placed = false;
    for (const utf8string& line : lines)
        for (const int c : line.codePoints()) {
            // Control characters below 32 and spaces are never reported.
            if (c < 32 || BitmapFont::isSpace(c) || font_->hasCharacter(c)) continue;
            const std::string key = "font\n" + font_->getName().bytes() + "\n" + std::to_string(c);
            bool noted = false;
            for (const auto& [k, text] : missingCharacters_) noted = noted || k == key;
            if (noted) continue;
            if (!placed) {
                // A label being set up is named as its setup is (its place,
                // or the blueprint being made).
                where = nodeBeingSetUp().bytes();
                // Outside setup, the place is the running script's position, when there is one,
                // followed by the label's name.
                if (where.empty()) {
                    Application* app = Application::instance;
                    LuaState* state = app ? app->getLuaState().get() : nullptr;
                    if (state && state->getInterpreter()) where = LuaSafe::scriptPosition(state->getInterpreter());
                    where = (where.empty() ? std::string() : where + ": ") + "Label \"" + getName().bytes() + "\"";
                }
                placed = true;
            }
            // The code point is shown as at least four hex digits; 233, for example, prints as
            // U+00E9.
            missingCharacters_.pushBack(
                {key, utf8string(where) + ": the font \"" + font_->getName() + "\" has no character \"" +
                          utf8string::fromCodePoint(c) +
                          utf8string::format("\" (U+%04X); it is left blank.\n", static_cast<unsigned>(c))});
        }
}

void Label::layoutText() {
    glyphLists_.clear();
    // Earlier messages are dropped so that only the current text's missing characters are
    // reported.
    missingCharacters_.clear();
    lineCount_ = 0;
    // With a font but empty text, the rectangle is cleared and layout still goes on, so the node
    // size can still be updated.
    if (!font_ || text_.empty()) {
        textRect_ = TextRect();
        markTransformDirty();
    }
    if (!font_) return;

    // The width available to a line in font units, so that a line that
    // fits is at most the maximum width once scaled.
    const float scale = getTextScale();
    // The maximum width is given in font units: 200 at a scale of 2 gives 100; a scale of 0 uses
    // the maximum width unchanged.
    const float available = scale != 0 ? maxWidth_ / scale : maxWidth_;
    const KeshVector<utf8string> texts =
        LabelLines::breakLines(text_, wrapStyle_, font_.get(), charSpacing_, available);
    KeshVector<LabelLine> lines;
    for (const utf8string& t : texts) lines.pushBack(LabelLine{t});
    noteMissingCharacters(texts);
    TextRect rect =
        LabelLayout::placeLines(lines, font_.get(), charSpacing_, lineHeight_, align_, anchor.roundDown);
    const PointF factors = LabelLayout::paddingFactors(padStyle_, anchor.mode);
    // The padding offset is the font's largest padding, weighted by factors from the pad style and
    // anchor mode.
    rect.x = factors.x * font_->getMaxPadding();
    rect.y = factors.y * font_->getMaxPadding();
    lineCount_ = lines.size();

    // Only bitmap fonts get quads; with any other font glyphLists_ stays empty and draw does
    // nothing.
    if (const auto* bitmap = dynamic_cast<const BitmapFont*>(font_.get())) {
        KeshVector<TextLine> placed;
        for (const LabelLine& line : lines) placed.pushBack(TextLine{line.text, line.x, line.y});
        bitmap->buildQuads(glyphLists_, placed, charSpacing_);
    }
    // Width, height and every quad are scaled, but not the padding offset in x and y.
    if (scale != 1) {
        rect.width *= scale;
        rect.height *= scale;
        for (auto& list : glyphLists_)
            for (auto& quad : list)
                if (quad) quad->scale(scale, scale);
    }
    textRect_ = rect;
    markTransformDirty();

    float width = 0, height = 0;
    // The node is resized only when nodeSize gives a size; otherwise it keeps the size it has.
    if (LabelLayout::nodeSize(wrapStyle_, maxWidth_, autoFitHeight_, maxHeight_, textRect_, width, height))
        resize(width, height);
}

// Drawing needs both a graphics object and a bitmap font.
void Label::draw(Graphics* graphics) {
    const auto* bitmap = dynamic_cast<const BitmapFont*>(font_.get());
    if (!graphics || !bitmap) return;
    // Named when the label is drawn, whether or not the font has glyphs to
    // draw with.
    for (const auto& [key, text] : missingCharacters_) outputDebugTextOnce(key, text);
    // Each message is written at most once per key, and the list is emptied so later draws repeat
    // nothing until the next layout.
    missingCharacters_.clear();
    if (glyphLists_.empty() || color.a <= 0) return;
    // A scale of 0.001 or less on either axis draws nothing.
    if (std::fabs(scaleX) <= 0.001f || std::fabs(scaleY) <= 0.001f) return;
    graphics->copySettings(*this);
    bitmap->draw(*graphics, glyphLists_, &layerColors_);
}

}  // namespace Kesh
