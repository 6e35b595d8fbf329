#pragma once
// Inside the window files of the platform layer: the state of the headless
// desktop (window classes and records, keyboard state, cursor, queued user
// input, clipboard, drops, drawing handles) and the helpers that the window,
// desktop, input, cursor, clipboard, dropped-file and painting files share.
// Nothing outside these files includes this header.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/window_internal.h"

namespace Kesh::Platform {

struct CursorShape {
    uintptr_t id;
    const char* name;
};

struct DropState {
    std::vector<std::string> files;
    POINT point;
    bool inClient = false;
};

struct GlobalMemory {
    std::vector<uint8_t> bytes;
    bool ownedByClipboard = false;
};

struct DeviceContext {
    HWND hwnd = nullptr;
};

struct BrushState {
    COLORREF color = 0;
};

namespace desktop {

inline constexpr CursorShape kCursors[] = {
    {IDC_ARROW, "arrow"},   {IDC_IBEAM, "iBeam"},        {IDC_WAIT, "wait"}, {IDC_CROSS, "cross"},
    {IDC_NO, "dont"},       {IDC_HAND, "hand"},          {IDC_APPSTARTING, "appStarting"},
    {IDC_HELP, "help"},
};

// Metrics of the headless desktop.
constexpr int kSizeFrame = 4;
constexpr int kFixedFrame = 3;
constexpr int kBorder = 1;
constexpr int kCaption = 23;
constexpr size_t kMaxGlobalBytes = 256u << 20;

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    HCURSOR cursor = nullptr;
    int icon = 0;
};

// One piece of the user's input, applied when the program takes messages.
struct InputEvent {
    enum Kind { Mouse, Wheel, Key, Char, Drop, Close, Minimize, Activate, Resize, Display, Power, Session };
    Kind kind = Mouse;
    HWND hwnd = nullptr;
    UINT message = 0;
    int x = 0;
    int y = 0;
    UINT vk = 0;
    bool flag = false;
    int repeat = 1;
    std::u16string text;
    std::vector<std::string> files;
    WPARAM wParam = 0;
    DWORD dword = 0;
};

struct Windows {
    std::vector<WindowClass> classes;
    std::vector<std::unique_ptr<WindowState>> windows;  // every record, live or dead
    bool desktopReady = false;
    WindowState* taskbar = nullptr;
    WindowState* desktopWindow = nullptr;
    int screenWidth = 1920;
    int screenHeight = 1080;
    WindowState* foreground = nullptr;
    bool appActive = false;
    WindowState* capture = nullptr;
    uint8_t keys[256] = {};
    POINT cursor{960, 540};
    HCURSOR cursorShape = &kCursors[0];
    int cursorCount = 0;
    std::deque<InputEvent> input;
    int failCreations = 0;
    bool findSkipsOwn = false;
    DWORD consoleSession = 1;
    UINT foregroundLockTimeout = 200000;
    bool clipboardOpen = false;
    std::map<UINT, GlobalMemory*> clipboard;
    std::set<GlobalMemory*> memory;
    std::set<DropState*> drops;
    std::set<DeviceContext*> contexts;
    std::set<BrushState*> brushes;
};

// --- window.cpp ---
// The desktop's state. Never freed: what the windows hold stays reachable
// until the process ends, and windows may still be asked about during
// static destruction.
Windows& ws();
// The record of a live window of this process, null for any other handle.
WindowState* live(HWND hwnd);
bool isTopLevel(const WindowState* w);
// The window itself, or the main window for a null handle.
WindowState* target(HWND hwnd);
// The frame widths around the client area of a window of this style.
RECT frameOf(DWORD style);
int clientWidth(const WindowState* w);
int clientHeight(const WindowState* w);
POINT clientOrigin(const WindowState* w);
// Calls the window's procedure (0 for a dead or remote window).
LRESULT send(WindowState* w, UINT message, WPARAM wParam, LPARAM lParam);
void deactivateApp();
void activate(WindowState* w);
void sizeMessage(WindowState* w, WPARAM kind);
// The foreground window when it is one of this process's.
WindowState* activeTarget();

// --- desktop.cpp ---
RECT workAreaRect();
// The desktop's taskbar exists from the first use of the desktop on.
void ensureTaskbar();

}  // namespace desktop

}  // namespace Kesh::Platform
