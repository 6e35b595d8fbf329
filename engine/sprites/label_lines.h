#pragma once
// Line breaking for labels: a text becomes an ordered list of line texts
// according to the label's wrap style. "auto" breaks only at line feeds,
// "word" wraps words so that each line fits the available width, and
// "truncate" keeps one line per paragraph and cuts a too-wide one with an
// ellipsis. Widths are measured by the font in font units; without a font
// every measure is 0.

#include "core/kesh_vector.h"
#include "core/utf8string.h"

namespace Kesh {

class Font;

enum eTextWrapStyle : int {
    TextWrapAuto = 0,
    TextWrapWord = 1,
    TextWrapTruncate = 2,
};

class LabelLines {
public:
    // The paragraphs of a text: the pieces between line feeds, empty ones
    // included, except that nothing follows a final line feed.
    static KeshVector<utf8string> splitParagraphs(const utf8string& text);
    // Breaks the text by style; any other style value gives no lines.
    // width is the available width in font units.
    static KeshVector<utf8string> breakLines(const utf8string& text, int style, const Font* font,
                                             float charSpacing, float width);
    static void wrapWords(const utf8string& paragraph, const Font* font, float charSpacing, float width,
                          KeshVector<utf8string>& lines);
    static void truncateLine(const utf8string& paragraph, const Font* font, float charSpacing, float width,
                             KeshVector<utf8string>& lines);
    // U+2026 when the font can draw it, else three full stops.
    static const utf8string& getEllipsis(const Font* font);

    // Blanks where a word may break (a no-break space is not one of them).
    static bool isBreakingBlank(int cp);
    // Dashes after which a word may break.
    static bool isBreakingDash(int cp);
    // Blanks that never stand right before a truncation's ellipsis.
    static bool isTruncationBlank(int cp);
    // Blanks taken off the start of a wrapped line's continuation.
    static bool isLeadingBlank(int cp);
};

}  // namespace Kesh
