#pragma once
// The engine's one string type: UTF-8 bytes with a cached count of code
// points. Character positions in this interface are code-point indexes;
// byte offsets appear only in byteIndexOfChar, charIndexOfByte and
// codePointAtByte.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace Kesh {

template <typename T> class KeshVector;

class utf8string {
public:
    utf8string();                         // empty, count 0
    utf8string(const char* text);         // NOLINT: implicit on purpose; null is the empty text; count unknown
    utf8string(const char* bytes, size_t n);  // the n bytes; count unknown
    explicit utf8string(const std::string& bytes);  // count unknown
    utf8string(const utf8string& other);  // copies the count
    utf8string(utf8string&& other) noexcept;
    ~utf8string();

    utf8string& operator=(const utf8string& other);
    utf8string& operator=(utf8string&& other) noexcept;
    utf8string& operator=(const char* text);  // null empties and sets count 0

    // Bytes.
    const char* c_str() const { return bytes_.c_str(); }
    const std::string& bytes() const { return bytes_; }
    int byteLength() const { return static_cast<int>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    void clear();

    // Characters and positions.
    int length() const;  // counts and stores when unknown
    int cachedCount() const { return count_; }  // -1 while unknown
    int charAt(int n) const;
    int byteIndexOfChar(int n, bool allowEnd = false) const;
    int charIndexOfByte(int b) const;
    int codePointAtByte(int b) const;
    // The code point of every character in order, decoded by the rule of
    // charAt (one per lead byte); byteOffsets, when given, receives where
    // each character begins, then the byte length.
    std::vector<int> codePoints(std::vector<int>* byteOffsets = nullptr) const;

    // Pieces (start and n in characters).
    utf8string substr(int start, int n = -1) const;
    utf8string& erase(int start, int n = -1);
    utf8string& appendFirst(const utf8string& other, int n);

    // Searching: character indexes, -1 when not found.
    int findChar(int cp, int start = 0) const;
    int findLastChar(int cp) const;
    int findFirstOf(const utf8string& set, int start = 0) const;
    int findLastOf(const utf8string& set, int start = -1) const;
    bool contains(const utf8string& text) const;
    bool startsWith(const utf8string& text) const;
    bool endsWith(const utf8string& text) const;

    // Editing.
    utf8string& replaceAll(const utf8string& from, const utf8string& to);
    utf8string& removeAll(const utf8string& text);
    utf8string& trimSet(const utf8string& set, bool trimEnd);
    utf8string& trim(bool trimEnd = true);
    void split(KeshVector<utf8string>& list, const utf8string& separator, bool keepEmpty) const;
    void splitNonEmpty(KeshVector<utf8string>& list, const utf8string& separator) const;
    utf8string& appendPath(const utf8string& piece);

    // Case.
    utf8string toLowerAscii() const;
    utf8string toUpperAscii() const;
    static utf8string foldCase(int cp);
    static utf8string foldCase(const utf8string& text);

    // Code points.
    static utf8string fromCodePoint(int cp);
    utf8string& appendCodePoint(int cp);

    // Appending and concatenation.
    utf8string& operator+=(const utf8string& other);
    utf8string& operator+=(const char* text);
    utf8string& append(const char* bytes, size_t n);
    friend utf8string operator+(const utf8string& a, const utf8string& b);
    friend utf8string operator+(const utf8string& a, const char* b);
    friend utf8string operator+(const char* a, const utf8string& b);

    // Comparison by bytes.
    friend bool operator==(const utf8string& a, const utf8string& b) { return a.bytes_ == b.bytes_; }
    friend bool operator==(const utf8string& a, const char* b) { return a.bytes_ == (b ? b : ""); }
    friend bool operator<(const utf8string& a, const utf8string& b) { return a.bytes_ < b.bytes_; }

    // Conversions.
    std::u16string toWide() const;

    // Number and text formatting.
    static utf8string vformat(const char* format, va_list args);
    static utf8string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static utf8string formatText(const char* textId, ...);
    static utf8string fromInt(int value);
    static utf8string fromHex(unsigned value, int digits);
    static utf8string fromDouble(double value, int decimals, bool trimZeros);
    static utf8string fromIntGrouped(int value, const utf8string& groupSymbol);
    int toInt() const;
    unsigned toUInt() const;

private:
    std::string bytes_;
    mutable int count_ = 0;
};

// Code point to UTF-8 bytes; 0 and values above U+1FFFFF give the empty text.
utf8string encodeUtf8(int cp);
// The lower-case form of a code point from the case table: fills out with
// up to four code points and returns how many (0 when the table has none).
int caseFoldLookup(int cp, int out[4]);
bool isDash(int cp);

utf8string pointerToText(const void* pointer);

std::u16string utf8ToWide(const utf8string& text);
utf8string wideToUtf8(const std::u16string& wide);
utf8string ansiToUtf8(const char* text);

// Script texts behind number formatting and formatText. The application
// installs the lookups; without them the defaults apply.
// setTextLookup: an entry of the script table "texts" when it is a string.
// setTextIdLookup: the text table's getText (with its fallbacks), used by
// formatText; without it formatText uses the plain entry lookup.
using TextLookup = bool (*)(const char* id, utf8string& out);
void setTextLookup(TextLookup lookup);
void setTextIdLookup(TextLookup lookup);
bool lookupText(const char* id, utf8string& out);
bool lookupTextId(const char* id, utf8string& out);
utf8string getDigitGroupingSymbol();
utf8string getFractionSymbol();
utf8string fromFloatGrouped(float value, int decimals);

// The script function "toNumberString": option is a number of decimals, or
// true for the whole part only; anything else gives the default precision.
enum class NumberOption { None, Decimals, WholeOnly };
utf8string toNumberString(float value, NumberOption option, int decimals = 0);

}  // namespace Kesh

template <>
struct std::hash<Kesh::utf8string> {
    size_t operator()(const Kesh::utf8string& s) const noexcept { return std::hash<std::string>()(s.bytes()); }
};
