// The file system: mount roots, their precedence, listing, and the file
// streams over loose files, archive slices and memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "files/archive.h"
#include "files/karc_writer.h"
#include "karc_fixtures.h"

using namespace Kesh;
using namespace KarcFixtures;

namespace {

std::string contentOf(ArchiveManager& fs, const char* path) {
    auto f = fs.openFile(path);
    return f ? readAll(*f, 64) : std::string("<none>");
}

// Lists root names in the order getRoots gives them; the tests below show the last mounted root
// first, so this order is also the search order.
std::vector<std::string> rootNames(const ArchiveManager& fs) {
    std::vector<std::string> names;
    for (const auto& r : fs.getRoots()) names.push_back(r->getName().bytes());
    return names;
}

// Builds an archive with Karc::Writer, every entry stored with the same method, and fails the test
// when the file cannot be written.
void writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files,
                  int method = Karc::MethodStored) {
    Karc::Writer writer;
    for (const auto& [name, data] : files) writer.add(name, data, method);
    ASSERT_TRUE(writer.writeFile(path));
}

}  // namespace

// A fresh manager has only the "root" mount, through which an absolute path is opened directly.
TEST(ArchiveManager, StartsWithTheRootFolder) {
    ArchiveManager fs;
    EXPECT_EQ(rootNames(fs), std::vector<std::string>{"root"});
    // Absolute paths that no mount has are opened through "root".
    KeshTest::TempDir dir;
    const std::string path = dir.write("abs.txt", "absolute");
    EXPECT_TRUE(fs.fileExists(utf8string(path)));
    EXPECT_EQ(contentOf(fs, path.c_str()), "absolute");
    EXPECT_FALSE(fs.fileExists(utf8string(dir.path())));  // a folder is no file
    EXPECT_FALSE(fs.openFile(utf8string(dir.path())));
    // A relative path that no mount holds gives an empty pointer, not an error.
    EXPECT_FALSE(fs.openFile("no/such/file"));
}

// A full path (the saved settings' in the user's data folder) names that
// file, never one of the same path below a mounted folder.
TEST(ArchiveManager, AFullPathNamesTheFileItselfNotOneBelowAFolder) {
    KeshTest::TempDir dir;
    const std::string saved = dir.write("saved/registry.lua", "the saved file");
    dir.write("game" + saved, "a file below the game folder");
    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("work", utf8string(dir.path() + "/game")));
    EXPECT_EQ(contentOf(fs, saved.c_str()), "the saved file");
    EXPECT_TRUE(fs.fileExists(utf8string(saved)));
    // This file exists only below the mounted folder, so finding it would mean the full path had
    // been resolved against the mount; both lookups must fail.
    const std::string missing = dir.path() + "/saved/missing.lua";
    dir.write("game" + missing, "only below the game folder");
    EXPECT_FALSE(fs.fileExists(utf8string(missing)));
    EXPECT_FALSE(fs.openFile(utf8string(missing)));
}

