#pragma once
// Selection and control of the platform backend, and the hooks tests use to
// drive it: the virtual clock, the frame counter and the debug recorder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace Kesh::Platform {

enum class Backend { Headless, Sdl };

// What the command line asks of the platform. An option (a word starting
// with "-") that is not known is an error, and so is an argument that is no
// option (a game folder named in vain: the game runs the folder it is
// started in).
struct CommandLine {
    bool help = false;        // --help (-h): show the usage and start nothing
    bool headless = false;
    int frames = -1;          // --frames N: stop after N frames (-1: run until closed)
    int fixedStepMs = 0;      // --fixed-step MS: virtual clock advancing MS per frame
    int seed = -1;            // --seed N: the seed of the random numbers (-1: none given)
    std::string inputFile;    // --input FILE: timed messages to inject
    std::string screenshotFile;  // --screenshot FILE.png: frame buffer written at exit
    std::string observeFile;     // --observe FILE.lua: a script that reads the game's state each frame
    std::vector<std::string> errors;  // unusable options, one text each
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The seed of the program's random numbers: --seed's value when given;
// otherwise, under --fixed-step, always the same one, so that a run repeats
// exactly; otherwise clockSeed, the one the caller took from the clock.
uint32_t randomSeed(const CommandLine& options, uint32_t clockSeed);
// The same, with the milliseconds since the system started as the clock's
// seed: two runs of the program start at different times, so they draw
// different numbers (the program's own clock starts at 0 in every run).
uint32_t randomSeed(const CommandLine& options);
// Milliseconds since the system started (wrapping after 49.7 days); the
// virtual clock's time while it runs.
uint32_t systemUptimeMs();

// Starts the platform. Headless is chosen when asked for or when there is
// no display to open a window on. An input file (--input) is read here: when
// it cannot be read or has a bad line, initialize answers false with the
// reason ("FILE:LINE: what is wrong") in error, and the program must not
// start.
bool initialize(const CommandLine& options, std::string* error = nullptr);
// Stops the platform, after writing the screenshot --screenshot asks for;
// false when that could not be written (said on stderr).
bool shutdown();
Backend backend();
bool hasDisplay();
const CommandLine& options();

// Called by the frame loop once a frame has run: counts frames, advances
// the virtual clock, hands the input file's events of that frame to the
// windows and, at the frame limit, closes the program as if the player had
// closed the main window (a WM_CLOSE to it; without a window, a thread
// message WM_CLOSE).
void onFrameEnd();
// Called by the frame loop for each pass it idles instead of running a frame
// (there is no window at all, or it is minimized): such a pass counts as a
// frame (without moving the clock), so that an idling program also ends at
// its frame limit and takes its input file's later events, a restore among
// them.
void onIdlePass();
uint64_t frameCount();

// Virtual clock. With a fixed step the clock only moves by Sleep and by
// onFrameEnd; tests can also set it directly.
bool isClockVirtual();
void setVirtualClock(bool enabled, uint64_t startMs = 0);
void setVirtualTime(uint64_t ms);

// Every text sent to the debugger output since the last clear.
const std::vector<std::string>& debugOutputRecord();
// The clear forgets the keys of the texts said once too.
void clearDebugOutputRecord();
// Whether the key is new: true the first time it is given since the start
// (or the last clear).
bool firstTimeSaid(const std::string& key);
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
// Whether the next message box waits for the player: one shown on the
// desktop, not one a headless run confirms at once or a test answers.
bool messageBoxWaitsForPlayer();

// Files and addresses handed to the desktop to open (ShellExecute).
struct ShellOpenRecord {
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
};
const std::vector<ShellOpenRecord>& shellOpenRecord();
void clearShellOpenRecord();
// What ShellExecute does with a request after recording it; it answers the
// started process's id, 0 for none. Tests put a stand-in here so that nothing
// is opened; an empty function brings back the desktop's way: on the SDL
// backend, xdg-open started with the file as its one argument.
using ShellOpener = std::function<intptr_t(const ShellOpenRecord&)>;
void setShellOpener(ShellOpener opener);
// Starts program (searched on the PATH) with argument as its only argument,
// in directory when that is not empty, without a shell and without waiting
// for it to end (a thread of its own reaps it). Its process id, 0 when it
// could not be started.
intptr_t startDetached(const std::string& program, const std::string& argument, const std::string& directory);

// Makes GetModuleFileName answer this path (empty: the real executable).
void setModuleFileName(const std::string& path);

// --- windows and input (tests and input files) -----------------------------

// The desktop: its size, and the taskbar, a window of class "Shell_traywnd"
// at that rectangle (an empty rectangle removes it). The defaults are a
// 1920 x 1080 screen with a 40 pixel taskbar at the bottom.
void setScreenSize(int width, int height);
void setTaskbarRect(const RECT& rect);

// The process's main window: its first top-level window that still exists.
HWND mainWindow();

// The user's part. Each call queues one piece of input; it reaches the
// windows when the program next takes messages (PeekMessage), after the
// messages already posted, as input does on Windows. A null window means
// the main window at that moment; input for a window that no longer exists
// is dropped.
//
// Mouse messages (WM_MOUSEMOVE, WM_xBUTTONDOWN, ...UP, ...DBLCLK) at client
// pixels, which may lie outside the client area: the cursor moves there;
// the window gets the message when the position is inside its client area
// or it holds the capture (coordinates outside arrive as Windows sends
// them, as 16-bit values); otherwise a pending leave notification is sent.
void injectMouse(HWND hwnd, UINT message, int x, int y);
// Wheel turns in WHEEL_DELTA units (positive: away from the user).
void injectWheel(HWND hwnd, int delta);
// A key pressed or released. The sided keys (VK_LSHIFT ... VK_RMENU) arrive
// as their generic key with the scan code and extended bit of that side;
// the extended bit is set for the keys that have it. Keys go to the active
// window (none: dropped), as WM_SYSKEYDOWN/UP while Alt is held.
// TranslateMessage makes their characters.
void injectKey(UINT virtualKey, bool down, int repeatCount = 1);
// Typed text (UTF-8): one WM_CHAR per UTF-16 unit, to the active window.
void injectChar(const std::string& text);
// Files dropped at client pixels (only on a window that accepts files).
void injectDropFiles(HWND hwnd, const std::vector<std::string>& files, int x, int y);
// The window's close box, the taskbar's minimize and restore, switching to
// another program and back, and dragging the frame to a client size.
void injectClose(HWND hwnd);
void injectMinimize(HWND hwnd, bool minimized);
void injectActivate(HWND hwnd, bool active);
void injectResize(HWND hwnd, int clientWidth, int clientHeight);
// Desktop events, sent to the top-level windows: a display mode change,
// power management, and session changes (to the windows registered for
// them) of the given console session.
void injectDisplayChange(int width, int height);
void injectPowerBroadcast(WPARAM event);
void injectSessionChange(WPARAM event, DWORD sessionId);
void setActiveConsoleSession(DWORD sessionId);
// Sets a key's state at once, as held before the program started.
void setKeyState(UINT virtualKey, bool down);
// Makes the next count window creations fail.
void failWindowCreations(int count);
// Makes FindWindow ignore this process's own windows, so that a test
// reaches them through the instance socket as a second process would.
void setFindWindowSkipsOwnWindows(bool skip);

// What the user would see.
UINT currentCursorId();            // the IDC_ id of the cursor set, 0 for none
int cursorDisplayCount();          // ShowCursor's count (shown when 0 or more)
COLORREF clientFillColor(HWND hwnd);  // the last colour filled in, 0xFFFFFFFF for none
bool acceptsFiles(HWND hwnd);
bool isSessionNotificationRegistered(HWND hwnd);
UINT foregroundLockTimeout();

// Takes and dispatches every waiting message (tests).
void pumpMessages();

// Input files (--input): timed user input, one event a line (see the
// README). Parsed here for tests; initialize loads the file of --input.
bool parseInputScript(const std::string& text, const std::string& fileName, std::string* error);
bool loadInputScript(const std::string& path, std::string* error);
// Whether anything will read the presented pictures: --screenshot, or a
// "screenshot" event of the input file.
bool screenshotsWanted();

// Discards the queue, handlers and virtual clock state: a fresh platform for
// the next test.
void resetForTests();

}  // namespace Kesh::Platform
