// The README, a newcomer's first page: every command it shows runs as it
// says, and every link of it and of the reference in docs/ leads to a file
// (and a heading) that is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/saved_state.h"
#include "support/test_support.h"

namespace readme_e2e {

namespace fs = std::filesystem;

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The code blocks of a Markdown text that are not Lua: the blocks indented
// by four spaces, and fenced blocks of the shell. Each is its lines,
// without the indent.
std::vector<std::vector<std::string>> shownBlocks(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    std::vector<std::string> block;
    bool fenced = false, shell = false, previousBlank = true;
    for (const std::string& line : textLines(text)) {
        if (line.rfind("```", 0) == 0) {
            if (fenced && shell && !block.empty()) blocks.push_back(block);
            block.clear();
            shell = !fenced && (line == "```sh" || line == "```bash" || line == "```shell");
            fenced = !fenced;
            continue;
        }
        if (fenced) {
            if (shell) block.push_back(line);
            continue;
        }
        const bool code = line.rfind("    ", 0) == 0 && (previousBlank || !block.empty());
        if (code) {
            block.push_back(line.substr(4));
        } else if (!block.empty()) {
            blocks.push_back(block);
            block.clear();
        }
        previousBlank = line.find_first_not_of(' ') == std::string::npos;
    }
    if (!block.empty()) blocks.push_back(block);
    return blocks;
}

std::string withoutComment(const std::string& line) {
    const size_t hash = line.find(" #");
    std::string command = hash == std::string::npos ? line : line.substr(0, hash);
    command.erase(command.find_last_not_of(' ') + 1);
    return command;
}

bool isInputFile(const std::vector<std::string>& block) {
    return std::all_of(block.begin(), block.end(),
                       [](const std::string& l) { return l.rfind("frame ", 0) == 0 || l.rfind("#", 0) == 0; });
}

// What a dry run of each make target the README shows must do.
struct MakeTarget {
    const char* target;
    const char* runs;  // a part of the commands it would run
};
constexpr MakeTarget kMakeTargets[] = {
    {"run", "bin/kesh-game"},
    {"test", "ctest"},
};

// Runs one shell block of the README: "make TARGET" as a dry run (a test
// cannot build the project inside its own build), everything else in a
// shell with a home folder of its own, the game's path standing for the
// README's /path/to/kesh and the game run headless for a few frames.
void runShellBlock(const std::vector<std::string>& block) {
    std::string script;
    for (const std::string& raw : block) {
        const std::string line = withoutComment(raw);
        if (line.empty()) continue;
        SCOPED_TRACE(line);
        if (line.rfind("make ", 0) == 0) {
            const std::string target = line.substr(5);
            const MakeTarget* known = nullptr;
            for (const MakeTarget& t : kMakeTargets)
                if (target == t.target) known = &t;
            ASSERT_NE(known, nullptr) << "the README shows a make target this test does not know";
            const KeshTest::RunResult r = KeshTest::runProgram(
                "/usr/bin/env", {"make", "-n", target}, KeshTest::sourceDir(),
                {"MAKEFLAGS=", "MAKELEVEL=", "MFLAGS="}, KeshE2E::kHangGuardSeconds);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.out.find(known->runs), std::string::npos) << r.out;
            continue;
        }
        const std::string word = line.substr(0, line.find(' '));
        ASSERT_TRUE(word == "cp" || word == "cd") << "the README shows a command this test does not know how to run";
        script += line + "\n";
    }
    if (script.empty()) return;
    const std::string game = "/path/to/kesh/build-run/bin/kesh-game";
    for (size_t at = script.find(game); at != std::string::npos; at = script.find(game, at + 1))
        script.replace(at, game.size(), KeshTest::gameExecutable() + " --headless --frames 20 --fixed-step 16");
    KeshTest::TempDir home;
    const KeshTest::RunResult r =
        KeshTest::runProgram("/bin/sh", {"-ec", script}, KeshTest::sourceDir(),
                             {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path() + "/xdg"},
                             KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << script << r.err;
    EXPECT_EQ(r.err, "") << script;
    // The copy holds the engine's boot script itself, not a link to it.
    for (const auto& entry : fs::directory_iterator(home.path())) {
        if (entry.path().filename() == "xdg") continue;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry.path() / "engine/core.lua"))) << entry.path();
    }
}

