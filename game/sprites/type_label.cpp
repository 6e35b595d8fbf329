/*
 * Draws a label cut to its first characterIndex glyphs: an index out of range falls back to the
 * ordinary label drawing, otherwise each font layer's leading quads are copied and handed to the
 * bitmap font.
 */
#include "game/sprites/type_label.h"

#include <algorithm>
#include <cmath>

#include "graphics/graphics.h"

using namespace Kesh;

TypeLabel::TypeLabel() { setLuaClass("TypeLabel"); }

void TypeLabel::draw(Graphics* graphics) {
    // A negative index, or one at or past the text's length, draws the whole label as Label does.
    if (characterIndex_ < 0 || characterIndex_ >= getText().length()) {
        Label::draw(graphics);
        return;
    }
    const auto* bitmap = dynamic_cast<const BitmapFont*>(getFont().get());
    const FontQuadLists& lists = getGlyphLists();
    // Only a bitmap font can be cut short: another font, no glyph lists, index 0 or a colour with
    // no alpha draws nothing.
    if (!graphics || !bitmap || lists.empty() || characterIndex_ == 0 || color.a <= 0) return;
    if (std::fabs(scaleX) <= 0.001f || std::fabs(scaleY) <= 0.001f) return;
    graphics->copySettings(*this);
    // The first characterIndex quads of every layer.
    FontQuadLists shown;
    for (int layer = 0; layer < lists.size(); ++layer) {
        KeshVector<std::shared_ptr<Quad>>* quads = shown.pushBack(KeshVector<std::shared_ptr<Quad>>());
        // A layer with fewer quads than the index gives all it has, e.g. index 5 on a layer of 3
        // copies 3.
        const int count = std::min(characterIndex_, lists[layer].size());
        quads->reserve(count);
        for (int i = 0; i < count; ++i) quads->pushBack(lists[layer][i]);
    }
    bitmap->draw(*graphics, shown, &getLayerColors());
}
