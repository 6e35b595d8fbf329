// KARC archives: codecs, the writer, reading the directory, looking paths up
// and the handling of broken archives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "files/archive.h"
#include "files/karc_format.h"
#include "files/karc_writer.h"
#include "core/scramble.h"
#include "karc_fixtures.h"

using namespace Kesh;
using namespace KarcFixtures;

namespace {

// Mounts an archive file under a fresh manager.
struct Mounted {
    // The manager holds a default root as well as each mounted archive, so tests look paths up
    // either through the manager or straight through the archive.
    ArchiveManager fs;
    std::shared_ptr<Archive> root;
    // Mount returns the new archive root, or null when the file cannot be mounted; callers assert
    // on root before reading anything.
    explicit Mounted(const std::string& path) { root = fs.mount("test.dat", utf8string(path)); }
};

// Stored is listed beside the three codecs so the writer tests also cover entries that no codec
// touches.
const int kMethods[] = {Karc::MethodStored, Karc::MethodBrotli, Karc::MethodLzma, Karc::MethodZlib};

}  // namespace

// Only the three real codecs are round-tripped here, since stored data has nothing to encode or
// decode.
TEST(KarcCodec, EncodeDecodeRoundTripsEveryMethod) {
    // The inputs range from a tiny text and a long text to random bytes that hardly compress and a
    // 300000-byte run of one character that compresses very well.
    const std::string inputs[] = {sampleText(1), sampleText(70000, 3), randomBytes(5000), std::string(300000, 'z')};
    for (int method : {Karc::MethodBrotli, Karc::MethodLzma, Karc::MethodZlib}) {
        for (const std::string& in : inputs) {
            SCOPED_TRACE(std::string(Karc::methodName(method)) + " size " + std::to_string(in.size()));
            std::vector<uint8_t> packed;
            ASSERT_TRUE(Karc::encode(method, reinterpret_cast<const uint8_t*>(in.data()), in.size(), packed));
            std::string out(in.size(), '\0');
            // The output buffer is sized to the original length beforehand, because decode is
            // given the exact size it must produce.
            ASSERT_TRUE(Karc::decode(method, packed.data(), packed.size(), reinterpret_cast<uint8_t*>(out.data()),
                                     out.size()));
            EXPECT_EQ(out, in);
            // The size is part of the contract: one byte more or less fails.
            std::string wrong(in.size() + 1, '\0');
            EXPECT_FALSE(Karc::decode(method, packed.data(), packed.size(), reinterpret_cast<uint8_t*>(wrong.data()),
                                      wrong.size()));
            // A one-byte input would make the short buffer zero bytes long, so that check runs
            // only when there is a byte to take away.
            if (in.size() > 1) {
                EXPECT_FALSE(Karc::decode(method, packed.data(), packed.size(),
                                          reinterpret_cast<uint8_t*>(wrong.data()), in.size() - 1));
            }
        }
    }
}

TEST(KarcCodec, LzmaStreamIsRawWithFixedProperties) {
    // Raw LZMA1 has no header: the first byte of a range-coded stream is 0.
    const std::string in = sampleText(4000);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(Karc::encode(Karc::MethodLzma, reinterpret_cast<const uint8_t*>(in.data()), in.size(), packed));
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed[0], 0);
    EXPECT_NE(packed[0], 0x5D);  // no .lzma properties header
    // Method 7 is not a known method, so decode refuses the stream even though it is valid LZMA.
    EXPECT_FALSE(Karc::decode(7, packed.data(), packed.size(), packed.data(), 1));
}

