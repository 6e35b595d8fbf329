#pragma once
// Helpers shared by the test suites.

#include <functional>
#include <string>
#include <vector>

namespace KeshTest {

// The repository's root and the build folder.
std::string sourceDir();
std::string binaryDir();

// A fresh, empty folder below the suite's scratch folder, removed when the
// object goes. Tests write their fixtures into it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file (creating its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
void makeDirs(const std::string& path);

// Runs a program with arguments in a folder, with extra environment entries
// ("NAME=value"); collects stdout and stderr and the exit status. Unless
// the entries name XDG_DATA_HOME, the program saves into a private folder
// of its own, removed when it ends.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// A program still running after timeoutSeconds is killed (exit code -1).
// whileRunning, when given, is called with the started process's id before
// the wait (to act on the running program, as a user would); the time it
// takes does not count.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                     const std::vector<std::string>& env = {}, int timeoutSeconds = 60,
                     const std::function<void(int)>& whileRunning = {});

// The game's executable in the build folder.
std::string gameExecutable();

}  // namespace KeshTest
