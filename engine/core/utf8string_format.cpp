// utf8string: printf-style formatting, numbers to text and back, the texts
// behind digit grouping, and the UTF-8 / UTF-16 / code-page conversions.

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/utf8string.h"

namespace Kesh {

namespace {

// Output at or beyond this many bytes (the terminating zero included) is not
// produced: formatting gives the empty string instead.
constexpr size_t kMaxFormatted = size_t{1} << 30;

TextLookup gTextLookup = nullptr;
TextLookup gTextIdLookup = nullptr;

// A string result of the number-to-text functions: count unknown, or 0 when
// empty.
utf8string numberText(const char* bytes, size_t n) {
    if (n == 0) return utf8string();
    return utf8string(bytes, n);
}

bool isDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Inserts the group symbol after every digit that is followed by a positive
// multiple of three digits. Text that is not a plain run of digits (after an
// optional minus) is returned as it is ("inf", "nan").
std::string groupDigits(const std::string& text, const std::string& symbol) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (!isDigits(digits)) return text;
    std::string out = negative ? "-" : "";
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        const size_t following = n - 1 - i;
        if (following > 0 && following % 3 == 0) out += symbol;
    }
    return out;
}

// The whole part of value, cut toward zero, as decimal digits; values beyond
// the 64-bit range keep all their digits.
std::string wholeDigits(double value) {
    const double whole = std::trunc(value);
    char buf[32];
    if (std::fabs(whole) < 9.0e18) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(whole));
        return buf;
    }
    return utf8string::format("%.0f", whole).bytes();
}

// Reads like sscanf's %d / %u / %x: leading blanks, an optional sign, digits
// (and for base 16 an optional 0x); 0 when no digit can be read.
long long readSigned(const char* p, int base) {
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, base);
    return end == p ? 0 : v;
}

unsigned long long readUnsigned(const char* p, int base) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, base);
    return end == p ? 0 : v;
}

// Shared by toInt and toUInt: the prefixes pick the reading; plain decimal
// text loses its digit grouping symbols first. None means the text reads as 0
// without further parsing.
enum class Radix { None, Hex, Decimal };

Radix classify(const utf8string& text, const char*& start, std::string& cleaned) {
    const std::string& b = text.bytes();
    if (b.empty()) return Radix::None;
    if (b[0] == '#') {
        start = b.c_str() + 1;
        return Radix::Hex;
    }
    if (text.length() >= 3 && b[0] == '0') {
        if (b[1] == 'x' || b[1] == 'X') {
            start = b.c_str() + 2;
            return Radix::Hex;
        }
        return Radix::None;
    }
    utf8string plain = text;
    plain.removeAll(getDigitGroupingSymbol());
    cleaned = plain.bytes();
    start = cleaned.c_str();
    return Radix::Decimal;
}

