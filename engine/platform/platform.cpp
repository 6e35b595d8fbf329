#include "platform/platform.h"
#include "platform/backend.h"
#include "platform/presented_picture.h"
#include "platform/win32.h"
#include "platform/software_device.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <thread>
#include <unordered_set>

#include <csignal>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace Kesh::Platform {

namespace {

struct State {
    CommandLine options;
    Backend backend = Backend::Headless;
    std::deque<MSG> queue;
    ThreadMessageHandler threadHandler;
    uint64_t frames = 0;
    bool closeRequested = false;
    // When the frame limit last closed the main window, and how often a
    // headless run has been closed again since.
    uint64_t closedAt = 0;
    int closedAgain = 0;
    bool virtualClock = false;
    uint64_t virtualNow = 0;
    std::vector<std::string> debugRecord;
    std::unordered_set<std::string> saidOnce;
    bool debugToStderr = true;
    std::string commandLine;
    std::vector<MessageBoxRecord> boxes;
    std::string moduleFileName;
    std::deque<int> boxAnswers;
};

State& state() {
    static State s;
    return s;
}

// Set by SIGINT or SIGTERM (Ctrl+C in the terminal, the desktop's logout):
// the next look at the message queue asks the program to end.
volatile std::sig_atomic_t stopSignalled = 0;
// The first stop signal that came (0: none yet); the loop never resets it.
volatile std::sig_atomic_t firstStopSignal = 0;

// How long the normal shutdown may take after the first stop signal. A
// program that never looks at its queue again (a script or a loop that
// does not return, a lost display) ends at once when it has passed.
constexpr unsigned kStopGraceSeconds = 20;

// Ends the program at once (only what a signal handler may call).
[[noreturn]] void endAtOnce(const char* why, size_t length, int signal) {
    static const char prefix[] = "kesh-game: ";
    static const char suffix[] = "; it ends now, without its shutdown\n";
    ssize_t ignored = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = ::write(STDERR_FILENO, why, length);
    ignored = ::write(STDERR_FILENO, suffix, sizeof suffix - 1);
    (void)ignored;
    ::_exit(128 + signal);
}

// The first SIGINT or SIGTERM ends the program through its normal shutdown,
// within kStopGraceSeconds; a second one of either kind ends it at once.
void onStopSignal(int signal) {
    if (firstStopSignal) {
        static const char why[] = "a second stop signal came";
        endAtOnce(why, sizeof why - 1, signal);
    }
    firstStopSignal = signal;
    stopSignalled = 1;
    ::alarm(kStopGraceSeconds);
}

void onStopDeadline(int) {
    static const char why[] = "still running 20 s after a stop signal";
    static_assert(kStopGraceSeconds == 20, "the text names the grace");
    endAtOnce(why, sizeof why - 1, firstStopSignal ? int(firstStopSignal) : SIGALRM);
}

void catchStopSignals() {
    stopSignalled = 0;
    firstStopSignal = 0;
    ::alarm(0);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Neither handler runs inside the other.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGALRM);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = onStopDeadline;
    sigaction(SIGALRM, &action, nullptr);
}

const std::chrono::steady_clock::time_point& clockOrigin() {
    static const auto origin = std::chrono::steady_clock::now();
    return origin;
}

bool parseInt(const char* text, int& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < 0 || v > 0x7fffffff) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