// The README's blocks that are input files, and its other shell blocks.
std::vector<std::vector<std::string>> readmeBlocks(bool inputFiles) {
    std::vector<std::vector<std::string>> blocks;
    for (const std::vector<std::string>& block : shownBlocks(KeshTest::readFile(KeshTest::sourceDir() + "/README.md")))
        if (isInputFile(block) == inputFiles) blocks.push_back(block);
    return blocks;
}

TEST(Readme, EveryCommandItShowsRuns) {
    int commands = 0;
    for (const std::vector<std::string>& block : readmeBlocks(false)) {
        ++commands;
        runShellBlock(block);
    }
    EXPECT_GE(commands, 2) << "the two commands and the copy of an example";

    // A block the test would not know is caught.
    const auto blocks = shownBlocks("Text\n\n    make run  # go\n    make test\n\nMore\n\n```sh\nls\n```\n");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (std::vector<std::string>{"make run  # go", "make test"}));
    EXPECT_EQ(withoutComment(blocks[0][0]), "make run");
    EXPECT_EQ(blocks[1], std::vector<std::string>{"ls"});
}

// The input file it shows, as a player tries it on the game.
TEST(Readme, TheInputFileItShowsPlays) {
    const std::vector<std::vector<std::string>> inputs = readmeBlocks(true);
    EXPECT_EQ(inputs.size(), 1u);
    for (const std::vector<std::string>& block : inputs) {
        KeshTest::TempDir dir;
        std::string text;
        for (const std::string& l : block) text += l + "\n";
        const std::string file = dir.write("input.txt", text);
        const KeshTest::RunResult r = KeshTest::runProgram(
            KeshTest::gameExecutable(), {"--headless", "--fixed-step", "16", "--frames", "430", "--input", file},
            KeshTest::sourceDir() + "/data", {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << text << r.err;
        EXPECT_EQ(r.err, "") << text;
        // The click ended the intro: the fresh profile has seen it.
        const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
        EXPECT_TRUE(profile["properties"]["hasSeenIntro"].isTrue())
            << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    }
}

// GitHub's anchor of a heading: lower case, spaces to hyphens, and every
// character but letters, digits, hyphens and underscores left out.
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') anchor += char(std::tolower(c));
        else if (c == ' ') anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsOf(const std::string& text) {
    std::set<std::string> anchors;
    bool fenced = false;
    for (const std::string& line : textLines(text)) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.rfind("#", 0) != 0) continue;
        const size_t start = line.find_first_not_of('#');
        if (start == std::string::npos || line[start] != ' ') continue;
        anchors.insert(anchorOf(line.substr(start + 1)));
    }
    return anchors;
}

// Every link of the README and of docs/ leads to a file that is there, and
// to a heading of it when it names one; every document of docs/ is linked
// from the README; a document named in the text (`docs/NAME.md`) is there.
TEST(Readme, EveryLinkLeadsSomewhere) {
    const fs::path root = KeshTest::sourceDir();
    std::vector<fs::path> documents = {root / "README.md"};
    for (const auto& entry : fs::directory_iterator(root / "docs"))
        if (entry.path().extension() == ".md") documents.push_back(entry.path());
    std::sort(documents.begin() + 1, documents.end());
    ASSERT_GT(documents.size(), 5u);

    const std::regex link(R"(\[[^\]]*\]\(([^)\s]+)\))"), named(R"(\bdocs/[A-Za-z0-9_-]+\.md\b)");
    std::set<fs::path> linkedFromReadme;
    int links = 0;
    for (const fs::path& document : documents) {
        const std::string text = KeshTest::readFile(document.string());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
            ++links;
            SCOPED_TRACE(document.filename().string() + ": " + target);
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path path = file.empty() ? document : (document.parent_path() / file).lexically_normal();
            ASSERT_TRUE(fs::exists(path)) << "no such file";
            if (document == documents[0]) linkedFromReadme.insert(path);
            if (hash != std::string::npos) {
                EXPECT_TRUE(anchorsOf(KeshTest::readFile(path.string())).count(target.substr(hash + 1)))
                    << "no such heading";
            }
        }
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            EXPECT_TRUE(fs::exists(root / it->str())) << document.filename() << " names " << it->str();
    }
    EXPECT_GT(links, 10);
    for (size_t i = 1; i < documents.size(); ++i)
        EXPECT_TRUE(linkedFromReadme.count(documents[i])) << documents[i] << " is not linked from the README";

    EXPECT_EQ(anchorOf("Queueing a shift"), "queueing-a-shift");
    EXPECT_EQ(anchorOf("The map's days"), "the-maps-days");
    EXPECT_EQ(anchorOf("`engine/platform`"), "engineplatform");
}

}  // namespace readme_e2e
