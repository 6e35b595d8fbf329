// The layering of the engine's and the game's libraries, as the build
// declares it: every quoted include of a library's files names a header of
// the library itself or of a library it declares (directly, or through the
// libraries those declare), no quoted include is found beside the including
// file (headers are named with their library's prefix everywhere), every
// library declares only libraries made before it, so that no arrow runs up
// and none goes round, and the README's layout table says what each needs. The libraries come from the layering file
// CMake writes at configure time: one line each with the name, the folder,
// the include prefix and the declared libraries, separated by tabs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Library {
    std::string name;
    std::string folder;  // below the source root
    std::string prefix;  // what its headers are included with
    std::vector<std::string> declared;
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The libraries of a layering file's text; a malformed line is a problem.
std::vector<Library> parseLayering(const std::string& text, std::vector<std::string>& problems) {
    std::vector<Library> libraries;
    int number = 0;
    for (const std::string& line : split(text, '\n')) {
        ++number;
        if (line.empty()) continue;
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[2].empty()) {
            problems.push_back("layering line " + std::to_string(number) + ": not name, folder, prefix, libraries");
            continue;
        }
        Library library{fields[0], fields[1], fields[2], {}};
        for (const std::string& dep : split(fields[3], ' '))
            if (!dep.empty()) library.declared.push_back(dep);
        libraries.push_back(library);
    }
    return libraries;
}

// The header a line includes in quotes ("#", spaces, "include", spaces,
// the quoted name); false for any other line.
bool quotedInclude(const std::string& line, std::string& header) {
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] != '#') return false;
    p = line.find_first_not_of(" \t", p + 1);
    const std::string keyword = "include";
    if (p == std::string::npos || line.compare(p, keyword.size(), keyword) != 0) return false;
    p = line.find_first_not_of(" \t", p + keyword.size());
    if (p == std::string::npos || line[p] != '"') return false;
    const size_t end = line.find('"', p + 1);
    if (end == std::string::npos) return false;
    header = line.substr(p + 1, end - p - 1);
    return true;
}

class Layering {
public:
    explicit Layering(std::vector<Library> libraries) : libraries_(std::move(libraries)) {
        for (const Library& library : libraries_) byName_[library.name] = &library;
    }

    // Every problem under the source root, one line each, sorted.
    std::vector<std::string> check(const fs::path& root) {
        problems_.clear();
        checkOrder();
        for (const Library& library : libraries_) {
            reach(library);
            const fs::path folder = root / library.folder;
            if (!fs::is_directory(folder)) {
                problems_.push_back(library.name + ": no folder " + library.folder);
                continue;
            }
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                const std::string extension = entry.path().extension().string();
                if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
                const std::string relative = fs::relative(entry.path(), root).generic_string();
                if (owner(relative) == &library) checkFile(root, relative, library);
            }
        }
        std::sort(problems_.begin(), problems_.end());
        return problems_;
    }

private:
    // Each library declares only libraries listed before it: the list is
    // the order of making, lowest first.
    void checkOrder() {
        std::set<std::string> made;
        for (const Library& library : libraries_) {
            for (const std::string& dep : library.declared)
                if (!made.count(dep))
                    problems_.push_back(library.name + ": declares " + dep +
                                        (byName_.count(dep) ? ", which is made after it" : ", which is unknown"));
            made.insert(library.name);
        }
    }

    // The libraries a library reaches through its declarations.
    const std::set<std::string>& reach(const Library& library) {
        auto found = reach_.find(library.name);
        if (found != reach_.end()) return found->second;
        std::set<std::string>& reached = reach_[library.name];
        std::vector<const Library*> pending{&library};
        while (!pending.empty()) {
            const Library* next = pending.back();
            pending.pop_back();
            for (const std::string& dep : next->declared) {
                if (!reached.insert(dep).second) continue;
                auto known = byName_.find(dep);
                if (known != byName_.end()) pending.push_back(known->second);
            }
        }
        return reached;
    }

    // The library whose folder holds the file most closely.
    const Library* owner(const std::string& file) const {
        const Library* best = nullptr;
        for (const Library& library : libraries_)
            if (file.rfind(library.folder + "/", 0) == 0 && (!best || library.folder.size() > best->folder.size()))
                best = &library;
        return best;
    }

    // The library whose prefix the include begins with most closely; null
    // for a header of no library (a system or third-party one).
    const Library* target(const std::string& include) const {
        const Library* best = nullptr;
        for (const Library& library : libraries_)
            if (include.rfind(library.prefix + "/", 0) == 0 && (!best || library.prefix.size() > best->prefix.size()))
                best = &library;
        return best;
    }

    void checkFile(const fs::path& root, const std::string& file, const Library& library) {
        std::ifstream in(root / file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::string include;
            if (!quotedInclude(line, include)) continue;
            const std::string where = file + ":" + std::to_string(number) + ": \"" + include + "\"";
            if (fs::exists((root / file).parent_path() / include)) {
                problems_.push_back(where + " is found beside the including file; name it with its library's prefix");
                continue;
            }
            const Library* of = target(include);
            if (!of || of == &library || reach(library).count(of->name)) continue;
            problems_.push_back(where + " is a header of " + of->name + ", which " + library.name +
                                " does not declare");
        }
    }

    std::vector<Library> libraries_;
    std::map<std::string, const Library*> byName_;
    std::map<std::string, std::set<std::string>> reach_;
    std::vector<std::string> problems_;
};

