// Path texts, placeholders and the user's folders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "files/paths.h"
#include "support/test_support.h"

using namespace Kesh;

namespace {

// Sets (or unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a std::string before setenv runs, because a later setenv may
    // invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        // setenv copies the text, so a temporary such as the XDG_CONFIG_HOME value built in
        // PlaceholdersAndUserFolders may die right after the constructor returns.
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // Objects are destroyed in reverse order. In PlaceholdersAndUserFolders, `relative` goes first
    // and puts XDG_DATA_HOME back to the xdg folder, then `data` restores the value from before
    // the test.
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    // Empty when the variable was unset at construction, which tells the destructor to unset
    // rather than restore.
    std::optional<std::string> old_;
};

// Keeps the permission bits together with setuid, setgid and sticky. A failed stat gives 0, so a
// missing path never matches an expected mode.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Passed to setGameIdLookup. The expectation "MyGame" shows that the colon in the id is dropped
// during expansion.
bool gameIdMyGame(utf8string& out) {
    out = "My:Game";
    return true;
}

}  // namespace

// As the cases show, an upper-case reserved device name loses its first letter (CON→ON,
// LPT9.a.b→PT9.a.b), while "con" and "COM10" stay. A leading dot or space goes, and so does one
// trailing dot ("name.."→"name."). Punctuation such as :*?|<>/\\"+#[], tabs and bytes above 0x7F
// are removed, but ~ and $ are kept.
TEST(Paths, SafeFileNames) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CON", "ON"},       {"CON.txt", "ON.txt"}, {"COM10", "COM10"},   {"con", "con"},
        {".hidden", "hidden"}, {"a:b*c", "abc"},    {"Zo\xC3\xAB", "Zo"}, {"name.", "name"},
        {"name..", "name."}, {" x", "x"},           {"", ""},             {"CLOCK$", "LOCK$"},
        {"LPT9.a.b", "PT9.a.b"}, {"a+b#c?[d]|<e>/f\\g\"h", "abcdefgh"}, {"tab\there~", "tabhere~"},
        {"\xE2\x82\xAC" "x", "x"},
    };
    // Streaming the input makes a failing case identifiable in the output.
    for (const auto& c : cases) EXPECT_EQ(toSafeFileName(c.in).bytes(), c.out) << c.in;
}

// Backslashes become slashes and a trailing separator is dropped. "./" segments go, but ".." is
// kept unresolved and a trailing "/." stays. A run of slashes loses only one ("a///b"→"a//b"). A
// lone "/" becomes empty, while "/abs/x/" keeps its leading slash.
TEST(Paths, Normalizing) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\b\\", "a/b"}, {"./a/./b", "a/b"}, {"../a", "../a"},   {"a//b", "a/b"},
        {"a///b", "a//b"}, {"", ""},           {"/", ""},          {"/abs/x/", "/abs/x"},
        {"x/../y", "x/../y"}, {"././a", "a"},  {"a./b", "a./b"},   {"dir/.hidden/./f", "dir/.hidden/f"},
        {"images/a.png", "images/a.png"}, {"a/.", "a/."}, {".a/b", ".a/b"}, {"a/b\\", "a/b"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizePath(c.in).bytes(), c.out) << c.in;
    // Unlike normalizePath, a leading separator of either kind is stripped as well.
    EXPECT_EQ(normalizeRelativePath("/a/b/").bytes(), "a/b");
    EXPECT_EQ(normalizeRelativePath("\\a").bytes(), "a");
}