namespace {
// A word as a shell reads it back: quoted when it holds anything beyond
// letters, digits and the usual marks of a path.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+~,:@%", c);
    });
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    std::string joined;
    for (int i = 0; i < argc; ++i) {
        if (i) joined += ' ';
        joined += argv[i] ? argv[i] : "";
    }
    state().commandLine = joined;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                cl.errors.push_back(std::string(name) + " needs a value");
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (v && !parseInt(v, cl.frames)) cl.errors.push_back("--frames takes a whole number, not '" + std::string(v) + "'");
        } else if (arg == "--fixed-step") {
            const char* v = value("--fixed-step");
            if (v && (!parseInt(v, cl.fixedStepMs) || cl.fixedStepMs == 0))
                cl.errors.push_back("--fixed-step takes a positive number of milliseconds, not '" + std::string(v) + "'");
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (v && !parseInt(v, cl.seed)) cl.errors.push_back("--seed takes a whole number, not '" + std::string(v) + "'");
        } else if (arg == "--input") {
            if (const char* v = value("--input")) cl.inputFile = v;
        } else if (arg == "--observe") {
            if (const char* v = value("--observe")) cl.observeFile = v;
        } else if (arg == "--screenshot") {
            if (const char* v = value("--screenshot")) cl.screenshotFile = v;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            cl.errors.push_back("unknown option '" + arg + "'");
        } else {
            // A game folder is not named: the game runs the folder it is
            // started in. The hint is a command to copy: the folder when
            // the argument is one, and the program by the path it was
            // started with, made whole (it is seldom on the PATH).
            std::error_code error;
            std::string program = argv[0] ? argv[0] : "kesh-game";
            if (program.find('/') != std::string::npos)
                program = std::filesystem::absolute(program, error).lexically_normal().string();
            const std::string folder = std::filesystem::is_directory(arg, error) ? shellWord(arg) : "FOLDER";
            cl.errors.push_back("'" + arg + "' is no option (to run a game folder, start the game in it: cd " + folder +
                                " && " + shellWord(program) + ")");
        }
    }
    return cl;
}

uint32_t randomSeed(const CommandLine& options, uint32_t clockSeed) {
    if (options.seed >= 0) return static_cast<uint32_t>(options.seed);
    return options.fixedStepMs > 0 ? 0u : clockSeed;
}

uint32_t randomSeed(const CommandLine& options) { return randomSeed(options, systemUptimeMs()); }

uint32_t systemUptimeMs() {
    if (state().virtualClock) return static_cast<uint32_t>(state().virtualNow);
    timespec now{};
    // The boot clock goes on while the machine sleeps, as the multimedia
    // timer does.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool initialize(const CommandLine& options, std::string* error) {
    State& s = state();
    s.options = options;
    s.backend = (options.headless || !hasDisplay()) ? Backend::Headless : Backend::Sdl;
    s.frames = 0;
    s.closeRequested = false;
    s.closedAgain = 0;
    if (options.fixedStepMs > 0) setVirtualClock(true, 0);
    (void)clockOrigin();
    selectBackend(options);
    s.backend = currentBackend().kind();
    catchStopSignals();
    return currentBackend().start(options, error);
}

bool shutdown() {
    // --screenshot: the last picture the program presented.
    bool written = true;
    if (!state().options.screenshotFile.empty()) {
        std::string error;
        written = PresentedPicture::instance().writeScreenshot(state().options.screenshotFile, &error);
        if (!written) std::fprintf(stderr, "kesh-game: screenshot not written: %s\n", error.c_str());
        // The picture is a PNG whatever the name says: a name of another
        // kind ("shot.jpg") gives a file that its viewers may refuse.
        const std::string& file = state().options.screenshotFile;
        std::string extension = std::filesystem::path(file).extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (written && extension != ".png")
            std::fprintf(stderr, "kesh-game: the screenshot %s is written as a PNG picture, whatever its name says.\n",
                         file.c_str());
    }
    state().queue.clear();
    state().threadHandler = nullptr;
    currentBackend().stop();
    detail::resetWindows();
    // The shutdown is done: a stop signal's deadline no longer applies.
    ::alarm(0);
    return written;
}

Backend backend() { return state().backend; }
const CommandLine& options() { return state().options; }

