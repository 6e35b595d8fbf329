#pragma once
// Selection and control of the platform backend, and the hooks tests use to
// drive it: the virtual clock, the frame counter and the debug recorder.

#include <cstdint>
#include <string>
#include <vector>

namespace Kesh::Platform {

enum class Backend { Headless, Sdl };

// What the command line asks of the platform. Options the platform does not
// know are kept in `rest`, in order, for the program.
struct CommandLine {
    bool headless = false;
    int frames = -1;          // --frames N: stop after N frames (-1: run until closed)
    int fixedStepMs = 0;      // --fixed-step MS: virtual clock advancing MS per frame
    std::string inputFile;    // --input FILE: timed messages to inject
    std::string screenshotFile;  // --screenshot FILE.png: frame buffer written at exit
    std::vector<std::string> rest;
    std::vector<std::string> errors;  // unusable options, one text each
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// Starts the platform. Headless is chosen when asked for or when there is
// no display to open a window on.
void initialize(const CommandLine& options);
void shutdown();
Backend backend();
bool hasDisplay();
const CommandLine& options();

// Called by the frame loop once a frame has run: counts frames, advances
// the virtual clock and, at the frame limit, closes the program as if the
// window had been closed.
void onFrameEnd();
uint64_t frameCount();

// Virtual clock. With a fixed step the clock only moves by Sleep and by
// onFrameEnd; tests can also set it directly.
bool isClockVirtual();
void setVirtualClock(bool enabled, uint64_t startMs = 0);
void setVirtualTime(uint64_t ms);

// Every text sent to the debugger output since the last clear.
const std::vector<std::string>& debugOutputRecord();
void clearDebugOutputRecord();
// Whether the debugger output is also written to stderr (tests may mute it).
void setDebugOutputToStderr(bool enabled);

// Message boxes shown so far, and answers for the next ones (first queued,
// first used; IDOK when none is queued).
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    unsigned type = 0;
};
const std::vector<MessageBoxRecord>& messageBoxRecord();
void queueMessageBoxAnswer(int answer);

// Makes GetModuleFileName answer this path (empty: the real executable).
void setModuleFileName(const std::string& path);

// Discards the queue, handlers and virtual clock state: a fresh platform for
// the next test.
void resetForTests();

}  // namespace Kesh::Platform
