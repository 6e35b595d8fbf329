/*
 * Stateless helpers for the label's layout: escape handling, the scale from font size, line
 * placement, padding factors from an anchor mode and the node size. Only placeLines changes its
 * input, writing width, x and y into each line.
 */
#include "sprites/label_layout.h"

#include <cmath>

#include "graphics/bitmap_font.h"
#include "sprites/label_lines.h"

namespace Kesh {

utf8string LabelLayout::replaceEscapes(const utf8string& text) {
    const std::string& in = text.bytes();
    if (in.find("\\n") == std::string::npos) return text;
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // A backslash followed by n becomes one line feed and both bytes are used up; a lone final
        // backslash stays as it is.
        if (in[i] == '\\' && i + 1 < in.size() && in[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += in[i];
        }
    }
    return utf8string(out);
}

utf8string LabelLayout::escapeForDisplay(const utf8string& text) {
    std::string out;
    for (char c : text.bytes()) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return utf8string(out);
}

float LabelLayout::textScale(float fontSize, float nominalSize) {
    // A font size of 48 on a font of nominal size 32 gives a scale of 1.5.
    return nominalSize != 0 ? fontSize / nominalSize : fontSize;
}

TextRect LabelLayout::placeLines(KeshVector<LabelLine>& lines, const Font* font, float charSpacing, float lineHeight,
                                 int align, bool roundDown) {
    TextRect rect;
    if (!font) return rect;
    const float step = lineHeight >= 0 ? lineHeight : font->getLineHeight();
    float widest = 0;
    float y = 0;
    for (LabelLine& line : lines) {
        line.width = font->getTextWidth(line.text, charSpacing, 0, 0, -1);
        line.y = y;
        y += step;
        if (line.width > widest) widest = line.width;
    }
    for (LabelLine& line : lines) {
        if (align == TextAlignCenter)
            line.x = (widest - line.width) * 0.5f;
        else if (align == TextAlignRight)
            line.x = widest - line.width;
        else
            line.x = 0;
        if (roundDown) {
            line.x = std::floor(line.x);
            line.y = std::floor(line.y);
        }
    }
    rect.width = widest;
    // A cell height of 40 and a step of 30 over 3 lines give 40 + 2 * 30 = 100.
    rect.height = font->getMaxHeight() + (static_cast<float>(lines.size()) - 1) * step;
    return rect;
}

PointF LabelLayout::paddingFactors(int padStyle, int anchorMode) {
    if (padStyle != TextPadOffset || anchorMode < 0 || anchorMode > 8) return PointF();
    // The modes form rows of three: mode 0 gives (-1, -1), mode 4 gives (0, 0) and mode 5 gives
    // (1, 0).
    return PointF(static_cast<float>(anchorMode % 3 - 1), static_cast<float>(anchorMode / 3 - 1));
}

bool LabelLayout::nodeSize(int wrapStyle, float maxWidth, bool autoFitHeight, float maxHeight, const TextRect& rect,
                           float& width, float& height) {
    if (wrapStyle != TextWrapAuto && maxWidth <= 0) return false;
    width = rect.width;
    height = rect.height;
    // Under a breaking style with maxWidth 200, a block 250.3 by 90.2 becomes 200 by 91.
    if (wrapStyle != TextWrapAuto && width > maxWidth) width = maxWidth;
    if (!autoFitHeight && height > maxHeight) height = maxHeight;
    width = std::ceil(width);
    height = std::ceil(height);
    return true;
}

}  // namespace Kesh
