// Tests of Kesh::utf8string and the number/text helpers beside it.

#include <gtest/gtest.h>

#include <cmath>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/kesh_vector.h"
#include "core/utf8string.h"

using Kesh::utf8string;

namespace {

const char* const kEuroA = "\xE2\x82\xAC" "A";  // U+20AC then 'A'
const char* const kEnSpace = "\xE2\x80\x82";    // U+2002

// Copies each element's bytes so that whole lists compare against std::vector<std::string> and
// print readably on failure.
std::vector<std::string> toStd(const Kesh::KeshVector<utf8string>& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i) out.push_back(list[i].bytes());
    return out;
}

// Installs a "texts" table for the test's lifetime and removes it again.
class ScriptTexts {
public:
    // The table's values live in statics because lookup is passed as a plain function pointer and
    // cannot capture. A null symbol makes its id unknown.
    ScriptTexts(const char* grouping, const char* fraction) {
        grouping_ = grouping;
        fraction_ = fraction;
        Kesh::setTextLookup(&lookup);
    }
    // Also clears the id lookup, since a test may install one while the table is active.
    ~ScriptTexts() {
        Kesh::setTextLookup(nullptr);
        Kesh::setTextIdLookup(nullptr);
    }

private:
    static bool lookup(const char* id, utf8string& out) {
        if (std::strcmp(id, "DIGIT_GROUPING_SYMBOL") == 0 && grouping_) {
            out = grouping_;
            return true;
        }
        if (std::strcmp(id, "FRACTION_SYMBOL") == 0 && fraction_) {
            out = fraction_;
            return true;
        }
        if (std::strcmp(id, "GREETING") == 0) {
            out = "Hello %s, %d points";
            return true;
        }
        return false;
    }
    static inline const char* grouping_ = nullptr;
    static inline const char* fraction_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Characters, positions and the cached count

TEST(Utf8String, CountsLeadBytesAndDecodesPositions) {
    const utf8string s(kEuroA);
    // cachedCount() is -1 until length() counts the characters and caches 2.
    EXPECT_EQ(s.cachedCount(), -1);
    EXPECT_EQ(s.length(), 2);
    EXPECT_EQ(s.cachedCount(), 2);
    EXPECT_EQ(s.charAt(0), 0x20AC);
    EXPECT_EQ(s.charAt(1), 'A');
    // Indices are in characters: character 1 starts at byte 3 because the first takes three bytes.
    // Position 2, the end, is refused unless the second argument allows it, which gives 4, the
    // byte length.
    EXPECT_EQ(s.byteIndexOfChar(1), 3);
    EXPECT_EQ(s.byteIndexOfChar(2), -1);
    EXPECT_EQ(s.byteIndexOfChar(2, true), 4);
    EXPECT_EQ(s.byteIndexOfChar(-1, true), -1);
    EXPECT_EQ(s.charIndexOfByte(3), 1);
    // Byte positions past the end clamp to the character count, and negative ones give -1.
    EXPECT_EQ(s.charIndexOfByte(100), 2);
    EXPECT_EQ(s.charIndexOfByte(-1), -1);

    const utf8string stray("\x80");
    // A lone continuation byte counts as no character, yet decoding at its position returns the
    // byte itself. A lone 0xC0 counts as one character and decodes to 0xC0.
    EXPECT_EQ(stray.length(), 0);
    EXPECT_EQ(stray.codePointAtByte(0), 0x80);
    const utf8string c0("\xC0");
    EXPECT_EQ(c0.length(), 1);
    EXPECT_EQ(c0.codePointAtByte(0), 0xC0);
}

TEST(Utf8String, BrokenSequencesDecodeToTheirLeadByteAndLoseNothing) {
    // A lead byte not followed by enough continuation bytes is a character
    // of its own; the bytes after it are characters too, with every reader.
    struct Case {
        const char* text;
        std::vector<int> codes;
    } cases[] = {
        {"A\xE2" "E", {'A', 0xE2, 'E'}},
        {"\xE2" "EF", {0xE2, 'E', 'F'}},
        {"\xE2\x82" "A", {0xE2, 'A'}},
        {"\xF0\x9F\x98" "x", {0xF0, 'x'}},
        {"\xC3" "\xC3\xA9", {0xC3, 0xE9}},
        {"\x80" "a\xE2\x82\xAC", {'a', 0x20AC}},
    };
    for (const Case& c : cases) {
        const utf8string s(c.text);
        std::vector<int> offsets;
        // codePoints also fills one offset per character plus the end offset, and these must match
        // byteIndexOfChar and byteLength. In the third case the lead byte 0xE2 gets only one of
        // its two continuation bytes, so it stands alone, the orphaned 0x82 counts as nothing, and
        // 'A' follows.
        EXPECT_EQ(s.codePoints(&offsets), c.codes) << c.text;
        ASSERT_EQ(s.length(), static_cast<int>(c.codes.size())) << c.text;
        ASSERT_EQ(offsets.size(), c.codes.size() + 1) << c.text;
        EXPECT_EQ(offsets.back(), s.byteLength());
        for (int i = 0; i < s.length(); ++i) {
            EXPECT_EQ(s.charAt(i), c.codes[static_cast<size_t>(i)]) << c.text << " " << i;
            EXPECT_EQ(offsets[static_cast<size_t>(i)], s.byteIndexOfChar(i)) << c.text << " " << i;
        }
    }
}

TEST(Utf8String, DecodingNeverReadsPastTheEnd) {
    // Multi-byte sequences cut off by the end, and positions outside the text.
    for (const char* text : {"\xE2\x82", "\xF0\x9F\x98", "\xC3", "a\xF4"}) {
        const utf8string s(text);
        // Results are discarded. The loops only call every reader at positions from -1 to one past
        // the end, none of which may read outside the text.
        for (int b = -1; b <= s.byteLength() + 1; ++b) (void)s.codePointAtByte(b);
        for (int n = -1; n <= s.length() + 1; ++n) (void)s.charAt(n);
    }
    EXPECT_EQ(utf8string("\xF0\x9F\x98\x80").codePointAtByte(0), 0x1F600);
    // An out-of-range character index yields 0.
    EXPECT_EQ(utf8string("abc").charAt(3), 0);
}

TEST(Utf8String, CountRules) {
    EXPECT_EQ(utf8string().cachedCount(), 0);
    // A default string knows its count is 0, but one built from a null pointer is empty with its
    // count still unknown.
    EXPECT_EQ(utf8string(static_cast<const char*>(nullptr)).cachedCount(), -1);
    EXPECT_TRUE(utf8string(static_cast<const char*>(nullptr)).empty());

    utf8string a("ab");
    utf8string b("\xC3\xA9");
    a.length();
    b.length();
    utf8string sum = a;
    // A copy keeps the cached count. += sums two known counts, 2 + 1 = 3, and makes the count
    // unknown when either side's is unknown.
    EXPECT_EQ(sum.cachedCount(), 2);  // copied
    sum += b;
    EXPECT_EQ(sum.cachedCount(), 3);  // both known: the sum
    sum += utf8string("x");
    EXPECT_EQ(sum.cachedCount(), -1);  // one unknown
    EXPECT_EQ(sum.length(), 4);
    sum += "y";
    EXPECT_EQ(sum.cachedCount(), -1);

    utf8string self("abc");
    self.length();
    // Appending a string to itself doubles both the text and the count, 3 + 3 = 6.
    self += self;
    EXPECT_EQ(self, "abcabc");
    EXPECT_EQ(self.cachedCount(), 6);
    const utf8string& same = self;  // self-assignment, through a reference
    self = same;
    EXPECT_EQ(self.cachedCount(), 6);
    // Assigning a null pointer empties the string with a known count of 0, while assigning "x"
    // leaves the count unknown.
    self = static_cast<const char*>(nullptr);
    EXPECT_TRUE(self.empty());
    EXPECT_EQ(self.cachedCount(), 0);
    self = "x";
    EXPECT_EQ(self.cachedCount(), -1);

    // Here substr, operator+ and fromInt results carry no count, except empty ones, which know it
    // is 0.
    EXPECT_EQ(utf8string("abcdef").substr(1, 2).cachedCount(), -1);
    EXPECT_EQ(utf8string("abcdef").substr(1, 0).cachedCount(), 0);
    EXPECT_EQ((a + b).cachedCount(), -1);
    EXPECT_EQ((utf8string() + "").cachedCount(), 0);
    EXPECT_EQ(utf8string::fromInt(5).cachedCount(), -1);
    EXPECT_EQ(utf8string::fromCodePoint(0).cachedCount(), 0);
}

// ---------------------------------------------------------------------------
// Pieces and searching

TEST(Utf8String, SubstrAndErase) {
    struct Case {
        const char* text;
        int start, n;
        const char* piece;
        const char* erased;
    };
    // start and n count characters, and an n of -1 reads to the end. A negative start cuts the
    // range at 0, so (-2, 3) covers only "a", and a start at or past the end gives nothing. erase
    // removes what substr returns.
    const Case cases[] = {
        {"abcdef", -2, 3, "a", "bcdef"},
        {"abcdef", 4, -1, "ef", "abcd"},
        {"abcdef", 2, 100, "cdef", "ab"},
        {"abcdef", 0, 0, "", "abcdef"},
        {"abcdef", -10, 3, "", "abcdef"},
        {"abcdef", 6, 1, "", "abcdef"},    // start at the end
        {"abcdef", 50, -1, "", "abcdef"},  // start beyond the end
        {"", 0, -1, "", ""},
        {"\xC3\xA9t\xC3\xA9", 1, 2, "t\xC3\xA9", "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + "," + std::to_string(c.n));
        EXPECT_EQ(utf8string(c.text).substr(c.start, c.n), c.piece);
        utf8string e(c.text);
        e.erase(c.start, c.n);
        EXPECT_EQ(e, c.erased);
    }
    utf8string head("x");
    // appendFirst appends the first two characters of its argument, here the two-byte é and y.
    head.appendFirst(utf8string("\xC3\xA9yz"), 2);
    EXPECT_EQ(head, "x\xC3\xA9y");
}

TEST(Utf8String, Searching) {
    const utf8string s("a\xC3\xA9" "b\xC3\xA9");  // a é b é
    // Results are character indices: the second é is character 3, though it starts at byte 4.
    EXPECT_EQ(s.findChar(0xE9), 1);
    EXPECT_EQ(s.findChar(0xE9, 2), 3);
    EXPECT_EQ(s.findChar('z'), -1);
    EXPECT_EQ(s.findLastChar(0xE9), 3);
    // findFirstOf matches any character of the set, multi-byte ones included. Searching from index
    // 3 misses the only b, which is at 2.
    EXPECT_EQ(s.findFirstOf(utf8string("zb\xC3\xA9"), 0), 1);
    EXPECT_EQ(s.findFirstOf(utf8string("b"), 3), -1);

    struct Back {
        const char* text;
        int expected;
    };
    for (const Back& c : {Back{"/abc", 0}, Back{"a/b/c", 3}, Back{"", -1}, Back{"abc", -1}}) {
        EXPECT_EQ(utf8string(c.text).findLastOf(utf8string("/\\")), c.expected) << c.text;
    }
    // With a start, findLastOf searches backward from index 2 and finds the separator at 1.
    EXPECT_EQ(utf8string("a/b/c").findLastOf(utf8string("/"), 2), 1);

    // An empty string contains nothing, not even an empty one, while "abc" contains the empty
    // string.
    EXPECT_FALSE(utf8string().contains(utf8string()));
    EXPECT_FALSE(utf8string().contains(utf8string("a")));
    EXPECT_TRUE(utf8string("abc").contains(utf8string()));
    EXPECT_TRUE(utf8string("abc").contains(utf8string("bc")));
    EXPECT_TRUE(utf8string("abc").startsWith(utf8string("ab")));
    EXPECT_FALSE(utf8string("ab").startsWith(utf8string("abc")));
    EXPECT_TRUE(utf8string("abc").endsWith(utf8string("bc")));
    EXPECT_FALSE(utf8string("bc").endsWith(utf8string("abc")));
}

// ---------------------------------------------------------------------------
// Editing

TEST(Utf8String, ReplaceAndRemove) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // "aaa" shows each a replaced once, giving bababa. An empty search text leaves the string
    // unchanged.
    const Case cases[] = {
        {"a.b.c", ".", "..", "a..b..c"},  // inserted text is not searched again
        {"aaa", "a", "ba", "bababa"},
        {"abcabc", "bc", "", "aa"},
        {"abc", "", "x", "abc"},
        {"abc", "b", "b", "abc"},
    };
    for (const Case& c : cases) {
        utf8string s(c.text);
        s.replaceAll(utf8string(c.from), utf8string(c.to));
        EXPECT_EQ(s, c.expected) << c.text << " " << c.from << " -> " << c.to;
    }
    utf8string r("aabb");
    r.removeAll(utf8string("ab"));
    // Only one pass is made: removing the ab found at index 1 of aabb joins a new ab that is not
    // searched again.
    EXPECT_EQ(r, "ab");
    r.removeAll(utf8string());
    EXPECT_EQ(r, "ab");
    EXPECT_EQ(r.length(), 2);
}

TEST(Utf8String, Trim) {
    utf8string s("  a  ");
    // With false only the front is trimmed; true trims both ends.
    s.trimSet(utf8string(" "), false);
    EXPECT_EQ(s, "a  ");
    s = "  a b  ";
    s.trimSet(utf8string(" "), true);
    EXPECT_EQ(s, "a b");
    s = "   ";
    s.trimSet(utf8string(" "), true);
    EXPECT_TRUE(s.empty());
    // Trimming everything leaves an empty string whose count is known to be 0.
    EXPECT_EQ(s.cachedCount(), 0);

    utf8string blanks(std::string("\t\xC2\xA0 x") + kEnSpace);
    // trim() without a set also removes the tab, the two-byte character and kEnSpace.
    blanks.trim();
    EXPECT_EQ(blanks, "x");
}

TEST(Utf8String, Split) {
    struct Case {
        const char* text;
        const char* separator;
        bool keepEmpty;
        std::vector<std::string> pieces;
    };
    // With keepEmpty, empty pieces at the front and between separators are kept but none after a
    // trailing separator, so ",a,,b," gives four pieces. Empty text yields no pieces, and an empty
    // separator leaves the whole text as one.
    const Case cases[] = {
        {",a,,b,", ",", true, {"", "a", "", "b"}},
        {",a,,b,", ",", false, {"a", "b"}},
        {"a::b", "::", true, {"a", "b"}},
        {"abc", ",", true, {"abc"}},
        {"", ",", true, {}},
        {"abc", "", true, {"abc"}},  // empty separator: never found
    };
    for (const Case& c : cases) {
        Kesh::KeshVector<utf8string> list;
        if (c.keepEmpty) {
            utf8string(c.text).split(list, utf8string(c.separator), true);
        } else {
            utf8string(c.text).splitNonEmpty(list, utf8string(c.separator));
        }
        EXPECT_EQ(toStd(list), c.pieces) << c.text << " at " << c.separator;
    }
}

TEST(Utf8String, AppendPath) {
    struct Case {
        const char* base;
        const char* piece;
        const char* expected;
    };
    // The base's trailing separators and the piece's leading ones, slash or backslash, collapse
    // into a single /. An empty base takes the piece without its leading separators, and a piece
    // made only of separators leaves the base as it was. Separators inside the piece stay.
    const Case cases[] = {
        {"dir//", "\\x", "dir/x"},
        {"", "\\x", "x"},
        {"a/", "b", "a/b"},  // the base shrinks to one character
        {"/", "b", "/b"},    // the root keeps its one separator
        {"dir", "//", "dir"},
        {"dir", "sub/f.png", "dir/sub/f.png"},
    };
    for (const Case& c : cases) {
        utf8string s(c.base);
        s.appendPath(utf8string(c.piece));
        EXPECT_EQ(s, c.expected) << c.base << " + " << c.piece;
    }
}

// ---------------------------------------------------------------------------
// Case and code points

TEST(Utf8String, AsciiCaseLeavesOtherBytes) {
    // Only ASCII letters change; the bytes of multi-byte characters pass through untouched.
    EXPECT_EQ(utf8string("Ab\xC3\x89z").toLowerAscii(), "ab\xC3\x89z");
    EXPECT_EQ(utf8string("Ab\xC3\xA9z").toUpperAscii(), "AB\xC3\xA9Z");
}

TEST(Utf8String, FoldCase) {
    EXPECT_EQ(utf8string::foldCase(utf8string("\xC3\x80" "B")), "\xC3\xA0" "b");
    // Folding U+0130 yields more than one code point, the table's only such row.
    EXPECT_EQ(utf8string::foldCase(0x130), "i\xCC\x87");
    EXPECT_TRUE(utf8string::foldCase(0).empty());

    struct Case {
        int cp;
        int lower;  // 0: not in the table, folds to itself
    };
    // caseFoldLookup returns how many code points it wrote, or 0 for code points outside the
    // table, such as letters that are already lowercase. foldCase must then equal the encoding of
    // the table value, or of the code point itself.
    const Case cases[] = {
        {0x41, 0x61},      {0x5A, 0x7A},      {0x61, 0},     {0xDF, 0},     {0x345, 0},
        {0x3C2, 0},        {0x1C5, 0x1C6},    {0x2160, 0},   {0x24B6, 0},   {0x10400, 0x10428},
        {0x10427, 0x1044F}, {0x10428, 0},     {0x40, 0},     {0x5B, 0},
    };
    for (const Case& c : cases) {
        int out[4] = {};
        const int n = Kesh::caseFoldLookup(c.cp, out);
        EXPECT_EQ(n, c.lower ? 1 : 0) << std::hex << c.cp;
        if (c.lower) {
            EXPECT_EQ(out[0], c.lower) << std::hex << c.cp;
        }
        EXPECT_EQ(utf8string::foldCase(c.cp), Kesh::encodeUtf8(c.lower ? c.lower : c.cp));
    }
}

TEST(Utf8String, CaseTableIsCompleteAndSorted) {
    // Every row must be reachable by the bisection search, which also proves
    // the rows are sorted.
    int rows = 0, multi = 0;
    // Scans every code point up to 0x10FFFF, counting the rows found and the rows with more than
    // one code point.
    for (int cp = 0; cp <= 0x10FFFF; ++cp) {
        int out[4] = {};
        const int n = Kesh::caseFoldLookup(cp, out);
        rows += n > 0 ? 1 : 0;
        multi += n > 1 ? 1 : 0;
    }
    EXPECT_EQ(rows, 880);
    EXPECT_EQ(multi, 1);  // only U+0130
}

TEST(Utf8String, EncodeUtf8) {
    struct Case {
        int cp;
        const char* bytes;
    };
    // Zero and negative values encode to nothing. The cases sit at the one-, two-, three- and
    // four-byte boundaries. 0xD800 and values above 0x10FFFF up to 0x1FFFFF still encode, while
    // 0x200000 gives nothing. encodeUtf8, fromCodePoint and appendCodePoint must agree.
    const Case cases[] = {
        {0, ""},          {-5, ""},       {0x41, "A"},   {0x7F, "\x7F"},
        {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"}, {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
        {0x200000, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Kesh::encodeUtf8(c.cp).bytes(), c.bytes) << std::hex << c.cp;
        EXPECT_EQ(utf8string::fromCodePoint(c.cp).bytes(), c.bytes);
        utf8string s("x");
        s.appendCodePoint(c.cp);
        EXPECT_EQ(s.bytes(), std::string("x") + c.bytes);
    }
}

TEST(Utf8String, IsDash) {
    int count = 0;
    for (int cp = 0; cp < 0x10000; ++cp) count += Kesh::isDash(cp) ? 1 : 0;
    // Exactly 20 code points below 0x10000 count as dashes: 0x2015 does and its neighbour 0x2016
    // does not.
    EXPECT_EQ(count, 20);
    EXPECT_TRUE(Kesh::isDash('-'));
    EXPECT_TRUE(Kesh::isDash(0x2015));
    EXPECT_FALSE(Kesh::isDash(0x2016));
}

// ---------------------------------------------------------------------------
// Conversions

TEST(Utf8String, WideConversions) {
    const utf8string text("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // A é € U+1F600
    const std::u16string wide = Kesh::utf8ToWide(text);
    // U+1F600 needs a surrogate pair in UTF-16.
    EXPECT_EQ(wide, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(text.toWide(), wide);
    const utf8string back = Kesh::wideToUtf8(wide);
    EXPECT_EQ(back, text);
    // The round trip restores the text but leaves its count unknown.
    EXPECT_EQ(back.cachedCount(), -1);

    // The result ends at the first zero; invalid input becomes U+FFFD.
    EXPECT_EQ(Kesh::utf8ToWide(utf8string(std::string("ab\0cd", 5))), u"ab");
    EXPECT_EQ(Kesh::utf8ToWide(utf8string("a\xC3")), (std::u16string{u'a', 0xFFFD}));
    EXPECT_EQ(Kesh::utf8ToWide(utf8string("\xC0\xAF")), (std::u16string{0xFFFD, 0xFFFD}));
    // A lone surrogate becomes the three bytes of U+FFFD.
    EXPECT_EQ(Kesh::wideToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Kesh::wideToUtf8(std::u16string{u'a', 0, u'b'}), "a");

    // ansiToUtf8 maps single bytes: 0xE9 becomes two UTF-8 bytes and 0x80 becomes U+20AC, the
    // first character of kEuroA. A null pointer gives an empty string.
    EXPECT_EQ(Kesh::ansiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(Kesh::ansiToUtf8(nullptr).empty());
}

// ---------------------------------------------------------------------------
// Formatting and numbers

TEST(Utf8Format, LongOutputIsProducedWhole) {
    for (int width : {0, 255, 256, 511, 512, 5000}) {
        const utf8string s = utf8string::format("%*s|", width, "x");
        // "%*s|" pads "x" to the width, at least its own one byte, then adds the bar. Width 0
        // gives 2 bytes and width 5000 gives 5001.
        EXPECT_EQ(s.byteLength(), std::max(width, 1) + 1) << width;
        EXPECT_EQ(s.bytes().back(), '|');
    }
    // Output of 2^30 bytes and more is not produced.
    EXPECT_TRUE(utf8string::format("%*s", 1 << 30, "").empty());
    EXPECT_TRUE(utf8string::format("%s", "").empty());
    // An empty result knows its count is 0.
    EXPECT_EQ(utf8string::format("%s", "").cachedCount(), 0);
}

TEST(Utf8Format, NumbersToText) {
    EXPECT_EQ(utf8string::fromInt(-42), "-42");
    // INT_MIN is printed with its full magnitude.
    EXPECT_EQ(utf8string::fromInt(INT_MIN), "-2147483648");
    EXPECT_EQ(utf8string::fromHex(255, 4), "00FF");
    // fromHex pads with zeros to the given width and uses uppercase digits; width 0 adds no
    // padding.
    EXPECT_EQ(utf8string::fromHex(255, 0), "FF");

    struct Case {
        double value;
        int decimals;
        bool trim;
        const char* expected;
    };
    // With trim, trailing zeros and a bare point are dropped, so 2.0 gives 2. A negative decimal
    // count gives six places, and 0.125 to two places gives 0.12.
    const Case cases[] = {
        {2.5, 3, true, "2.5"},       {2.0, 2, true, "2"},      {2.4, 0, true, "2"},
        {2.5, 3, false, "2.500"},    {2.5, -1, false, "2.500000"}, {100.0, -1, true, "100"},
        {0.125, 2, false, "0.12"},   {1.0, 1000, false, nullptr},
    };
    for (const Case& c : cases) {
        const utf8string s = utf8string::fromDouble(c.value, c.decimals, c.trim);
        if (c.expected) {
            EXPECT_EQ(s, c.expected) << c.value << " " << c.decimals;
        } else {
            EXPECT_EQ(s.byteLength(), 2 + 250);  // decimals are capped at 250
        }
    }
    // A double of more than 300 digits is shown whole.
    EXPECT_EQ(utf8string::fromDouble(1e300, 2, false).byteLength(), 301 + 3);

    // Digits are grouped in threes from the right. A sign stays before the first group, and -100
    // needs no separator.
    EXPECT_EQ(utf8string::fromIntGrouped(1234567, utf8string(",")), "1,234,567");
    EXPECT_EQ(utf8string::fromIntGrouped(-1000, utf8string(",")), "-1,000");
    EXPECT_EQ(utf8string::fromIntGrouped(-100, utf8string(",")), "-100");
    EXPECT_EQ(utf8string::fromIntGrouped(INT_MIN, utf8string(".")), "-2.147.483.648");

    const utf8string p = Kesh::pointerToText(reinterpret_cast<const void*>(uintptr_t{0x40}));
    // 0x40 shifted right by 2 is 0x10, printed as eight uppercase hex digits after 0x, the same
    // form as the tag in the object model's toString test.
    EXPECT_EQ(p, "0x00000010");
}

TEST(Utf8Format, TextToNumber) {
    struct Case {
        const char* text;
        int value;
    };
    // # and 0x or 0X start hexadecimal, and 0x alone gives 0. Commas between digits are skipped as
    // group separators, and text without digits gives 0.
    const Case cases[] = {
        {"#1A", 26}, {"0x10", 16}, {"0X10", 16}, {"0x", 0},      {"010", 0},  {"12,345", 12345},
        {"", 0},     {"-7", -7},   {"abc", 0},   {"01", 1},      {"#ff", 255}, {"1,234,567", 1234567},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8string(c.text).toInt(), c.value) << c.text;
        // toUInt gives each of these values cast to unsigned, and it also reads values above
        // INT_MAX.
        EXPECT_EQ(utf8string(c.text).toUInt(), static_cast<unsigned>(c.value)) << c.text;
    }
    EXPECT_EQ(utf8string("#FFFFFFFF").toUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(utf8string("4000000000").toUInt(), 4000000000u);
}

TEST(Utf8Format, ScriptTextsAndDefaults) {
    // With no table the symbols fall back to "," and ".", and formatText yields empty text.
    EXPECT_EQ(Kesh::getDigitGroupingSymbol(), ",");
    EXPECT_EQ(Kesh::getFractionSymbol(), ".");
    EXPECT_TRUE(utf8string::formatText("GREETING", "Ann", 3).empty());  // no table installed
    {
        ScriptTexts texts("_", ",");
        // An installed "_" grouping symbol is returned as the en space, and toInt skips that space
        // between digits.
        EXPECT_EQ(Kesh::getDigitGroupingSymbol().bytes(), kEnSpace);
        EXPECT_EQ(utf8string::fromIntGrouped(5000, Kesh::getDigitGroupingSymbol()).bytes(),
                  std::string("5") + kEnSpace + "000");
        // The table's "," fraction symbol replaces the point in toNumberString.
        EXPECT_EQ(Kesh::toNumberString(1234.5f, Kesh::NumberOption::Decimals, 1).bytes(),
                  std::string("1") + kEnSpace + "234,5");
        EXPECT_EQ(utf8string(std::string("12") + kEnSpace + "345").toInt(), 12345);
        // formatText uses the table entry as a printf-style format, and an unknown id gives empty
        // text.
        EXPECT_EQ(utf8string::formatText("GREETING", "Ann", 3), "Hello Ann, 3 points");
        EXPECT_TRUE(utf8string::formatText("MISSING", 1).empty());

        // An installed id lookup takes precedence over the plain table entry.
        Kesh::setTextIdLookup([](const char*, utf8string& out) {
            out = "[%d]";
            return true;
        });
        EXPECT_EQ(utf8string::formatText("GREETING", 7), "[7]");
    }
    {
        ScriptTexts texts(".", nullptr);
        EXPECT_EQ(Kesh::getDigitGroupingSymbol(), ".");
        // With no fraction entry the point is used, even though it equals the grouping symbol.
        EXPECT_EQ(Kesh::getFractionSymbol(), ".");
    }
    // The destructor removed the table, so the default comes back.
    EXPECT_EQ(Kesh::getDigitGroupingSymbol(), ",");
}

TEST(Utf8Format, ToNumberString) {
    using Kesh::NumberOption;
    struct Case {
        float value;
        NumberOption option;
        int decimals;
        const char* expected;
    };
    // None prints six decimals. Decimals rounds to the given count, a count of 0 drops the
    // fraction (5.5 gives 5, 999999.9 gives 999,999) and a negative count falls back to six.
    // WholeOnly truncates toward zero. -0.001 rounds to an unsigned 0.00. Values beyond the int
    // range print the float's exact integer, and infinities print as inf or -inf whatever the
    // option.
    const Case cases[] = {
        {5.5f, NumberOption::None, 0, "5.500000"},
        {5.5f, NumberOption::Decimals, 2, "5.50"},
        {5.5f, NumberOption::Decimals, 0, "5"},
        {5.5f, NumberOption::WholeOnly, 0, "5"},
        {5.996f, NumberOption::Decimals, 2, "6.00"},  // rounding carries into the whole part
        {9.999f, NumberOption::Decimals, 2, "10.00"},
        {-1.5f, NumberOption::Decimals, 2, "-1.50"},
        {-0.5f, NumberOption::Decimals, 2, "-0.50"},  // the sign stays with a zero whole part
        {-0.001f, NumberOption::Decimals, 2, "0.00"},
        {1234.5f, NumberOption::Decimals, 1, "1,234.5"},
        {999999.9f, NumberOption::Decimals, 0, "999,999"},
        {-1234.9f, NumberOption::WholeOnly, 0, "-1,234"},
        {-0.5f, NumberOption::WholeOnly, 0, "0"},
        {3e10f, NumberOption::WholeOnly, 0, "30,000,001,024"},  // beyond the int range
        {3e30f, NumberOption::Decimals, 0, "2,999,999,894,026,671,207,801,419,726,848"},
        {2.25f, NumberOption::Decimals, -3, "2.250000"},
        {-INFINITY, NumberOption::Decimals, 2, "-inf"},
        {-INFINITY, NumberOption::None, 0, "-inf"},
        {-INFINITY, NumberOption::WholeOnly, 0, "-inf"},
        {INFINITY, NumberOption::Decimals, 2, "inf"},
    };
    for (const Case& c : cases) {
        const utf8string s = Kesh::toNumberString(c.value, c.option, c.decimals);
        EXPECT_EQ(s.bytes(), c.expected) << c.value << " " << c.decimals;
    }
}
