/*
 * Turns a label's laid-out glyph quads into one sprite per glyph and font layer, hung under a
 * child letters node. A text change marks the label dirty. The next draw clears the old sprites
 * and calls buildLetters, which lays the text out again, builds the sprites from the glyph lists
 * and drops the label's own image. The anchor setters keep the letters node shifted by the
 * negative anchor point.
 */
#include "sprites/label_letters.h"

#include "graphics/bitmap_font.h"
#include "graphics/image.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "script/lua_state.h"

namespace Kesh {

LabelLetters::LabelLetters() : Label(0, 0, nullptr, 0, 0, TextWrapAuto), lettersNode_(new GameNode(utf8string())) {
    addChild(lettersNode_.get());
    setFlag(ColorChildren, true);
}

LabelLetters::~LabelLetters() {
    clearLetters();
    bitmapFont_.reset();
}

void LabelLetters::setText(const utf8string& text) {
    Label::setText(text);
    dirty_ = true;
}

void LabelLetters::setFont(std::shared_ptr<Font> font) {
    Label::setFont(font);
    // A font that is not a BitmapFont leaves bitmapFont_ empty, and then draw builds no letters.
    bitmapFont_ = std::dynamic_pointer_cast<BitmapFont>(font);
}

void LabelLetters::setup(const LuaVar& table) {
    Label::setup(table);
    if (getFont()) bitmapFont_ = std::dynamic_pointer_cast<BitmapFont>(getFont());
}

void LabelLetters::placeLettersNode() {
    if (lettersNode_) lettersNode_->setPosition(PointF(-anchor.point.x, -anchor.point.y));
}

void LabelLetters::setAnchorMode(int mode) {
    Label::setAnchorMode(mode);
    placeLettersNode();
}

void LabelLetters::setAnchor(const AnchorPoint& point) {
    Label::setAnchor(point);
    placeLettersNode();
}

void LabelLetters::setAnchorPosition(float x, float y) {
    Label::setAnchorPosition(x, y);
    placeLettersNode();
}

void LabelLetters::draw(Graphics*) {
    // Only the first draw after a text change does any work; Label::draw is never called, so only
    // the letter sprites show the text.
    if (!dirty_) return;
    dirty_ = false;
    clearLetters();
    if (bitmapFont_) buildLetters(letters_);
}

void LabelLetters::clearLetters() {
    for (const KeshVector<SmartPtr<Sprite>>& list : letters_)
        for (const SmartPtr<Sprite>& letter : list)
            if (letter) letter->setObsolete(true);
    letters_.clear();
}

void LabelLetters::buildLetters(LetterLists& letters) {
    layoutText();
    const FontQuadLists& glyphs = getGlyphLists();
    if (!bitmapFont_ || glyphs.empty()) return;
    const float pad = bitmapFont_->getMaxPadding();
    const int layerCount = bitmapFont_->getLayerCount();

    // The glyphs are counted in the first layer with the largest padding;
    // the font gives every layer the same number.
    int reference = 0;
    for (int l = 0; l < layerCount; ++l) {
        if (bitmapFont_->getLayer(l) && bitmapFont_->getLayer(l)->padding == pad) {
            reference = l;
            break;
        }
    }
    // Every layer uses this count, so quads past it in another layer get no sprite. A reference
    // index beyond the glyph lists gives no letters.
    const int count = reference < glyphs.size() ? glyphs[reference].size() : 0;

    const KeshVector<Color>& layerColors = getLayerColors();
    for (int l = layerCount - 1; l >= 0; --l) {
        // A list is added for each layer, even one skipped below, so list k belongs to layer
        // layerCount - 1 - k.
        letters.pushBack(KeshVector<SmartPtr<Sprite>>());
        KeshVector<SmartPtr<Sprite>>& list = letters[letters.size() - 1];
        const std::shared_ptr<FontLayer>& layer = bitmapFont_->getLayer(l);
        if (!layer || l >= glyphs.size()) continue;
        for (int i = 0; i < count && i < glyphs[l].size(); ++i) {
            if (!glyphs[l][i]) continue;
            SmartPtr<Sprite> letter(new Sprite(0, 0, layer->image));
            list.pushBack(letter);
            Quad q = *glyphs[l][i];
            const RectangleF box = q.getBounds();
            const float x0 = q.q0.x, y0 = q.q0.y;
            // A first vertex at (10, 20), an 8 by 12 box and padding 2 place the sprite at (16,
            // 28); the quad is then moved so its first vertex sits at 0, 0.
            letter->setPosition(PointF(x0 + box.width * 0.5f + pad, y0 + box.height * 0.5f + pad));
            for (int v = 0; v < 4; ++v) {
                q.vertex(v).x -= x0;
                q.vertex(v).y -= y0;
            }
            q.markDirty();
            letter->setQuad(q);
            letter->setAnchorMode(AnchorCenter);
            const std::shared_ptr<ImageFrame> first = layer->image ? layer->image->firstFrame() : nullptr;
            // Tinted only when the layer image has a textured first frame: with the label's layer
            // colour when it holds that index, else with the layer's own colour.
            if (first && first->getFrameTexture())
                letter->setColorRGB(l < layerColors.size() ? layerColors[l] : layer->colour);
            lettersNode_->addChildShared(letter);
        }
    }

    // The label keeps its size, but no longer an image of its own.
    const float w = getWidth(), h = getHeight();
    setImage(nullptr);
    setSize(w, h);
    placeLettersNode();
}

void LabelLetters::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Label>(state, "LabelLetters", "Label");
    addSetupOnlyKeys("LabelLetters", {});
}

}  // namespace Kesh