// The libraries as the build declares them.
std::vector<Library> declaredLibraries() {
    const std::string layeringFile = KeshTest::binaryDir() + "/layering.txt";
    std::vector<std::string> problems;
    const std::vector<Library> libraries = parseLayering(KeshTest::readFile(layeringFile), problems);
    EXPECT_TRUE(fs::exists(layeringFile)) << layeringFile;
    EXPECT_TRUE(problems.empty()) << joined(problems);
    return libraries;
}

// The README's layout table against the build: a row for every library,
// in the build's order, and in each row's "needs" exactly the libraries it
// declares (named by their prefix; what is no library's prefix, such as
// "zlib", is the row's own business).
std::vector<std::string> checkLayoutTable(const std::string& readme, const std::vector<Library>& libraries) {
    std::map<std::string, const Library*> byPrefix, byFolder, byName;
    for (const Library& library : libraries) {
        byPrefix[library.prefix] = &library;
        byFolder[library.folder] = &library;
        byName[library.name] = &library;
    }
    std::vector<std::string> problems;
    std::vector<std::string> rows;
    for (const std::string& line : split(readme, '\n')) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::vector<std::string> cells = split(line, '|');
        if (cells.size() < 4) continue;
        const size_t open = cells[1].find('`'), close = cells[1].rfind('`');
        const std::string folder = cells[1].substr(open + 1, close - open - 1);
        auto found = byFolder.find(folder);
        if (found == byFolder.end()) continue;
        rows.push_back(folder);
        std::set<std::string> named;
        for (std::string need : split(cells[3], ',')) {
            need.erase(0, need.find_first_not_of(' '));
            need.erase(need.find_last_not_of(' ') + 1);
            if (byPrefix.count(need)) named.insert(byPrefix[need]->name);
        }
        const std::set<std::string> declared(found->second->declared.begin(), found->second->declared.end());
        if (named != declared) problems.push_back(folder + ": the table's needs differ from the declared libraries");
    }
    std::vector<std::string> expected;
    for (const Library& library : libraries) expected.push_back(library.folder);
    if (rows != expected) problems.push_back("the table's rows are not the libraries in the build's order");
    return problems;
}

