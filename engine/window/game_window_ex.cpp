// The system window behind the game window, and its window procedure: the
// translation of window messages into engine messages.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "script/application.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "core/debug_output.h"
#include "platform/win32.h"

namespace Kesh {

using namespace Platform;

namespace {

// Maps an engine cursor kind to a shared system cursor. None gives a null cursor, which hides the
// pointer when set, and any kind not listed falls back to the arrow.
HCURSOR systemCursorFor(int kind) {
    switch (kind) {
    case CursorKind::Hand:
    case CursorKind::PointHand: return LoadCursor(nullptr, IDC_HAND);
    case CursorKind::IBeam: return LoadCursor(nullptr, IDC_IBEAM);
    case CursorKind::Wait: return LoadCursor(nullptr, IDC_WAIT);
    case CursorKind::AppStarting: return LoadCursor(nullptr, IDC_APPSTARTING);
    case CursorKind::Help: return LoadCursor(nullptr, IDC_HELP);
    case CursorKind::Dont: return LoadCursor(nullptr, IDC_NO);
    case CursorKind::None: return nullptr;
    default: return LoadCursor(nullptr, IDC_ARROW);
    }
}

// This is the same bit test isKeyDown applies to the key state; translateKey uses it for the Alt
// and Control checks with Windows virtual keys.
bool keyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x80) != 0; }

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<GameWindowEx> GameWindowEx::createGameWindow(const utf8string& title, MessageSender* target,
                                                             const utf8string& className, int width, int height,
                                                             int unitWidth, int unitHeight, int builtForWidth,
                                                             int builtForHeight) {
    // The order matters. The title and sizes are stored while there is no system window, so
    // setTitle and updateViewport only update fields here, and create later builds the window from
    // them.
    auto window = std::make_shared<GameWindowEx>(target, className);
    window->setTitle(title + titleSuffix());
    window->clientWidth = window->windowedWidth = width;
    window->clientHeight = window->windowedHeight = height;
    window->updateViewport();

    float u = static_cast<float>(unitWidth);
    float v = static_cast<float>(unitHeight);
    // A zero or negative unit side is derived from the other through minAspect. With minAspect
    // 1.5, 0 by 600 becomes 900 by 600, and 900 by 0 becomes 900 by 600.
    if (u <= 0.0f)
        u = window->minAspect * v;
    else if (v <= 0.0f)
        v = u / window->minAspect;
    // The ratio is then held inside minAspect..maxAspect by changing only the height. With
    // maxAspect 2, 1000 by 400 (ratio 2.5) becomes 1000 by 500.
    const float r = u / v;
    if (r < window->minAspect)
        v = u / window->minAspect;
    else if (r > window->maxAspect)
        v = u / window->maxAspect;
    window->unitWidth = u;
    window->unitHeight = v;

    // A positive built-for width switches on keepUnitWidth; the built-for sizes are stored either
    // way.
    window->keepUnitWidth = builtForWidth > 0;
    window->builtForWidth = builtForWidth;
    window->builtForHeight = builtForHeight;

    // The windowed style is forced before centring and creating. The client is painted black right
    // after showing, so it has a defined look before anything else draws into it.
    window->setFullScreenFlag(false);
    window->centre();
    window->create();
    window->show();
    window->paintBlack();
    return window;
}

std::shared_ptr<GameWindowEx> GameWindowEx::createGameWindow(const utf8string& title, Application* application,
                                                             int width, int height, int unitWidth, int unitHeight,
                                                             int builtForWidth, int builtForHeight) {
    // Without an application the class name is the fixed placeholder; the application also serves
    // as the message target.
    const utf8string className = application ? application->getGameId() : utf8string("<untitled>");
    return createGameWindow(title, application, className, width, height, unitWidth, unitHeight, builtForWidth,
                            builtForHeight);
}