// Four methods, with and without scrambling, times three entries each make 24 entries in a single
// archive.
TEST(KarcArchive, WriterRoundTripsEveryMethodAndScrambling) {
    KeshTest::TempDir dir;
    Karc::Writer writer;
    struct Case {
        std::string path;
        std::string data;
        int method;
        bool scramble;
    };
    std::vector<Case> cases;
    for (int method : kMethods) {
        for (bool scramble : {false, true}) {
            const std::string name = std::string(Karc::methodName(method)) + (scramble ? "_s" : "");
            // Both arguments depend on the method, so no two text entries hold the same bytes.
            cases.push_back({"data/" + name + "/text.lua", sampleText(20000 + method * 10, method + 7), method, scramble});
            cases.push_back({"data/" + name + "/tiny.txt", "hi", method, scramble});
            cases.push_back({"data/" + name + "/empty", "", method, scramble});
        }
    }
    for (const Case& c : cases) writer.add(c.path, c.data, c.method, c.scramble);
    const std::string path = dir.path() + "/all.dat";
    std::string error;
    ASSERT_TRUE(writer.writeFile(path, &error)) << error;

    Mounted m(path);
    ASSERT_TRUE(m.root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto f = m.fs.openFile(utf8string(c.path));
        ASSERT_TRUE(f);
        // Compressed entries are unpacked into memory. Stored entries, and empty ones whatever
        // their method, are read straight from the archive file.
        const bool compressed = c.method != Karc::MethodStored && !c.data.empty();
        EXPECT_EQ(f->getStorage(), compressed ? FileStream::Memory : FileStream::ArchiveInPlace);
        EXPECT_EQ(f->getSize(), c.data.size());
        const std::string content = readAll(*f);
        // An empty entry reads the same whether it is scrambled or not. Any other scrambled entry
        // yields the scrambled bytes until descramble is called.
        if (!c.scramble || c.data.empty()) {
            EXPECT_EQ(content, c.data);
        } else {
            EXPECT_NE(content, c.data);
            EXPECT_TRUE(f->descramble());
            EXPECT_FALSE(f->descramble());  // never twice
            // Rewinds to the start, so the second read returns the whole descrambled text.
            f->seek(0, 0);
            EXPECT_EQ(readAll(*f), c.data);
        }
    }
}

TEST(KarcArchive, DirectoryLayoutRules) {
    // Base offset 400, data offset 20: the data is read at byte 420.
    KeshTest::TempDir dir;
    Karc::DirectoryBuilder d;
    d.byte(0x01);  // unknown opcodes are skipped
    d.skip("ignored bytes");
    d.closeFolder();  // a close with no open folder is ignored
    // The arguments are name, offset, stored size, unpacked size and method. Offset 20 plus base
    // 400 reads "HELLO" at byte 420.
    d.file("based.txt", 20, 5, 0, Karc::MethodStored);
    d.file("odd-method.txt", 20, 5, 5, 99);  // equal sizes: stored, method byte unused
    // Per the expectations, an unpacked size of 0 also means stored, so the unknown method 42 is
    // never consulted.
    d.file("zero-unpacked.txt", 20, 5, 0, 42);
    d.file("dup.txt", 30, 3, 0, 0);
    // Offset 30 holds "one" and offset 33 holds "TWO"; the lookup must return "TWO".
    d.file("dup.txt", 33, 3, 0, 0);  // the later duplicate wins
    d.openFolder("folder");
    d.file("a.txt", 30, 3, 0, 0);
    d.closeFolder();
    // Only b.txt is found under "folder"; a.txt from the first folder of that name is gone.
    d.openFolder("folder");  // a second folder of the same name hides the first
    d.file("b.txt", 33, 3, 0, 0);
    d.closeFolder();
    d.openFolder("x");
    d.file("y.png", 30, 3, 0, 0);
    d.closeFolder();
    // As the expectations show, a path missing from the root's x folder, such as x/only-en.png, is
    // found in en/x. A path present in both, such as x/y.png, reads the root's copy "one".
    d.openFolder("en");
    d.openFolder("x");
    d.file("y.png", 33, 3, 0, 0);
    d.file("only-en.png", 36, 3, 0, 0);
    d.closeFolder();
    d.closeFolder();
    d.end();
    // The directory must fit below byte 400 so that it can be padded with '#' up to the base
    // offset.
    std::string bytes = rawArchive(400, d);
    ASSERT_LT(bytes.size(), 400u);
    bytes.resize(400, '#');
    // After the 20 dashes, "HELLO" starts at 420 (offset 20), "AAAAA" at 425, "one" at 430, "TWO"
    // at 433 and "en!" at 436.
    bytes += std::string(20, '-') + "HELLO" + "AAAAA" + "oneTWOen!";
    const std::string path = dir.write("layout.dat", bytes);

    Mounted m(path);
    ASSERT_TRUE(m.root);
    struct Expect {
        const char* path;
        const char* content;  // null: not found
    } cases[] = {
        {"based.txt", "HELLO"},         {"odd-method.txt", "HELLO"}, {"zero-unpacked.txt", "HELLO"},
        {"dup.txt", "TWO"},             {"folder/b.txt", "TWO"},     {"folder/a.txt", nullptr},
        {"x/y.png", "one"},             {"x/only-en.png", "en!"},    {"en/x/y.png", "TWO"},
        {"folder\\b.txt", "TWO"},       {"missing.txt", nullptr},    {"Based.txt", nullptr},
    };
    // Backslash works as a separator, and lookups are case-sensitive, so "Based.txt" is not found.
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.path);
        auto f = m.root->openFile(utf8string(c.path));
        EXPECT_EQ(m.fs.fileExists(utf8string(c.path)), c.content != nullptr);
        if (!c.content) {
            EXPECT_FALSE(f);
            continue;
        }
        ASSERT_TRUE(f);
        // Every entry here is stored, so each one is read in place.
        EXPECT_EQ(f->getStorage(), FileStream::ArchiveInPlace);
        EXPECT_EQ(readAll(*f), c.content);
    }
}