TEST(Layering, EveryIncludeOfTheEngineAndTheGameIsDeclared) {
    const std::vector<Library> libraries = declaredLibraries();
    ASSERT_FALSE(libraries.empty());
    std::vector<std::string> problems;

    // Every folder of code below engine/ and game/ belongs to a library.
    std::set<std::string> folders;
    for (const Library& library : libraries) folders.insert(library.folder);
    for (const char* top : {"engine", "game"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(KeshTest::sourceDir()) / top)) {
            if (!entry.is_directory()) continue;
            EXPECT_TRUE(folders.count(std::string(top) + "/" + entry.path().filename().string()))
                << entry.path() << " is no library";
        }
    }

    problems = Layering(libraries).check(KeshTest::sourceDir());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(Layering, TheReadmesLayoutTableNamesWhatEachLibraryNeeds) {
    const std::vector<Library> libraries = declaredLibraries();
    ASSERT_FALSE(libraries.empty());
    const std::vector<std::string> problems =
        checkLayoutTable(KeshTest::readFile(KeshTest::sourceDir() + "/README.md"), libraries);
    EXPECT_TRUE(problems.empty()) << joined(problems);

    // A table that leaves out a need, names one too many, or lists the
    // libraries out of order is caught.
    std::vector<std::string> parse;
    const std::vector<Library> tiny = parseLayering("low\tlow\tlow\t\nmid\tgame/mid\tgame/mid\tlow\n", parse);
    const char* const header = "| folder | holds | needs |\n|---|---|---|\n";
    struct Case {
        const char* rows;
        const char* problems;  // the row whose needs differ, "order", or "" for none
    };
    const std::string differ = ": the table's needs differ from the declared libraries\n";
    const Case cases[] = {
        {"| `low` | a | zlib |\n| `game/mid` | b | low, libpng |\n", ""},
        {"| `low` | a | |\n| `game/mid` | b | libpng |\n", "game/mid"},
        {"| `low` | a | game/mid |\n| `game/mid` | b | low |\n", "low"},
        {"| `game/mid` | b | low |\n| `low` | a | |\n", "order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::string problem = c.problems;
        const std::string expected = problem.empty()    ? ""
                                     : problem == "order" ? "the table's rows are not the libraries in the build's order\n"
                                                          : problem + differ;
        EXPECT_EQ(joined(checkLayoutTable(std::string(header) + c.rows, tiny)), expected);
    }
}

// A tiny tree of three libraries: "low" (prefix "low"), "mid" (folder
// game/mid, prefix "game/mid") on low, and "side" on nothing.
TEST(Layering, UndeclaredAndBesideIncludesAndArrowsUpAreNamed) {
    const char* const kLayering =
        "low\tlow\tlow\t\n"
        "mid\tgame/mid\tgame/mid\tlow\n"
        "side\tside\tside\t\n";
    struct Case {
        const char* what;
        const char* file;
        const char* content;
        const char* problems;
    };
    const Case cases[] = {
        {"declared, own and third-party headers", "game/mid/m.cpp",
         "#include \"game/mid/m.h\"\n#include \"low/l.h\"\n#include \"zlib.h\"\n#include <vector>\n", ""},
        {"an arrow up", "low/l.cpp", "#include \"low/l.h\"\n\n  #  include \"game/mid/m.h\"\n",
         "low/l.cpp:3: \"game/mid/m.h\" is a header of mid, which low does not declare\n"},
        {"a library beside", "side/s.cpp", "#include \"low/l.h\"\n",
         "side/s.cpp:1: \"low/l.h\" is a header of low, which side does not declare\n"},
        {"a header beside the file", "game/mid/n.cpp", "#include \"m.h\"\n",
         "game/mid/n.cpp:1: \"m.h\" is found beside the including file; name it with its library's prefix\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeshTest::TempDir dir;
        dir.write("low/l.h", "");
        dir.write("game/mid/m.h", "");
        dir.write("side/s.h", "");
        dir.write(c.file, c.content);
        std::vector<std::string> problems;
        const std::vector<Library> libraries = parseLayering(kLayering, problems);
        ASSERT_EQ(libraries.size(), 3u);
        EXPECT_EQ(joined(Layering(libraries).check(dir.path())), c.problems);
    }
}

TEST(Layering, ALibraryDeclaresOnlyLibrariesMadeBeforeIt) {
    const char* const kLayering =
        "low\tlow\tlow\tmid\n"
        "mid\tmid\tmid\tlow gone\n";
    KeshTest::TempDir dir;
    dir.write("low/l.h", "#include \"mid/m.h\"\n");
    dir.write("mid/m.h", "#include \"low/l.h\"\n");
    std::vector<std::string> problems;
    const std::vector<Library> libraries = parseLayering(kLayering, problems);
    EXPECT_EQ(joined(Layering(libraries).check(dir.path())),
              "low: declares mid, which is made after it\n"
              "mid: declares gone, which is unknown\n");

    parseLayering("low\tlow\n\nmid\tmid\tmid\t\n", problems);
    EXPECT_EQ(joined(problems), "layering line 1: not name, folder, prefix, libraries\n");
}

}  // namespace