namespace {

// How long a headless run waits after a close of the frame limit before it
// closes again: a close asked again this much later confirms the game's
// quit question.
constexpr uint64_t kHeadlessCloseConfirmMs = 3000;

void countFrame() {
    State& s = state();
    ++s.frames;
    currentBackend().pollInput(s.frames);
    if (s.options.frames < 0) return;
    if (!s.closeRequested && s.frames >= static_cast<uint64_t>(s.options.frames)) {
        // As if the player closed the window: the close goes to the window
        // when there is one, otherwise to the thread's message handler.
        s.closeRequested = true;
        s.closedAt = timeGetTime64();
        PostMessage(mainWindow(), WM_CLOSE, 0, 0);
    } else if (s.closeRequested && s.closedAgain < 2 && s.backend == Backend::Headless &&
               timeGetTime64() - s.closedAt > kHeadlessCloseConfirmMs) {
        // Nobody answers a headless run's quit question: once its clock
        // passes the close by more than the confirmation time, the player's
        // close box is pressed again, which the game takes as the answer;
        // a run still going as long after that ends its frame loop.
        s.closedAt = timeGetTime64();
        if (++s.closedAgain == 1)
            injectClose(nullptr);
        else
            PostMessage(nullptr, WM_CLOSE, 0, 0);
    }
}

}  // namespace

void onFrameEnd() {
    State& s = state();
    if (s.virtualClock && s.options.fixedStepMs > 0) s.virtualNow += static_cast<uint64_t>(s.options.fixedStepMs);
    countFrame();
}

void onIdlePass() { countFrame(); }

uint64_t frameCount() { return state().frames; }

bool isClockVirtual() { return state().virtualClock; }

void setVirtualClock(bool enabled, uint64_t startMs) {
    state().virtualClock = enabled;
    state().virtualNow = startMs;
}

void setVirtualTime(uint64_t ms) { state().virtualNow = ms; }

const std::vector<std::string>& debugOutputRecord() { return state().debugRecord; }
void clearDebugOutputRecord() {
    state().debugRecord.clear();
    state().saidOnce.clear();
}
bool firstTimeSaid(const std::string& key) { return state().saidOnce.insert(key).second; }
void setDebugOutputToStderr(bool enabled) { state().debugToStderr = enabled; }

void resetForTests() {
    clearShellOpenRecord();
    setShellOpener(nullptr);
    SoftwareDevice::resetForTests();
    currentBackend().stop();
    detail::resetWindows();
    State& s = state();
    s.queue.clear();
    s.threadHandler = nullptr;
    s.frames = 0;
    s.closeRequested = false;
    s.closedAt = 0;
    s.closedAgain = 0;
    stopSignalled = 0;
    firstStopSignal = 0;
    ::alarm(0);
    s.virtualClock = false;
    s.virtualNow = 0;
    s.options = CommandLine{};
    s.debugRecord.clear();
    s.saidOnce.clear();
    s.boxes.clear();
    s.boxAnswers.clear();
    s.moduleFileName.clear();
}

const std::vector<MessageBoxRecord>& messageBoxRecord() { return state().boxes; }
void queueMessageBoxAnswer(int answer) { state().boxAnswers.push_back(answer); }

bool messageBoxWaitsForPlayer() {
    const State& s = state();
    return s.boxAnswers.empty() && s.backend != Backend::Headless;
}

namespace {
int showBox(const char* text, const char* caption, UINT type, const std::string* origin) {
    State& s = state();
    s.boxes.push_back({text ? text : "", caption ? caption : "", type});
    std::string line = "[message box] " + std::string(caption ? caption : "") + ": " + (text ? text : "") + "\n";
    if (origin) line = (origin->empty() ? std::string() : *origin + ": ") + line;
    if (s.debugToStderr && (!origin || firstTimeSaid("message box\n" + line))) std::fputs(line.c_str(), stderr);
    if (s.boxAnswers.empty()) return currentBackend().showMessageBox(text ? text : "", caption ? caption : "", type);
    int answer = s.boxAnswers.front();
    s.boxAnswers.pop_front();
    return answer;
}
}  // namespace

