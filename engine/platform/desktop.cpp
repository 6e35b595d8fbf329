// The headless desktop: the screen and its display modes, the taskbar and
// the work area beside it, system metrics and parameters.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

namespace {

// Builds a visible system popup with the given outer rectangle and hands its ownership to the
// window list in ws(); the returned raw pointer stays valid while that list holds the window.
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

}  // namespace

namespace desktop {

// The screen minus the taskbar's side, and only while the taskbar is alive. A bar taller than wide
// is vertical and cuts from the left when it touches x <= 0, otherwise from the right; a wider bar
// cuts from the top or the bottom the same way. For example, the default bar {0,1040,1920,1080} is
// 1920 by 40 and its top is 1040 > 0, so on a 1920x1080 screen the work area is {0,0,1920,1040}.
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

// The desktop's taskbar exists from the first use of the desktop on.
void ensureTaskbar() {
    Windows& s = ws();
    // desktopReady makes this run once: later calls leave the taskbar as setTaskbarRect last set
    // it, even when it is dead.
    if (s.desktopReady) return;
    s.desktopReady = true;
    s.taskbar = makeTaskbar(RECT{0, 1040, 1920, 1080});
}

}  // namespace desktop

namespace detail {

int screenWidth() { return ws().screenWidth; }
int screenHeight() { return ws().screenHeight; }

}  // namespace detail

// --------------------------------------------------------------- the desktop

HWND GetDesktopWindow() {
    Windows& s = ws();
    // Created on first use and kept in the window list, so the same handle is returned by every
    // later call.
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
    // ENUM_CURRENT_SETTINGS maps to the backend's first mode, which is taken as the current one;
    // any other number indexes the list directly.
    const size_t index = modeNum == ENUM_CURRENT_SETTINGS ? 0 : modeNum;
    if (index >= modes.size()) return 0;
    const DisplayMode& mode = modes[index];
    const std::string driver = currentBackend().displayDriverName();
    std::memset(devMode->dmDeviceName, 0, sizeof devMode->dmDeviceName);
    // The field is zeroed first and the copy leaves its last byte alone, so a long driver name is
    // cut but always stays terminated.
    std::memcpy(devMode->dmDeviceName, driver.data(), std::min(driver.size(), sizeof devMode->dmDeviceName - 1));
    // An Unknown format counts as 4 bytes, that is 32 bits; P8 is always reported as 8 bits.
    const int bytes = mode.format == PixelFormat::Unknown ? 4 : bytesPerPixel(mode.format);
    devMode->dmBitsPerPel = static_cast<DWORD>(mode.format == PixelFormat::P8 ? 8 : bytes * 8);
    devMode->dmPelsWidth = static_cast<DWORD>(mode.width);
    devMode->dmPelsHeight = static_cast<DWORD>(mode.height);
    devMode->dmDisplayFrequency = static_cast<DWORD>(mode.refreshRate);
    return 1;
}

// --------------------------------------------------------------- desktop

int GetSystemMetrics(int index) {
    // Any metric not listed here reads as 0.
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
    // Called before every action so that the work area includes the taskbar even when nothing else
    // has used the desktop yet.
    ensureTaskbar();
    switch (action) {
    case SPI_GETWORKAREA:
        if (!value) return 0;
        *static_cast<RECT*>(value) = workAreaRect();
        return 1;
    case SPI_SETFOREGROUNDLOCKTIMEOUT:
        // The timeout travels in the bits of the pointer itself; nothing is read through it.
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

// --------------------------------------------------------------- hooks

void setScreenSize(int width, int height) {
    // Negative sizes are clamped to 0, so workAreaRect and the desktop window never get a negative
    // extent.
    ws().screenWidth = std::max(0, width);
    ws().screenHeight = std::max(0, height);
}

void setTaskbarRect(const RECT& rect) {
    // An empty rectangle, with zero or negative width or height, only marks the taskbar dead, so
    // workAreaRect ignores it while the window stays in the list; the rectangle is stored either
    // way. A new taskbar is made only when none exists and the rectangle is not empty.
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

UINT foregroundLockTimeout() { return ws().foregroundLockTimeout; }

}  // namespace Kesh::Platform