GameWindowEx::GameWindowEx(MessageSender* messageTarget, const utf8string& windowClass)
    : GameWindow(messageTarget), className(windowClass) {
    // The screen size and the active console session are read once here. The session id later
    // filters WM_WTSSESSION_CHANGE.
    screenWidth = GetSystemMetrics(SM_CXSCREEN);
    screenHeight = GetSystemMetrics(SM_CYSCREEN);
    consoleId = WTSGetActiveConsoleSessionId();
    classCursor = LoadCursor(nullptr, IDC_ARROW);
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC;
    // Every window of this class runs the static windowProc, which finds its GameWindowEx through
    // the window's user data.
    wc.lpfnWndProc = &GameWindowEx::windowProc;
    wc.iconResource = 1;
    wc.hCursor = classCursor;
    wc.lpszClassName = className.c_str();
    RegisterClass(&wc);  // a class registered earlier by another game window serves as well
    // Picks the style for whatever fullScreen holds at this point; createGameWindow then forces
    // windowed.
    setFullScreenFlag(fullScreen);
}

GameWindowEx::~GameWindowEx() {
    // The window goes first, since a class cannot be unregistered while a window of it still
    // exists.
    destroyWindow();
    UnregisterClass(className.c_str());
}

void GameWindowEx::destroyWindow() {
    // handle is cleared before DestroyWindow, so messages handled during destruction, WM_DESTROY
    // among them, see no current window, and setFullScreen rebuilds from a null handle.
    HWND old = handle;
    handle = nullptr;
    if (old) DestroyWindow(old);
}