int MessageBox(HWND, const char* text, const char* caption, UINT type) { return showBox(text, caption, type, nullptr); }

int MessageBoxFrom(const std::string& origin, const char* text, const char* caption, UINT type) {
    return showBox(text, caption, type, &origin);
}

// --- time -----------------------------------------------------------------

uint64_t timeGetTime64() {
    const State& s = state();
    if (s.virtualClock) return s.virtualNow;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - clockOrigin())
                                     .count());
}

DWORD timeGetTime() { return static_cast<DWORD>(timeGetTime64()); }

UINT timeBeginPeriod(UINT) { return 0; }  // TIMERR_NOERROR: our clock is always 1 ms
UINT timeEndPeriod(UINT) { return 0; }

void Sleep(DWORD ms) {
    State& s = state();
    if (s.virtualClock) {
        s.virtualNow += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- debug output -----------------------------------------------------------

void OutputDebugString(const char* text) {
    State& s = state();
    const char* t = text ? text : "";
    s.debugRecord.emplace_back(t);
    if (s.debugToStderr) {
        std::fputs(t, stderr);
        std::fflush(stderr);
    }
}

// --- folders and files ------------------------------------------------------

std::string GetCurrentDirectory() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return {};
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

BOOL SetCurrentDirectory(const std::string& path) {
    if (path.empty()) return 0;
    return ::chdir(path.c_str()) == 0 ? 1 : 0;
}

void setModuleFileName(const std::string& path) { state().moduleFileName = path; }

std::string GetModuleFileName() {
    if (!state().moduleFileName.empty()) return state().moduleFileName;
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    return buf;
}

DWORD GetFileAttributes(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    DWORD attrs = FILE_ATTRIBUTE_NORMAL;
    if (::access(path.c_str(), W_OK) != 0) attrs = FILE_ATTRIBUTE_READONLY;
    return attrs;
}

std::string GetCommandLine() { return state().commandLine; }

// --- message queue ----------------------------------------------------------

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    State& s = state();
    if (stopSignalled) {
        // The program ends at once, with no window asked.
        stopSignalled = 0;
        PostThreadMessage(WM_QUIT, 0, 0);
    }
    // Requests from other processes are handled first, as sent messages are.
    detail::pollInstanceSockets();
    currentBackend().pumpEvents();
    for (;;) {
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (hwnd && it->hwnd != hwnd) continue;
            if ((filterMin || filterMax) && (it->message < filterMin || it->message > filterMax)) continue;
            if (msg) *msg = *it;
            if (removeFlags & PM_REMOVE) s.queue.erase(it);
            return 1;
        }
        // Posted messages come before the user's input; a piece of input
        // becomes messages (or acts on a window) only when it is its turn.
        if (!detail::processNextInput()) return 0;
    }
}

BOOL TranslateMessage(const MSG* msg) { return msg ? detail::translateKeyMessage(*msg) : 0; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (!msg->hwnd) {
        // Copy the handler: it may replace itself while it runs.
        ThreadMessageHandler handler = state().threadHandler;
        if (handler) handler(*msg);
        return 0;
    }
    return detail::dispatchToWindow(*msg);
}

namespace detail {

void dropQueuedMessages(HWND hwnd) {
    auto& queue = state().queue;
    for (auto it = queue.begin(); it != queue.end();) it = (it->hwnd == hwnd) ? queue.erase(it) : it + 1;
}

}  // namespace detail

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && detail::isRemoteWindow(hwnd)) return detail::postToRemoteWindow(hwnd, message, wParam, lParam);
    if (hwnd && !detail::isLiveLocalWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    state().queue.push_back(m);
    return 1;
}

BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(nullptr, message, wParam, lParam);
}

void setThreadMessageHandler(ThreadMessageHandler handler) { state().threadHandler = std::move(handler); }

}  // namespace Kesh::Platform