TEST(KarcArchive, BrokenDirectoriesAreNotMounted) {
    KeshTest::TempDir dir;
    Karc::Writer writer;
    writer.add("a/b.txt", "content of b", Karc::MethodZlib);
    writer.add("c.txt", "c");
    const std::string good = toString(writer.build());
    ASSERT_FALSE(good.empty());
    // No padding: the end record is the last byte before the data.
    size_t end = static_cast<uint8_t>(good[8]) | (static_cast<uint8_t>(good[9]) << 8);
    ASSERT_EQ(good[end - 1], '?');
    // Cutting at end minus one drops only the '?' end record.
    --end;

    std::string badMagic = good;
    badMagic[0] = 'Z';
    std::string badVersion = good;
    // The 32-bit field at byte 4 is set to version 3, which the reader rejects.
    putU32(badVersion, 4, 3);
    Karc::DirectoryBuilder skipPastEnd;
    // A skip opcode whose length bytes ask to skip past the end of the directory.
    skipPastEnd.byte(Karc::OpSkip);
    skipPastEnd.byte(0xFF);
    skipPastEnd.byte(0xFF);
    skipPastEnd.byte(0);
    skipPastEnd.byte(0);
    Karc::DirectoryBuilder nameCut;
    // A file record that announces a name longer than the three bytes "abc" that follow it.
    nameCut.byte(Karc::OpFile);
    nameCut.byte(40);
    nameCut.byte(0);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"truncated header", good.substr(0, 10)},
        {"wrong magic", badMagic},
        {"wrong version", badVersion},
        {"directory without end record", good.substr(0, end)},
        {"directory cut inside a file record", good.substr(0, Karc::kHeaderSize + 9)},
        {"directory cut inside a name", rawArchive(0, nameCut) + "abc"},
        {"skip record past the end", rawArchive(0, skipPastEnd) + "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("broken.dat", c.bytes);
        ArchiveManager fs;
        EXPECT_FALSE(fs.mount("broken", utf8string(path)));
        // A failed mount leaves no partial root behind: only the default root remains.
        ASSERT_EQ(fs.getRoots().size(), 1);  // only the default root
        EXPECT_FALSE(fs.fileExists("a/b.txt"));
    }
    // The intact bytes do mount.
    ArchiveManager fs;
    // The unchanged bytes do mount, so each failure above comes from its single change.
    EXPECT_TRUE(fs.mount("good", utf8string(dir.write("good.dat", good))));
    EXPECT_TRUE(fs.fileExists("a/b.txt"));
}