TEST(ArchiveManager, LocalizedTwinsAndNameReplacement) {
    KeshTest::TempDir dir;
    const std::string base = dir.path() + "/";
    writeArchive(base + "main.dat", {{"both.txt", "main"}, {"main-only.txt", "m"}});

    ArchiveManager fs;
    // Only main.dat: one root.
    ASSERT_TRUE(fs.mount("main.dat", utf8string(base + "main%l.dat")));
    EXPECT_EQ(rootNames(fs), (std::vector<std::string>{"main.dat", "root"}));

    // With main_en.dat present both mount; the twin is searched after main.dat.
    writeArchive(base + "main_en.dat", {{"both.txt", "localized"}, {"loc-only.txt", "l"}}, Karc::MethodZlib);
    // With both files present the twin mounts as "<name>_loc" right behind main.dat, and the
    // returned root's path has the "%l" dropped.
    auto main = fs.mount("main.dat", utf8string(base + "main%l.dat"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->getPath().bytes(), base + "main.dat");
    EXPECT_EQ(rootNames(fs), (std::vector<std::string>{"main.dat", "main.dat_loc", "root"}));
    // both.txt is in both archives; main.dat is searched first, so its copy wins over the
    // localized one.
    EXPECT_EQ(contentOf(fs, "both.txt"), "main");
    EXPECT_EQ(contentOf(fs, "loc-only.txt"), "l");

    // "%L" names the language folder "en.lproj".
    dir.write("en.lproj/lang.txt", "lproj");
    // "%L" becomes the folder "en.lproj", and a folder root's path keeps a trailing slash.
    auto loc = fs.mount("loc1", utf8string(base + "%L"));
    ASSERT_TRUE(loc);
    EXPECT_EQ(loc->getPath().bytes(), base + "en.lproj/");
    EXPECT_EQ(contentOf(fs, "lang.txt"), "lproj");

    // Mounting the same name again replaces the old root and goes in front.
    writeArchive(base + "other.dat", {{"both.txt", "other"}});
    // The new main.dat replaces the old root and goes to the front, ahead of loc1; the twin
    // "main.dat_loc" from the earlier mount stays where it was.
    ASSERT_TRUE(fs.mount("main.dat", utf8string(base + "other.dat")));
    EXPECT_EQ(rootNames(fs), (std::vector<std::string>{"main.dat", "loc1", "main.dat_loc", "root"}));
    EXPECT_EQ(contentOf(fs, "both.txt"), "other");
    // main-only.txt lived only in the replaced archive, so it is gone with it.
    EXPECT_EQ(contentOf(fs, "main-only.txt"), "<none>");

    // Nothing to mount: empty result, roots unchanged.
    dir.write("not-an-archive.dat", "just text");
    // Neither "missing.dat" nor a localized form exists, so nothing mounts.
    EXPECT_FALSE(fs.mount("x", utf8string(base + "missing%l.dat")));
    // An existing file that is not an archive fails too, and the old main.dat root is kept, as the
    // count and both.txt show.
    EXPECT_FALSE(fs.mount("main.dat", utf8string(base + "not-an-archive.dat")));
    EXPECT_EQ(rootNames(fs).size(), 4u);
    EXPECT_EQ(contentOf(fs, "both.txt"), "other");
}

TEST(ArchiveManager, LaterMountsWinAndBackslashesAreSeparators) {
    KeshTest::TempDir dir;
    writeArchive(dir.path() + "/data.dat", {{"script/a.lua", "from archive"}, {"script/b.lua", "b"}});
    dir.write("loose/script/a.lua", "from folder");
    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("data", utf8string(dir.path() + "/data.dat")));
    ASSERT_TRUE(fs.mount("work", utf8string(dir.path() + "\\loose")));
    // The backslash in the mount path is stored as a slash, and this folder, mounted last, is the
    // first root.
    EXPECT_EQ(fs.getRoots()[0]->getPath().bytes(), dir.path() + "/loose/");
    EXPECT_EQ(contentOf(fs, "script/a.lua"), "from folder");
    // Backslashes in lookup paths are separators as well, both for files shadowed by the folder
    // and for those only in the archive.
    EXPECT_EQ(contentOf(fs, "script\\a.lua"), "from folder");
    EXPECT_EQ(contentOf(fs, "script\\b.lua"), "b");
    EXPECT_TRUE(fs.fileExists("script\\b.lua"));
}

