/*
 * Finds the user's folders on a POSIX system from XDG and other environment variables, the
 * password database and /proc. It also offers string helpers that normalise, split and clean
 * paths. Placeholder expansion resolves every folder first, then substitutes them into the text,
 * along with a game name from a callback that setGameIdLookup stores in file-level state. Paths
 * are handled as UTF-8 byte strings, and backslashes become slashes before any file system call.
 * getAppDataFolder creates its folder each time it is called.
 */
#include "files/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "script/script_globals.h"

namespace Kesh {

namespace {

// Set by setGameIdLookup. While it is null, "<game name>" is left in expanded text unreplaced.
GameIdLookup gGameIdLookup = nullptr;

inline bool isSeparator(char c) { return c == '/' || c == '\\'; }
// True for a byte that is not a UTF-8 continuation byte (10xxxxxx), that is, one that starts a
// code point.
inline bool beginsChar(unsigned char b) { return (b & 0xC0) != 0x80; }

std::string forwardSlashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A non-empty HOME wins. Otherwise the current user's password entry is used, and the result is
// empty when neither gives a folder.
std::string homeFolder() {
    std::string home = envText("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid())) {
            if (pw->pw_dir) home = pw->pw_dir;
        }
    }
    return home;
}

// The byte offset of the last '/' of a normalised path, npos when none.
size_t lastSlash(const std::string& s) { return s.rfind('/'); }

// The value of XDG_DESKTOP_DIR in the user's folder configuration, with
// "$HOME" expanded; empty when it is not configured.
std::string configuredDesktop(const std::string& home) {
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of ~/.config. Each matching line
    // overwrites the result, so the last one wins. For example, XDG_DESKTOP_DIR="$HOME/Desk" with
    // home /home/u gives /home/u/Desk, while a value still relative after expansion is skipped.
    std::string config = envText("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        if (home.empty()) return std::string();
        config = home + "/.config";
    }
    FILE* f = std::fopen((config + "/user-dirs.dirs").c_str(), "rb");
    if (!f) return std::string();
    std::string result;
    char line[4096];
    // fgets stops at 4095 bytes, so a longer line is read in pieces, and only a piece that begins
    // with the key can match.
    while (std::fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const std::string key = "XDG_DESKTOP_DIR=";
        if (text.compare(0, key.size(), key) != 0) continue;
        std::string value = text.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') result = value;
    }
    std::fclose(f);
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// Placeholders

void setGameIdLookup(GameIdLookup lookup) { gGameIdLookup = lookup; }

// Resolving getAppDataFolder creates that folder even when the text holds no placeholder. Both app
// data placeholders map to the same folder, and the game id goes through toSafeFileName before it
// is inserted.
utf8string expandPathPlaceholders(const utf8string& text) {
    // Every folder is found first, whether the text uses it or not.
    const std::string appData = getAppDataFolder().bytes();
    const std::string appDir = getExecutableFolder().bytes();
    const std::string desktop = getDesktopFolder().bytes();
    const std::string work = getWorkingFolder().bytes();
    const std::string app = getExecutablePath().bytes();
    const std::string temp = getTempFolder().bytes();
    const std::string language = getLanguage().bytes();

    utf8string s = text;
    s.replaceAll("<shared app data>", utf8string(appData));
    s.replaceAll("<local app data>", utf8string(appData));
    s.replaceAll("<app dir>", utf8string(appDir));
    s.replaceAll("<desktop>", utf8string(desktop));
    s.replaceAll("<work>", utf8string(work));
    s.replaceAll("<app>", utf8string(app));
    s.replaceAll("<temp>", utf8string(temp));
    s.replaceAll("<studio>", "Corvenpal");
    s.replaceAll("<language>", utf8string(language));
    utf8string gameId;
    if (gGameIdLookup && gGameIdLookup(gameId)) s.replaceAll("<game name>", toSafeFileName(gameId));
    return s;
}

// ---------------------------------------------------------------------------
// Safe file names

utf8string toSafeFileName(const utf8string& name) {
    // Device names are matched in upper case only, and only when the name is exactly one of them
    // or one of them followed by a dot.
    static const char* const kReserved[] = {
        "CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM0", "COM1", "COM2", "COM3",
        "COM4", "COM5", "COM6", "COM7",   "COM8", "COM9", "LPT0", "LPT1", "LPT2",
        "LPT3", "LPT4", "LPT5", "LPT6",   "LPT7", "LPT8", "LPT9",
    };
    const std::string& in = name.bytes();
    bool reserved = false;
    for (const char* r : kReserved) {
        const size_t n = std::strlen(r);
        if (in.compare(0, n, r) == 0 && (in.size() == n || in[n] == '.')) {
            reserved = true;
            break;
        }
    }

    // Code points start at every byte that does not continue a sequence;
    // only printable ASCII can survive, so multi-byte characters go whole.
    std::string out;
    const size_t size = in.size();
    bool first = true;
    for (size_t i = 0; i < size;) {
        size_t next = i + 1;
        while (next < size && !beginsChar(static_cast<unsigned char>(in[next]))) ++next;
        const unsigned char c = static_cast<unsigned char>(in[i]);
        const bool single = next == i + 1;
        const bool last = next >= size;
        bool keep;
        // The first code point is dropped when it is '.', ' ' or the start of a reserved name. So
        // "CON.txt" becomes "ON.txt" and "..a" becomes ".a". first clears after one code point,
        // whether it was kept or not.
        if (first && (reserved || c == '.' || c == ' ')) {
            keep = false;
        } else {
            // Kept only if it is a single printable ASCII byte outside the listed set and not a
            // dot that ends the name. So "a." gives "a", and "é" is dropped whole.
            keep = single && c >= 0x20 && c <= 0x7E && !std::strchr("*+#:?[]|<>/\\\"", c) && !(c == '.' && last);
        }
        if (keep) out += static_cast<char>(c);
        first = false;
        i = next;
    }
    return utf8string(out);
}

// ---------------------------------------------------------------------------
// Normalising and splitting

utf8string normalizePath(const utf8string& path) {
    if (path.empty()) return path;
    // Most paths are normal already: one that no step below would change
    // comes back as it is, without the copies the steps make.
    const std::string& bytes = path.bytes();
    if (bytes.back() != '/' && bytes.find('\\') == std::string::npos && bytes.find("//") == std::string::npos &&
        bytes.find("./") == std::string::npos)
        return path;
    // Trace for "a\\b//c/./d/": it becomes "a/b//c/./d/", then "a/b/c/./d/". The trailing slash
    // goes next, then the "./" after a slash, giving "a/b/c/d".
    std::string s = toForwardSlashes(path).replaceAll("//", "/").bytes();  // one pass: "///" becomes "//"
    // A lone "/" ends up empty here, which getAppDataFolder turns back into "/".
    if (!s.empty() && s.back() == '/') s.pop_back();
    // Drop "./" segments, those that begin the path or follow a '/'. A "./"
    // that ends a longer name ("a./b", "../b") is not a segment and stays.
    size_t at = 0;
    while ((at = s.find("./", at)) != std::string::npos) {
        if (at == 0 || s[at - 1] == '/') {
            // at stays put after an erase, so a run such as "././a" reduces to "a" one segment at
            // a time.
            s.erase(at, 2);
        } else {
            at += 2;
        }
    }
    return utf8string(s);
}

utf8string normalizeRelativePath(const utf8string& path) {
    utf8string n = normalizePath(path);
    // Only one leading slash is removed.
    if (!n.empty() && n.bytes()[0] == '/') return utf8string(n.bytes().substr(1));
    return n;
}

utf8string getDirectoryOnly(const utf8string& path) {
    if (path.empty()) return path;
    const std::string n = normalizePath(path).bytes();
    const size_t slash = lastSlash(n);
    // A name with no slash has no folder part: "b.txt" gives "". "/b" also gives "", because its
    // slash is at 0.
    if (slash == std::string::npos) return utf8string();
    return utf8string(n.substr(0, slash));
}

utf8string getFileNameOnly(const utf8string& path) {
    if (path.empty()) return path;
    const std::string n = normalizePath(path).bytes();
    const size_t slash = lastSlash(n);
    // Because of normalisation, "a/b/" gives "b" rather than an empty name.
    if (slash == std::string::npos) return utf8string(n);
    return utf8string(n.substr(slash + 1));
}

utf8string getFileNameOnlyWithoutExtension(const utf8string& path) {
    if (path.empty()) return path;
    const utf8string file = getFileNameOnly(path);
    // A path whose name part is empty, such as "/", comes back unchanged.
    if (file.empty()) return path;
    return getPathWithoutExtension(file);
}

utf8string getExtension(const utf8string& path) {
    if (path.empty()) return path;
    const std::string& s = path.bytes();
    // The path is not normalised, so both separators are checked. For "dir.v2/file" the last dot
    // precedes a separator, so there is no extension. For "a.TXT", "TXT" is passed to foldCase. A
    // trailing dot gives an empty result.
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || dot + 1 == s.size()) return utf8string();
    // A dot inside a folder name is no extension of the file.
    for (size_t i = dot + 1; i < s.size(); ++i)
        if (isSeparator(s[i])) return utf8string();
    return utf8string::foldCase(utf8string(s.substr(dot + 1)));
}

utf8string getPathWithoutExtension(const utf8string& path) {
    if (path.empty()) return path;
    const std::string& s = path.bytes();
    // "x.tar.gz" gives "x.tar", and "a/.hidden" gives "a/". "a.b/c" comes back whole, because its
    // dot lies in a folder name.
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos) return path;
    const size_t sep = s.find_last_of("/\\");
    if (sep != std::string::npos && sep > dot) return path;
    return utf8string(s.substr(0, dot));
}