TEST(KarcArchive, UntrustworthyEntriesAreUnreadableAndTheArchiveGoesOn) {
    KeshTest::TempDir dir;
    const std::string text = sampleText(3000);
    std::vector<uint8_t> z, br, lz;
    const auto* t = reinterpret_cast<const uint8_t*>(text.data());
    ASSERT_TRUE(Karc::encode(Karc::MethodZlib, t, text.size(), z));
    ASSERT_TRUE(Karc::encode(Karc::MethodBrotli, t, text.size(), br));
    ASSERT_TRUE(Karc::encode(Karc::MethodLzma, t, text.size(), lz));
    const std::string zs = toString(z), bs = toString(br), ls = toString(lz);

    // Data area: good zlib | good brotli | good lzma | "plain".
    std::string data = zs + bs + ls + "plain";
    // The offsets of each stream within the data area: zlib at 0, then brotli, then lzma, then
    // "plain".
    const uint32_t oz = 0, ob = static_cast<uint32_t>(zs.size()), ol = ob + static_cast<uint32_t>(bs.size()),
                   op = ol + static_cast<uint32_t>(ls.size());
    const uint32_t n = static_cast<uint32_t>(text.size());
    std::string flipped = zs;
    // XOR-ing one middle byte corrupts the zlib stream while keeping its length.
    flipped[zs.size() / 2] ^= 0x55;

    struct Bad {
        const char* name;
        uint32_t offset, stored, unpacked;
        int method;
    };
    const uint32_t total = static_cast<uint32_t>(data.size());
    // Taken before the append, so the flipped copy starts right after "plain".
    const uint32_t fo = total;  // the flipped zlib copy is appended after the rest
    data += flipped;
    // Every entry below is listed in the directory but cannot be opened. The cases cover data past
    // the end, an oversized stored size, an offset that wraps past 2^32, an impossible unpacked
    // size, an unknown method, data under the wrong codec, corrupt or cut streams, unpacked sizes
    // 10 off, and garbage LZMA.
    const Bad bad[] = {
        {"past-end.txt", total + 100000, 5, 0, 0},
        {"overlong.txt", op, 5000000, 0, 0},
        {"wraps.txt", 0xFFFFFFF0u, 0x40, 0, 0},
        {"huge-zlib.txt", oz, static_cast<uint32_t>(zs.size()), 0xFFFFFFF0u, Karc::MethodZlib},
        {"bad-method.txt", oz, static_cast<uint32_t>(zs.size()), n, 3},
        {"zlib-as-brotli.txt", oz, static_cast<uint32_t>(zs.size()), n, Karc::MethodBrotli},
        {"broken-zlib.txt", fo, static_cast<uint32_t>(flipped.size()), n, Karc::MethodZlib},
        {"cut-zlib.txt", oz, static_cast<uint32_t>(zs.size()) - 4, n, Karc::MethodZlib},
        {"cut-brotli.txt", ob, static_cast<uint32_t>(bs.size()) / 2, n, Karc::MethodBrotli},
        {"cut-lzma.txt", ol, static_cast<uint32_t>(ls.size()) / 2, n, Karc::MethodLzma},
        {"short-claim.txt", ol, static_cast<uint32_t>(ls.size()), n + 10, Karc::MethodLzma},
        {"long-claim.txt", ob, static_cast<uint32_t>(bs.size()), n - 10, Karc::MethodBrotli},
        {"garbage-lzma.txt", op, 5, 100, Karc::MethodLzma},
        // More than an entry may unpack to in memory.
        {"past-limit.txt", oz, static_cast<uint32_t>(zs.size()), Karc::kMaxInMemorySize + 1, Karc::MethodZlib},
    };
    Karc::DirectoryBuilder d;
    d.file("zlib.txt", oz, static_cast<uint32_t>(zs.size()), n, Karc::MethodZlib);
    d.file("brotli.txt", ob, static_cast<uint32_t>(bs.size()), n, Karc::MethodBrotli);
    d.file("lzma.txt", ol, static_cast<uint32_t>(ls.size()), n, Karc::MethodLzma);
    d.file("plain.txt", op, 5, 0, Karc::MethodStored);
    for (const Bad& b : bad) d.file(b.name, b.offset, b.stored, b.unpacked, b.method);
    // Exactly kMaxInMemorySize is still accepted when the directory is read, while one byte more
    // is not.
    d.file("at-limit.txt", oz, static_cast<uint32_t>(zs.size()), Karc::kMaxInMemorySize, Karc::MethodZlib);
    d.end();
    // The base offset makes the offsets relative to the data area; for
    // "wraps.txt" base + offset passes 2^32.
    const std::string path = dir.write("mixed.dat", rawArchive(0, d) + "");
    std::string bytes = KeshTest::readFile(path);
    // The 32-bit base offset at byte 8 is rewritten to the length of header plus directory, so
    // offsets count from the appended data. For example, with a 600-byte directory part, zlib.txt
    // at offset 0 is read from byte 600.
    putU32(bytes, 8, static_cast<uint32_t>(bytes.size()));
    KeshTest::writeFile(path, bytes + data);

    // A loose copy of one of the names in a folder mounted before the
    // archive: when the archive cannot give it, the folder does.
    KeshTest::TempDir loose;
    loose.write("cut-lzma.txt", "from the folder");
    ArchiveManager fs;
    // The folder is mounted first. In getRoots() the archive, mounted last, comes at index 0 and
    // is asked first.
    ASSERT_TRUE(fs.mount("loose", utf8string(loose.path())));
    ASSERT_TRUE(fs.mount("mixed", utf8string(path)));

    for (const char* good : {"zlib.txt", "brotli.txt", "lzma.txt"}) {
        auto f = fs.openFile(good);
        ASSERT_TRUE(f) << good;
        EXPECT_EQ(readAll(*f), text) << good;
    }
    auto plain = fs.openFile("plain.txt");
    ASSERT_TRUE(plain);
    EXPECT_EQ(readAll(*plain), "plain");

    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // An entry exists as soon as the directory lists it, even when its data cannot be read.
        EXPECT_TRUE(fs.fileExists(b.name));  // listed in the directory
        // Opening through the archive root alone keeps the loose folder from answering.
        auto f = fs.getRoots()[0]->openFile(b.name);
        EXPECT_FALSE(f);
    }
    // The directory trusts sizes up to the limit (the decoder then checks
    // the claim) and none beyond it.
    std::map<std::string, bool> readable;
    // Each entry's readable flag is fixed when the directory is read.
    fs.getRoots()[0]->forEachEntry([&](const std::string& p, const ArchiveEntry& e) { readable[p] = e.readable; });
    EXPECT_TRUE(readable.at("at-limit.txt"));
    EXPECT_FALSE(readable.at("past-limit.txt"));
    // The manager moves on to the folder when the archive's copy cannot be opened.
    auto fallback = fs.openFile("cut-lzma.txt");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(readAll(*fallback), "from the folder");
    // Failed opens leave nothing registered with the archive.
    plain.reset();
    EXPECT_EQ(fs.getRoots()[0]->getOpenFileCount(), 0);
}