TEST(ArchiveManager, ListsOneFolderOfEveryRoot) {
    KeshTest::TempDir dir;
    writeArchive(dir.path() + "/rooms.dat", {{"script/rooms/r1.lua", "1"},
                                             {"script/rooms/r2.lua", "2"},
                                             {"script/rooms/defaults/d.lua", "d"},
                                             {"script/top.lua", "t"}});
    dir.write("loose/script/rooms/b.lua", "b");
    dir.write("loose/script/rooms/a.lua", "a");
    dir.write("loose/script/rooms/sub/deep.lua", "deep");
    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("rooms", utf8string(dir.path() + "/rooms.dat")));
    ASSERT_TRUE(fs.mount("work", utf8string(dir.path() + "/loose")));

    // The same folder with and without a trailing slash must list the same files.
    KeshVector<utf8string> plain, slashed;
    fs.listFiles("script/rooms", plain);
    fs.listFiles("script/rooms/", slashed);
    std::vector<std::string> a, b;
    for (const auto& s : plain) a.push_back(s.bytes());
    for (const auto& s : slashed) b.push_back(s.bytes());
    EXPECT_EQ(a, b);
    const std::string loose = dir.path() + "/loose/";
    // Folder roots give the root's path too; archives the path inside them.
    EXPECT_EQ(a, (std::vector<std::string>{loose + "script/rooms/a.lua", loose + "script/rooms/b.lua",
                                           "script/rooms/r2.lua", "script/rooms/r1.lua"}));

    // A folder that no root has leaves the list empty.
    KeshVector<utf8string> missing;
    fs.listFiles("no/such/folder", missing);
    EXPECT_EQ(missing.size(), 0);
}

TEST(ArchiveFileStream, SeekClampsAndCountsFromTheEnd) {
    KeshTest::TempDir dir;
    const std::string hundred = sampleText(100);
    const std::string path = dir.write("hundred.bin", hundred);
    writeArchive(dir.path() + "/h.dat", {{"before", "xxxx"}, {"h.bin", hundred}, {"after", "yyyy"}});
    writeArchive(dir.path() + "/z.dat", {{"h.bin", hundred}}, Karc::MethodZlib);
    ArchiveManager stored, zipped;
    ASSERT_TRUE(stored.mount("h", utf8string(dir.path() + "/h.dat")));
    ASSERT_TRUE(zipped.mount("z", utf8string(dir.path() + "/z.dat")));

    // The free openFile with a null owner reads a file straight from disk; the stored entry is
    // read in place from the archive and the zlib one is decoded into memory.
    const std::shared_ptr<ArchiveFile> files[] = {openFile(nullptr, utf8string(path)), stored.openFile("h.bin"),
                                                  zipped.openFile("h.bin")};
    const int storages[] = {FileStream::Disk, FileStream::ArchiveInPlace, FileStream::Memory};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ArchiveFile& f = *files[i];
        EXPECT_EQ(f.getStorage(), storages[i]);
        struct Step {
            int64_t offset;
            int origin;
            uint32_t expect;
        } steps[] = {{0, 2, 100}, {10, 2, 90}, {-5, 0, 0}, {500, 1, 100}, {-30, 1, 70},
                     {7, 0, 7},   {3, 9, 7},   {-50, 2, 100}, {int64_t(1) << 40, 0, 100}, {INT64_MIN, 1, 0}};
        for (const Step& s : steps) EXPECT_EQ(f.seek(s.offset, s.origin), s.expect) << s.offset << "," << s.origin;
        // Reads go on from the position; at 90, 100 bytes give 10.
        f.seek(90, 0);
        char buffer[100];
        // From position 90 a read of 100 bytes returns only the 10 that are left.
        EXPECT_EQ(f.read(buffer, 100), 10);
        EXPECT_EQ(std::string(buffer, 10), hundred.substr(90));
        // At the end a read returns 0 and the position stays at the size.
        EXPECT_EQ(f.read(buffer, 100), 0);
        EXPECT_EQ(f.getPosition(), 100u);
        f.seek(0, 0);
        EXPECT_EQ(readAll(f, 64), hundred);  // an archive slice stops at its own end
        // A negative count reads nothing.
        EXPECT_EQ(f.read(buffer, -1), 0);
    }
}

