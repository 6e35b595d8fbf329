#pragma once
// Inside the platform layer: the window records behind HWND, and what the
// message queue, the window module and the single-instance sockets ask of
// each other. Nothing above the platform includes this header.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace Kesh::Platform {

// One window. Records stay allocated until the platform is reset, so a
// handle of a destroyed window is recognised as dead, never reused.
struct WindowState {
    bool alive = true;
    bool remote = false;  // a window of another process, reached by its instance socket
    bool system = false;  // the desktop's taskbar stand-in
    std::string className;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    HCURSOR classCursor = nullptr;
    std::string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    RECT outer;            // the outer rectangle on the desktop
    RECT restoreOuter;     // the outer rectangle before maximizing
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool acceptFiles = false;
    bool trackingLeave = false;
    bool sessionNotify = false;
    LONG_PTR userData = 0;
    COLORREF fill = 0xFFFFFFFFu;
    int listenFd = -1;     // the instance socket of a top-level window
    std::string socketPath;
};

namespace detail {

// --- the windows (window.cpp, desktop.cpp, user_input.cpp) ---
bool isLiveLocalWindow(HWND hwnd);
bool isRemoteWindow(HWND hwnd);
// Takes requests that other processes sent to this process's windows.
void pollInstanceSockets();
// Applies the first piece of queued user input; false when there is none.
bool processNextInput();
LRESULT dispatchToWindow(const MSG& msg);
BOOL postToRemoteWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL translateKeyMessage(const MSG& msg);
void resetWindows();
// The record of a live window of this process (null for any other handle),
// and its client size.
const WindowState* windowState(HWND hwnd);
int clientWidthOf(const WindowState* w);
int clientHeightOf(const WindowState* w);
// The desktop's size in pixels (setScreenSize).
int screenWidth();
int screenHeight();

// --- the message queue (platform.cpp) ---
void dropQueuedMessages(HWND hwnd);

// --- single instance (instance.cpp) ---
// The folder for lock files and sockets: "kesh" in the user's runtime
// folder, else in the user's data folder (created when missing); when that
// is not the user's own private folder, "kesh-<uid>" beside it.
std::string instanceFolder();
// A listening socket for the windows of a class, or -1 when another live
// process already listens there (or no socket can be made). path is the
// socket file to remove when done (empty for an abstract address).
int openInstanceSocket(const std::string& className, std::string* path);
void closeInstanceSocket(int fd, const std::string& path);
bool instanceSocketAnswers(const std::string& className);

struct InstanceRecord {
    uint32_t kind = 0;  // 1 copy data, 2 show, 3 foreground, 4 post
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    std::vector<uint8_t> data;
};
constexpr uint32_t kRecordCopyData = 1;
constexpr uint32_t kRecordShow = 2;
constexpr uint32_t kRecordForeground = 3;
constexpr uint32_t kRecordPost = 4;

// Connects, writes one record and closes; false when nobody listens.
bool sendInstanceRecord(const std::string& className, const InstanceRecord& record);
// Accepts waiting connections and reads their records (from this user's
// processes only, within size limits).
void receiveInstanceRecords(int listenFd, const std::function<void(const InstanceRecord&)>& handle);
// Closes every mutex handle still open.
void resetMutexes();

}  // namespace detail

}  // namespace Kesh::Platform
