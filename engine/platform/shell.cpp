#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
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
}  // namespace

const std::vector<ShellOpenRecord>& shellOpenRecord() { return records(); }
void clearShellOpenRecord() { records().clear(); }

intptr_t ShellExecute(HWND, const char* verb, const char* file, const char* parameters, const char* directory, int) {
    ShellOpenRecord r{verb ? verb : "", file ? file : "", parameters ? parameters : "", directory ? directory : ""};
    records().push_back(r);
    if (backend() == Backend::Headless || r.file.empty()) return 0;

    // The address is passed as one argument to xdg-open; no shell parses it.
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), r.file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!r.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, r.directory.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return 0;
    // xdg-open hands the address over and exits; reap it so it leaves no
    // zombie behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? static_cast<intptr_t>(pid) : 0;
}

}  // namespace Kesh::Platform