bool GameWindowEx::create() {
    // Sizes come first: in full screen the client becomes the whole screen, and the outer
    // rectangle is derived from the client size.
    recomputeSizes();
    const Rectangle_t<int> r = windowRectForClient();
    HWND created = CreateWindowEx(exStyle, className.c_str(), className.c_str(), style, r.x, r.y, r.width, r.height,
                                  nullptr, this);
    // On failure handle is left as it was (null after destroyWindow); setFullScreen uses the false
    // to fall back to windowed.
    if (!created) return false;
    handle = created;
    // Until this runs, windowProc finds no object and passes messages, those sent during creation
    // included, straight to DefWindowProc.
    SetWindowLongPtr(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowText(created, title.c_str());
    // A new system window forgets what the old one accepted.
    if (acceptFiles) DragAcceptFiles(created, 1);
    // Registered per system window; WM_DESTROY unregisters it for the window being destroyed.
    registerSessionNotification(true);
    return true;
}

void GameWindowEx::show() {
    if (handle) ShowWindow(handle, SW_SHOWDEFAULT);
}

void GameWindowEx::setTitle(const utf8string& text) {
    GameWindow::setTitle(text);
    if (handle) SetWindowText(handle, title.c_str());
}

void GameWindowEx::setMinimized(bool value) {
    if (value == minimized) return;
    GameWindow::setMinimized(value);
    // Without this, a capture taken by a mouse press would outlive the minimize or restore.
    ReleaseCapture();
    if (handle) ShowWindow(handle, value ? SW_MINIMIZE : SW_RESTORE);
}

void GameWindowEx::setFullScreenFlag(bool value) {
    fullScreen = value;
    // Only the fields change; an existing window keeps its style until setFullScreen rebuilds it.
    style = value ? WS_POPUP : WS_OVERLAPPEDWINDOW;
}

void GameWindowEx::setFullScreen(bool value) {
    if (value == fullScreen) return;
    setFullScreenFlag(value);
    // The style is not changed in place, so the window is destroyed and created again. If a
    // full-screen window cannot be created, the flag returns to windowed and a windowed window is
    // built instead.
    destroyWindow();
    if (!value) {
        create();
    } else if (!create()) {
        setFullScreenFlag(false);
        create();
    }
    show();
    notifyFlag(MessageId::FullScreenChanged, value);
}

void GameWindowEx::recomputeSizes() {
    if (fullScreen) {
        clientWidth = GetSystemMetrics(SM_CXSCREEN);
        clientHeight = GetSystemMetrics(SM_CYSCREEN);
    } else {
        // A minimized window has no client area; it keeps its windowed size.
        RECT r;
        // The client rectangle is read only from a live, non-minimized window; otherwise the
        // stored windowed size stands.
        if (handle && !IsIconic(handle) && GetClientRect(handle, &r)) {
            windowedWidth = r.right - r.left;
            windowedHeight = r.bottom - r.top;
        }
        clientWidth = windowedWidth;
        clientHeight = windowedHeight;
    }
    fitUnitsToClient();
}

Rectangle_t<int> GameWindowEx::getClientRect() const {
    RECT r;
    if (handle && GetClientRect(handle, &r)) return Rectangle_t<int>(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Without a window, the rectangle is built from the stored position and client size.
    return Rectangle_t<int>(positionX, positionY, clientWidth, clientHeight);
}

Rectangle_t<int> GameWindowEx::windowRectForClient() const {
    // In full screen the popup covers the screen wherever the windowed
    // position was.
    const int x = fullScreen ? 0 : positionX;
    const int y = fullScreen ? 0 : positionY;
    RECT r{x, y, x + clientWidth, y + clientHeight};
    // AdjustWindowRectEx grows the client rectangle by the frame and caption the style adds. An
    // 800 by 600 client at 100,100 thus gives a larger rectangle starting above and left of
    // 100,100.
    AdjustWindowRectEx(&r, style, 0, exStyle);
    return Rectangle_t<int>(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void GameWindowEx::updateViewport() {
    GameWindow::updateViewport();
    if (!handle) return;
    const Rectangle_t<int> r = windowRectForClient();
    // Moves and resizes the window to the outer rectangle with a repaint, then marks the whole
    // client for repainting without a background erase.
    MoveWindow(handle, r.x, r.y, r.width, r.height, 1);
    InvalidateRect(handle, nullptr, 0);
}

void GameWindowEx::setAcceptFiles(bool accept) {
    // Stored so create can reapply it to a rebuilt window.
    acceptFiles = accept;
    if (handle) DragAcceptFiles(handle, accept ? 1 : 0);
}

bool GameWindowEx::registerSessionNotification(bool on) {
    // True only when the call returns 1.
    if (on) return WTSRegisterSessionNotification(handle, NOTIFY_FOR_ALL_SESSIONS) == 1;
    return WTSUnRegisterSessionNotification(handle) == 1;
}

void GameWindowEx::paintBlack() {
    if (!handle) return;
    HDC dc = GetDC(handle);
    // The brush is made and deleted within each call and the device context released, so nothing
    // is held between calls.
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    RECT r;
    GetClientRect(handle, &r);
    FillRect(dc, &r, black);
    DeleteObject(black);
    ReleaseDC(handle, dc);
}

// ---------------------------------------------------------------- cursor

void GameWindowEx::applyCursor() {
    // Inside the client the requested kind decides the cursor; outside, the arrow is always used.
    if (isMouseInside()) {
        const int kind = requestedCursor();
        const bool changed = kind != currentCursor;
        // CursorChanged is sent once per change of requested kind, not on every call.
        if (changed) {
            currentCursor = kind;
            notify(MessageId::CursorChanged);
        }
        if (kind < CursorKind::FirstCustom) {
            classCursor = systemCursorFor(kind);
        } else if (auto it = customCursors.find(kind); it != customCursors.end() && it->second) {
            // A custom cursor restarts its animation from frame 0 when it becomes the requested
            // kind. Its classCursor is null, so the system pointer is not shown for it.
            if (changed) {
                it->second->elapsed = 0;
                it->second->frame = 0;
            }
            classCursor = nullptr;
        } else {
            // A custom kind nobody registered: the arrow rather than no cursor.
            classCursor = LoadCursor(nullptr, IDC_ARROW);
        }
    } else {
        HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
        // LoadCursor hands back the same shared handle for the arrow. This comparison therefore
        // holds once the arrow is set, and CursorChanged fires only on the switch to it.
        if (classCursor != arrow) {
            classCursor = arrow;
            notify(MessageId::CursorChanged);
        }
    }
    // GetCursor is checked so the pointer is hidden only when it is not hidden already.
    if (isCustomCursorShown()) {
        if (GetCursor() != nullptr) SetCursor(nullptr);
    } else {
        SetCursor(classCursor);
    }
}

// ---------------------------------------------------------------- window procedure

LRESULT GameWindowEx::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages arriving before create stores the object pointer get the default handling.
    auto* self = reinterpret_cast<GameWindowEx*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    return self->handleMessage(hwnd, message, wParam, lParam);
}

LRESULT GameWindowEx::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        auto request = std::make_shared<CancelMessage>();
        // The window is restored before CloseRequested goes out. A listener that sets cancel keeps
        // the window: 1 is returned and DefWindowProc, which would destroy it, is skipped.
        setMinimized(false);
        notify(MessageId::CloseRequested, request);
        if (request->cancel) return 1;
        // Otherwise the window is hidden, and the application is told to stop running before the
        // default handling destroys the window. The application is taken from the target, else the
        // global instance.
        ShowWindow(hwnd, SW_HIDE);
        Application* app = dynamic_cast<Application*>(target);
        if (!app) app = Application::instance;
        if (app) app->setRunning(false);
        return DefWindowProc(hwnd, message, wParam, lParam);  // destroys the window
    }

    // Mouse messages are tried first; translateKey sees only what translateMouse declines. The
    // coordinates are the unsigned words of lParam, so a captured pointer left of or above the
    // client arrives as a large number rather than a negative one.
    if (!translateMouse(message, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)),
                        wParam))
        translateKey(message, wParam, lParam);

    // Both translators have already run. The message still reaches DefWindowProc unless a case
    // returns.
    switch (message) {
    case WM_DESTROY:
        WTSUnRegisterSessionNotification(hwnd);
        // handle is cleared only when the destroyed window is the current one; during
        // setFullScreen it is already null.
        if (handle == hwnd) handle = nullptr;
        break;
    case WM_SIZE:
        // A restore ends the minimized state and re-reads the client size. Maximizing is turned
        // into full screen instead of a maximized window.
        if (wParam == SIZE_RESTORED) {
            if (minimized) {
                minimized = false;
                notifyFlag(MessageId::MinimizedChanged, false);
            }
            recomputeSizes();
            notify(MessageId::Resized);
        } else if (wParam == SIZE_MINIMIZED) {
            if (!minimized) {
                minimized = true;
                notifyFlag(MessageId::MinimizedChanged, true);
            }
        } else if (wParam == SIZE_MAXIMIZED) {
            setFullScreen(true);
            // setFullScreen has destroyed this window and built another, so the default handling
            // is skipped for the old handle.
            return 0;
        }
        break;
    case WM_ACTIVATE:
    case WM_NCACTIVATE: {
        // For WM_NCACTIVATE, wParam is a true-or-false flag whose values match WA_ACTIVE (1) and
        // WA_INACTIVE (0), so one test serves both messages.
        const WORD state = LOWORD(wParam);
        if (state == WA_ACTIVE || state == WA_CLICKACTIVE) {
            if (!active) {
                active = true;
                // In full screen, losing activation minimizes the window and regaining it restores
                // it. ActiveChanged fires only on an actual change.
                if (fullScreen) setMinimized(false);
                notifyFlag(MessageId::ActiveChanged, true);
            }
        } else if (state == WA_INACTIVE) {
            if (active) {
                active = false;
                if (fullScreen) setMinimized(true);
                notifyFlag(MessageId::ActiveChanged, false);
            }
        }
        break;
    }
    case WM_ERASEBKGND:
        // Reporting the background as erased keeps the system from erasing it.
        return 1;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // The capture is dropped whenever the system cancels modes or moves the capture elsewhere.
        ReleaseCapture();
        break;
    case WM_SETCURSOR:
        if (isCustomCursorShown()) {
            if (GetCursor() != nullptr) SetCursor(nullptr);
        } else {
            SetCursor(classCursor);
        }
        // Returning here skips the default handling, which would set the class's own cursor over
        // the one chosen above.
        return 0;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data) break;
        // Data tagged with kCopyDataTextId is read as UTF-16 text; anything else is passed on as
        // raw bytes.
        if (data->dwData == kCopyDataTextId) {
            if (!data->lpData) break;
            // The text ends at its first zero unit or at the length the
            // sender gave, whichever comes first; never beyond the data.
            const size_t units = data->cbData / 2;
            // An odd trailing byte is dropped, so cbData 11 gives 5 units. memcpy reads each unit
            // without assuming the sender's buffer is aligned.
            const auto* bytes = static_cast<const unsigned char*>(data->lpData);
            std::u16string text;
            for (size_t i = 0; i < units; ++i) {
                char16_t unit;
                std::memcpy(&unit, bytes + 2 * i, sizeof(unit));
                if (unit == 0) break;
                text.push_back(unit);
            }
            notify(MessageId::TextReceived, std::make_shared<TemplateMessageData<utf8string>>(wideToUtf8(text)));
        } else {
            // A copy: the sender's data lives only while this message is
            // handled, and the notification may be delivered later.
            std::vector<uint8_t> copy;
            if (data->lpData && data->cbData) {
                const auto* bytes = static_cast<const uint8_t*>(data->lpData);
                copy.assign(bytes, bytes + data->cbData);
            }
            notify(MessageId::DataReceived, std::make_shared<TemplateMessageData<std::vector<uint8_t>>>(std::move(copy)));
        }
        break;
    }
    case WM_DISPLAYCHANGE:
        // Only a windowed game reacts: the window is placed again for the new display, and
        // listeners hear FullScreenChanged with false.
        if (!fullScreen) {
            updateViewport();
            notifyFlag(MessageId::FullScreenChanged, fullScreen);
        }
        break;
    case WM_NCLBUTTONDOWN:
        notify(MessageId::CaptionClicked);
        break;
    case WM_MOUSEWHEEL:
        notify(MessageId::MouseWheel, std::make_shared<ScrollMessageData>(
                                          0.0f, static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / 120.0f, true));
        break;
    case WM_POWERBROADCAST:
        // In full screen, both an approaching suspend or standby and the resume from one return
        // the game to a window. On resume, the foreground lock timeout is also set to 0 and the
        // window is brought to the front.
        if (fullScreen) {
            switch (wParam) {
            case PBT_APMQUERYSUSPEND:
            case PBT_APMQUERYSTANDBY:
            case PBT_APMSUSPEND:
            case PBT_APMSTANDBY:
                setFullScreen(false);
                break;
            case PBT_APMRESUMECRITICAL:
            case PBT_APMRESUMESUSPEND:
            case PBT_APMRESUMESTANDBY:
            case PBT_APMRESUMEAUTOMATIC:
                setFullScreen(false);
                SystemParametersInfo(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
                SetForegroundWindow(handle);
                break;
            default:
                break;
            }
        }
        break;
    case WM_DROPFILES:
        translateDroppedFiles(reinterpret_cast<HDROP>(wParam));
        break;
    case WM_MOUSELEAVE:
        // Tracking ends with each leave, so the next move requests it again.
        trackingLeave = false;
        notify(MessageId::MouseLeave);
        break;
    case WM_WTSSESSION_CHANGE:
        // Session events are forwarded only while the active console session is still the one read
        // at construction.
        if (WTSGetActiveConsoleSessionId() == consoleId) {
            switch (wParam) {
            case WTS_SESSION_LOGON: notify(MessageId::UserLoggedOn); break;
            case WTS_SESSION_LOGOFF: notify(MessageId::UserLoggedOff); break;
            case WTS_SESSION_LOCK: notify(MessageId::ConsoleLocked); break;
            case WTS_SESSION_UNLOCK: notify(MessageId::ConsoleUnlocked); break;
            default: break;
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

Point_t<float> GameWindowEx::limitedClientPoint(float x, float y) const {
    const Point_t<float> p = clientTransform.map(x, y);
    auto limit = [](float v, int size) {
        // Values below 0 or above 60000 become -1, marking a point outside the client. The rest
        // are capped at the client size: 900 in an 800-wide client gives 800, while 250 stays 250.
        if (v > 60000.0f || v < 0.0f) return -1.0f;
        return std::min(v, static_cast<float>(size));
    };
    return Point_t<float>(limit(p.x, clientWidth), limit(p.y, clientHeight));
}

bool GameWindowEx::translateMouse(UINT message, int x, int y, WPARAM wParam) {
    int id = 0;
    bool doubleClick = false;
    int capture = 0;  // 1 capture the mouse, -1 release it
    switch (message) {
    case WM_MOUSEMOVE: id = MessageId::MouseMove; break;
    // Presses capture the mouse so their release is still heard outside the window. Double clicks
    // take no capture, and releases free it.
    case WM_LBUTTONDOWN: id = MessageId::MouseLeftDown; capture = 1; break;
    case WM_LBUTTONDBLCLK: id = MessageId::MouseLeftDown; doubleClick = true; break;
    case WM_LBUTTONUP: id = MessageId::MouseLeftUp; capture = -1; break;
    case WM_MBUTTONDOWN: id = MessageId::MouseMiddleDown; capture = 1; break;
    case WM_MBUTTONDBLCLK: id = MessageId::MouseMiddleDown; doubleClick = true; break;
    case WM_MBUTTONUP: id = MessageId::MouseMiddleUp; capture = -1; break;
    case WM_RBUTTONDOWN: id = MessageId::MouseRightDown; capture = 1; break;
    case WM_RBUTTONDBLCLK: id = MessageId::MouseRightDown; doubleClick = true; break;
    case WM_RBUTTONUP: id = MessageId::MouseRightUp; capture = -1; break;
    default: return false;
    }
    // A leave notification is requested once per entry. trackingLeave stays set until
    // WM_MOUSELEAVE, and stays clear if the request fails, so the next move tries again.
    if (message == WM_MOUSEMOVE && !trackingLeave) {
        TRACKMOUSEEVENT request;
        request.dwFlags = TME_LEAVE;
        request.hwndTrack = handle;
        if (TrackMouseEvent(&request)) trackingLeave = true;
    }
    if (capture > 0) SetCapture(handle);
    if (capture < 0) ReleaseCapture();

    // Pixels pass through the client transform and the limit, then into game units. wParam flags
    // become MouseButtons bits: left button with Shift gives 1 | 8 = 9.
    const Point_t<float> p = limitedClientPoint(static_cast<float>(x), static_cast<float>(y));
    const Point_t<float> units = screenToUnits(p.x, p.y);
    int buttons = 0;
    if (wParam & MK_LBUTTON) buttons |= MouseButtons::Left;
    if (wParam & MK_RBUTTON) buttons |= MouseButtons::Right;
    if (wParam & MK_MBUTTON) buttons |= MouseButtons::Middle;
    if (wParam & MK_SHIFT) buttons |= MouseButtons::Shift;
    if (wParam & MK_CONTROL) buttons |= MouseButtons::Control;
    notify(id, std::make_shared<MouseMessageData>(units.x, units.y, buttons, doubleClick, 0));
    return true;
}

bool GameWindowEx::translateKey(UINT message, WPARAM wParam, LPARAM lParam) {
    // The key code comes from the virtual key. For character messages it is reset to 0, and the
    // character is the UTF-16 unit in wParam.
    int code = vkToKeyCode(static_cast<int>(wParam));
    int id = 0;
    int character = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        id = MessageId::KeyDown;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        id = MessageId::KeyUp;
        break;
    case WM_UNICHAR:
        if (wParam == 0xFFFF) return false;  // UNICODE_NOCHAR: a query, no character
        [[fallthrough]];
    case WM_CHAR:
    case WM_SYSCHAR:
        id = MessageId::Char;
        code = 0;
        character = static_cast<int>(wParam);
        break;
    default:
        return false;
    }
    if (id != MessageId::Char) {
        // A key message needs a character. It is the table's character for known codes (0 for keys
        // without one), or the virtual key itself for letters and digits, which have no table
        // code. Any other key sends nothing and returns false.
        if (code != 0) {
            character = keyCodeCharacter(code);
        } else if ((wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9')) {
            character = static_cast<int>(wParam);
        } else {
            return false;
        }
        if (id == MessageId::KeyDown) {
            // Alt with Return toggles full screen once per press. fullScreenStroke stops
            // auto-repeated presses from toggling again, and until Return is released it swallows
            // the Return release and the '\r' or '\n' character messages.
            if (code == KeyCode::Return && keyHeld(VK_MENU)) {
                // The switch takes the stroke: nothing also hears a Return,
                // up to its release.
                if (!fullScreenStroke) setFullScreen(!fullScreen);
                fullScreenStroke = true;
                return true;
            }
            // A Return press without Alt clears a flag left from an earlier stroke, so that press
            // is heard normally.
            if (code == KeyCode::Return) fullScreenStroke = false;
            // 'P' can only come from the letter branch, so this fires for Control with the P key;
            // the key message itself still goes out.
            if (character == 'P' && keyHeld(VK_CONTROL)) notify(MessageId::MenuShortcut);
        }
        // With the flag still set, only a Return release reaches this point; it clears the flag
        // and is swallowed.
        if (fullScreenStroke && code == KeyCode::Return) {
            if (id == MessageId::KeyUp) fullScreenStroke = false;
            return true;
        }
    } else if (fullScreenStroke && (character == '\r' || character == '\n')) {
        return true;
    }
    const auto bits = static_cast<uint32_t>(lParam);
    const bool extended = (bits >> 24) & 1;
    int keyCode = code;
    int specific = code;
    int side = 0;
    if (code == KeyCode::Shift || code == KeyCode::Control || code == KeyCode::Alt) {
        // The right Shift key has no extended bit; its scan code tells it.
        const bool right = extended || (code == KeyCode::Shift && ((bits >> 16) & 0xFF) == 0x36);
        specific = code + 1 + (right ? 1 : 0);
        side = right ? 2 : 1;
    } else if (code == KeyCode::LeftWindows || code == KeyCode::RightWindows) {
        // Both Windows keys carry the extended bit; the key itself tells the side.
        keyCode = KeyCode::Windows;
        side = code == KeyCode::LeftWindows ? 1 : 2;
    } else if (code == 0) {
        // Letters, digits and character messages have no table code; charToKeyCode supplies one
        // from the character.
        keyCode = charToKeyCode(character);
    }
    // repeatPresent is set when the low 16 bits of lParam, the repeat count, are non-zero.
    const bool repeat = (bits & 0xFFFF) != 0;
    notify(id, std::make_shared<KeyboardMessageData>(character, keyCode, repeat, side, specific));
    return true;
}

void GameWindowEx::translateDroppedFiles(HDROP drop) {
    auto payload = std::make_shared<DragDropMessageData>();
    POINT point;
    DragQueryPoint(drop, &point);
    // The drop point goes through the same transform and limit as mouse positions, but is not
    // converted to game units.
    const Point_t<float> p = limitedClientPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    payload->x = p.x;
    payload->y = p.y;
    // Index 0xFFFFFFFF asks DragQueryFile for the number of files instead of a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFile(drop, i, nullptr, 0);
        // The reported length excludes the terminating zero, so the buffer gets one more byte and
        // the string is cut back after the copy.
        std::string name(length + 1, '\0');
        DragQueryFile(drop, i, name.data(), length + 1);
        name.resize(length);
        payload->value.pushBack(utf8string(name));
    }
    // The drop handle is released before listeners run; the payload already holds copies of the
    // names.
    DragFinish(drop);
    notify(MessageId::FilesDropped, payload);
}

}  // namespace Kesh
