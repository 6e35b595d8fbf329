// The process's windows on the headless backend: window classes and
// records, messages sent to window procedures, activation, minimizing,
// capture, keyboard state, cursors, the clipboard, dropped files and the
// user input that the platform's hooks queue. Everything follows the Win32
// calls of the same names, so that code above reads as Windows code.

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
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

namespace {

constexpr CursorShape kCursors[] = {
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

// Never freed: what the windows hold stays reachable until the process
// ends, and windows may still be asked about during static destruction.
Windows& ws() {
    static auto* w = new Windows();
    return *w;
}

thread_local DWORD lastError = 0;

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

WindowState* live(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& w : ws().windows)
        if (w.get() == hwnd) return (w->alive && !w->remote) ? w.get() : nullptr;
    return nullptr;
}

WindowState* remoteWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& w : ws().windows)
        if (w.get() == hwnd) return w->remote ? w.get() : nullptr;
    return nullptr;
}

bool isTopLevel(const WindowState* w) { return w->alive && !w->remote && !w->system && !w->parent; }

WindowState* mainWindowState() {
    for (auto& w : ws().windows)
        if (isTopLevel(w.get())) return w.get();
    return nullptr;
}

WindowState* target(HWND hwnd) { return hwnd ? live(hwnd) : mainWindowState(); }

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