TEST(ArchiveFileStream, SliceReadsMixSmallAndLargePiecesAnywhere) {
    // Small reads of a slice come from a read-ahead of a few KB, large ones
    // straight from the archive: every mix, after any seek, gives the bytes
    // of the slice and stops at its end, not at the next entry.
    KeshTest::TempDir dir;
    const std::string text = sampleText(20000, 7);
    writeArchive(dir.path() + "/s.dat", {{"a.bin", "before"}, {"big.bin", text}, {"z.bin", "after"}});
    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("s", utf8string(dir.path() + "/s.dat")));
    auto f = fs.openFile("big.bin");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->getStorage(), FileStream::ArchiveInPlace);
    const struct {
        int64_t seekTo;  // -1: read on from where the last read ended
        int count;
    } steps[] = {{0, 7},     {-1, 3000},   {-1, 2000},  {-1, 9000}, {100, 5},  {4090, 20},
                 {3, 4096},  {-1, 1},      {19990, 64}, {-1, 8},    {12000, 100000},
                 {0, 20000}, {5000, 4095}, {-1, 4097}};
    std::vector<char> buffer(100000);
    uint32_t position = 0;
    for (const auto& step : steps) {
        // seek returns the new position, which becomes the expected position for the read that
        // follows.
        if (step.seekTo >= 0) position = f->seek(step.seekTo, 0);
        SCOPED_TRACE(std::to_string(position) + "+" + std::to_string(step.count));
        // Expected count is the request cut to what is left: at 19990, 64 bytes give 10, the next
        // read of 8 gives 0, and 100000 bytes from 12000 give 8000.
        const int expected = std::min<int>(step.count, static_cast<int>(text.size() - position));
        ASSERT_EQ(f->read(buffer.data(), step.count), expected);
        EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(expected)), text.substr(position, expected));
        position += static_cast<uint32_t>(expected);
        EXPECT_EQ(f->getPosition(), position);
    }
}

TEST(ArchiveFileStream, LoadIntoMemoryAndDescramble) {
    KeshTest::TempDir dir;
    const std::string path = dir.write("five.txt", "abcde");
    auto f = openFile(nullptr, utf8string(path));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getOwner(), nullptr);
    f->seek(2, 0);
    // Loading keeps the position (2) and switches the storage to Memory.
    uint8_t* data = f->loadIntoMemory();
    ASSERT_TRUE(data);
    // The buffer holds the five bytes followed by at least two zero bytes.
    EXPECT_EQ(std::memcmp(data, "abcde\0\0", 7), 0);
    EXPECT_EQ(f->getSize(), 5u);
    EXPECT_EQ(f->getStorage(), FileStream::Memory);
    EXPECT_EQ(f->getPosition(), 2u);
    EXPECT_EQ(readAll(*f, 64), "cde");
    EXPECT_EQ(f->loadIntoMemory(), data);  // already in memory

    // Descrambling transforms once.
    EXPECT_TRUE(f->isDescramblePending());
    // descramble succeeds once; a second call returns false and leaves the bytes as the first call
    // left them.
    EXPECT_TRUE(f->descramble());
    EXPECT_FALSE(f->isDescramblePending());
    const std::string once(reinterpret_cast<char*>(data), 5);
    EXPECT_NE(once, "abcde");
    EXPECT_FALSE(f->descramble());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f->loadIntoMemory()), 5), once);

    // A memory file without content reads nothing and cannot descramble.
    auto g = openFile(nullptr, utf8string(path));
    ASSERT_TRUE(g->loadIntoMemory());
    // Closing the handle of a memory file drops its content: later reads give 0, loadIntoMemory
    // gives null, and descrambling cannot run, so it stays pending.
    g->closeHandle();
    char c;
    EXPECT_EQ(g->read(&c, 1), 0);
    EXPECT_EQ(g->loadIntoMemory(), nullptr);
    EXPECT_FALSE(g->descramble());
    EXPECT_TRUE(g->isDescramblePending());
}