TEST(KarcArchive, LooksUpPartsOfEveryLengthThroughEitherSeparator) {
    // Parts are hashed eight bytes at a time as the walk looks for their
    // end: lengths around a word, separators anywhere in one, and names
    // one byte longer, shorter or different must all be told apart.
    KeshTest::TempDir dir;
    Karc::Writer writer;
    // Builds a name of the given length from consecutive character codes, restarting every 26. For
    // example, name(3, 'c') is "cde".
    auto name = [](size_t length, char first) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += static_cast<char>(first + i % 26);
        return s;
    };
    // The lengths lie one below, at and one above an eight-byte word, plus two whole words, giving
    // 5 × 5 × 20 = 500 paths.
    const size_t folderLengths[] = {1, 7, 8, 9, 16};
    std::vector<std::string> paths;
    for (size_t outer : folderLengths)
        for (size_t inner : folderLengths)
            for (size_t file = 1; file <= 20; ++file)
                paths.push_back(name(outer, 'a') + "/" + name(inner, 'b') + "/" + name(file, 'c'));
    for (int i = 0; i < 300; ++i) paths.push_back("many/entry" + std::to_string(i) + ".lua");  // grows the index
    // Parts of 200 and 300 bytes span many words.
    const std::string longPath = std::string(200, 'x') + "/" + std::string(300, 'y');
    paths.push_back(longPath);
    for (const std::string& p : paths) writer.add(p, "at " + p);
    const std::string path = dir.path() + "/lengths.dat";
    ASSERT_TRUE(writer.writeFile(path));
    Mounted m(path);
    ASSERT_TRUE(m.root);

    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        std::string backslashed = p;
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        // Each path is asked once with slashes and once with backslashes.
        for (const std::string& asked : {p, backslashed}) {
            auto f = m.fs.openFile(utf8string(asked));
            ASSERT_TRUE(f);
            EXPECT_EQ(readAll(*f), "at " + p);
            // The requested path keeps the spelling that was asked, and getPath joins the archive
            // path and that spelling with nothing in between.
            EXPECT_EQ(f->getRequestedPath().bytes(), asked);
            EXPECT_EQ(f->getPath().bytes(), path + asked);
        }
        // (Names one byte shorter or longer are entries of their own, each
        // read above with its own content.)
        std::string changed = p;
        changed.back() = '#';
        // The variants are the last byte changed, a trailing slash, a leading slash and a part
        // below a file; none of them may be found.
        for (const std::string& missing : {changed, p + "/", "/" + p, p + "/x"})
            EXPECT_FALSE(m.fs.fileExists(utf8string(missing))) << missing;
    }
    KeshVector<utf8string> listed;
    // That folder holds exactly the 20 files of lengths 1 to 20.
    m.fs.listFiles(utf8string(name(16, 'a') + "/" + name(9, 'b')), listed);
    EXPECT_EQ(listed.size(), 20);
}

