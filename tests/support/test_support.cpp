#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace KeshTest {

namespace fs = std::filesystem;

std::string sourceDir() { return KESH_SOURCE_DIR; }
std::string binaryDir() { return KESH_BINARY_DIR; }

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    fs::path base = fs::current_path() / "tmp";
    fs::create_directories(base);
    for (;;) {
        fs::path p = base / ("t" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        if (fs::create_directory(p)) {
            path_ = p.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    std::string full = path_ + "/" + relative;
    writeFile(full, content);
    return full;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void makeDirs(const std::string& path) { fs::create_directories(path); }

void writeFile(const std::string& path, const std::string& content) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string gameExecutable() { return binaryDir() + "/bin/kesh-game"; }

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                     const std::vector<std::string>& env, int timeoutSeconds,
                     const std::function<void(int)>& whileRunning) {
    RunResult result;
    char outName[] = "/tmp/kesh-run-out-XXXXXX";
    char errName[] = "/tmp/kesh-run-err-XXXXXX";
    int outFd = ::mkstemp(outName);
    int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0) return result;

    std::vector<std::string> argvStore;
    argvStore.push_back(program);
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Runs that share the suite's saved-data folder would write the same
    // settings and profiles at once: unless the caller names a folder, each
    // run saves into a private one that is removed afterwards.
    std::string privateData;
    std::vector<std::string> runEnv = env;
    const bool namesDataHome = std::any_of(env.begin(), env.end(), [](const std::string& kv) {
        return kv.rfind("XDG_DATA_HOME=", 0) == 0;
    });
    if (!namesDataHome) {
        char dataName[] = "/tmp/kesh-run-data-XXXXXX";
        if (::mkdtemp(dataName)) {
            privateData = dataName;
            runEnv.push_back("XDG_DATA_HOME=" + privateData);
        }
    }

    // A test that runs its own program again means the child to run its
    // filter whole: ctest's shard settings stay with the parent, or the
    // child's one test could fall into another shard and run nothing.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("GTEST_SHARD_", 0) != 0 && std::string_view(*e).rfind("GTEST_TOTAL_SHARDS=", 0) != 0)
            envStore.emplace_back(*e);
    for (const auto& kv : runEnv) {
        const std::string key = kv.substr(0, kv.find('=') + 1);
        for (auto it = envStore.begin(); it != envStore.end();) {
            it = (it->rfind(key, 0) == 0) ? envStore.erase(it) : it + 1;
        }
        envStore.push_back(kv);
    }
    // AddressSanitizer holds freed memory back from reuse, 256 MB of it by
    // default, so that a use after free finds it poisoned. A game frees and
    // allocates pictures at every scene, and each allocation of memory never
    // used before costs the kernel a fault a page: held to 32 MB, a play
    // faulted a sixth fewer pages and took a sixth less processor time. A
    // use after free is still caught while its memory is among the last
    // 32 MB freed. Options the caller or the environment give stand.
    if (std::none_of(envStore.begin(), envStore.end(),
                     [](const std::string& kv) { return kv.rfind("ASAN_OPTIONS=", 0) == 0; }))
        envStore.emplace_back("ASAN_OPTIONS=quarantine_size_mb=32");
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        if (whileRunning) whileRunning(pid);
        int status = 0;
        bool finished = false;
        for (int waited = 0; waited < timeoutSeconds * 100; ++waited) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                finished = true;
                break;
            }
            ::usleep(10000);
        }
        if (finished) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.exitCode = -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!privateData.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(privateData, ignored);
    }
    ::close(outFd);
    ::close(errFd);
    result.out = readFile(outName);
    result.err = readFile(errName);
    ::unlink(outName);
    ::unlink(errName);
    return result;
}

}  // namespace KeshTest
