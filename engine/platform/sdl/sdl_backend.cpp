/*
 * Mirrors the platform's main window onto an SDL window and turns SDL's events into the platform's
 * window, mouse, key, text and drop messages. Each pumpEvents call first runs syncWindow, which
 * makes, shows, sizes, minimizes or drops the SDL window to match the platform window's state. It
 * then drains SDL's queue through handle, which addresses each message to the mirrored handle.
 * present uploads software frames through an SDL renderer made on first use; dropWindow tears the
 * texture, renderer and window down together. The rest maps the system's clipboard, cursors,
 * display modes, message boxes and key codes onto their platform forms.
 */
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/sdl/leak_check.h"
#include "platform/sdl/sdl_library.h"
#include "platform/window_internal.h"

namespace Kesh::Platform {

namespace {

// SDL's text is UTF-8; the platform's clipboard holds UTF-16.
std::u16string utf16FromUtf8(const char* text) {
    std::u16string out;
    // A null text gives an empty string. The lead byte sets the count of continuation bytes; for
    // example C3 A9 gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (p && *p) {
        uint32_t c = *p++;
        int extra = 0;
        if (c >= 0xF0) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
        // Stops at the first byte that is not a continuation byte and leaves it for the next
        // character, keeping the bits gathered so far.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) c = (c << 6) | (*p++ & 0x3F);
        // Code points past the basic plane become a surrogate pair: for U+1F600, 0xF600 >> 10 =
        // 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string utf8FromUtf16(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // Only a high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600. A lone surrogate is written as a three-byte sequence.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        // One byte below 0x80, two below 0x800, three below 0x10000, and four above that.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

SDL_SystemCursor systemCursorOf(UINT id) {
    // Any cursor id not listed here shows the arrow.
    switch (id) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// The desktop as SDL sees it: its size, and the taskbar as the strip the
// usable bounds leave out.
void describeDesktop() {
    SDL_DisplayMode mode;
    // If the desktop mode cannot be read, neither the screen size nor the taskbar is set.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    setScreenSize(mode.w, mode.h);
    SDL_Rect usable;
    RECT bar{0, 0, 0, 0};
    // The sides are tried in the order bottom, top, left, right, and the first edge the usable
    // bounds fall short of is taken as the bar. For example, on a 1920x1080 desktop whose usable
    // height is 1040 from y 0, the bar is {0, 1040, 1920, 1080}. Without usable bounds, or when
    // they fill the screen, an empty rectangle is set.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        if (usable.y + usable.h < mode.h) bar = RECT{0, usable.y + usable.h, mode.w, mode.h};
        else if (usable.y > 0) bar = RECT{0, 0, mode.w, usable.y};
        else if (usable.x > 0) bar = RECT{0, 0, usable.x, mode.h};
        else if (usable.x + usable.w < mode.w) bar = RECT{usable.x + usable.w, 0, mode.w, mode.h};
    }
    setTaskbarRect(bar);
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string* why) {
    // On any failure this returns null, and why, if given, receives the reason.
    if (!loadSdlLibrary(why)) return nullptr;
    // Hints must be set before the video subsystem starts to take effect.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend());
}

SdlBackend::~SdlBackend() {
    // The window is dropped first, so its texture and renderer go before the video subsystem
    // quits.
    dropWindow();  // which keeps the loaded libraries mapped first
    if (cursor) SDL_FreeCursor(cursor);
    // The GL library is unloaded once for each recorded load, which balances SDL's own load count.
    for (; glLibraryLoads > 0; --glLibraryLoads) SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::start(const CommandLine& options, std::string* error) {
    describeDesktop();
    // Text input is turned on here so that SDL_TEXTINPUT events reach handle.
    SDL_StartTextInput();
    detail::clearInputScript();
    // An input file plays on a real window too, after the system's input.
    inputFile = !options.inputFile.empty();
    // An error is reported only by the input script's loader.
    if (inputFile) return loadInputScript(options.inputFile, error);
    return true;
}

void SdlBackend::stop() {
    detail::clearInputScript();
    dropWindow();
}

void SdlBackend::pollInput(uint64_t completedFrames) {
    // The script is stepped by the number of completed frames, so its timing follows frames, not
    // the clock.
    if (inputFile) detail::runInputScript(completedFrames);
}

void SdlBackend::dropWindow() {
    // Destroying the window can unload the OpenGL driver, so the libraries are kept mapped
    // beforehand for the leak check.
    keepLoadedLibrariesMapped();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    texture = nullptr;
    renderer = nullptr;
    sdlWindow = nullptr;
    // Clearing mirrored makes the next syncWindow build a new window.
    mirrored = nullptr;
    textureWidth = textureHeight = 0;
}

void SdlBackend::syncWindow() {
    const HWND main = mainWindow();
    const WindowState* w = detail::windowState(main);
    // When the main window has no state, the SDL window is dropped.
    if (!w) {
        dropWindow();
        return;
    }
    // SDL windows need a positive size, so an empty client area is counted as 1x1.
    const int width = std::max(1, detail::clientWidthOf(w));
    const int height = std::max(1, detail::clientHeightOf(w));
    // A new SDL window is made when none exists or when the main window has changed, but only once
    // that window is visible.
    if (!sdlWindow || mirrored != main) {
        if (!w->visible) return;  // made when first shown
        dropWindow();
        // The window is created hidden and is shown further down in this same call, after its
        // title, size and full-screen state are set.
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
        if (w->style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
        sdlWindow = SDL_CreateWindow(w->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     flags);
        if (!sdlWindow) {
            // Without OpenGL the window still shows software frames.
            sdlWindow = SDL_CreateWindow(w->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, flags & ~SDL_WINDOW_OPENGL);
        }
        // If neither kind of window can be made, mirrored stays unset and the next sync tries
        // again.
        if (!sdlWindow) return;
        mirrored = main;
    }
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    if (!w->visible) {
        if (flags & SDL_WINDOW_SHOWN) SDL_HideWindow(sdlWindow);
        return;
    }
    if (SDL_GetWindowTitle(sdlWindow) != w->title) SDL_SetWindowTitle(sdlWindow, w->title.c_str());
    SDL_SetWindowResizable(sdlWindow, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    // Full screen: a pop-up window covering the whole screen.
    const bool fullScreen =
        (w->style & WS_POPUP) && width >= detail::screenWidth() && height >= detail::screenHeight();
    const bool isFullScreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (fullScreen != isFullScreen) SDL_SetWindowFullscreen(sdlWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The size is pushed only while windowed, because a desktop full-screen window takes the
    // screen's size.
    if (!fullScreen) {
        int sw = 0, sh = 0;
        SDL_GetWindowSize(sdlWindow, &sw, &sh);
        if (sw != width || sh != height) SDL_SetWindowSize(sdlWindow, width, height);
    }
    // Drop events are turned on only while the window accepts files.
    SDL_EventState(SDL_DROPFILE, w->acceptFiles ? SDL_ENABLE : SDL_DISABLE);
    // flags was read before this call's changes, so the window is shown and raised only on the
    // first visible sync after being hidden.
    if (!(flags & SDL_WINDOW_SHOWN)) {
        SDL_ShowWindow(sdlWindow);
        SDL_RaiseWindow(sdlWindow);
    }
    const bool sdlMinimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    if (w->minimized && !sdlMinimized) SDL_MinimizeWindow(sdlWindow);
    if (!w->minimized && sdlMinimized) SDL_RestoreWindow(sdlWindow);
}

void SdlBackend::pumpEvents() {
    // A call made while another is running returns at once, and the flag is cleared only after the
    // queue is empty.
    if (syncing) return;
    syncing = true;
    syncWindow();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    syncing = false;
}

void SdlBackend::handle(const SDL_Event& event) {
    // Events go to the mirrored handle; if it has no state (w null), most events are skipped.
    const HWND target = mirrored;
    const WindowState* w = detail::windowState(target);
    // Holds the names gathered between SDL_DROPBEGIN and SDL_DROPCOMPLETE across separate calls.
    static std::vector<std::string> dropped;
    switch (event.type) {
    case SDL_QUIT:
        if (w) injectClose(target);
        break;
    case SDL_WINDOWEVENT:
        // Window events from any other SDL window are ignored.
        if (!w || !sdlWindow || event.window.windowID != SDL_GetWindowID(sdlWindow)) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: injectClose(target); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!w->minimized) injectMinimize(target, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (w->minimized) injectMinimize(target, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: injectActivate(target, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: injectActivate(target, false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Pop-up windows keep their own size, and only a real change of client size is
            // reported.
            if (!(w->style & WS_POPUP) &&
                (event.window.data1 != detail::clientWidthOf(w) || event.window.data2 != detail::clientHeightOf(w)))
                injectResize(target, event.window.data1, event.window.data2);
            break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (w) injectMouse(target, WM_MOUSEMOVE, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!w) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The up message is base + 1 and the double click is base + 2, as in the Windows message
        // order.
        UINT base = 0;  // the button's WM_xBUTTONDOWN
        if (event.button.button == SDL_BUTTON_LEFT) base = WM_LBUTTONDOWN;
        else if (event.button.button == SDL_BUTTON_RIGHT) base = WM_RBUTTONDOWN;
        else if (event.button.button == SDL_BUTTON_MIDDLE) base = WM_MBUTTONDOWN;
        if (!base) break;
        // Windows reports the second press of a double click as one, to
        // windows whose class asks for double clicks.
        const bool doubleClick = down && event.button.clicks >= 2 && event.button.clicks % 2 == 0 &&
                                 (w->classStyle & CS_DBLCLKS);
        injectMouse(target, down ? (doubleClick ? base + 2 : base) : base + 1, event.button.x, event.button.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (!w) break;
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Each notch is 120 units, and a flipped wheel is negated first.
        if (notches) injectWheel(target, notches * 120);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Keys with no mapping (0) are dropped; neither keys nor text depend on w.
        const UINT vk = virtualKeyOf(event.key.keysym.scancode, event.key.keysym.sym);
        if (vk) injectKey(vk, event.type == SDL_KEYDOWN);
        break;
    }
    case SDL_TEXTINPUT:
        injectChar(event.text.text);
        break;
    case SDL_DROPBEGIN:
        dropped.clear();
        break;
    case SDL_DROPFILE:
        if (event.drop.file) {
            // The name SDL allocated is copied and then freed with SDL's own allocator.
            dropped.emplace_back(event.drop.file);
            SDL_free(event.drop.file);
        }
        break;
    case SDL_DROPCOMPLETE:
        if (w && !dropped.empty()) {
            int x = 0, y = 0;
            // The files are delivered at the mouse position when the drop completes.
            SDL_GetMouseState(&x, &y);
            injectDropFiles(target, dropped, x, y);
        }
        dropped.clear();
        break;
    default:
        break;
    }
}

void SdlBackend::present(HWND, const uint32_t* pixels, int width, int height, int pitch) {
    // Nothing is drawn when presentsItself is set or when the frame is empty.
    if (presentsItself || !sdlWindow || !pixels || width <= 0 || height <= 0) return;
    if (!renderer) {
        renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
        // The default renderer is tried first, and the software renderer is the fallback.
        if (!renderer) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return;
    }
    // The streaming texture is remade whenever the frame size changes.
    if (!texture || textureWidth != width || textureHeight != height) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth = width;
        textureHeight = height;
        if (!texture) return;
    }
    // pitch counts pixels, so a 640-pixel pitch is 2560 bytes per row.
    SDL_UpdateTexture(texture, nullptr, pixels, pitch * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void SdlBackend::showCursor(UINT id, bool visible) {
    // An id of 0 hides the cursor and keeps the current cursor object.
    SDL_ShowCursor(visible && id ? SDL_ENABLE : SDL_DISABLE);
    if (!id) return;
    if (id == cursorId && cursor) {
        // The render device's cursor picture may have taken its place.
        if (SDL_GetCursor() != cursor) SDL_SetCursor(cursor);
        return;
    }
    SDL_Cursor* next = SDL_CreateSystemCursor(systemCursorOf(id));
    if (!next) return;
    SDL_SetCursor(next);
    // The old cursor is freed only after the new one is set, so the current cursor is never freed.
    if (cursor) SDL_FreeCursor(cursor);
    cursor = next;
    cursorId = id;
}

bool SdlBackend::readSystemClipboard(std::u16string* text) {
    // On false, text is left untouched.
    if (!SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    *text = utf16FromUtf8(utf8);
    SDL_free(utf8);
    return true;
}

void SdlBackend::writeSystemClipboard(const std::u16string& text) { SDL_SetClipboardText(utf8FromUtf16(text).c_str()); }

std::vector<DisplayMode> SdlBackend::displayModes() {
    std::vector<DisplayMode> modes;
    SDL_DisplayMode current;
    // The desktop mode comes first, then every mode SDL lists for display 0, which may repeat it;
    // the format is always given as X8R8G8B8.
    if (SDL_GetDesktopDisplayMode(0, &current) == 0) {
        DisplayMode m;
        m.width = current.w;
        m.height = current.h;
        m.refreshRate = current.refresh_rate;
        m.format = PixelFormat::X8R8G8B8;
        modes.push_back(m);
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        DisplayMode m;
        m.width = mode.w;
        m.height = mode.h;
        m.refreshRate = mode.refresh_rate;
        m.format = PixelFormat::X8R8G8B8;
        modes.push_back(m);
    }
    return modes;
}

int SdlBackend::showMessageBox(const std::string& text, const std::string& caption, UINT type) {
    // The buttons in the order Windows shows them; Return presses the first,
    // Escape the one that backs out (OK when it is the only one).
    struct Button {
        int id;
        const char* label;
    };
    std::vector<Button> buttons;
    // The low four bits choose the buttons, and an unknown set shows OK alone.
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "Yes"}, {IDNO, "No"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) {
        Uint32 flags = 0;
        if (b.id == buttons.front().id) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Yes/No and Abort/Retry/Ignore have no Escape default, while OK alone gets both defaults.
        if (b.id == IDCANCEL || buttons.size() == 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, b.id, b.label});
    }
    SDL_MessageBoxData box{};
    box.flags = ((type & 0xF0) == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;  // no owner window
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    // A box that cannot be shown, or is closed without a button, cancels.
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return IDCANCEL;
    return pressed;
}

UINT SdlBackend::virtualKeyOf(int scancode, int keycode) {
    // Scancodes come first, so left and right modifiers and the keypad keep their own codes
    // whatever the layout.
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    default: break;
    }
    // For example, KP_5 gives VK_NUMPAD0 + 5.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<UINT>(scancode - SDL_SCANCODE_KP_1);
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + static_cast<UINT>(keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + static_cast<UINT>(keycode - SDLK_0);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + static_cast<UINT>(keycode - SDLK_F1);
    // F13 gives VK_F1 + 12, the code that follows F12.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return VK_F1 + 12 + static_cast<UINT>(keycode - SDLK_F13);
    switch (keycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    // Any key not mapped gives 0, and handle drops it.
    default: return 0;
    }
}

}  // namespace Kesh::Platform
