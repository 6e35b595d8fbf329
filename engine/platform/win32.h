#pragma once
// The engine's stand-in for the parts of Win32 it uses. Names, message ids,
// flags and return conventions follow Win32 so that code above this layer
// reads like the Windows code it replaces; strings are UTF-8 throughout.

#include <cstdint>
#include <functional>
#include <string>

namespace Kesh::Platform {

using UINT = uint32_t;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using BOOL = int;

struct WindowState;            // a window of the active backend
using HWND = WindowState*;

struct POINT { int32_t x = 0; int32_t y = 0; };
struct RECT { int32_t left = 0; int32_t top = 0; int32_t right = 0; int32_t bottom = 0; };

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Message ids (the Win32 numbering).
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// File attributes.
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Multimedia timer: milliseconds since the platform started. The 32-bit
// value wraps after 49.7 days exactly as on Windows; timeGetTime64 does not.
DWORD timeGetTime();
uint64_t timeGetTime64();
UINT timeBeginPeriod(UINT periodMs);
UINT timeEndPeriod(UINT periodMs);
void Sleep(DWORD ms);

// Debugger output: written to stderr and kept by the debug recorder.
void OutputDebugString(const char* text);

// Folders and files.
std::string GetCurrentDirectory();
BOOL SetCurrentDirectory(const std::string& path);
std::string GetModuleFileName();  // full path of the running executable
DWORD GetFileAttributes(const std::string& path);
std::string GetCommandLine();

// Message boxes (MB_ styles and ID results as in Win32). The headless
// backend records every box and answers from a queue (IDOK when empty).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The thread's message queue.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Receiver of messages dispatched without a window (thread messages).
using ThreadMessageHandler = std::function<void(const MSG&)>;
void setThreadMessageHandler(ThreadMessageHandler handler);

}  // namespace Kesh::Platform
