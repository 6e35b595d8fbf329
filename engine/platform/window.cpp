// The process's windows on the headless backend: window classes and
// records, messages sent to window procedures, activation, minimizing,
// showing and moving, coordinates and session notifications. Everything
// follows the Win32 calls of the same names, so that code above reads as
// Windows code. The desktop, the user's input, cursors, the clipboard,
// dropped files and painting have files of their own beside this one.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window_internal.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

namespace {

// Each thread keeps its own last error, so one thread's SetLastError never shows up in another
// thread's GetLastError.
thread_local DWORD lastError = 0;

// Compares class names without regard to ASCII case, as Win32 does, so "MainWnd" and "mainwnd"
// name one class; a null name never matches.
bool sameClass(const std::string& a, const char* b) {
    if (!b) return false;
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

WindowClass* findClass(const char* name) {
    for (auto& c : ws().classes)
        if (sameClass(c.name, name)) return &c;
    return nullptr;
}

// Finds the record for a handle only if it is a proxy made by FindWindow for a window in another
// process; local windows, live or dead, give null.
WindowState* remoteWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& w : ws().windows)
        if (w.get() == hwnd) return w->remote ? w.get() : nullptr;
    return nullptr;
}

// The first live, local, non-system window with no parent in creation order stands in for the main
// window; target(nullptr) and mainWindow() rely on this choice.
WindowState* mainWindowState() {
    for (auto& w : ws().windows)
        if (isTopLevel(w.get())) return w.get();
    return nullptr;
}

// Sends WM_SHOWWINDOW only on the hidden-to-visible step, so repeated shows stay silent.
void showState(WindowState* w) {
    if (w->visible) return;
    w->visible = true;
    send(w, WM_SHOWWINDOW, 1, 0);
}

void closeWindowSocket(WindowState* w) {
    if (w->listenFd >= 0) detail::closeInstanceSocket(w->listenFd, w->socketPath);
    w->listenFd = -1;
    w->socketPath.clear();
}

}  // namespace

namespace desktop {

// The registry is allocated once and never freed, so it stays usable even from code that runs
// during static destruction.
Windows& ws() {
    static auto* w = new Windows();
    return *w;
}

// A handle is the address of its WindowState, so lookup is a pointer comparison; in this file
// records are only appended or dropped all together by resetWindows, so a destroyed window's
// handle still finds its record and is rejected through alive.
WindowState* live(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& w : ws().windows)
        if (w.get() == hwnd) return (w->alive && !w->remote) ? w.get() : nullptr;
    return nullptr;
}

bool isTopLevel(const WindowState* w) { return w->alive && !w->remote && !w->system && !w->parent; }

WindowState* target(HWND hwnd) { return hwnd ? live(hwnd) : mainWindowState(); }

// WS_CAPTION is a two-bit mask, so the caption height is added only when both bits are set. For
// example, with WS_THICKFRAME and WS_CAPTION, every side is kSizeFrame and the top is kSizeFrame
// plus kCaption.
RECT frameOf(DWORD style) {
    RECT f;
    int side = 0;
    if (style & WS_THICKFRAME)
        side = kSizeFrame;
    else if (style & WS_DLGFRAME)
        side = kFixedFrame;
    else if (style & WS_BORDER)
        side = kBorder;
    f.left = f.right = f.top = f.bottom = side;
    if ((style & WS_CAPTION) == WS_CAPTION) f.top += kCaption;
    return f;
}

// Outer width less both side frames, floored at zero; for example, an 800-wide outer rect with a
// thick frame gives 800 - 2*kSizeFrame.
int clientWidth(const WindowState* w) {
    const RECT f = frameOf(w->style);
    return std::max(0, w->outer.right - w->outer.left - f.left - f.right);
}

int clientHeight(const WindowState* w) {
    const RECT f = frameOf(w->style);
    return std::max(0, w->outer.bottom - w->outer.top - f.top - f.bottom);
}

