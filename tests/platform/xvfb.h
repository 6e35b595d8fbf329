#pragma once
// A private X server (Xvfb) for the tests of the SDL backend and the OpenGL
// device: started once per test program on a free display number, with
// DISPLAY pointing at it. Tests skip, saying why, where it cannot start.

#include <cstdlib>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace KeshTest {

inline pid_t& xvfbProcess() {
    static pid_t pid = -1;
    return pid;
}

inline bool onPath(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline void stopXvfb() {
    if (xvfbProcess() > 0) {
        kill(xvfbProcess(), SIGTERM);
        waitpid(xvfbProcess(), nullptr, 0);
        xvfbProcess() = -1;
    }
    unsetenv("DISPLAY");
}

// Starts the server (once); false with the reason when it cannot run. The
// server picks its display itself (-displayfd: the first free one, whose
// number it writes to the pipe once it accepts clients), so that test
// programs starting side by side never share or fight over one.
inline bool startXvfb(std::string* why) {
    if (xvfbProcess() > 0) return true;
    if (!onPath("Xvfb") || !onPath("xdotool")) {
        *why = "Xvfb or xdotool is not installed";
        return false;
    }
    int ready[2];
    if (pipe(ready) != 0) {
        *why = "no pipe for Xvfb's display number";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the test program and holds none of its
        // output streams.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c;
    while (pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (pid < 0 || number.empty()) {
        if (pid > 0) waitpid(pid, nullptr, 0);
        *why = "Xvfb did not start";
        return false;
    }
    xvfbProcess() = pid;
    std::atexit(stopXvfb);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace KeshTest
