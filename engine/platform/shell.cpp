#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"

extern char** environ;

namespace Kesh::Platform {

namespace {
std::vector<ShellOpenRecord>& records() {
    static std::vector<ShellOpenRecord> r;
    return r;
}
ShellOpener& opener() {
    static ShellOpener o;
    return o;
}
}  // namespace

const std::vector<ShellOpenRecord>& shellOpenRecord() { return records(); }
void clearShellOpenRecord() { records().clear(); }
void setShellOpener(ShellOpener o) { opener() = std::move(o); }

intptr_t startDetached(const std::string& program, const std::string& argument, const std::string& directory) {
    // The argument reaches the program as one element of its argv; no shell
    // parses it.
    std::string name = program, arg = argument;
    std::vector<char*> argv = {name.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return 0;
    // xdg-open may stay until the program it started ends (a browser named
    // by $BROWSER, for one): the game goes on, and a thread reaps it so that
    // it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return static_cast<intptr_t>(pid);
}

intptr_t ShellExecute(HWND, const char* verb, const char* file, const char* parameters, const char* directory, int) {
    ShellOpenRecord r{verb ? verb : "", file ? file : "", parameters ? parameters : "", directory ? directory : ""};
    records().push_back(r);
    if (opener()) return opener()(r);
    if (backend() == Backend::Headless || r.file.empty()) return 0;
    return startDetached("xdg-open", r.file, r.directory);
}

}  // namespace Kesh::Platform