POINT clientOrigin(const WindowState* w) {
    const RECT f = frameOf(w->style);
    return POINT{w->outer.left + f.left, w->outer.top + f.top};
}

// Dead windows and remote proxies swallow messages and return 0; windows whose class has no
// procedure fall through to DefWindowProc.
LRESULT send(WindowState* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->alive || w->remote) return 0;
    if (!w->proc) return DefWindowProc(w, message, wParam, lParam);
    return w->proc(w, message, wParam, lParam);
}

// The foreground is cleared before any message goes out, so procedures handling WM_ACTIVATE
// already see no active window. The index loop keeps working if a procedure creates windows and
// the vector grows.
void deactivateApp() {
    Windows& s = ws();
    WindowState* old = s.foreground;
    s.foreground = nullptr;
    if (old && old->alive) {
        send(old, WM_NCACTIVATE, 0, 0);
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized ? 1 : 0), 0);
    }
    if (s.appActive) {
        s.appActive = false;
        for (size_t i = 0; i < s.windows.size(); ++i) {
            WindowState* w = s.windows[i].get();
            if (isTopLevel(w)) send(w, WM_ACTIVATEAPP, 0, 0);
        }
    }
}

// Foreground is switched before the old window hears of it, so its WM_ACTIVATE names the new
// window in lParam. Only the newly active window gets WM_ACTIVATEAPP when the application regains
// activation, while deactivateApp tells every top-level window.
void activate(WindowState* w) {
    Windows& s = ws();
    if (!w || s.foreground == w) return;
    WindowState* old = s.foreground;
    s.foreground = w;
    if (old && old->alive) {
        send(old, WM_NCACTIVATE, 0, 0);
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->minimized ? 1 : 0), reinterpret_cast<LPARAM>(w));
    }
    if (!s.appActive) {
        s.appActive = true;
        send(w, WM_ACTIVATEAPP, 1, 0);
    }
    if (s.foreground != w || !w->alive) return;  // the procedure moved the activation on
    send(w, WM_NCACTIVATE, 1, 0);
    // A WM_NCACTIVATE handler may also destroy the window or activate another one.
    if (s.foreground != w || !w->alive) return;
    send(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// A minimized window reports no client size, so lParam is zero rather than its stored dimensions.
void sizeMessage(WindowState* w, WPARAM kind) {
    if (kind == SIZE_MINIMIZED)
        send(w, WM_SIZE, kind, 0);
    else
        send(w, WM_SIZE, kind, MAKELPARAM(clientWidth(w), clientHeight(w)));
}

// Used by both GetForegroundWindow and GetActiveWindow, which here always agree.
WindowState* activeTarget() {
    WindowState* w = ws().foreground;
    return (w && w->alive && !w->remote) ? w : nullptr;
}

}  // namespace desktop

// --------------------------------------------------------------- internals

namespace detail {

bool isLiveLocalWindow(HWND hwnd) { return live(hwnd) != nullptr; }
bool isRemoteWindow(HWND hwnd) { return remoteWindow(hwnd) != nullptr; }

// Reads queued instance records for each live local window that owns a socket and replays them as
// the matching local calls.
void pollInstanceSockets() {
    Windows& s = ws();
    for (size_t i = 0; i < s.windows.size(); ++i) {
        WindowState* w = s.windows[i].get();
        if (!w->alive || w->remote || w->listenFd < 0) continue;
        receiveInstanceRecords(w->listenFd, [w](const InstanceRecord& r) {
            // An earlier record in the same batch may have destroyed the window.
            if (!w->alive) return;
            switch (r.kind) {
            case kRecordCopyData: {
                COPYDATASTRUCT cds;
                cds.dwData = r.b;
                cds.cbData = static_cast<DWORD>(r.data.size());
                // The COPYDATASTRUCT points into the record's buffer and lives only for this call,
                // so procedures must copy what they keep.
                cds.lpData = r.data.empty() ? nullptr : r.data.data();
                send(w, WM_COPYDATA, r.a, reinterpret_cast<LPARAM>(&cds));
                break;
            }
            case kRecordShow: ShowWindow(w, static_cast<int>(r.a)); break;
            case kRecordForeground: SetForegroundWindow(w); break;
            // lParam travels as 32 bits and is sign-extended back, so a negative value such as -1
            // arrives as -1.
            case kRecordPost: PostMessage(w, r.a, r.b, static_cast<LPARAM>(static_cast<int32_t>(r.c))); break;
            default: break;
            }
        });
    }
}

LRESULT dispatchToWindow(const MSG& msg) {
    WindowState* w = live(msg.hwnd);
    if (!w) return 0;
    return send(w, msg.message, msg.wParam, msg.lParam);
}

// Forwards a post to the other process; wParam and lParam are truncated to 32 bits, and the result
// says only whether the record was sent.
BOOL postToRemoteWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState* w = remoteWindow(hwnd);
    if (!w) return 0;
    InstanceRecord r;
    r.kind = kRecordPost;
    r.a = message;
    r.b = static_cast<uint32_t>(wParam);
    r.c = static_cast<uint32_t>(lParam);
    return sendInstanceRecord(w->className, r) ? 1 : 0;
}

