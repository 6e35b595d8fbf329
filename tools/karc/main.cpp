// karc: packs files into KARC archives, lists and extracts them, and
// scrambles files in place.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/archive.h"
#include "files/karc_format.h"
#include "files/karc_writer.h"
#include "core/scramble.h"

namespace fs = std::filesystem;
using namespace Kesh;

namespace {

// Printed to stderr by usage() on errors, and to stdout for -h or --help.
const char* const kUsage =
    "usage:\n"
    "  karc create ARCHIVE [--level N] [--padding N] [OPTIONS] INPUT...\n"
    "      INPUT is a folder (its files, named by their path below it), a file\n"
    "      (named by its file name) or SOURCE=NAME (a file stored as NAME).\n"
    "      Options apply to the inputs after them:\n"
    "        -m, --method stored|brotli|lzma|zlib   compression (default stored)\n"
    "        --scramble / --no-scramble             scramble the content\n"
    "  karc list ARCHIVE\n"
    "  karc extract ARCHIVE FOLDER [--descramble] [PATH...]\n"
    "  karc scramble FILE...\n";

// Prints the optional problem, then the usage text; returns 2, the exit status for a bad command
// line.
int usage(const char* problem = nullptr) {
    if (problem) std::fprintf(stderr, "karc: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// An empty file gives an empty string and true; false only when the file cannot be opened or the
// read leaves the input stream bad.
bool readWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

// Compares text with Karc::methodName of each of the four methods; on no match, method is left
// unchanged.
bool parseMethod(const std::string& text, int& method) {
    for (int m : {Karc::MethodStored, Karc::MethodBrotli, Karc::MethodLzma, Karc::MethodZlib}) {
        if (text == Karc::methodName(m)) {
            method = m;
            return true;
        }
    }
    return false;
}

// Accepts only a whole decimal number: at least one digit, nothing after it, no overflow (errno),
// and no leading '-', which strtoul would otherwise wrap to a huge value. "12x" and "-1" are both
// rejected.
bool parseNumber(const char* text, unsigned long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoul(text, &end, 10);
    return end && *end == 0 && end != text && errno == 0 && text[0] != '-';
}

// argv starts after "create", so argv[0] is the archive path. Method and scramble are positional:
// each input takes the values in force when it is read, so "-m zlib a --scramble b" stores a with
// zlib unscrambled and b with zlib scrambled.
int create(int argc, char** argv) {
    if (argc < 1) return usage("create needs an archive name");
    const std::string archivePath = argv[0];
    Karc::Writer::Options options;
    int method = Karc::MethodStored;
    bool scramble = false;

    struct Input {
        fs::path source;
        std::string name;
        int method;
        bool scramble;
    };
    std::vector<Input> inputs;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the next argument by advancing i; prints a message and returns null when none
        // is left.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "karc: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "-m" || arg == "--method") {
            const char* v = value("--method");
            if (!v) return 2;
            if (!parseMethod(v, method)) return usage("unknown method");
        } else if (arg == "--scramble") {
            scramble = true;
        } else if (arg == "--no-scramble") {
            scramble = false;
        } else if (arg == "--level" || arg == "--padding") {
            const char* v = value(arg.c_str());
            unsigned long n;
            // The level may be up to 11 and the padding up to 0x10000000.
            if (!v || !parseNumber(v, n) || n > (arg == "--level" ? 11ul : 0x10000000ul)) return usage("bad number");
            if (arg == "--level") options.level = static_cast<int>(n);
            else options.padding = static_cast<uint32_t>(n);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage(("unknown option " + arg).c_str());
        } else {
            // A SOURCE=NAME input is taken as written; its source is first checked when readWhole
            // opens it.
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inputs.push_back({arg.substr(0, eq), arg.substr(eq + 1), method, scramble});
                continue;
            }
            std::error_code ec;
            const fs::path source(arg);
            if (fs::is_directory(source, ec)) {
                std::vector<fs::path> files;
                // Any error ends the walk; is_regular_file also reports into ec.
                for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
                     it.increment(ec)) {
                    if (it->is_regular_file(ec)) files.push_back(it->path());
                }
                if (ec) {
                    std::fprintf(stderr, "karc: cannot read folder %s\n", arg.c_str());
                    return 1;
                }
                // Sorting makes the stored order independent of the order in which the folder is
                // listed.
                std::sort(files.begin(), files.end());
                for (const fs::path& f : files)
                    inputs.push_back({f, f.lexically_relative(source).generic_string(), method, scramble});
            } else if (fs::is_regular_file(source, ec)) {
                inputs.push_back({source, source.filename().string(), method, scramble});
            } else {
                std::fprintf(stderr, "karc: no such file or folder: %s\n", arg.c_str());
                return 1;
            }
        }
    }
    if (inputs.empty()) return usage("nothing to pack");

    // Every input is read and added before anything is written, so a read failure leaves no
    // archive behind.
    Karc::Writer writer(options);
    for (const Input& in : inputs) {
        std::string data;
        if (!readWhole(in.source, data)) {
            std::fprintf(stderr, "karc: cannot read %s\n", in.source.string().c_str());
            return 1;
        }
        writer.add(in.name, data, in.method, in.scramble);
    }
    std::string error;
    if (!writer.writeFile(archivePath, &error)) {
        std::fprintf(stderr, "karc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The archive already holds its path; path is used only in the message.
bool openArchive(const std::string& path, Archive& archive) {
    if (!archive.readDirectory()) {
        std::fprintf(stderr, "karc: %s is not a readable KARC archive\n", path.c_str());
        return false;
    }
    return true;
}

int list(int argc, char** argv) {
    if (argc != 1) return usage("list needs one archive");
    Archive archive("archive", argv[0], Archive::KindArchive);
    if (!openArchive(argv[0], archive)) return 1;
    archive.forEachEntry([](const std::string& path, const ArchiveEntry& e) {
        // Stored entries show "stored"; otherwise methodName is used, with "unknown" when it
        // returns null.
        const char* name = e.isStored() ? "stored" : Karc::methodName(e.method);
        // Stored entries show their stored size in both columns, since they are kept unpacked.
        std::printf("%-7s %10u %10u %s%s\n", name ? name : "unknown", e.storedSize,
                    e.isStored() ? e.storedSize : e.unpackedSize, path.c_str(), e.readable ? "" : "  (unreadable)");
    });
    return 0;
}

int extract(int argc, char** argv) {
    if (argc < 2) return usage("extract needs an archive and a folder");
    const std::string archivePath = argv[0];
    const fs::path dest = argv[1];
    bool descramble = false;
    std::vector<std::string> wanted;
    // --descramble may appear anywhere after the folder; every other argument is an entry path to
    // extract.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--descramble") == 0) descramble = true;
        else wanted.emplace_back(argv[i]);
    }
    Archive archive("archive", utf8string(archivePath), Archive::KindArchive);
    if (!openArchive(archivePath, archive)) return 1;

    std::vector<std::string> paths;
    // With no paths given, every entry is taken.
    archive.forEachEntry([&](const std::string& path, const ArchiveEntry&) {
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), path) != wanted.end()) paths.push_back(path);
    });
    int failures = 0;
    for (const std::string& path : paths) {
        // Entry names come from the archive: refuse any that would leave the
        // destination folder.
        const fs::path relative = fs::path(path).lexically_normal();
        // lexically_normal turns "a/../../b" into "../b", so a leading ".." catches any name that
        // climbs out; absolute and empty names are rejected too.
        if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
            std::fprintf(stderr, "karc: skipping unsafe name %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::shared_ptr<ArchiveFile> file = archive.openFile(utf8string(path));
        uint8_t* data = file ? file->loadIntoMemory() : nullptr;
        if (!data) {
            std::fprintf(stderr, "karc: cannot read %s\n", path.c_str());
            ++failures;
            continue;
        }
        if (descramble) file->descramble();
        const fs::path target = dest / relative;
        std::error_code ec;
        // Errors here are ignored; a folder that cannot be made shows up as a failed write.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file->loadIntoMemory()), file->getSize());
        // A failed open or write is counted, and extraction goes on with the next entry.
        if (!out) {
            std::fprintf(stderr, "karc: cannot write %s\n", target.string().c_str());
            ++failures;
        }
    }
    // Each requested path that is not in the archive counts as a failure.
    for (const std::string& w : wanted) {
        if (std::find(paths.begin(), paths.end(), w) == paths.end()) {
            std::fprintf(stderr, "karc: not in the archive: %s\n", w.c_str());
            ++failures;
        }
    }
    // Exit status 1 if any entry failed, even though all the others were still written.
    return failures ? 1 : 0;
}

// Each file is scrambled on its own; a failure is counted, and the rest are still processed.
int scramble(int argc, char** argv) {
    if (argc < 1) return usage("scramble needs files");
    int failures = 0;
    for (int i = 0; i < argc; ++i) {
        if (!scrambleFileInPlace(utf8string(argv[i]))) {
            std::fprintf(stderr, "karc: cannot scramble %s\n", argv[i]);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

}  // namespace

// Each command gets the arguments after its own name, counted from the first of them.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "create") return create(argc - 2, argv + 2);
    if (command == "list") return list(argc - 2, argv + 2);
    if (command == "extract") return extract(argc - 2, argv + 2);
    if (command == "scramble") return scramble(argc - 2, argv + 2);
    if (command == "-h" || command == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return usage(("unknown command " + command).c_str());
}
