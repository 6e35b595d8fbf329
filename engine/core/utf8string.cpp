// utf8string: construction, character positions, pieces, searching, editing
// and case. Number formatting and the UTF-16 / code-page conversions live in
// utf8string_format.cpp.

#include "core/utf8string.h"

#include <algorithm>
#include <cstring>

#include "core/kesh_vector.h"

namespace Kesh {

namespace {

// A byte whose two top bits are 10 continues a character; every other byte
// begins one (also invalid bytes, so broken text still counts one character
// per lead byte).
inline bool beginsChar(unsigned char b) { return (b & 0xC0) != 0x80; }

// Counts lead bytes only, so the result is the number of code points for valid UTF-8 and one per
// lead byte otherwise; the length() cache is filled from it.
int countChars(const std::string& bytes) {
    int n = 0;
    for (unsigned char b : bytes) {
        if (beginsChar(b)) ++n;
    }
    return n;
}

// Byte offset where character n begins; the byte length for n equal to the
// number of characters when allowEnd is set; -1 otherwise.
int byteOfChar(const std::string& bytes, int n, bool allowEnd) {
    // Counting lead bytes means character n begins at the (n+1)th lead byte; a continuation byte
    // at the very start of the text is never a character start.
    if (n < 0) return -1;
    int seen = 0;
    const int size = static_cast<int>(bytes.size());
    for (int i = 0; i < size; ++i) {
        if (!beginsChar(static_cast<unsigned char>(bytes[i]))) continue;
        if (seen == n) return i;
        ++seen;
    }
    // The loop falls through only when n is at least the character count; n equal to the count
    // gives the byte length, so "ab" with n 2 and allowEnd gives 2, and n 3 gives -1.
    return (allowEnd && seen == n) ? size : -1;
}

// Decodes the character that begins at byte b (see codePointAtByte). A
// sequence cut off by the end of the bytes, or by a byte that begins a
// character of its own, decodes to its lead byte (the bytes after it count
// as characters of their own), and an offset outside the bytes to 0, so
// nothing past the end is ever read.
int decodeAt(const std::string& bytes, int b) {
    const int size = static_cast<int>(bytes.size());
    if (b < 0 || b >= size) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + b;
    const unsigned lead = p[0];
    // The lead alone gives the sequence length; 0x80 to 0xC1 and 0xF5 upward get length 1 and so
    // decode to their own byte value.
    const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                      : 1;
    // A sequence longer than the bytes left would read past the end, so the lead is returned
    // instead.
    if (length > size - b) return static_cast<int>(lead);
    for (int i = 1; i < length; ++i) {
        if (beginsChar(p[i])) return static_cast<int>(lead);
    }
    switch (length) {
        // The masks drop the lead's length marker bits: for C3 A9, (0xC3 << 6) & 0x7FF is 0xC0,
        // and OR 0x29 gives 0xE9.
        case 2: return static_cast<int>(((lead << 6) & 0x7FF) | (p[1] & 0x3F));
        case 3: return static_cast<int>(((lead << 12) & 0xFFFF) | ((p[1] << 6) & 0xFFF) | (p[2] & 0x3F));
        case 4:
            return static_cast<int>(((lead << 18) & 0x1FFFFF) | ((p[1] << 12) & 0x3FFFF) | ((p[2] << 6) & 0xFFF) |
                                    (p[3] & 0x3F));
        default: return static_cast<int>(lead);
    }
}

// Calls f(charIndex, byteOffset) for every character in order; stops early
// when f returns true and gives back that character's index, else -1.
template <typename F>
int forEachChar(const std::string& bytes, F&& f) {
    int index = 0;
    const int size = static_cast<int>(bytes.size());
    for (int i = 0; i < size; ++i) {
        if (!beginsChar(static_cast<unsigned char>(bytes[i]))) continue;
        if (f(index, i)) return index;
        ++index;
    }
    return -1;
}

// A linear scan that decodes every character of the set by the same rule, so an invalid lead byte
// in the text matches the same invalid byte in the set.
bool setHasCodePoint(const std::string& set, int cp) {
    return forEachChar(set, [&](int, int b) { return decodeAt(set, b) == cp; }) >= 0;
}

// Resolves a character range (start, n) as substr and erase cut it to byte
// offsets [from, to). Returns false for an empty range.
bool resolveRange(const utf8string& s, int start, int n, int& from, int& to) {
    // Example for a five-character string: start -2 with n 4 shortens n to 2 and starts at 0,
    // giving characters 0 and 1; start 3 with n -1 gives characters 3 and 4; start 7 gives an
    // empty range.
    const int len = s.length();
    const bool toEnd = n < 0;
    if (start < 0) {
        // With a negative start, the characters before 0 are taken out of n; a negative n still
        // means "to the end".
        if (!toEnd) n += start;
        start = 0;
    }
    if (start >= len) return false;
    if (toEnd || n > len - start) n = len - start;
    if (n <= 0) return false;
    // from is always found here because start is below the character count; to may be the byte
    // length, which allowEnd permits.
    from = byteOfChar(s.bytes(), start, false);
    to = byteOfChar(s.bytes(), start + n, true);
    return from >= 0 && to > from;
}

inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// The case table: code point, then up to four lower-case code points ended
// by 0; sorted by code point.
struct CaseRow {
    int32_t cp;
    int32_t lower[4];
};

constexpr CaseRow kCaseTable[] = {
#include "core/casefold_table.inc"
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction and assignment

utf8string::utf8string() = default;

// The count is left unknown even for empty text; length() computes 0 later.
utf8string::utf8string(const char* text) : bytes_(text ? text : ""), count_(-1) {}

utf8string::utf8string(const char* bytes, size_t n) : count_(-1) {
    if (bytes && n > 0) bytes_.assign(bytes, n);
}

utf8string::utf8string(const std::string& bytes) : bytes_(bytes), count_(-1) {}

utf8string::utf8string(const utf8string& other) = default;

// The moved-from string is left empty with count 0, the same state as a default-built one.
utf8string::utf8string(utf8string&& other) noexcept
    : bytes_(std::move(other.bytes_)), count_(other.count_) {
    other.bytes_.clear();
    other.count_ = 0;
}

utf8string::~utf8string() = default;

utf8string& utf8string::operator=(const utf8string& other) {
    if (this != &other) {
        bytes_ = other.bytes_;
        count_ = other.count_;
    }
    return *this;
}

utf8string& utf8string::operator=(utf8string&& other) noexcept {
    if (this != &other) {
        bytes_ = std::move(other.bytes_);
        count_ = other.count_;
        other.bytes_.clear();
        other.count_ = 0;
    }
    return *this;
}

utf8string& utf8string::operator=(const char* text) {
    if (!text) {
        clear();
        return *this;
    }
    // The text may point into our own bytes: std::string::assign copes.
    bytes_.assign(text);
    count_ = -1;
    return *this;
}

void utf8string::clear() {
    bytes_.clear();
    count_ = 0;
}

// ---------------------------------------------------------------------------
// Characters and positions

int utf8string::length() const {
    // count_ is mutable, so the cache is written even through a const string; every edit that
    // changes the bytes sets it back to -1 or to a known sum.
    if (count_ < 0) count_ = countChars(bytes_);
    return count_;
}

// An index outside the string gives 0, which also stands for "no character".
int utf8string::charAt(int n) const {
    const int b = byteOfChar(bytes_, n, false);
    return b < 0 ? 0 : decodeAt(bytes_, b);
}

int utf8string::byteIndexOfChar(int n, bool allowEnd) const { return byteOfChar(bytes_, n, allowEnd); }

// Counts lead bytes before b, so an offset inside a character gives the index of the next one: for
// "é" (two bytes) offset 1 gives 1; an offset past the end gives the character count.
int utf8string::charIndexOfByte(int b) const {
    if (b < 0) return -1;
    const int end = std::min(b, byteLength());
    int n = 0;
    for (int i = 0; i < end; ++i) {
        if (beginsChar(static_cast<unsigned char>(bytes_[i]))) ++n;
    }
    return n;
}

int utf8string::codePointAtByte(int b) const { return decodeAt(bytes_, b); }

std::vector<int> utf8string::codePoints(std::vector<int>* byteOffsets) const {
    std::vector<int> out;
    // The byte size bounds the number of characters, so reserving it avoids regrowth when the
    // count is still unknown.
    out.reserve(count_ >= 0 ? static_cast<size_t>(count_) : bytes_.size());
    if (byteOffsets) byteOffsets->clear();
    forEachChar(bytes_, [&](int, int b) {
        out.push_back(decodeAt(bytes_, b));
        if (byteOffsets) byteOffsets->push_back(b);
        return false;
    });
    if (byteOffsets) byteOffsets->push_back(byteLength());
    // Walking every character yields the exact count, so it is stored for later length() calls.
    count_ = static_cast<int>(out.size());
    return out;
}

// ---------------------------------------------------------------------------
// Pieces

utf8string utf8string::substr(int start, int n) const {
    int from = 0, to = 0;
    // An empty range gives an empty string whose count is 0.
    if (!resolveRange(*this, start, n, from, to)) return utf8string();
    return utf8string(bytes_.data() + from, static_cast<size_t>(to - from));
}

utf8string& utf8string::erase(int start, int n) {
    int from = 0, to = 0;
    // An empty or out-of-range request leaves the string and its cached count as they were.
    if (!resolveRange(*this, start, n, from, to)) return *this;
    bytes_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    count_ = -1;
    return *this;
}

// A negative n appends all of other, since substr reads it as "to the end".
utf8string& utf8string::appendFirst(const utf8string& other, int n) {
    return *this += other.substr(0, n);
}

// ---------------------------------------------------------------------------
// Searching

int utf8string::findChar(int cp, int start) const {
    // The scan starts at the first character even when start is larger, so each call costs the
    // whole prefix; a negative start acts as 0.
    return forEachChar(bytes_, [&](int index, int b) { return index >= start && decodeAt(bytes_, b) == cp; });
}

int utf8string::findLastChar(int cp) const {
    int found = -1;
    forEachChar(bytes_, [&](int index, int b) {
        if (decodeAt(bytes_, b) == cp) found = index;
        return false;
    });
    return found;
}

int utf8string::findFirstOf(const utf8string& set, int start) const {
    return forEachChar(bytes_, [&](int index, int b) {
        return index >= start && setHasCodePoint(set.bytes_, decodeAt(bytes_, b));
    });
}

// start counts characters; -1 or any index past the end means search from the last character
// backwards.
int utf8string::findLastOf(const utf8string& set, int start) const {
    const int len = length();
    if (len == 0) return -1;
    if (start < 0 || start >= len) start = len - 1;
    int found = -1;
    forEachChar(bytes_, [&](int index, int b) {
        // Returning true ends forEachChar once past start, so later characters are never examined.
        if (index > start) return true;
        if (setHasCodePoint(set.bytes_, decodeAt(bytes_, b))) found = index;
        return false;
    });
    return found;
}

// An empty string contains nothing, not even the empty text; a non-empty string contains the empty
// text.
bool utf8string::contains(const utf8string& text) const {
    if (bytes_.empty()) return false;
    return bytes_.find(text.bytes_) != std::string::npos;
}

// Byte comparison, so the empty text is a prefix of every string.
bool utf8string::startsWith(const utf8string& text) const {
    return text.bytes_.size() <= bytes_.size() && bytes_.compare(0, text.bytes_.size(), text.bytes_) == 0;
}

bool utf8string::endsWith(const utf8string& text) const {
    return text.bytes_.size() <= bytes_.size() &&
           bytes_.compare(bytes_.size() - text.bytes_.size(), text.bytes_.size(), text.bytes_) == 0;
}

// ---------------------------------------------------------------------------
// Editing

utf8string& utf8string::replaceAll(const utf8string& from, const utf8string& to) {
    // An empty pattern would match at every position, and an identical replacement would change
    // nothing.
    if (from.empty() || from.bytes_ == to.bytes_) return *this;
    if (to.empty()) return removeAll(from);
    // Copies guard against from or to being this string itself.
    const std::string pattern = from.bytes_;
    const std::string replacement = to.bytes_;
    size_t pos = 0;
    while ((pos = bytes_.find(pattern, pos)) != std::string::npos) {
        bytes_.replace(pos, pattern.size(), replacement);
        // Searching resumes after the inserted text, so a replacement that contains the pattern is
        // not replaced again: replacing "a" with "aa" in "aa" gives "aaaa".
        pos += replacement.size();
    }
    count_ = -1;
    return *this;
}

utf8string& utf8string::removeAll(const utf8string& text) {
    if (text.empty()) return *this;
    const std::string pattern = text.bytes_;
    size_t pos = 0;
    // pos is not advanced, because after erasing, the next match may begin where the removed text
    // was: removing "ab" from "aabb" leaves "ab", then the empty text.
    while ((pos = bytes_.find(pattern, pos)) != std::string::npos) {
        bytes_.erase(pos, pattern.size());
    }
    count_ = -1;
    return *this;
}

// Single pass over characters: " ab " with a set of one space gives keepFrom 1 and keepTo 3, so
// "ab" remains.
utf8string& utf8string::trimSet(const utf8string& set, bool trimEnd) {
    const std::string chars = set.bytes_;  // the set may be this string itself
    const int size = byteLength();
    // keepFrom: where the first character outside the set begins; keepTo:
    // where the character after the last one outside the set begins.
    int keepFrom = -1;
    int keepTo = size;
    bool lastWasKept = false;
    for (int i = 0; i < size; ++i) {
        if (!beginsChar(static_cast<unsigned char>(bytes_[i]))) continue;
        const bool inSet = setHasCodePoint(chars, decodeAt(bytes_, i));
        if (keepFrom < 0 && !inSet) keepFrom = i;
        // The first set character after a kept one may begin the trailing run, so keepTo is moved
        // to it.
        if (inSet && lastWasKept) keepTo = i;
        // Any later kept character means that run was not trailing, so keepTo goes back to the
        // end.
        if (!inSet) keepTo = size;
        lastWasKept = !inSet;
    }
    // No character outside the set: the whole string is made of set characters and becomes empty.
    if (keepFrom < 0) {
        clear();
        return *this;
    }
    // With trimEnd false only the leading run is removed.
    if (!trimEnd) keepTo = size;
    if (keepFrom == 0 && keepTo == size) return *this;
    bytes_ = bytes_.substr(static_cast<size_t>(keepFrom), static_cast<size_t>(keepTo - keepFrom));
    count_ = -1;
    return *this;
}

utf8string& utf8string::trim(bool trimEnd) {
    static const utf8string kBlanks(" \t\xE2\x80\x82\xC2\xA0");  // space, tab, U+2002, U+00A0
    return trimSet(kBlanks, trimEnd);
}

// Pieces are appended to list without clearing it; an empty text adds nothing.
void utf8string::split(KeshVector<utf8string>& list, const utf8string& separator, bool keepEmpty) const {
    if (bytes_.empty()) return;
    if (separator.empty()) {
        // No separator can occur: the whole text is the one piece.
        list.pushBack(*this);
        return;
    }
    const std::string& sep = separator.bytes_;
    size_t pos = 0;
    for (;;) {
        const size_t hit = bytes_.find(sep, pos);
        if (hit == std::string::npos) break;
        // A separator at pos gives an empty piece, kept only when keepEmpty: "a,,b," split on ","
        // with keepEmpty gives "a", "", "b".
        if (hit > pos) {
            list.pushBack(utf8string(bytes_.data() + pos, hit - pos));
        } else if (keepEmpty) {
            list.pushBack(utf8string());
        }
        pos = hit + sep.size();
    }
    // A separator at the very end leaves no trailing piece, even with keepEmpty set.
    if (pos < bytes_.size()) list.pushBack(utf8string(bytes_.data() + pos, bytes_.size() - pos));
}

void utf8string::splitNonEmpty(KeshVector<utf8string>& list, const utf8string& separator) const {
    split(list, separator, false);
}

utf8string& utf8string::appendPath(const utf8string& piece) {
    size_t skip = 0;
    while (skip < piece.bytes_.size() && isPathSeparator(piece.bytes_[skip])) ++skip;
    // A piece of separators only, or an empty piece, leaves the base unchanged.
    if (skip == piece.bytes_.size()) return *this;
    const utf8string rest = skip == 0 ? piece : utf8string(piece.bytes_.data() + skip, piece.bytes_.size() - skip);
    if (bytes_.empty()) {
        *this = rest;
        return *this;
    }
    // Trailing separators go while more than one character is left, so the
    // root "/" stays.
    int chars = length();
    // length() is taken before popping, and each popped separator is one byte and one character,
    // so the count stays exact: "a//" plus "b" becomes "a/b".
    while (chars > 1 && isPathSeparator(bytes_.back())) {
        bytes_.pop_back();
        --chars;
    }
    // The final count is then kept by operator+= when rest's count is known, since a "/" literal
    // resets it to -1.
    count_ = chars;
    // A base left as a lone separator (the root "/") already ends in one.
    if (!isPathSeparator(bytes_.back())) *this += "/";
    *this += rest;
    return *this;
}

// ---------------------------------------------------------------------------
// Case

utf8string utf8string::toLowerAscii() const {
    // Only the bytes A to Z change; bytes of multi-byte characters are all 0x80 or above and are
    // left as they are.
    utf8string result(bytes_);
    for (char& c : result.bytes_) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

utf8string utf8string::toUpperAscii() const {
    utf8string result(bytes_);
    for (char& c : result.bytes_) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Binary search, which relies on kCaseTable being sorted by code point; a code point absent from
// the table gives 0 and out is left untouched.
int caseFoldLookup(int cp, int out[4]) {
    int lo = 0;
    // hi is the last row index, so an empty table makes the loop not run.
    int hi = static_cast<int>(sizeof(kCaseTable) / sizeof(kCaseTable[0])) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const CaseRow& row = kCaseTable[mid];
        if (row.cp == cp) {
            int n = 0;
            while (n < 4 && row.lower[n] != 0) {
                out[n] = row.lower[n];
                ++n;
            }
            return n;
        }
        if (row.cp < cp) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return 0;
}

utf8string utf8string::foldCase(int cp) {
    if (cp == 0) return utf8string();
    int lower[4];
    const int n = caseFoldLookup(cp, lower);
    // A code point without a table row folds to itself.
    if (n == 0) return encodeUtf8(cp);
    utf8string result;
    for (int i = 0; i < n; ++i) result.appendCodePoint(lower[i]);
    return result;
}

// Each character folds separately and one may become several, so the result's byte and character
// counts can differ from text's.
utf8string utf8string::foldCase(const utf8string& text) {
    utf8string result;
    forEachChar(text.bytes_, [&](int, int b) {
        result += foldCase(decodeAt(text.bytes_, b));
        return false;
    });
    // The appended pieces carry unknown counts, so the count is unknown unless nothing was
    // appended.
    result.count_ = result.empty() ? 0 : -1;
    return result;
}

// ---------------------------------------------------------------------------
// Code points

utf8string encodeUtf8(int cp) {
    char buf[4];
    size_t n = 0;
    const auto v = static_cast<unsigned>(cp);
    // Zero and negative code points give the empty text; the unsigned copy is what is
    // range-checked and encoded.
    if (cp <= 0 || v > 0x1FFFFF) return utf8string();
    // Example: 0xE9 takes the two-byte branch, 0xC0 | 3 and 0x80 | 0x29, giving C3 A9.
    if (v <= 0x7F) {
        buf[n++] = static_cast<char>(v);
    } else if (v <= 0x7FF) {
        buf[n++] = static_cast<char>(0xC0 | (v >> 6));
        buf[n++] = static_cast<char>(0x80 | (v & 0x3F));
    } else if (v <= 0xFFFF) {
        buf[n++] = static_cast<char>(0xE0 | (v >> 12));
        buf[n++] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (v & 0x3F));
    } else {
        buf[n++] = static_cast<char>(0xF0 | (v >> 18));
        buf[n++] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (v & 0x3F));
    }
    return utf8string(buf, n);
}

utf8string utf8string::fromCodePoint(int cp) {
    utf8string result = encodeUtf8(cp);
    // The (bytes, n) constructor leaves the count unknown even for no bytes, so an empty result is
    // given count 0 here.
    if (result.empty()) result.count_ = 0;
    return result;
}

// A code point that encodes to nothing appends nothing, though the cached count is still reset.
utf8string& utf8string::appendCodePoint(int cp) {
    const utf8string encoded = encodeUtf8(cp);
    bytes_ += encoded.bytes_;
    count_ = -1;
    return *this;
}

// True only for the code points listed here; every other value, including negative ones, gives
// false.
bool isDash(int cp) {
    switch (cp) {
    case 0x002D: case 0x058A: case 0x05BE: case 0x1806:
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
    case 0x2E17: case 0x2E1A: case 0x301C: case 0x3030: case 0x30A0:
    case 0xFE31: case 0xFE32: case 0xFE58: case 0xFE63: case 0xFF0D:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Appending and concatenation

utf8string& utf8string::operator+=(const utf8string& other) {
    // The sum is taken before appending, so adding a string to itself doubles a known count: "ab"
    // += itself gives count 4.
    const int sum = (count_ >= 0 && other.count_ >= 0) ? count_ + other.count_ : -1;
    bytes_.append(other.bytes_);  // appending a string to itself is fine
    count_ = sum;
    return *this;
}

// Null appends nothing and keeps the count.
utf8string& utf8string::operator+=(const char* text) {
    if (!text) return *this;
    bytes_.append(text);
    count_ = -1;
    return *this;
}

// Null or zero bytes are ignored; otherwise the count becomes unknown because the bytes may end
// mid-character.
utf8string& utf8string::append(const char* bytes, size_t n) {
    if (!bytes || n == 0) return *this;
    bytes_.append(bytes, n);
    count_ = -1;
    return *this;
}

namespace {
// Built from std::string, the result's count is unknown; an empty result is reset to count 0.
utf8string concatenated(std::string bytes) {
    utf8string result(bytes);
    if (result.empty()) result.clear();  // count 0 for the empty result
    return result;
}
}  // namespace

// Both operands are read by byte, so neither cached count is computed or used.
utf8string operator+(const utf8string& a, const utf8string& b) { return concatenated(a.bytes_ + b.bytes_); }

utf8string operator+(const utf8string& a, const char* b) { return concatenated(a.bytes_ + (b ? b : "")); }

utf8string operator+(const char* a, const utf8string& b) { return concatenated((a ? a : "") + b.bytes_); }

}  // namespace Kesh