LRESULT send(WindowState* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || !w->alive || w->remote) return 0;
    if (!w->proc) return DefWindowProc(w, message, wParam, lParam);
    return w->proc(w, message, wParam, lParam);
}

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
    if (s.foreground != w || !w->alive) return;
    send(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

void showState(WindowState* w) {
    if (w->visible) return;
    w->visible = true;
    send(w, WM_SHOWWINDOW, 1, 0);
}

void sizeMessage(WindowState* w, WPARAM kind) {
    if (kind == SIZE_MINIMIZED)
        send(w, WM_SIZE, kind, 0);
    else
        send(w, WM_SIZE, kind, MAKELPARAM(clientWidth(w), clientHeight(w)));
}

RECT workAreaRect() {
    const Windows& s = ws();
    RECT area{0, 0, s.screenWidth, s.screenHeight};
    if (s.taskbar && s.taskbar->alive) {
        const RECT t = s.taskbar->outer;
        const int tw = t.right - t.left;
        const int th = t.bottom - t.top;
        if (th > tw) {
            if (t.left <= 0)
                area.left = t.right;
            else
                area.right = t.left;
        } else {
            if (t.top <= 0)
                area.top = t.bottom;
            else
                area.bottom = t.top;
        }
    }
    return area;
}

WPARAM mouseKeyFlags() {
    const Windows& s = ws();
    WPARAM flags = 0;
    if (s.keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (s.keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (s.keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

void setKey(UINT vk, bool down) {
    uint8_t& k = ws().keys[vk & 0xFF];
    k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

bool keyDown(UINT vk) { return (ws().keys[vk & 0xFF] & 0x80) != 0; }

// Generic keys follow their two sides.
void updateGenericKeys() {
    setKey(VK_SHIFT, keyDown(VK_LSHIFT) || keyDown(VK_RSHIFT));
    setKey(VK_CONTROL, keyDown(VK_LCONTROL) || keyDown(VK_RCONTROL));
    setKey(VK_MENU, keyDown(VK_LMENU) || keyDown(VK_RMENU));
}

bool isExtendedKey(UINT vk) {
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_DIVIDE: case VK_LWIN: case VK_RWIN:
    case VK_APPS: case VK_NUMLOCK:
        return true;
    default:
        return false;
    }
}

// Set-1 scan codes of the keys whose side or identity programs read.
UINT scanCode(UINT vk, bool right) {
    switch (vk) {
    case VK_SHIFT: return right ? 0x36 : 0x2A;
    case VK_CONTROL: return 0x1D;
    case VK_MENU: return 0x38;
    case VK_RETURN: return 0x1C;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_SPACE: return 0x39;
    default: return 0;
    }
}

// The character TranslateMessage makes of a key (US layout), 0 for none.
int characterOf(UINT vk) {
    const bool shift = keyDown(VK_SHIFT);
    const bool control = keyDown(VK_CONTROL);
    const bool caps = (ws().keys[VK_CAPITAL] & 1) != 0;
    if (currentBackend().deliversText() && !control) {
        // The system types the printable characters itself.
        switch (vk) {
        case VK_BACK: return 8;
        case VK_TAB: return 9;
        case VK_RETURN: return 13;
        case VK_ESCAPE: return 27;
        default: return 0;
        }
    }
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<int>(vk - 'A' + 1);
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk + 32);
    }
    if (control) {
        if (vk == VK_RETURN) return 10;
        if (vk == VK_BACK) return 127;
        if (vk == VK_ESCAPE) return 27;
        return 0;
    }
    if (vk >= '0' && vk <= '9') {
        if (!shift) return static_cast<int>(vk);
        static const char shifted[] = ")!@#$%^&*(";
        return shifted[vk - '0'];
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return 32;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    default: return 0;
    }
}

WindowState* activeTarget() {
    WindowState* w = ws().foreground;
    return (w && w->alive && !w->remote) ? w : nullptr;
}

void applyMouse(const InputEvent& e) {
    Windows& s = ws();
    WindowState* w = target(e.hwnd);
    if (!w) return;
    const POINT origin = clientOrigin(w);
    s.cursor = POINT{origin.x + e.x, origin.y + e.y};
    switch (e.message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: setKey(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: setKey(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: setKey(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: setKey(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: setKey(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: setKey(VK_MBUTTON, false); break;
    default: break;
    }
    const bool inside = w->visible && !w->minimized && e.x >= 0 && e.y >= 0 && e.x < clientWidth(w) &&
                        e.y < clientHeight(w);
    if (s.capture == w || inside) {
        if (s.capture != w) send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, e.message));
        if (w->alive) PostMessage(w, e.message, mouseKeyFlags(), MAKELPARAM(e.x, e.y));
    } else if (w->trackingLeave) {
        w->trackingLeave = false;
        PostMessage(w, WM_MOUSELEAVE, 0, 0);
    }
}

void applyKey(const InputEvent& e) {
    Windows& s = ws();
    UINT vk = e.vk & 0xFF;
    UINT sided = 0;
    bool right = false;
    switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: sided = VK_LSHIFT; vk = VK_SHIFT; break;
    case VK_RSHIFT: sided = VK_RSHIFT; vk = VK_SHIFT; right = true; break;
    case VK_CONTROL: case VK_LCONTROL: sided = VK_LCONTROL; vk = VK_CONTROL; break;
    case VK_RCONTROL: sided = VK_RCONTROL; vk = VK_CONTROL; right = true; break;
    case VK_MENU: case VK_LMENU: sided = VK_LMENU; vk = VK_MENU; break;
    case VK_RMENU: sided = VK_RMENU; vk = VK_MENU; right = true; break;
    default: break;
    }
    WindowState* w = activeTarget();
    if (!w) return;  // keys go to another program
    const bool wasDown = keyDown(sided ? sided : vk);
    if (sided) {
        setKey(sided, e.flag);
        updateGenericKeys();
    } else {
        setKey(vk, e.flag);
    }
    if (e.flag && !wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)) s.keys[vk] ^= 1;
    const bool alt = keyDown(VK_MENU);
    const bool control = keyDown(VK_CONTROL);
    const bool sys = (alt && !control) || vk == VK_MENU || vk == VK_F10;
    const bool extended = isExtendedKey(vk) || (right && (vk == VK_CONTROL || vk == VK_MENU));
    uint32_t lParam = static_cast<uint32_t>(std::clamp(e.repeat, 0, 0xFFFF));
    lParam |= scanCode(vk, right) << 16;
    if (extended) lParam |= 1u << 24;
    if (alt) lParam |= 1u << 29;
    if (!e.flag || wasDown) lParam |= 1u << 30;
    if (!e.flag) lParam |= 1u << 31;
    const UINT message = e.flag ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(w, message, vk, static_cast<LPARAM>(lParam));
}

void applyInput(const InputEvent& e) {
    Windows& s = ws();
    switch (e.kind) {
    case InputEvent::Mouse:
        applyMouse(e);
        break;
    case InputEvent::Wheel:
        if (WindowState* w = target(e.hwnd))
            PostMessage(w, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(mouseKeyFlags()), e.x),
                        MAKELPARAM(s.cursor.x, s.cursor.y));
        break;
    case InputEvent::Key:
        applyKey(e);
        break;
    case InputEvent::Char:
        if (WindowState* w = activeTarget())
            for (char16_t unit : e.text) PostMessage(w, WM_CHAR, unit, 1);
        break;
    case InputEvent::Drop:
        if (WindowState* w = target(e.hwnd); w && w->acceptFiles) {
            auto* drop = new DropState;
            drop->files = e.files;
            drop->point = POINT{e.x, e.y};
            drop->inClient = e.x >= 0 && e.y >= 0 && e.x < clientWidth(w) && e.y < clientHeight(w);
            s.drops.insert(drop);
            PostMessage(w, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        }
        break;
    case InputEvent::Close:
        if (WindowState* w = target(e.hwnd))
            send(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (!e.hwnd)
            PostThreadMessage(WM_CLOSE, 0, 0);
        break;
    case InputEvent::Minimize:
        if (WindowState* w = target(e.hwnd)) send(w, WM_SYSCOMMAND, e.flag ? SC_MINIMIZE : SC_RESTORE, 0);
        break;
    case InputEvent::Activate:
        if (WindowState* w = target(e.hwnd)) {
            if (e.flag)
                activate(w);
            else if (s.foreground)
                deactivateApp();
        }
        break;
    case InputEvent::Resize:
        if (WindowState* w = target(e.hwnd); w && !w->minimized) {
            const RECT f = frameOf(w->style);
            const int oldW = clientWidth(w);
            const int oldH = clientHeight(w);
            w->maximized = false;
            w->outer.right = w->outer.left + std::max(0, e.x) + f.left + f.right;
            w->outer.bottom = w->outer.top + std::max(0, e.y) + f.top + f.bottom;
            if (oldW != clientWidth(w) || oldH != clientHeight(w)) sizeMessage(w, SIZE_RESTORED);
        }
        break;
    case InputEvent::Display:
        s.screenWidth = e.x;
        s.screenHeight = e.y;
        for (size_t i = 0; i < s.windows.size(); ++i)
            if (isTopLevel(s.windows[i].get())) send(s.windows[i].get(), WM_DISPLAYCHANGE, 32, MAKELPARAM(e.x, e.y));
        break;
    case InputEvent::Power:
        for (size_t i = 0; i < s.windows.size(); ++i)
            if (isTopLevel(s.windows[i].get())) send(s.windows[i].get(), WM_POWERBROADCAST, e.wParam, 0);
        break;
    case InputEvent::Session:
        for (size_t i = 0; i < s.windows.size(); ++i) {
            WindowState* w = s.windows[i].get();
            if (isTopLevel(w) && w->sessionNotify) send(w, WM_WTSSESSION_CHANGE, e.wParam, e.dword);
        }
        break;
    }
}

void queueInput(InputEvent e) { ws().input.push_back(std::move(e)); }

// UTF-8 to UTF-16; a byte that starts no well-formed sequence stands for
// itself.
std::u16string utf16Of(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        uint32_t cp = c;
        if (n > 1) {
            bool ok = i + n <= text.size();
            uint32_t v = c & (0x7Fu >> n);
            for (size_t k = 1; ok && k < n; ++k) {
                const auto d = static_cast<unsigned char>(text[i + k]);
                ok = (d & 0xC0) == 0x80;
                v = (v << 6) | (d & 0x3Fu);
            }
            if (ok) {
                cp = v;
            } else {
                n = 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

void freeMemory(GlobalMemory* m) {
    ws().memory.erase(m);
    delete m;
}

void closeWindowSocket(WindowState* w) {
    if (w->listenFd >= 0) detail::closeInstanceSocket(w->listenFd, w->socketPath);
    w->listenFd = -1;
    w->socketPath.clear();
}

WindowState* makeTaskbar(const RECT& rect) {
    auto w = std::make_unique<WindowState>();
    w->system = true;
    w->className = "Shell_traywnd";
    w->outer = rect;
    w->visible = true;
    w->style = WS_POPUP;
    WindowState* p = w.get();
    ws().windows.push_back(std::move(w));
    return p;
}

// The desktop's taskbar exists from the first use of the desktop on.
void ensureTaskbar() {
    Windows& s = ws();
    if (s.desktopReady) return;
    s.desktopReady = true;
    s.taskbar = makeTaskbar(RECT{0, 1040, 1920, 1080});
}

// A backend with a system clipboard is the clipboard's source of truth: its
// text replaces the platform's own text entry whenever a program reads.
void syncClipboardFromSystem() {
    std::u16string text;
    if (!currentBackend().readSystemClipboard(&text)) return;
    Windows& s = ws();
    auto* m = new GlobalMemory;
    m->bytes.resize(2 * text.size() + 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        m->bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        m->bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    m->ownedByClipboard = true;
    s.memory.insert(m);
    auto it = s.clipboard.find(CF_UNICODETEXT);
    if (it != s.clipboard.end()) freeMemory(it->second);
    s.clipboard[CF_UNICODETEXT] = m;
}

}  // namespace

// --------------------------------------------------------------- internals

namespace detail {

bool isLiveLocalWindow(HWND hwnd) { return live(hwnd) != nullptr; }
bool isRemoteWindow(HWND hwnd) { return remoteWindow(hwnd) != nullptr; }

void pollInstanceSockets() {
    Windows& s = ws();
    for (size_t i = 0; i < s.windows.size(); ++i) {
        WindowState* w = s.windows[i].get();
        if (!w->alive || w->remote || w->listenFd < 0) continue;
        receiveInstanceRecords(w->listenFd, [w](const InstanceRecord& r) {
            if (!w->alive) return;
            switch (r.kind) {
            case kRecordCopyData: {
                COPYDATASTRUCT cds;
                cds.dwData = r.b;
                cds.cbData = static_cast<DWORD>(r.data.size());
                cds.lpData = r.data.empty() ? nullptr : r.data.data();
                send(w, WM_COPYDATA, r.a, reinterpret_cast<LPARAM>(&cds));
                break;
            }
            case kRecordShow: ShowWindow(w, static_cast<int>(r.a)); break;
            case kRecordForeground: SetForegroundWindow(w); break;
            case kRecordPost: PostMessage(w, r.a, r.b, static_cast<LPARAM>(static_cast<int32_t>(r.c))); break;
            default: break;
            }
        });
    }
}

bool processNextInput() {
    Windows& s = ws();
    if (s.input.empty()) return false;
    InputEvent e = std::move(s.input.front());
    s.input.pop_front();
    applyInput(e);
    return true;
}

LRESULT dispatchToWindow(const MSG& msg) {
    WindowState* w = live(msg.hwnd);
    if (!w) return 0;
    return send(w, msg.message, msg.wParam, msg.lParam);
}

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

BOOL translateKeyMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
    if (!live(msg.hwnd)) return 0;
    const int ch = characterOf(static_cast<UINT>(msg.wParam));
    if (ch == 0) return 0;
    PostMessage(msg.hwnd, msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg.lParam);
    return 1;
}

const WindowState* windowState(HWND hwnd) { return live(hwnd); }
int clientWidthOf(const WindowState* w) { return clientWidth(w); }
int clientHeightOf(const WindowState* w) { return clientHeight(w); }

int screenWidth() { return ws().screenWidth; }
int screenHeight() { return ws().screenHeight; }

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

// --------------------------------------------------------------- the desktop

HWND GetDesktopWindow() {
    Windows& s = ws();
    if (!s.desktopWindow) {
        auto w = std::make_unique<WindowState>();
        w->system = true;
        w->className = "#32769";
        w->visible = true;
        w->style = WS_POPUP;
        s.desktopWindow = w.get();
        s.windows.push_back(std::move(w));
    }
    // It covers the screen, whatever size the screen has now.
    s.desktopWindow->outer = RECT{0, 0, s.screenWidth, s.screenHeight};
    return s.desktopWindow;
}

BOOL EnumDisplaySettings(const char* deviceName, DWORD modeNum, DEVMODE* devMode) {
    // Only the primary display is known.
    if (!devMode || (deviceName && *deviceName)) return 0;
    const std::vector<DisplayMode> modes = currentBackend().displayModes();
    const size_t index = modeNum == ENUM_CURRENT_SETTINGS ? 0 : modeNum;
    if (index >= modes.size()) return 0;
    const DisplayMode& mode = modes[index];
    const std::string driver = currentBackend().displayDriverName();
    std::memset(devMode->dmDeviceName, 0, sizeof devMode->dmDeviceName);
    std::memcpy(devMode->dmDeviceName, driver.data(), std::min(driver.size(), sizeof devMode->dmDeviceName - 1));
    const int bytes = mode.format == PixelFormat::Unknown ? 4 : bytesPerPixel(mode.format);
    devMode->dmBitsPerPel = static_cast<DWORD>(mode.format == PixelFormat::P8 ? 8 : bytes * 8);
    devMode->dmPelsWidth = static_cast<DWORD>(mode.width);
    devMode->dmPelsHeight = static_cast<DWORD>(mode.height);
    devMode->dmDisplayFrequency = static_cast<DWORD>(mode.refreshRate);
    return 1;
}

// --------------------------------------------------------------- errors

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

// --------------------------------------------------------------- classes and windows

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
    if (findClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    Windows& s = ws();
    s.classes.push_back(WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->style, wc->hCursor, wc->iconResource});
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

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
    ensureTaskbar();
    Windows& s = ws();
    const WindowClass* wc = findClass(className);
    if (!wc) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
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
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->acceptFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    w->parent = live(parent);
    w->outer = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w->restoreOuter = w->outer;
    s.windows.push_back(std::move(record));

    if (send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!w->alive) return nullptr;
    sizeMessage(w, SIZE_RESTORED);
    const POINT origin = clientOrigin(w);
    send(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!w->alive) return nullptr;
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
    if (s.capture == w) s.capture = nullptr;
    if (s.foreground == w) s.foreground = nullptr;
    send(w, WM_DESTROY, 0, 0);
    send(w, WM_NCDESTROY, 0, 0);
    w->alive = false;
    w->visible = false;
    w->sessionNotify = false;
    closeWindowSocket(w);
    detail::dropQueuedMessages(w);
    if (s.capture == w) s.capture = nullptr;
    if (s.foreground == w) s.foreground = nullptr;
    if (!mainWindowState()) s.appActive = false;
    return 1;
}

BOOL IsWindow(HWND hwnd) { return (live(hwnd) || remoteWindow(hwnd)) ? 1 : 0; }

BOOL ShowWindow(HWND hwnd, int command) {
    if (WindowState* r = remoteWindow(hwnd)) {
        detail::InstanceRecord record;
        record.kind = detail::kRecordShow;
        record.a = static_cast<uint32_t>(command);
        detail::sendInstanceRecord(r->className, record);
        return 0;
    }
    WindowState* w = live(hwnd);
    if (!w) return 0;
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
            w->outer = RECT{area.left - f.left, area.top - f.top, area.right + f.right, area.bottom + f.bottom};
            w->maximized = true;
        }
        sizeMessage(w, SIZE_MAXIMIZED);
        activate(live(hwnd));
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        showState(w);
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
    if (w->minimized) {
        w->outer = next;  // takes effect when restored
        return 1;
    }
    const RECT old = w->outer;
    const int oldW = clientWidth(w);
    const int oldH = clientHeight(w);
    w->outer = next;
    w->maximized = false;
    if (old.left != next.left || old.top != next.top) {
        const POINT origin = clientOrigin(w);
        send(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (w->alive && (oldW != clientWidth(w) || oldH != clientHeight(w))) sizeMessage(w, SIZE_RESTORED);
    return 1;
}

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
    if ((flags & SWP_SHOWWINDOW) && live(hwnd)) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    return 1;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return live(hwnd) ? 1 : 0; }
BOOL UpdateWindow(HWND hwnd) { return live(hwnd) ? 1 : 0; }

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowState* w = live(hwnd);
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
    if (WindowState* r = remoteWindow(hwnd)) {
        detail::InstanceRecord record;
        if (message == WM_COPYDATA) {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!cds) return 0;
            record.kind = detail::kRecordCopyData;
            record.a = static_cast<uint32_t>(wParam);
            record.b = static_cast<uint32_t>(cds->dwData);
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
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: send(w, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(w, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(w, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(w, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETCURSOR:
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

HWND FindWindow(const char* className, const char* windowName) {
    ensureTaskbar();
    Windows& s = ws();
    for (auto& w : s.windows) {
        if (!w->alive || w->remote || w->parent) continue;
        if (!w->system && s.findSkipsOwn) continue;
        if (className && !sameClass(w->className, className)) continue;
        if (windowName && w->title != windowName) continue;
        return w.get();
    }
    if (!className || !*className || windowName) return nullptr;
    if (!detail::instanceSocketAnswers(className)) return nullptr;
    for (auto& w : s.windows)
        if (w->remote && w->className == className) return w.get();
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

// --------------------------------------------------------------- capture

HWND SetCapture(HWND hwnd) {
    Windows& s = ws();
    WindowState* w = live(hwnd);
    WindowState* old = s.capture;
    if (!w) return old;
    s.capture = w;
    if (old && old != w && old->alive) send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
    return old;
}

BOOL ReleaseCapture() {
    Windows& s = ws();
    WindowState* old = s.capture;
    s.capture = nullptr;
    if (old && old->alive) send(old, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() {
    WindowState* w = ws().capture;
    return (w && w->alive) ? w : nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request) return 0;
    WindowState* w = live(request->hwndTrack);
    if (!w) return 0;
    if (request->dwFlags & TME_CANCEL) {
        if (request->dwFlags & TME_LEAVE) w->trackingLeave = false;
        return 1;
    }
    if (!(request->dwFlags & TME_LEAVE)) return 1;
    const POINT origin = clientOrigin(w);
    const int x = ws().cursor.x - origin.x;
    const int y = ws().cursor.y - origin.y;
    const bool inside = x >= 0 && y >= 0 && x < clientWidth(w) && y < clientHeight(w);
    if (inside) {
        w->trackingLeave = true;
    } else {
        w->trackingLeave = false;
        PostMessage(w, WM_MOUSELEAVE, 0, 0);
    }
    return 1;
}

// --------------------------------------------------------------- dropped files

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (WindowState* w = live(hwnd)) w->acceptFiles = accept != 0;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop || !ws().drops.count(drop)) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    if (!buffer || size == 0) return static_cast<UINT>(name.size());
    const size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    if (!drop || !ws().drops.count(drop)) return 0;
    if (point) *point = drop->point;
    return drop->inClient ? 1 : 0;
}

void DragFinish(HDROP drop) {
    if (!drop || !ws().drops.erase(drop)) return;
    delete drop;
}

// --------------------------------------------------------------- drawing

HDC GetDC(HWND hwnd) {
    if (!live(hwnd)) return nullptr;
    auto* dc = new DeviceContext{hwnd};
    ws().contexts.insert(dc);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    if (!dc || !ws().contexts.erase(dc)) return 0;
    delete dc;
    return 1;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* brush = new BrushState{color};
    ws().brushes.insert(brush);
    return brush;
}

BOOL DeleteObject(HBRUSH brush) {
    if (!brush || !ws().brushes.erase(brush)) return 0;
    delete brush;
    return 1;
}

int FillRect(HDC dc, const RECT*, HBRUSH brush) {
    if (!dc || !ws().contexts.count(dc) || !brush || !ws().brushes.count(brush)) return 0;
    WindowState* w = live(dc->hwnd);
    if (!w) return 0;
    w->fill = brush->color;
    return 1;
}

// --------------------------------------------------------------- desktop

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return ws().screenWidth;
    case SM_CYSCREEN: return ws().screenHeight;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER: case SM_CYBORDER: return kBorder;
    case SM_CXFIXEDFRAME: case SM_CYFIXEDFRAME: return kFixedFrame;
    case SM_CXSIZEFRAME: case SM_CYSIZEFRAME: return kSizeFrame;
    default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
    ensureTaskbar();
    switch (action) {
    case SPI_GETWORKAREA:
        if (!value) return 0;
        *static_cast<RECT*>(value) = workAreaRect();
        return 1;
    case SPI_SETFOREGROUNDLOCKTIMEOUT:
        ws().foregroundLockTimeout = static_cast<UINT>(reinterpret_cast<uintptr_t>(value));
        return 1;
    case SPI_GETFOREGROUNDLOCKTIMEOUT:
        if (!value) return 0;
        *static_cast<DWORD*>(value) = ws().foregroundLockTimeout;
        return 1;
    default:
        return 0;
    }
}

SHORT GetKeyState(int virtualKey) {
    const uint8_t k = ws().keys[virtualKey & 0xFF];
    SHORT v = (k & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
    return static_cast<SHORT>(v | (k & 1));
}

// --------------------------------------------------------------- cursors

HCURSOR LoadCursor(void*, uintptr_t id) {
    for (const CursorShape& c : kCursors)
        if (c.id == id) return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = ws().cursorShape;
    ws().cursorShape = cursor;
    if (old != cursor) currentBackend().showCursor(currentCursorId(), ws().cursorCount >= 0);
    return old;
}

HCURSOR GetCursor() { return ws().cursorShape; }

int ShowCursor(BOOL show) {
    const int count = show ? ++ws().cursorCount : --ws().cursorCount;
    currentBackend().showCursor(currentCursorId(), count >= 0);
    return count;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    *point = ws().cursor;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    ws().cursor = POINT{x, y};
    return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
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

// --------------------------------------------------------------- clipboard

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    if (bytes > kMaxGlobalBytes) return nullptr;
    auto* m = new GlobalMemory;
    m->bytes.assign(bytes, 0);
    ws().memory.insert(m);
    return m;
}

void* GlobalLock(HGLOBAL memory) {
    if (!memory || !ws().memory.count(memory)) return nullptr;
    return memory->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) { return (memory && ws().memory.count(memory)) ? 1 : 0; }

size_t GlobalSize(HGLOBAL memory) {
    if (!memory || !ws().memory.count(memory)) return 0;
    return memory->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!memory || !ws().memory.count(memory) || memory->ownedByClipboard) return memory;
    freeMemory(memory);
    return nullptr;
}

BOOL OpenClipboard(HWND) {
    if (ws().clipboardOpen) return 0;
    ws().clipboardOpen = true;
    return 1;
}

BOOL CloseClipboard() {
    if (!ws().clipboardOpen) return 0;
    ws().clipboardOpen = false;
    return 1;
}

BOOL EmptyClipboard() {
    Windows& s = ws();
    if (!s.clipboardOpen) return 0;
    for (auto& entry : s.clipboard) freeMemory(entry.second);
    s.clipboard.clear();
    return 1;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    syncClipboardFromSystem();
    return ws().clipboard.count(format) ? 1 : 0;
}

HGLOBAL GetClipboardData(UINT format) {
    Windows& s = ws();
    if (!s.clipboardOpen) return nullptr;
    syncClipboardFromSystem();
    auto it = s.clipboard.find(format);
    return it == s.clipboard.end() ? nullptr : it->second;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL memory) {
    Windows& s = ws();
    if (!s.clipboardOpen || !memory || !s.memory.count(memory)) return nullptr;
    auto it = s.clipboard.find(format);
    if (it != s.clipboard.end() && it->second != memory) freeMemory(it->second);
    memory->ownedByClipboard = true;
    s.clipboard[format] = memory;
    if (format == CF_UNICODETEXT) {
        // The system clipboard gets the text up to its first zero unit.
        std::u16string text;
        for (size_t i = 0; i + 1 < memory->bytes.size(); i += 2) {
            const auto unit = static_cast<char16_t>(memory->bytes[i] | (memory->bytes[i + 1] << 8));
            if (unit == 0) break;
            text.push_back(unit);
        }
        currentBackend().writeSystemClipboard(text);
    }
    return memory;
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

void setScreenSize(int width, int height) {
    ws().screenWidth = std::max(0, width);
    ws().screenHeight = std::max(0, height);
}

void setTaskbarRect(const RECT& rect) {
    ensureTaskbar();
    Windows& s = ws();
    const bool empty = rect.right <= rect.left || rect.bottom <= rect.top;
    if (s.taskbar) {
        s.taskbar->alive = !empty;
        s.taskbar->outer = rect;
    } else if (!empty) {
        s.taskbar = makeTaskbar(rect);
    }
}

HWND mainWindow() { return mainWindowState(); }

void injectMouse(HWND hwnd, UINT message, int x, int y) {
    InputEvent e;
    e.kind = InputEvent::Mouse;
    e.hwnd = hwnd;
    e.message = message;
    e.x = x;
    e.y = y;
    queueInput(std::move(e));
}

void injectWheel(HWND hwnd, int delta) {
    InputEvent e;
    e.kind = InputEvent::Wheel;
    e.hwnd = hwnd;
    e.x = delta;
    queueInput(std::move(e));
}

void injectKey(UINT virtualKey, bool down, int repeatCount) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = virtualKey;
    e.flag = down;
    e.repeat = repeatCount;
    queueInput(std::move(e));
}

void injectChar(const std::string& text) {
    InputEvent e;
    e.kind = InputEvent::Char;
    e.text = utf16Of(text);
    queueInput(std::move(e));
}

void injectDropFiles(HWND hwnd, const std::vector<std::string>& files, int x, int y) {
    InputEvent e;
    e.kind = InputEvent::Drop;
    e.hwnd = hwnd;
    e.files = files;
    e.x = x;
    e.y = y;
    queueInput(std::move(e));
}

void injectClose(HWND hwnd) {
    InputEvent e;
    e.kind = InputEvent::Close;
    e.hwnd = hwnd;
    queueInput(std::move(e));
}

void injectMinimize(HWND hwnd, bool minimized) {
    InputEvent e;
    e.kind = InputEvent::Minimize;
    e.hwnd = hwnd;
    e.flag = minimized;
    queueInput(std::move(e));
}

void injectActivate(HWND hwnd, bool active) {
    InputEvent e;
    e.kind = InputEvent::Activate;
    e.hwnd = hwnd;
    e.flag = active;
    queueInput(std::move(e));
}

void injectResize(HWND hwnd, int clientWidth, int clientHeight) {
    InputEvent e;
    e.kind = InputEvent::Resize;
    e.hwnd = hwnd;
    e.x = clientWidth;
    e.y = clientHeight;
    queueInput(std::move(e));
}

void injectDisplayChange(int width, int height) {
    InputEvent e;
    e.kind = InputEvent::Display;
    e.x = width;
    e.y = height;
    queueInput(std::move(e));
}

void injectPowerBroadcast(WPARAM event) {
    InputEvent e;
    e.kind = InputEvent::Power;
    e.wParam = event;
    queueInput(std::move(e));
}

void injectSessionChange(WPARAM event, DWORD sessionId) {
    InputEvent e;
    e.kind = InputEvent::Session;
    e.wParam = event;
    e.dword = sessionId;
    queueInput(std::move(e));
}

void setActiveConsoleSession(DWORD sessionId) { ws().consoleSession = sessionId; }

void setKeyState(UINT virtualKey, bool down) {
    setKey(virtualKey, down);
    updateGenericKeys();
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) setKey(virtualKey, down);
}

void failWindowCreations(int count) { ws().failCreations = std::max(0, count); }
void setFindWindowSkipsOwnWindows(bool skip) { ws().findSkipsOwn = skip; }

UINT currentCursorId() {
    HCURSOR c = ws().cursorShape;
    return c ? static_cast<UINT>(c->id) : 0;
}

int cursorDisplayCount() { return ws().cursorCount; }

COLORREF clientFillColor(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w ? w->fill : 0xFFFFFFFFu;
}

bool acceptsFiles(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w && w->acceptFiles;
}

bool isSessionNotificationRegistered(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w && w->sessionNotify;
}

UINT foregroundLockTimeout() { return ws().foregroundLockTimeout; }

void pumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace Kesh::Platform