TEST(ArchiveFileStream, ReopensAfterCloseHandleAndKnowsItsPath) {
    KeshTest::TempDir dir;
    dir.write("loose/f.txt", "0123456789");
    writeArchive(dir.path() + "/a.dat", {{"pad", "PAD"}, {"sub/f.txt", "abcdefghij"}});
    ArchiveManager fs;
    auto archive = fs.mount("a", utf8string(dir.path() + "/a.dat"));
    auto folder = fs.mount("loose", utf8string(dir.path() + "/loose"));
    ASSERT_TRUE(archive && folder);

    auto disk = fs.openFile("f.txt");
    auto slice = fs.openFile("sub/f.txt");
    ASSERT_TRUE(disk && slice);
    EXPECT_EQ(disk->getPath().bytes(), dir.path() + "/loose/f.txt");
    // A slice's path is the archive's path with the entry name appended, with no separator between
    // them.
    EXPECT_EQ(slice->getPath().bytes(), dir.path() + "/a.dat" + "sub/f.txt");
    // Each root counts the files open through it: one on disk, one slice.
    EXPECT_EQ(folder->getOpenFileCount(), 1);
    EXPECT_EQ(archive->getOpenFileCount(), 1);

    // After closeHandle reads return 0, and open() resumes at position 3, so the position outlives
    // the handle.
    for (auto& [file, text] : {std::pair{disk, std::string("0123456789")}, std::pair{slice, std::string("abcdefghij")}}) {
        char buffer[3];
        ASSERT_EQ(file->read(buffer, 3), 3);
        file->closeHandle();
        EXPECT_FALSE(file->hasHandle());
        EXPECT_EQ(file->read(buffer, 3), 0);
        file->open();
        EXPECT_TRUE(file->hasHandle());
        EXPECT_EQ(readAll(*file, 64), text.substr(3));
    }
    // Releasing the last reference to the disk file takes it off its root's count.
    disk.reset();
    EXPECT_EQ(folder->getOpenFileCount(), 0);
}

TEST(ArchiveFileStream, FilesOutliveTheirRootSafely) {
    KeshTest::TempDir dir;
    writeArchive(dir.path() + "/one.dat", {{"f.txt", "one"}, {"z.txt", sampleText(500)}});
    writeArchive(dir.path() + "/z.dat", {{"z.txt", sampleText(500)}}, Karc::MethodZlib);
    writeArchive(dir.path() + "/two.dat", {{"f.txt", "two"}});
    auto fs = std::make_unique<ArchiveManager>();
    ASSERT_TRUE(fs->mount("data", utf8string(dir.path() + "/one.dat")));
    ASSERT_TRUE(fs->mount("z", utf8string(dir.path() + "/z.dat")));
    auto old = fs->openFile("f.txt");
    auto decoded = fs->openFile("z.txt");
    ASSERT_TRUE(old && decoded);
    // The zlib entry is decoded into memory on opening.
    EXPECT_EQ(decoded->getStorage(), FileStream::Memory);

    // Re-mounting the name destroys the old root: its file loses its handle
    // and owner and cannot be reopened.
    ASSERT_TRUE(fs->mount("data", utf8string(dir.path() + "/two.dat")));
    EXPECT_EQ(old->getOwner(), nullptr);
    EXPECT_FALSE(old->hasHandle());
    // The replaced root's file has no owner to reopen through, so open() leaves it unreadable.
    old->open();
    char c;
    EXPECT_EQ(old->read(&c, 1), 0);
    EXPECT_EQ(old->loadIntoMemory(), nullptr);
    EXPECT_EQ(contentOf(*fs, "f.txt"), "two");

    // The whole file system goes first.
    fs.reset();
    // With the manager destroyed, even the decoded memory file loses its owner and reads nothing.
    EXPECT_EQ(decoded->getOwner(), nullptr);
    EXPECT_EQ(decoded->read(&c, 1), 0);
    // Releasing files whose owners are already gone must not touch the destroyed roots.
    decoded.reset();
    old.reset();
}

