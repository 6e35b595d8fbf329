// The user's input on the headless backend: keyboard state, the input that
// the platform's hooks queue and its messages when the program takes them
// (mouse, keys and the characters they make, wheel, drops, closing,
// minimizing, activation, resizing, display, power and session changes),
// mouse capture and leave tracking.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window_internal.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

namespace {

// Builds the MK_ flags of a mouse message from the high bit (0x80) of each key-state byte. For
// example, with the left button and Shift down it gives 0x0001 | 0x0004 = 0x0005.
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

// Sets or clears only the down bit (0x80), so the toggle bit (1) of Caps Lock and similar keys
// survives presses. The key is masked to its low byte before indexing.
void setKey(UINT vk, bool down) {
    uint8_t& k = ws().keys[vk & 0xFF];
    k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

bool keyDown(UINT vk) { return (ws().keys[vk & 0xFF] & 0x80) != 0; }

// Generic keys follow their two sides.
void updateGenericKeys() {
    // A generic key is down while either of its sides is down. It has to run after every change to
    // a sided key, or GetKeyState and mouseKeyFlags would read a stale generic state.
    setKey(VK_SHIFT, keyDown(VK_LSHIFT) || keyDown(VK_RSHIFT));
    setKey(VK_CONTROL, keyDown(VK_LCONTROL) || keyDown(VK_RCONTROL));
    setKey(VK_MENU, keyDown(VK_LMENU) || keyDown(VK_RMENU));
}

// These keys set bit 24 of a key message's lParam. Right Control and right Alt get that bit
// separately in applyKey, because their generic codes are shared with the left side.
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
    // Feeds bits 16 to 23 of the lParam, and any key not listed gets 0. Shift tells its sides
    // apart by scan code, while Control and Alt share one code and differ only by the extended
    // bit.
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
    // The toggle state of Caps Lock is bit 1 of its byte, not its down bit. The answer comes from
    // the key state at translation time, not at the time the key message was posted.
    const bool shift = keyDown(VK_SHIFT);
    const bool control = keyDown(VK_CONTROL);
    const bool caps = (ws().keys[VK_CAPITAL] & 1) != 0;
    // When the backend delivers text, printable characters arrive as Char input events, so only
    // backspace, tab, return and escape are made here. This avoids typing each character twice.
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
    // Shift and Caps Lock cancel each other out, and 'A' + 32 gives the lower case. With Control
    // down, a letter gives 1 to 26: for example, Control+C gives 'C' - 'A' + 1 = 3.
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
    // Shifted digits index the table by digit: for example, Shift+2 gives shifted[2], '@'. Numpad
    // digits below ignore Shift.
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

// Turns client coordinates into the desktop cursor by adding the client origin. The cursor moves
// even when the point lies outside the window. Button bits change before the message is posted, so
// a WM_LBUTTONDOWN already carries MK_LBUTTON. Double-clicks count as presses.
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
    // The capturing window gets every mouse message, even outside its client area, and in that
    // case no WM_SETCURSOR is sent. An uncaptured point outside a window that tracks leaving posts
    // WM_MOUSELEAVE once and stops tracking, so further outside moves post nothing until
    // TrackMouseEvent is called again.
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

// Every key message carries the generic code (VK_SHIFT, VK_CONTROL, VK_MENU), while the sided code
// records the state. An unsided Shift, Control or Alt counts as the left one.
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
    // With no active window the key is dropped before the key state changes, so GetKeyState keeps
    // reading the key as it was.
    if (!w) return;  // keys go to another program
    // This is read before the update. It sets the previous-state bit (30) for auto-repeat, and
    // keeps a held toggle key from flipping again on each repeat.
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
    // Alt here is the state after this event. Releasing Alt therefore clears bit 29, yet still
    // gives WM_SYSKEYUP because vk is VK_MENU. For example, F4 pressed while Alt is held gives
    // WM_SYSKEYDOWN with bit 29 set.
    const bool sys = (alt && !control) || vk == VK_MENU || vk == VK_F10;
    const bool extended = isExtendedKey(vk) || (right && (vk == VK_CONTROL || vk == VK_MENU));
    // The lParam has these fields: repeat count in bits 0 to 15, clamped to 0..65535; scan code in
    // bits 16 to 23; extended key in bit 24; Alt in bit 29; previous state in bit 30; release in
    // bit 31.
    uint32_t lParam = static_cast<uint32_t>(std::clamp(e.repeat, 0, 0xFFFF));
    lParam |= scanCode(vk, right) << 16;
    if (extended) lParam |= 1u << 24;
    if (alt) lParam |= 1u << 29;
    if (!e.flag || wasDown) lParam |= 1u << 30;
    if (!e.flag) lParam |= 1u << 31;
    const UINT message = e.flag ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostMessage(w, message, vk, static_cast<LPARAM>(lParam));
}

// Carries out one queued event, posting or sending the messages a real desktop would. This makes
// the order of the inject calls the order of the effects.
void applyInput(const InputEvent& e) {
    Windows& s = ws();
    switch (e.kind) {
    case InputEvent::Mouse:
        applyMouse(e);
        break;
    case InputEvent::Wheel:
        // The high word of wParam is the delta (carried in e.x) and the low word holds the key
        // flags. The lParam is the desktop cursor position, not client coordinates.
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
            // The drop is recorded in s.drops, and the handle goes in wParam for DragQueryFile,
            // DragQueryPoint and DragFinish. Nothing happens for a window that does not accept
            // files.
            auto* drop = new DropState;
            drop->files = e.files;
            drop->point = POINT{e.x, e.y};
            drop->inClient = e.x >= 0 && e.y >= 0 && e.x < clientWidth(w) && e.y < clientHeight(w);
            s.drops.insert(drop);
            PostMessage(w, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        }
        break;
    case InputEvent::Close:
        // A window that is found gets SC_CLOSE synchronously. Only a null handle posts WM_CLOSE to
        // the thread, so a handle that names no window does nothing.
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
        // Resizing is ignored while minimized. The outer rectangle grows from its top-left corner
        // by the client size plus the frame edges, with a negative size taken as 0. WM_SIZE is
        // sent only when the client size really changed.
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
        // The screen size is stored before any window hears of the change, so handlers that query
        // it read the new size. The bound of these loops is re-read on each pass.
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

// Events are appended at the back and processNextInput takes them from the front, so input is
// applied in the order it was injected.
void queueInput(InputEvent e) { ws().input.push_back(std::move(e)); }

// UTF-8 to UTF-16; a byte that starts no well-formed sequence stands for
// itself.
std::u16string utf16Of(const std::string& text) {
    // A lead byte is read by its high bits: 110xxxxx starts two bytes, 1110xxxx three and 11110xxx
    // four. The mask 0x7F >> n keeps its payload, for example 0x1F for two bytes. A truncated
    // sequence, or one with a bad continuation byte, emits the lead byte as U+00xx and resumes at
    // the next byte.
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
        // A supplementary code point becomes a surrogate pair. For example, U+1F600 minus 0x10000
        // is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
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

}  // namespace

namespace detail {

// Applies at most one event per call and answers false once the queue is empty. The event is taken
// off the queue before it is applied, so input queued by handlers it reaches lands behind the
// rest.
bool processNextInput() {
    Windows& s = ws();
    if (s.input.empty()) return false;
    InputEvent e = std::move(s.input.front());
    s.input.pop_front();
    applyInput(e);
    return true;
}

// Only key-down messages make characters. A WM_SYSKEYDOWN makes WM_SYSCHAR, and the lParam is
// passed on unchanged. Answers 1 when a character was posted.
BOOL translateKeyMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
    if (!live(msg.hwnd)) return 0;
    const int ch = characterOf(static_cast<UINT>(msg.wParam));
    if (ch == 0) return 0;
    PostMessage(msg.hwnd, msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg.lParam);
    return 1;
}

}  // namespace detail

// --------------------------------------------------------------- capture

HWND SetCapture(HWND hwnd) {
    // A dead or null window leaves capture as it was and returns the current holder. The previous
    // holder hears WM_CAPTURECHANGED, naming the new window in lParam, only when it differs and is
    // still alive.
    Windows& s = ws();
    WindowState* w = live(hwnd);
    WindowState* old = s.capture;
    if (!w) return old;
    s.capture = w;
    if (old && old != w && old->alive) send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(w));
    return old;
}

// Answers 1 even when nothing held the capture. The notice carries 0 because no window takes over.
BOOL ReleaseCapture() {
    Windows& s = ws();
    WindowState* old = s.capture;
    s.capture = nullptr;
    if (old && old->alive) send(old, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() {
    WindowState* w = ws().capture;
    // A capturing window that has since died reads as no capture.
    return (w && w->alive) ? w : nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request) return 0;
    WindowState* w = live(request->hwndTrack);
    if (!w) return 0;
    // With TME_CANCEL, tracking stops only when TME_LEAVE is also given, and otherwise nothing
    // changes. A request without TME_LEAVE is accepted but does nothing.
    if (request->dwFlags & TME_CANCEL) {
        if (request->dwFlags & TME_LEAVE) w->trackingLeave = false;
        return 1;
    }
    if (!(request->dwFlags & TME_LEAVE)) return 1;
    // The cursor from the last mouse event is taken into client coordinates. If it already lies
    // outside, WM_MOUSELEAVE is posted at once instead of tracking. Unlike applyMouse, visibility
    // and minimizing are not checked here.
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

// --------------------------------------------------------------- keyboard state

SHORT GetKeyState(int virtualKey) {
    const uint8_t k = ws().keys[virtualKey & 0xFF];
    // A key that is down fills the whole high byte, and bit 1 is the toggle. For example, a Caps
    // Lock that is down and on gives 0xFF81, which is negative as a SHORT.
    SHORT v = (k & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
    return static_cast<SHORT>(v | (k & 1));
}

// --------------------------------------------------------------- hooks

void injectMouse(HWND hwnd, UINT message, int x, int y) {
    // Each inject function only queues an event. Nothing changes, and no message is posted, until
    // processNextInput takes that event.
    InputEvent e;
    e.kind = InputEvent::Mouse;
    e.hwnd = hwnd;
    e.message = message;
    e.x = x;
    e.y = y;
    queueInput(std::move(e));
}

// The wheel delta travels in x, the field applyInput places in the high word of wParam.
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
    // The text is converted to UTF-16 when queued, so malformed bytes are already replaced by the
    // time the event is applied.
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

// These are client sizes, and applyInput adds the frame to get the outer rectangle.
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

// The session id travels in dword and reaches the windows as the lParam of WM_WTSSESSION_CHANGE.
void injectSessionChange(WPARAM event, DWORD sessionId) {
    InputEvent e;
    e.kind = InputEvent::Session;
    e.wParam = event;
    e.dword = sessionId;
    queueInput(std::move(e));
}

// Changes the key state at once, without the queue or any message. Generic keys are set again
// after updateGenericKeys because it recomputes them from their sides. For example,
// setKeyState(VK_SHIFT, true) with both sides up would otherwise leave Shift up.
void setKeyState(UINT virtualKey, bool down) {
    setKey(virtualKey, down);
    updateGenericKeys();
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) setKey(virtualKey, down);
}

}  // namespace Kesh::Platform