// getDirectoryOnly converts backslashes and collapses "//" ("a//b/c"→"a/b"), while
// getPathWithoutExtension keeps the separators as given. The extension is lower-cased and only the
// last dot counts. A dot inside a folder name is not an extension, and "a." gives stem "a" with an
// empty extension.
TEST(Paths, Splitting) {
    const struct {
        const char* in;
        const char* dir;
        const char* file;
        const char* stem;
        const char* ext;
        const char* noExt;
    } cases[] = {
        {"dir/file.txt", "dir", "file.txt", "file", "txt", "dir/file"},
        {"file.txt", "", "file.txt", "file", "txt", "file"},
        {"dir\\file.txt", "dir", "file.txt", "file", "txt", "dir\\file"},
        {"a/b/Music.OGG", "a/b", "Music.OGG", "Music", "ogg", "a/b/Music"},
        {"README", "", "README", "README", "", "README"},
        {"a.", "", "a.", "a", "", "a"},
        {"dir.old/file", "dir.old", "file", "file", "", "dir.old/file"},
        {"dir/file.tar.gz", "dir", "file.tar.gz", "file.tar", "gz", "dir/file.tar"},
        {"x\\y.z\\w", "x/y.z", "w", "w", "", "x\\y.z\\w"},
        {"a//b/c", "a/b", "c", "c", "", "a//b/c"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // Attaches the input to all five expectations below.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(getDirectoryOnly(c.in).bytes(), c.dir);
        EXPECT_EQ(getFileNameOnly(c.in).bytes(), c.file);
        EXPECT_EQ(getFileNameOnlyWithoutExtension(c.in).bytes(), c.stem);
        EXPECT_EQ(getExtension(c.in).bytes(), c.ext);
        EXPECT_EQ(getPathWithoutExtension(c.in).bytes(), c.noExt);
    }
}

TEST(Paths, PlaceholdersAndUserFolders) {
    KeshTest::TempDir dir;
    // The trailing slashes here and in TMPDIR check that the folder getters drop them.
    const std::string xdg = dir.path() + "/xdg/data/";
    ScopedEnv data("XDG_DATA_HOME", xdg.c_str());
    // The folder need not exist; getTempFolder only returns the text.
    ScopedEnv tmp("TMPDIR", "/custom/tmp/");
    // HOME is the temporary folder, so both the Desktop default and the .local/share fallback land
    // inside it.
    ScopedEnv home("HOME", dir.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir.path() + "/config").c_str());

    const std::string appData = dir.path() + "/xdg/data";
    EXPECT_EQ(getAppDataFolder().bytes(), appData);
    // getAppDataFolder creates the folder when it is asked for it.
    EXPECT_TRUE(isDirectory(utf8string(appData)));  // created on demand
    EXPECT_EQ(getSavedDataBase(true).bytes(), appData + "/<game specific>");
    EXPECT_EQ(getSavedDataBase(false).bytes(), appData + "/<game specific>");
    EXPECT_EQ(getTempFolder().bytes(), "/custom/tmp");
    // Without user-dirs.dirs the desktop falls back to $HOME/Desktop and, unlike the other
    // folders, keeps a trailing slash.
    EXPECT_EQ(getDesktopFolder().bytes(), dir.path() + "/Desktop/");
    // Written after the first desktop query, so the changed result shows the file is read on each
    // call. $HOME is expanded, the comment line is skipped and XDG_MUSIC_DIR does not affect the
    // desktop.
    KeshTest::writeFile(dir.path() + "/config/user-dirs.dirs",
                        "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    EXPECT_EQ(getDesktopFolder().bytes(), dir.path() + "/Schreibtisch/");
    EXPECT_NE(getExecutablePath().bytes().find("kesh_files_tests"), std::string::npos);
    EXPECT_EQ(getExecutableFolder().bytes() + "/kesh_files_tests", getExecutablePath().bytes());
    EXPECT_EQ(getWorkingFolder().bytes(), std::string(std::filesystem::current_path()));

    // "<game name>" waits for the game id.
    setGameIdLookup(nullptr);
    // Without a lookup, "<game name>" stays literal while the other placeholders still expand.
    EXPECT_EQ(expandPathPlaceholders("<shared app data>/<studio>/Games/<game name>").bytes(),
              appData + "/Corvenpal/Games/<game name>");
    setGameIdLookup(&gameIdMyGame);
    EXPECT_EQ(expandPathPlaceholders("<shared app data>/<studio>/Games/<game name>").bytes(),
              appData + "/Corvenpal/Games/MyGame");
    // Traced: <local app data>→appData, <temp>→/custom/tmp, <desktop>→the Schreibtisch folder with
    // its slash, <language>→en, then the working folder, the executable folder and the executable
    // path.
    EXPECT_EQ(expandPathPlaceholders("<local app data>|<temp>|<desktop>|<language>|<work>|<app dir>|<app>").bytes(),
              appData + "|/custom/tmp|" + dir.path() + "/Schreibtisch/|en|" + getWorkingFolder().bytes() + "|" +
                  getExecutableFolder().bytes() + "|" + getExecutablePath().bytes());
    // A repeated placeholder expands every time, and an unknown one is left as written.
    EXPECT_EQ(expandPathPlaceholders("<studio><studio> <unknown>").bytes(), "CorvenpalCorvenpal <unknown>");
    // Clears the lookup so later tests do not see it.
    setGameIdLookup(nullptr);

    // A relative XDG_DATA_HOME is ignored.
    ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    // A relative XDG_DATA_HOME falls back to $HOME/.local/share.
    EXPECT_EQ(getAppDataFolder().bytes(), dir.path() + "/.local/share");
}

TEST(Paths, CreatingFoldersKeepsTheUsersPermissions) {
    KeshTest::TempDir dir;
    // A fixed umask makes the expected mode exact: 0777 & ~022 = 0755. The previous mask is
    // restored at the end.
    const mode_t oldMask = ::umask(022);
    const std::string deep = dir.path() + "/a/b/c";
    createDirectoryPath(utf8string(deep));
    EXPECT_TRUE(isDirectory(utf8string(deep)));
    EXPECT_EQ(modeOf(dir.path() + "/a"), 0755u);
    EXPECT_EQ(modeOf(deep), 0755u);
    // A second call on an existing path must leave it unchanged.
    createDirectoryPath(utf8string(deep));  // existing: nothing happens

    // Backslash separators are accepted.
    createDirectoryPath(utf8string(dir.path() + "\\x\\y"));
    EXPECT_TRUE(isDirectory(utf8string(dir.path() + "/x/y")));

    // A file in the way: silently nothing.
    const std::string file = dir.write("file", "f");
    // A regular file where a folder is needed makes the call do nothing and report nothing.
    createDirectoryPath(utf8string(file + "/sub"));
    EXPECT_FALSE(isDirectory(utf8string(file + "/sub")));
    // An empty path is never a directory, and creating it is a no-op.
    EXPECT_FALSE(isDirectory(""));
    createDirectoryPath("");

    ::chmod(file.c_str(), 0600);
    // Reports success yet leaves 0600 in place, so the owner's narrower mode is not widened.
    EXPECT_TRUE(grantAccessToAll(utf8string(file)));
    EXPECT_EQ(modeOf(file), 0600u);
    ::umask(oldMask);
}

TEST(Paths, OpeningFilesByPath) {
    KeshTest::TempDir dir;
    dir.write("sub/f.txt", "x");
    // Opening accepts backslash separators.
    FILE* f = openFileUtf8(utf8string(dir.path() + "\\sub\\f.txt"), "rb");
    // ASSERT stops the test before fclose could receive a null.
    ASSERT_TRUE(f);
    std::fclose(f);
    // A null mode yields nullptr even for an existing file.
    EXPECT_EQ(openFileUtf8(utf8string(dir.path() + "/sub/f.txt"), nullptr), nullptr);
    EXPECT_EQ(openFileUtf8(utf8string(dir.path() + "/none"), "rb"), nullptr);
    EXPECT_TRUE(isRegularFile(utf8string(dir.path() + "/sub/f.txt")));
    EXPECT_FALSE(isRegularFile(utf8string(dir.path() + "/sub")));
}