// UTF-8 to code points as the Windows conversion with code page 65001 does:
// each maximal invalid subsequence becomes U+FFFD; overlong forms, surrogates
// and values above U+10FFFF are invalid. Stops at the first zero byte.
template <typename Sink>
void decodeUtf8Strict(const std::string& bytes, Sink&& sink) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.c_str());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size && p[i] != 0) {
        const unsigned b = p[i];
        if (b < 0x80) {
            sink(static_cast<char32_t>(b));
            ++i;
            continue;
        }
        int need = 0;
        unsigned cp = 0;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            sink(char32_t{0xFFFD});
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            const unsigned c = j < size ? p[j] : 0;
            const unsigned min = k == 0 ? lo : 0x80;
            const unsigned max = k == 0 ? hi : 0xBF;
            if (c < min || c > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        sink(ok ? static_cast<char32_t>(cp) : char32_t{0xFFFD});
        i = j;
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones map to the C1
// control of the same value, as the Windows conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// ---------------------------------------------------------------------------
// Formatting

utf8string utf8string::vformat(const char* format, va_list args) {
    if (!format) return utf8string();
    char fixed[256];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(fixed, sizeof fixed, format, copy);
    va_end(copy);
    if (needed < 0) return utf8string();
    if (static_cast<size_t>(needed) < sizeof fixed) return numberText(fixed, static_cast<size_t>(needed));
    // The formatter told the exact size: one heap buffer that fits it.
    const size_t size = static_cast<size_t>(needed) + 1;
    if (size > kMaxFormatted) return utf8string();
    std::unique_ptr<char[]> heap(new (std::nothrow) char[size]);
    if (!heap) return utf8string();
    va_copy(copy, args);
    const int written = std::vsnprintf(heap.get(), size, format, copy);
    va_end(copy);
    if (written < 0 || static_cast<size_t>(written) >= size) return utf8string();
    return numberText(heap.get(), static_cast<size_t>(written));
}

utf8string utf8string::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    utf8string result = vformat(format, args);
    va_end(args);
    return result;
}

utf8string utf8string::formatText(const char* textId, ...) {
    utf8string text;
    if (!textId || !lookupTextId(textId, text)) return utf8string();
    va_list args;
    va_start(args, textId);
    utf8string result = vformat(text.c_str(), args);
    va_end(args);
    return result;
}

utf8string utf8string::fromInt(int value) { return format("%d", value); }

utf8string utf8string::fromHex(unsigned value, int digits) {
    if (digits > 0) return format("%0*X", digits, value);
    return format("%X", value);
}

utf8string utf8string::fromDouble(double value, int decimals, bool trimZeros) {
    utf8string text;
    if (decimals == 0) {
        text = format("%.0f", value);
    } else if (decimals < 0) {
        text = format("%f", value);
    } else {
        text = format("%.*f", decimals < 250 ? decimals : 250, value);
    }
    if (trimZeros && decimals != 0 && text.bytes().find('.') != std::string::npos) {
        std::string b = text.bytes();
        while (!b.empty() && b.back() == '0') b.pop_back();
        if (!b.empty() && b.back() == '.') b.pop_back();
        text = numberText(b.data(), b.size());
    }
    return text;
}

utf8string utf8string::fromIntGrouped(int value, const utf8string& groupSymbol) {
    const std::string grouped = groupDigits(format("%d", value).bytes(), groupSymbol.bytes());
    return numberText(grouped.data(), grouped.size());
}

int utf8string::toInt() const {
    const char* start = nullptr;
    std::string cleaned;
    switch (classify(*this, start, cleaned)) {
    case Radix::Hex:
        return static_cast<int>(static_cast<unsigned>(readUnsigned(start, 16)));
    case Radix::Decimal:
        return static_cast<int>(readSigned(start, 10));
    case Radix::None:
        break;
    }
    return 0;
}

unsigned utf8string::toUInt() const {
    const char* start = nullptr;
    std::string cleaned;
    switch (classify(*this, start, cleaned)) {
    case Radix::Hex:
        return static_cast<unsigned>(readUnsigned(start, 16));
    case Radix::Decimal:
        return static_cast<unsigned>(readUnsigned(start, 10));
    case Radix::None:
        break;
    }
    return 0;
}

utf8string pointerToText(const void* pointer) {
    // Arithmetic shift of the signed pointer value, shown as its bit pattern.
    const auto shifted = static_cast<uintptr_t>(reinterpret_cast<intptr_t>(pointer) >> 2);
    return utf8string::format("0x%08" PRIXPTR, shifted);
}

// ---------------------------------------------------------------------------
// Script texts

void setTextLookup(TextLookup lookup) { gTextLookup = lookup; }

void setTextIdLookup(TextLookup lookup) { gTextIdLookup = lookup; }

bool lookupText(const char* id, utf8string& out) { return gTextLookup && id && gTextLookup(id, out); }

bool lookupTextId(const char* id, utf8string& out) {
    if (gTextIdLookup) return id && gTextIdLookup(id, out);
    return lookupText(id, out);
}

utf8string getDigitGroupingSymbol() {
    utf8string symbol;
    if (!lookupText("DIGIT_GROUPING_SYMBOL", symbol)) return utf8string(",");
    if (symbol == "_") return utf8string("\xE2\x80\x82");  // U+2002, en space
    return symbol;
}

utf8string getFractionSymbol() {
    utf8string symbol;
    if (!lookupText("FRACTION_SYMBOL", symbol)) return utf8string(".");
    return symbol;
}

utf8string fromFloatGrouped(float value, int decimals) {
    const utf8string group = getDigitGroupingSymbol();
    if (decimals == 0) {
        const std::string whole = groupDigits(wholeDigits(value), group.bytes());
        return numberText(whole.data(), whole.size());
    }
    // Round the whole value to the decimals shown before splitting it, so a
    // fraction that rounds up carries into the integer part (5.996 -> 6.00)
    // and the sign stays in front also when the integer part is 0.
    const double v = value;
    const int digits = decimals < 0 ? 6 : (decimals < 250 ? decimals : 250);
    std::string text = utf8string::format("%.*f", digits, std::fabs(v)).bytes();
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        // Infinity keeps its sign; "nan" has none to keep.
        if (std::isinf(v) && v < 0) text = std::string("-") + text;
        return numberText(text.data(), text.size());
    }
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    std::string out = (std::signbit(v) && !zero) ? "-" : "";
    out += groupDigits(text.substr(0, point), group.bytes());
    out += getFractionSymbol().bytes();
    out += text.substr(point + 1);
    return numberText(out.data(), out.size());
}

utf8string toNumberString(float value, NumberOption option, int decimals) {
    switch (option) {
    case NumberOption::WholeOnly:
        return fromFloatGrouped(value, 0);
    case NumberOption::Decimals:
        return fromFloatGrouped(value, decimals);
    case NumberOption::None:
        break;
    }
    return fromFloatGrouped(value, -1);
}

// ---------------------------------------------------------------------------
// Conversions

std::u16string utf8ToWide(const utf8string& text) {
    std::u16string out;
    decodeUtf8Strict(text.bytes(), [&](char32_t cp) { appendUtf16(out, cp); });
    return out;
}

std::u16string utf8string::toWide() const { return utf8ToWide(*this); }

utf8string wideToUtf8(const std::u16string& wide) {
    utf8string out;
    const size_t n = wide.size();
    for (size_t i = 0; i < n && wide[i] != 0; ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // an unpaired surrogate
        }
        out.appendCodePoint(static_cast<int>(cp));
    }
    if (out.empty()) out.clear();
    return out;
}

utf8string ansiToUtf8(const char* text) {
    std::u16string wide;
    if (text) {
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            wide += (*p >= 0x80 && *p <= 0x9F) ? kCp1252High[*p - 0x80] : static_cast<char16_t>(*p);
        }
    }
    return wideToUtf8(wide);
}

}  // namespace Kesh
