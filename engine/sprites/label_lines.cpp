#include "sprites/label_lines.h"

#include <vector>

#include "graphics/bitmap_font.h"

namespace Kesh {

namespace {

// The code points of a text, one per character position.
std::vector<int> codePoints(const utf8string& text) {
    std::vector<int> out;
    const std::string& bytes = text.bytes();
    size_t b = 0;
    while (b < bytes.size()) {
        out.push_back(text.codePointAtByte(static_cast<int>(b)));
        unsigned char lead = static_cast<unsigned char>(bytes[b]);
        size_t step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        b += step;
    }
    return out;
}

// Width of count characters of text from start (count negative: to the end).
float measure(const Font* font, const utf8string& text, float spacing, int start, int count) {
    if (!font) return 0;
    return font->getTextWidth(text, spacing, 0, start, count);
}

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
    if (paragraph.empty() || measure(font, paragraph, charSpacing, 0, -1) <= width) {
        lines.pushBack(paragraph);
        return;
    }
    const std::vector<int> cps = codePoints(paragraph);
    const int total = static_cast<int>(cps.size());
    // The rest still to place is the paragraph from `start` on.
    int start = 0;
    auto skipLeading = [&] {
        while (start < total && isLeadingBlank(cps[start])) ++start;
    };
    while (true) {
        const int length = total - start;
        int b = 1;
        bool found = false;
        for (int n = 1; n <= length; ++n) {
            if (measure(font, paragraph, charSpacing, start, n) > width) {
                if (!found) {
                    b = 1;
                    for (int k = n - 1; k >= 2; --k) {
                        if (measure(font, paragraph, charSpacing, start, k) <= width) {
                            b = k;
                            break;
                        }
                    }
                }
                break;
            }
            if (n >= length) break;
            const int c = cps[start + n];
            const bool hasNext = n + 1 < length;
            const int next = hasNext ? cps[start + n + 1] : 0;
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
        if (b > length) b = length;
        lines.pushBack(paragraph.substr(start, b));
        start += b;
        skipLeading();
        if (start >= total) return;
        if (measure(font, paragraph, charSpacing, start, -1) <= width) break;
    }
    skipLeading();
    if (start < total) lines.pushBack(paragraph.substr(start));
}

void LabelLines::truncateLine(const utf8string& paragraph, const Font* font, float charSpacing, float width,
                              KeshVector<utf8string>& lines) {
    if (paragraph.empty() || measure(font, paragraph, charSpacing, 0, -1) <= width) {
        lines.pushBack(paragraph);
        return;
    }
    const utf8string& ellipsis = getEllipsis(font);
    const std::vector<int> cps = codePoints(paragraph);
    const int total = static_cast<int>(cps.size());
    utf8string best;
    int n = 1;
    while (n <= total) {
        // A cut never ends in a blank.
        while (n <= total && isTruncationBlank(cps[n - 1])) ++n;
        utf8string candidate = paragraph.substr(0, n < total ? n : total) + ellipsis;
        if (measure(font, candidate, charSpacing, 0, -1) > width) break;
        best = std::move(candidate);
        ++n;
    }
    lines.pushBack(best);
}

}  // namespace Kesh