utf8string toForwardSlashes(const utf8string& path) { return utf8string(forwardSlashes(path.bytes())); }

// ---------------------------------------------------------------------------
// Files and folders

FILE* openFileUtf8(const utf8string& path, const char* mode) {
    return std::fopen(forwardSlashes(path.bytes()).c_str(), mode ? mode : "");
}

bool isDirectory(const utf8string& path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(forwardSlashes(path.bytes()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const utf8string& path) {
    if (path.empty()) return false;
    struct stat st;
    // Anything stat reaches that is not a directory counts, devices and sockets included, and stat
    // follows symbolic links.
    return ::stat(forwardSlashes(path.bytes()).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

utf8string keepDamagedFile(const utf8string& path, bool move) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source(forwardSlashes(path.bytes()));
    if (path.empty() || !fs::is_regular_file(source, ec)) return utf8string();
    fs::path target = source;
    target += ".damaged";
    // Tries "x.damaged", then "x.damaged1", "x.damaged2" and so on until a name is free. An error
    // from exists ends the search as if the name were free.
    for (int n = 1; fs::exists(target, ec); ++n) {
        target = source;
        target += ".damaged" + std::to_string(n);
    }
    if (move)
        fs::rename(source, target, ec);
    else
        fs::copy_file(source, target, ec);
    // Empty for an empty path, for a source that is not a regular file, or when the rename or copy
    // fails.
    return ec ? utf8string() : utf8string(target.string());
}

void createDirectoryPath(const utf8string& path) {
    if (path.empty() || isDirectory(path)) return;
    const std::string s = forwardSlashes(path.bytes());
    const size_t sep = s.rfind('/');
    // Parents are made first, recursing up to the root: "/a/b/c" creates "/a", then "/a/b", then
    // "/a/b/c". A failing mkdir, as for a folder that already exists, is ignored.
    if (sep != std::string::npos && sep != 0) createDirectoryPath(utf8string(s.substr(0, sep)));
    // The mode is narrowed by the user's umask: the folder gets the user's
    // usual permissions.
    if (::mkdir(s.c_str(), 0777) == 0) grantAccessToAll(path);
}

// Does nothing and reports success.
bool grantAccessToAll(const utf8string&) { return true; }

// ---------------------------------------------------------------------------
// The user's folders

utf8string getWorkingFolder() {
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return utf8string(buffer.c_str());
        // Any error but ERANGE gives up. The buffer doubles from 4 KiB, and the last try is made
        // at 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return utf8string();
        buffer.resize(buffer.size() * 2);
    }
}

utf8string getExecutablePath() {
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return utf8string();
        // readlink neither terminates the text nor reports truncation. So a result that fills the
        // buffer, such as 4096 bytes into 4096, may be cut and is retried with twice the room.
        if (static_cast<size_t>(n) < buffer.size()) return utf8string(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() > (1u << 20)) return utf8string();
        buffer.resize(buffer.size() * 2);
    }
}

utf8string getExecutableFolder() {
    const std::string exe = getExecutablePath().bytes();
    const size_t sep = exe.find_last_of("/\\");
    // "/usr/bin/game" gives "/usr/bin".
    if (sep == std::string::npos) return utf8string();
    return utf8string(exe.substr(0, sep));
}

utf8string getAppDataFolder() {
    std::string folder = envText("XDG_DATA_HOME");
    if (folder.empty() || folder[0] != '/') {  // relative values are ignored, as the XDG rules say
        const std::string home = homeFolder();
        if (home.empty()) return utf8string();
        folder = home + "/.local/share";
    }
    utf8string result = normalizePath(utf8string(folder));
    if (result.empty()) result = "/";
    // The folder is created on every call, so callers can write into it at once.
    createDirectoryPath(result);
    return result;
}

utf8string getSavedDataBase(bool /*shared*/) {
    const utf8string folder = getAppDataFolder();
    if (folder.empty()) return folder;
    // The shared flag is ignored, and "<game specific>" is left in the path as literal text, not
    // expanded here.
    return folder + "/<game specific>";
}

utf8string getTempFolder() {
    std::string folder = envText("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    // One trailing slash is removed, except from "/" itself.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return utf8string(folder);
}

utf8string getDesktopFolder() {
    const std::string home = homeFolder();
    std::string folder = configuredDesktop(home);
    if (folder.empty()) {
        if (home.empty()) return utf8string();
        folder = home + "/Desktop";
    }
    // Unlike the other folders, this one ends with a slash, and it is not checked to exist.
    if (!isSeparator(folder.back())) folder += '/';
    return utf8string(folder);
}

}  // namespace Kesh
