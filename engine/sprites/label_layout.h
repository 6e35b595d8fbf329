#pragma once
// The arithmetic of laying a label's text out: escapes, placing the broken
// lines (alignment, line step, the text block's size), the padding offset
// that lines the unpadded glyphs up with the anchored edges, the text
// scale, and the size the label's node takes from its text block.

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "geometry/point.h"

namespace Kesh {

class Font;

enum eTextAlign : int { TextAlignLeft = 0, TextAlignCenter = 1, TextAlignRight = 2 };
enum eTextPadStyle : int { TextPadOffset = 0, TextPadNone = 1 };

// One laid-out line, in font units relative to the text block's top left.
struct LabelLine {
    utf8string text;
    float width = 0;
    float x = 0;
    float y = 0;
};

// x, y: the padding offset; width, height: the text block's size.
struct TextRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TextRect&) const = default;
};

class LabelLayout {
public:
    // With escapes the two characters backslash and "n" become a line feed;
    // no other escape is known.
    static utf8string replaceEscapes(const utf8string& text);
    // The text as a label shows it in its text form: carriage returns, line
    // feeds and tabs written as backslash sequences.
    static utf8string escapeForDisplay(const utf8string& text);

    // Font size over the font's nominal size; the font size itself when
    // the nominal size is 0.
    static float textScale(float fontSize, float nominalSize);

    // Measures and places the lines: a line step of lineHeight when that is
    // 0 or more, else the font's; x by alignment within the widest line;
    // rounded down when roundDown is set. Answers the text block (width the
    // widest line, height the cell height plus a line step per further line).
    static TextRect placeLines(KeshVector<LabelLine>& lines, const Font* font, float charSpacing, float lineHeight,
                               int align, bool roundDown);

    // The padding offset factors of an anchor mode (grid modes 0 to 8); 0
    // for the pad style "none" and for any other mode.
    static PointF paddingFactors(int padStyle, int anchorMode);

    // The node size for a laid-out (and scaled) text block; false when the
    // node keeps its size (a breaking style with no width to break to).
    // Under a breaking style the width is capped at maxWidth.
    static bool nodeSize(int wrapStyle, float maxWidth, bool autoFitHeight, float maxHeight, const TextRect& rect,
                         float& width, float& height);
};

}  // namespace Kesh