TEST(KarcArchive, PathsBeginningLikeTheLastOneFoundFindWhatAWalkFromTheRootFinds) {
    // The folder of the last entry found is where a path with the same
    // first bytes starts its walk: in any order, each path finds its own.
    KeshTest::TempDir dir;
    Karc::Writer writer;
    const std::vector<std::string> present = {"a/b/c.txt", "a/b/d.txt", "a/bx/e.txt", "a/b/sub/f.txt", "top.txt"};
    for (const std::string& p : present) writer.add(p, "at " + p);
    const std::string path = dir.path() + "/folders.dat";
    ASSERT_TRUE(writer.writeFile(path));
    Mounted m(path);
    ASSERT_TRUE(m.root);
    // Each pair gives the path asked and the entry it must find, with an empty string meaning not
    // found. The order makes each lookup share leading bytes with the one before it: "a/b/x/e.txt"
    // comes after "a/bx/e.txt" and must not find e.txt.
    const std::vector<std::pair<std::string, std::string>> asked = {
        {"a/b/c.txt", "a/b/c.txt"}, {"a/b/d.txt", "a/b/d.txt"},         {"a/b/sub/f.txt", "a/b/sub/f.txt"},
        {"a/b/", ""},               {"a/b/missing.txt", ""},           {"a/bx/e.txt", "a/bx/e.txt"},
        {"a/b/x/e.txt", ""},        {"a/b\\c.txt", "a/b/c.txt"},       {"a\\b/d.txt", "a/b/d.txt"},
        {"a/b/sub/", ""},           {"a/b/sub/f.txt/", ""},            {"top.txt", "top.txt"},
        {"a/b/c.txt", "a/b/c.txt"}, {"a/b/sub/f.txt", "a/b/sub/f.txt"}, {"a/b/d.txt", "a/b/d.txt"},
    };
    for (const auto& [name, found] : asked) {
        SCOPED_TRACE(name);
        auto f = m.fs.openFile(utf8string(name));
        ASSERT_EQ(f != nullptr, !found.empty());
        if (f) {
            EXPECT_EQ(readAll(*f), "at " + found);
        }
    }
}

TEST(KarcArchive, EntriesBeyondATruncationAreUnreadable) {
    KeshTest::TempDir dir;
    Karc::Writer writer;
    writer.add("first.txt", "first entry");
    writer.add("second.txt", sampleText(5000), Karc::MethodZlib);
    std::string bytes = toString(writer.build());
    // Dropping the last 10 bytes leaves the directory and the first entry whole, but cuts into the
    // zlib data of the second.
    const std::string path = dir.write("cut.dat", bytes.substr(0, bytes.size() - 10));
    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("cut", utf8string(path)));
    auto first = fs.openFile("first.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(readAll(*first), "first entry");
    EXPECT_FALSE(fs.openFile("second.txt"));
}

TEST(KarcArchive, ForEachEntryWalksInDirectoryOrder) {
    KeshTest::TempDir dir;
    Karc::Writer writer;
    writer.add("b.txt", "1");
    writer.add("sub/c.txt", "2", Karc::MethodZlib);
    writer.add("a.txt", "3");
    writer.add("sub/deeper/d.txt", "4");
    const std::string path = dir.path() + "/walk.dat";
    ASSERT_TRUE(writer.writeFile(path));
    // The archive is constructed directly, with no manager involved.
    Archive archive("walk", utf8string(path), Archive::KindArchive);
    std::vector<std::string> seen;
    archive.forEachEntry([&](const std::string& p, const ArchiveEntry&) { seen.push_back(p); });
    // Entries come in the order they were written, which is not alphabetical: root files first,
    // then the folder contents.
    EXPECT_EQ(seen, (std::vector<std::string>{"b.txt", "a.txt", "sub/c.txt", "sub/deeper/d.txt"}));
}

TEST(KarcWriter, RejectsUnusablePaths) {
    // The bad paths are an empty path, an empty part, a leading slash, a trailing slash and a
    // 70000-byte name.
    const std::string bads[] = {"", "a//b", "/abs", "dir/", std::string(70000, 'n')};
    for (const std::string& bad : bads) {
        Karc::Writer writer;
        writer.add(bad, "x");
        std::string error;
        // On a bad path, build returns no bytes and fills in the error text.
        EXPECT_TRUE(writer.build(&error).empty());
        EXPECT_FALSE(error.empty());
    }
}