const WindowState* windowState(HWND hwnd) { return live(hwnd); }
int clientWidthOf(const WindowState* w) { return clientWidth(w); }
int clientHeightOf(const WindowState* w) { return clientHeight(w); }

// Sockets are closed and raw-pointer lists freed first, because assigning a fresh Windows then
// drops all records together; the unique_ptr windows are freed by that assignment.
void resetWindows() {
    Windows& s = ws();
    for (auto& w : s.windows) closeWindowSocket(w.get());
    for (DropState* d : s.drops) delete d;
    for (GlobalMemory* m : s.memory) delete m;
    for (DeviceContext* c : s.contexts) delete c;
    for (BrushState* b : s.brushes) delete b;
    s = Windows{};
    resetMutexes();
}

}  // namespace detail

// --------------------------------------------------------------- errors

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

// --------------------------------------------------------------- classes and windows

ATOM RegisterClass(const WNDCLASS* wc) {
    // A null or empty class name fails without setting the last error.
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
    if (findClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    Windows& s = ws();
    s.classes.push_back(WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->style, wc->hCursor, wc->iconResource});
    // Atoms count up with the class list, so the first class registered gets 0xC001.
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

// Refuses, returning 0, while any live local window still uses the class.
BOOL UnregisterClass(const char* className) {
    auto& classes = ws().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!sameClass(it->name, className)) continue;
        for (auto& w : ws().windows)
            if (w->alive && !w->remote && sameClass(w->className, className)) return 0;  // still in use
        classes.erase(it);
        return 1;
    }
    return 0;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, void* param) {
    // ensureTaskbar runs first, so the system windows exist before any lookup or creation.
    ensureTaskbar();
    Windows& s = ws();
    const WindowClass* wc = findClass(className);
    if (!wc) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A pending injected failure is used up by this attempt only when the class exists.
    if (s.failCreations > 0) {
        --s.failCreations;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto record = std::make_unique<WindowState>();
    WindowState* w = record.get();
    w->className = wc->name;
    w->proc = wc->proc;
    w->classStyle = wc->style;
    w->classCursor = wc->cursor;
    w->title = windowName ? windowName : "";
    // WS_VISIBLE is stripped so the window starts hidden, and the ShowWindow at the end produces
    // WM_SHOWWINDOW and activation in the usual order.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->acceptFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    // An unknown or dead parent is treated as no parent, which makes the window top-level.
    w->parent = live(parent);
    w->outer = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w->restoreOuter = w->outer;
    // The record is registered before WM_CREATE so the procedure can already call APIs on the
    // handle.
    s.windows.push_back(std::move(record));

    if (send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window itself.
    if (!w->alive) return nullptr;
    sizeMessage(w, SIZE_RESTORED);
    const POINT origin = clientOrigin(w);
    send(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!w->alive) return nullptr;
    // Only top-level, non-child windows open an instance socket, which other processes reach
    // through FindWindow proxies.
    if (!w->parent && !(style & WS_CHILD)) w->listenFd = detail::openInstanceSocket(w->className, &w->socketPath);
    if (style & WS_VISIBLE) ShowWindow(w, SW_SHOW);
    return w;
}

BOOL DestroyWindow(HWND hwnd) {
    Windows& s = ws();
    WindowState* w = live(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Capture and foreground are cleared before the messages so the dying window is not treated as
    // active, and again after them in case a handler set them back.
    if (s.capture == w) s.capture = nullptr;
    if (s.foreground == w) s.foreground = nullptr;
    send(w, WM_DESTROY, 0, 0);
    send(w, WM_NCDESTROY, 0, 0);
    // The record stays in the list marked dead, so the handle keeps pointing at valid memory.
    w->alive = false;
    w->visible = false;
    w->sessionNotify = false;
    closeWindowSocket(w);
    detail::dropQueuedMessages(w);
    if (s.capture == w) s.capture = nullptr;
    if (s.foreground == w) s.foreground = nullptr;
    // Once no top-level window is left, the application counts as inactive.
    if (!mainWindowState()) s.appActive = false;
    return 1;
}

BOOL IsWindow(HWND hwnd) { return (live(hwnd) || remoteWindow(hwnd)) ? 1 : 0; }

BOOL ShowWindow(HWND hwnd, int command) {
    // Commands for a remote window are forwarded, and the call returns 0 whatever the other side
    // does.
    if (WindowState* r = remoteWindow(hwnd)) {
        detail::InstanceRecord record;
        record.kind = detail::kRecordShow;
        record.a = static_cast<uint32_t>(command);
        detail::sendInstanceRecord(r->className, record);
        return 0;
    }
    WindowState* w = live(hwnd);
    if (!w) return 0;
    // The return value is the visibility before the command, as in Win32.
    const BOOL was = w->visible ? 1 : 0;
    Windows& s = ws();
    switch (command) {
    case SW_HIDE:
        if (!w->visible) return 0;
        w->visible = false;
        send(w, WM_SHOWWINDOW, 0, 0);
        if (s.foreground == w) deactivateApp();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        showState(w);
        if (!w->minimized) {
            w->minimized = true;
            sizeMessage(w, SIZE_MINIMIZED);
        }
        // Only SW_SHOWMINIMIZED activates; the other minimize commands give up the foreground if
        // this window held it.
        if (command == SW_SHOWMINIMIZED)
            activate(w);
        else if (s.foreground == w)
            deactivateApp();
        break;
    case SW_MAXIMIZE: {
        showState(w);
        w->minimized = false;
        if (!w->maximized) {
            w->restoreOuter = w->outer;
            const RECT area = workAreaRect();
            const RECT f = frameOf(w->style);
            // The frame is pushed outside the work area so the client area fills it exactly. For
            // example, with a 4-pixel side frame and a 1920-wide work area starting at 0, the
            // outer rect is -4 to 1924.
            w->outer = RECT{area.left - f.left, area.top - f.top, area.right + f.right, area.bottom + f.bottom};
            w->maximized = true;
        }
        sizeMessage(w, SIZE_MAXIMIZED);
        // The handle is looked up again because the size or show handlers may have destroyed the
        // window; activate ignores null.
        activate(live(hwnd));
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        showState(w);
        // Restoring from minimized returns to the maximized size if the window was maximized
        // before; only a second restore brings back restoreOuter.
        if (w->minimized) {
            w->minimized = false;
            sizeMessage(w, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
        } else if (w->maximized) {
            w->maximized = false;
            w->outer = w->restoreOuter;
            sizeMessage(w, SIZE_RESTORED);
        }
        activate(live(hwnd));
        break;
    case SW_SHOW:
        showState(w);
        activate(live(hwnd));
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        showState(w);
        break;
    default:
        break;
    }
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowState* w = live(hwnd);
    return (w && w->visible) ? 1 : 0;
}

BOOL IsIconic(HWND hwnd) {
    WindowState* w = live(hwnd);
    return (w && w->minimized) ? 1 : 0;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    WindowState* w = live(hwnd);
    if (!w) return 0;
    w->title = text ? text : "";
    return 1;
}

std::string GetWindowText(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w ? w->title : std::string();
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowState* w = live(hwnd);
    if (!w || !rect) return 0;
    *rect = RECT{0, 0, w->minimized ? 0 : clientWidth(w), w->minimized ? 0 : clientHeight(w)};
    return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowState* w = live(hwnd);
    if (!w || !rect) return 0;
    *rect = w->outer;
    return 1;
}

// Grows a client rect into the outer rect for the style using the same frame as frameOf; the menu
// and extended style arguments are ignored.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
    if (!rect) return 0;
    const RECT f = frameOf(style);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return 1;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    WindowState* w = live(hwnd);
    if (!w) return 0;
    const RECT next{x, y, x + std::max(0, width), y + std::max(0, height)};
    // While minimized the rect is stored with no messages, and the WM_SIZE on restore reports the
    // new size.
    if (w->minimized) {
        w->outer = next;  // takes effect when restored
        return 1;
    }
    const RECT old = w->outer;
    const int oldW = clientWidth(w);
    const int oldH = clientHeight(w);
    w->outer = next;
    // An explicit move always leaves the maximized state.
    w->maximized = false;
    if (old.left != next.left || old.top != next.top) {
        const POINT origin = clientOrigin(w);
        send(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    // WM_MOVE and WM_SIZE are each sent only when the position or client size changed, and the
    // size message is skipped if the move handler destroyed the window.
    if (w->alive && (oldW != clientWidth(w) || oldH != clientHeight(w))) sizeMessage(w, SIZE_RESTORED);
    return 1;
}

// The z-order argument is ignored. SWP_NOMOVE and SWP_NOSIZE keep the current values, and the call
// returns 1 for any live window.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    WindowState* w = live(hwnd);
    if (!w) return 0;
    if (flags & SWP_NOMOVE) {
        x = w->outer.left;
        y = w->outer.top;
    }
    if (flags & SWP_NOSIZE) {
        width = w->outer.right - w->outer.left;
        height = w->outer.bottom - w->outer.top;
    }
    MoveWindow(hwnd, x, y, width, height, 1);
    // The window may not have survived the move messages.
    if ((flags & SWP_SHOWWINDOW) && live(hwnd)) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    return 1;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return live(hwnd) ? 1 : 0; }
BOOL UpdateWindow(HWND hwnd) { return live(hwnd) ? 1 : 0; }

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowState* w = live(hwnd);
    // Only GWLP_USERDATA is stored; any other index returns 0 and changes nothing.
    if (!w || index != GWLP_USERDATA) return 0;
    LONG_PTR old = w->userData;
    w->userData = value;
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowState* w = live(hwnd);
    if (!w || index != GWLP_USERDATA) return 0;
    return w->userData;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // For a remote window the result only reports whether the record was sent; the other process's
    // procedure result never comes back.
    if (WindowState* r = remoteWindow(hwnd)) {
        detail::InstanceRecord record;
        if (message == WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!cds) return 0;
            record.kind = detail::kRecordCopyData;
            record.a = static_cast<uint32_t>(wParam);
            record.b = static_cast<uint32_t>(cds->dwData);
            // The payload bytes are copied into the record, so the caller's buffer can be freed
            // right after the call.
            if (cds->lpData && cds->cbData) {
                const auto* bytes = static_cast<const uint8_t*>(cds->lpData);
                record.data.assign(bytes, bytes + cds->cbData);
            }
        } else {
            record.kind = detail::kRecordPost;
            record.a = message;
            record.b = static_cast<uint32_t>(wParam);
            record.c = static_cast<uint32_t>(lParam);
        }
        return detail::sendInstanceRecord(r->className, record) ? 1 : 0;
    }
    // An unknown handle gives send a null record, which yields 0.
    return send(live(hwnd), message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState* w = live(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before it is matched, following
        // Win32.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: send(w, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(w, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(w, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(w, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETCURSOR:
        // The class cursor is applied only over the client area; other hit codes return 0 so the
        // caller can choose a cursor.
        if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT && w->classCursor) {
            SetCursor(w->classCursor);
            return 1;
        }
        return 0;
    case WM_NCACTIVATE:
        return 1;
    default:
        return 0;
    }
}

// Searches live local top-level windows first, matching the class without regard to case and the
// title exactly; a null criterion matches any window.
HWND FindWindow(const char* className, const char* windowName) {
    ensureTaskbar();
    Windows& s = ws();
    for (auto& w : s.windows) {
        if (!w->alive || w->remote || w->parent) continue;
        // With findSkipsOwn set, only system windows can match locally, so the search goes on to
        // other processes.
        if (!w->system && s.findSkipsOwn) continue;
        if (className && !sameClass(w->className, className)) continue;
        if (windowName && w->title != windowName) continue;
        return w.get();
    }
    // The other-process search needs a non-empty class name and no title.
    if (!className || !*className || windowName) return nullptr;
    if (!detail::instanceSocketAnswers(className)) return nullptr;
    // An existing proxy for the class is reused, so repeated finds give the same handle.
    for (auto& w : s.windows)
        if (w->remote && w->className == className) return w.get();
    // The proxy is never alive; it serves only as a handle that routes ShowWindow, SendMessage and
    // SetForegroundWindow to the other process.
    auto proxy = std::make_unique<WindowState>();
    proxy->remote = true;
    proxy->className = className;
    WindowState* p = proxy.get();
    s.windows.push_back(std::move(proxy));
    return p;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (WindowState* r = remoteWindow(hwnd)) {
        detail::InstanceRecord record;
        record.kind = detail::kRecordForeground;
        return detail::sendInstanceRecord(r->className, record) ? 1 : 0;
    }
    WindowState* w = live(hwnd);
    if (!w) return 0;
    activate(w);
    return 1;
}

HWND GetForegroundWindow() { return activeTarget(); }
HWND GetActiveWindow() { return activeTarget(); }

// --------------------------------------------------------------- coordinates

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    // Subtracts the client origin. For example, with the window's outer left at 100 and a left
    // frame of 4, screen x 150 becomes client x 46.
    WindowState* w = live(hwnd);
    if (!w || !point) return 0;
    const POINT origin = clientOrigin(w);
    point->x -= origin.x;
    point->y -= origin.y;
    return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowState* w = live(hwnd);
    if (!w || !point) return 0;
    const POINT origin = clientOrigin(w);
    point->x += origin.x;
    point->y += origin.y;
    return 1;
}

// --------------------------------------------------------------- sessions

BOOL WTSRegisterSessionNotification(HWND hwnd, DWORD) {
    WindowState* w = live(hwnd);
    if (!w) return 0;
    w->sessionNotify = true;
    return 1;
}

BOOL WTSUnRegisterSessionNotification(HWND hwnd) {
    WindowState* w = live(hwnd);
    if (!w) return 0;
    w->sessionNotify = false;
    return 1;
}

DWORD WTSGetActiveConsoleSessionId() { return ws().consoleSession; }

// --------------------------------------------------------------- hooks

HWND mainWindow() { return mainWindowState(); }

void setActiveConsoleSession(DWORD sessionId) { ws().consoleSession = sessionId; }

// Negative counts are clamped to zero; each later creation attempt with a known class uses up one
// failure.
void failWindowCreations(int count) { ws().failCreations = std::max(0, count); }
void setFindWindowSkipsOwnWindows(bool skip) { ws().findSkipsOwn = skip; }

bool isSessionNotificationRegistered(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w && w->sessionNotify;
}

// Drains the queue until it is empty, so messages posted while dispatching are handled in the same
// call.
void pumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace Kesh::Platform