TEST(ArchiveFileStream, OpenFilesAreCountedAsTheyCloseInAnyOrder) {
    KeshTest::TempDir dir;
    writeArchive(dir.path() + "/a.dat", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    ArchiveManager fs;
    auto root = fs.mount("a", utf8string(dir.path() + "/a.dat"));
    ASSERT_TRUE(root);
    // c and d open the same entry, yet each is a separate open file, so the count is 4.
    auto a = fs.openFile("a.txt"), b = fs.openFile("b.txt"), c = fs.openFile("c.txt"), d = fs.openFile("c.txt");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(root->getOpenFileCount(), 4);
    // The middle, the first, the last open one: each closes alone.
    for (auto* f : {&b, &a, &d}) {
        const int before = root->getOpenFileCount();
        f->reset();
        EXPECT_EQ(root->getOpenFileCount(), before - 1);
    }
    // contentOf opens and releases a file of its own, so only c stays counted.
    EXPECT_EQ(contentOf(fs, "a.txt"), "a");
    EXPECT_EQ(root->getOpenFileCount(), 1);
    // The root goes first: the file still open loses its owner.
    root.reset();
    ASSERT_TRUE(fs.mount("a", utf8string(dir.path() + "/a.dat")));
    EXPECT_EQ(c->getOwner(), nullptr);
    EXPECT_EQ(fs.getRoots()[0]->getOpenFileCount(), 0);
}

TEST(ArchiveFileStream, FilesOpenedOneAfterAnotherKeepTheirOwnPaths) {
    // A closed file's memory serves the next file opened where it holds its
    // path: a short path's never a long one; a file still open keeps its own.
    KeshTest::TempDir dir;
    const std::string longName = "folder/" + std::string(150, 'l') + ".txt";
    writeArchive(dir.path() + "/a.dat", {{longName, "long"}, {"s.txt", "short"}, {"t.txt", "other"}});
    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("a", utf8string(dir.path() + "/a.dat")));
    const std::map<std::string, std::string> content = {{longName, "long"}, {"s.txt", "short"}, {"t.txt", "other"}};
    // Short and long names alternate, so each file opens right after one with a path of a
    // different length has closed.
    for (const std::string& name : {std::string("s.txt"), longName, std::string("t.txt"), longName,
                                    std::string("s.txt"), longName})
        EXPECT_EQ(contentOf(fs, name.c_str()), content.at(name)) << name;
    auto kept = fs.openFile("s.txt");
    ASSERT_TRUE(kept);
    // The kept file's path must stay the same while other files, long-named ones among them, are
    // opened and closed.
    const std::string keptPath = kept->getPath().bytes();
    EXPECT_TRUE(keptPath.ends_with("s.txt")) << keptPath;
    EXPECT_EQ(contentOf(fs, longName.c_str()), "long");
    EXPECT_EQ(contentOf(fs, "t.txt"), "other");
    EXPECT_EQ(kept->getPath().bytes(), keptPath);
    char buffer[5];
    EXPECT_EQ(kept->read(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "short");
}

TEST(ArchiveFileStream, DiskFileSizeIsLearnedLazily) {
    KeshTest::TempDir dir;
    const std::string path = dir.write("grow.txt", "12345");
    auto f = openFile(nullptr, utf8string(path));
    ASSERT_TRUE(f);
    char buffer[2];
    ASSERT_EQ(f->read(buffer, 2), 2);
    // Asking for the size after a read must not move the handle: the next read still gives "34".
    EXPECT_EQ(f->getSize(), 5u);
    EXPECT_EQ(f->getPosition(), 2u);
    EXPECT_EQ(f->read(buffer, 2), 2);  // the handle stayed where it was
    EXPECT_EQ(std::string(buffer, 2), "34");
    // A missing path gives an empty pointer.
    EXPECT_FALSE(openFile(nullptr, "no/such/file.txt"));
    auto empty = openFile(nullptr, utf8string(dir.write("empty.txt", "")));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getSize(), 0u);
    // An empty file has size 0, and seeking from its end gives 0.
    EXPECT_EQ(empty->seek(0, 2), 0u);
    uint8_t* data = empty->loadIntoMemory();
    ASSERT_TRUE(data);
    // Loading an empty file still gives a buffer, holding a single zero byte.
    EXPECT_EQ(data[0], 0);
}
