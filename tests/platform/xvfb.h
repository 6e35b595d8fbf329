#pragma once
// A private X server (Xvfb) for the tests of the SDL backend and the OpenGL
// device: started once per test program on a free display number, with
// DISPLAY pointing at it. Tests skip, saying why, where it cannot start.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// Starts the server (once); false with the reason when it cannot run.
inline bool startXvfb(std::string* why) {
    if (xvfbProcess() > 0) return true;
    if (!onPath("Xvfb") || !onPath("xdotool")) {
        *why = "Xvfb or xdotool is not installed";
        return false;
    }
    std::string display;
    for (int n = 90 + static_cast<int>(getpid() % 500); n < 2000 && display.empty(); n += 7) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(lock.c_str(), F_OK) != 0) display = ":" + std::to_string(n);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the test program and holds none of its
        // output streams.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    xvfbProcess() = pid;
    std::atexit(stopXvfb);
    setenv("DISPLAY", display.c_str(), 1);
    for (int i = 0; i < 100; ++i) {
        if (std::system("xdotool getdisplaygeometry >/dev/null 2>&1") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *why = "Xvfb did not start on " + display;
    return false;
}

}  // namespace KeshTest
