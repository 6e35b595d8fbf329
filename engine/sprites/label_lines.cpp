#include "sprites/label_lines.h"

#include <algorithm>
#include <vector>

#include "graphics/bitmap_font.h"

namespace Kesh {

namespace {

// The width of a growing run of characters, as getTextWidth measures it
// (the widest right edge so far, at least 0), one character at a time, so
// that measuring every prefix of a run costs no more than the run.
// Without a font every width is 0.
class RunWidth {
public:
    RunWidth(const Font* font, float spacing) : font_(font), spacing_(spacing) {}
    void begin(bool atTextStart) {
        if (font_) pen_ = font_->beginLine(atTextStart);
        width_ = 0;
    }
    // Adds c, followed in the text by next (-1: nothing), and answers the
    // width of the run so far.
    float add(int c, int next) {
        if (font_) width_ = std::max(width_, font_->placeCharacter(pen_, c, next, spacing_).right);
        return width_;
    }
    float width() const { return width_; }

private:
    const Font* font_;
    float spacing_;
    LinePen pen_;
    float width_ = 0;
};

// A paragraph decoded once: its code points and where each begins.
struct Decoded {
    explicit Decoded(const utf8string& paragraph) : text(paragraph), codes(paragraph.codePoints(&offsets)) {}
    int size() const { return static_cast<int>(codes.size()); }
    int next(int i) const { return i + 1 < size() ? codes[i + 1] : -1; }
    // Characters from .. to - 1.
    utf8string piece(int from, int to) const {
        return utf8string(text.bytes().data() + offsets[from], static_cast<size_t>(offsets[to] - offsets[from]));
    }

    const utf8string& text;
    std::vector<int> offsets;
    const std::vector<int> codes;
};

}  // namespace

bool LabelLines::isBreakingBlank(int cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0D: case 0x20:
        case 0x2028: case 0x2029: case 0x200B: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

bool LabelLines::isBreakingDash(int cp) {
    switch (cp) {
        case 0x002D: case 0x058A: case 0x05BE: case 0x1806: case 0x2E17: case 0x2E1A:
        case 0x301C: case 0x3030: case 0x30A0: case 0xFE31: case 0xFE32: case 0xFE58:
        case 0xFE63: case 0xFF0D:
            return true;
        default:
            return cp >= 0x2010 && cp <= 0x2015;
    }
}

bool LabelLines::isTruncationBlank(int cp) {
    switch (cp) {
        case 0x20: case 0xA0: case 0x200B: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

bool LabelLines::isLeadingBlank(int cp) {
    return cp == 0x20 || cp == 0x09 || cp == 0x2002 || cp == 0xA0;
}

const utf8string& LabelLines::getEllipsis(const Font* font) {
    static const utf8string single = utf8string::fromCodePoint(0x2026);
    static const utf8string dots("...");
    return font && font->hasCharacter(0x2026) ? single : dots;
}

KeshVector<utf8string> LabelLines::splitParagraphs(const utf8string& text) {
    KeshVector<utf8string> out;
    const std::string& bytes = text.bytes();
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        out.pushBack(utf8string(bytes.data() + begin, end - begin));
        begin = end + 1;
    }
    return out;
}

KeshVector<utf8string> LabelLines::breakLines(const utf8string& text, int style, const Font* font,
                                              float charSpacing, float width) {
    KeshVector<utf8string> lines;
    if (style < TextWrapAuto || style > TextWrapTruncate) return lines;
    KeshVector<utf8string> paragraphs = splitParagraphs(text);
    for (const utf8string& paragraph : paragraphs) {
        if (style == TextWrapAuto)
            lines.pushBack(paragraph);
        else if (style == TextWrapWord)
            wrapWords(paragraph, font, charSpacing, width, lines);
        else
            truncateLine(paragraph, font, charSpacing, width, lines);
    }
    return lines;
}

void LabelLines::wrapWords(const utf8string& paragraph, const Font* font, float charSpacing, float width,
                           KeshVector<utf8string>& lines) {
    if (paragraph.empty()) {
        lines.pushBack(paragraph);
        return;
    }
    const Decoded text(paragraph);
    const int total = text.size();
    RunWidth run(font, charSpacing);
    // The rest still to place is the paragraph from `start` on. Each line
    // measures its characters once, up to the first that does not fit.
    int start = 0;
    while (true) {
        const int length = total - start;
        run.begin(start == 0);
        int b = 1;
        bool found = false, fits = true;
        for (int n = 1; n <= length; ++n) {
            if (run.add(text.codes[start + n - 1], text.next(start + n - 1)) > width) {
                // No place to break: as many characters as fit, at least one.
                if (!found) b = std::max(n - 1, 1);
                fits = false;
                break;
            }
            if (n >= length) break;
            const int c = text.codes[start + n];
            const bool hasNext = n + 1 < length;
            const int next = hasNext ? text.codes[start + n + 1] : 0;
            if (isBreakingBlank(c)) {
                if (!(hasNext && (next == '?' || next == '!'))) {
                    b = n;
                    found = true;
                }
            } else if (isBreakingDash(c) && hasNext && !(next >= '0' && next <= '9')) {
                b = n + 1;
                found = true;
            }
        }
        if (fits) {
            lines.pushBack(start == 0 ? paragraph : text.piece(start, total));
            return;
        }
        if (b > length) b = length;
        lines.pushBack(text.piece(start, start + b));
        start += b;
        while (start < total && isLeadingBlank(text.codes[start])) ++start;
        if (start >= total) return;
    }
}

void LabelLines::truncateLine(const utf8string& paragraph, const Font* font, float charSpacing, float width,
                              KeshVector<utf8string>& lines) {
    const Decoded text(paragraph);
    const int total = text.size();
    RunWidth whole(font, charSpacing);
    whole.begin(true);
    for (int i = 0; i < total; ++i) whole.add(text.codes[i], text.next(i));
    if (paragraph.empty() || whole.width() <= width) {
        lines.pushBack(paragraph);
        return;
    }
    const utf8string& ellipsis = getEllipsis(font);
    const std::vector<int> dots = ellipsis.codePoints();
    // The cut's characters but its last, each followed by its own next;
    // every candidate adds its last character and the ellipsis to a copy.
    RunWidth prefix(font, charSpacing);
    prefix.begin(true);
    int placed = 0;
    int best = -1;
    int n = 1;
    while (n <= total) {
        // A cut never ends in a blank.
        while (n <= total && isTruncationBlank(text.codes[n - 1])) ++n;
        const int cut = n < total ? n : total;
        for (; placed < cut - 1; ++placed) prefix.add(text.codes[placed], text.codes[placed + 1]);
        RunWidth candidate = prefix;
        candidate.add(text.codes[cut - 1], dots[0]);
        for (size_t j = 0; j < dots.size(); ++j) candidate.add(dots[j], j + 1 < dots.size() ? dots[j + 1] : -1);
        if (candidate.width() > width) break;
        best = cut;
        ++n;
    }
    lines.pushBack(best < 0 ? utf8string() : text.piece(0, best) + ellipsis);
}

}  // namespace Kesh
