/*
 * Platform helpers for scripts and the game window: script globals read as a flag or a string,
 * shell opening, the screen area beside the taskbar, clipboard text as UTF-8, key state and cursor
 * position. Clipboard text is read as UTF-16 when offered, else as ANSI text, and is always
 * written as UTF-16. The cursor position follows the client transform and game-unit path the
 * window uses for mouse messages, without their limit to the client.
 */
#include "window/platform_utils.h"

#include <cstdarg>
#include <cstdio>

#include "window/game_window.h"
#include "window/input_messages.h"
#include "platform/win32.h"

namespace Kesh {

bool isFacebookEnabled() {
    // A boolean script global decides; when it is unset or of another type, the answer is true.
    LuaVar flag = scriptGlobal("doFacebook");
    if (flag.isBoolean()) return flag.isTrue();
    return true;
}

intptr_t shellOpen(GameWindow* window, const utf8string& file, const utf8string& directory,
                   const utf8string& parameters) {
    // A full-screen game is minimized first so the opened program can come to the front. The last
    // argument 1 shows it normally, and ShellExecute's result is returned unchanged.
    if (window && window->isFullScreen()) window->setMinimized(true);
    return Platform::ShellExecute(nullptr, "open", file.c_str(), parameters.c_str(), directory.c_str(), 1);
}

utf8string getBuildIdentifier() {
    LuaVar build = scriptGlobal("BUILD_IDENTIFIER");
    // Any non-string value gives an empty string.
    return build.isString() ? build.toString() : utf8string();
}

Rectangle_t<int> getWorkArea() {
    using namespace Platform;
    Rectangle_t<int> area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT bar;
    // The taskbar is found by its window class; without it, the whole screen is returned. A bar
    // taller than wide counts as docked left or right, and the origin moves only for a bar at the
    // left or top edge. A 60-wide bar at x 0 on a 1920 screen gives x 60 and width 1860.
    HWND taskbar = FindWindow("Shell_traywnd", nullptr);
    if (taskbar && GetWindowRect(taskbar, &bar)) {
        const int width = bar.right - bar.left;
        const int height = bar.bottom - bar.top;
        if (height > width) {  // docked left or right
            area.width -= width;
            if (bar.left <= 0) area.x += width;
        } else {               // docked top or bottom
            area.height -= height;
            if (bar.top <= 0) area.y += height;
        }
    }
    return area;
}

utf8string getClipboardText(GameWindow* window) {
    using namespace Platform;
    // UTF-16 text is preferred when the clipboard offers it.
    const bool wide = IsClipboardFormatAvailable(CF_UNICODETEXT);
    if (!wide && !IsClipboardFormatAvailable(CF_TEXT)) return utf8string();
    if (!OpenClipboard(window ? window->getHandle() : nullptr)) return utf8string();
    utf8string text;
    HGLOBAL memory = GetClipboardData(wide ? CF_UNICODETEXT : CF_TEXT);
    const auto* bytes = static_cast<const unsigned char*>(memory ? GlobalLock(memory) : nullptr);
    if (bytes) {
        // The text ends at its first zero or at the end of the block.
        const size_t size = GlobalSize(memory);
        if (wide) {
            std::u16string units;
            // Bytes are read as little-endian pairs, and a trailing odd byte is ignored: a 7-byte
            // block gives at most 3 units.
            for (size_t i = 0; i + 1 < size; i += 2) {
                const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
                if (unit == 0) break;
                units.push_back(unit);
            }
            text = wideToUtf8(units);
        } else {
            std::string ansi;
            for (size_t i = 0; i < size && bytes[i] != 0; ++i) ansi.push_back(static_cast<char>(bytes[i]));
            text = ansiToUtf8(ansi.c_str());
        }
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}

void setClipboardText(const utf8string& text) {
    using namespace Platform;
    const std::u16string units = text.toWide();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4 * static_cast<size_t>(text.length()) + 4);
    if (!memory) return;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(memory));
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
    }
    GlobalUnlock(memory);
    // If the clipboard cannot be opened, the block is still this function's to free; once
    // SetClipboardData takes it, the system owns it.
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

bool isKeyDown(int keyCode) {
    // Codes without a virtual key report false; the either-side Windows code tests the left key.
    const int virtualKey = keyCodeToVk(keyCode);
    return virtualKey != 0 && (Platform::GetKeyState(virtualKey) & 0x80) != 0;
}

Point_t<float> getCursorPosition(const GameWindow* window) {
    using namespace Platform;
    POINT point;
    GetCursorPos(&point);
    if (!window) return Point_t<float>(static_cast<float>(point.x), static_cast<float>(point.y));
    // Without a window handle, or when ScreenToClient fails, the stored window position is
    // subtracted instead.
    if (!window->getHandle() || !ScreenToClient(window->getHandle(), &point)) {
        point.x -= window->getPositionX();
        point.y -= window->getPositionY();
    }
    const Point_t<float> pixels = window->getClientTransform().map(static_cast<float>(point.x),
                                                                   static_cast<float>(point.y));
    return window->screenToUnits(pixels.x, pixels.y);
}

}  // namespace Kesh
