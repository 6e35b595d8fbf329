#pragma once
// The seam between the platform layer that every backend shares (windows
// and their messages, the message queue, the keyboard state, the single
// instance) and what differs between backends: where the user's input comes
// from, where a presented frame goes, the system's cursor and clipboard, and
// the display's modes. Exactly one backend is installed while the platform
// runs; selectBackend is the one place that chooses it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/render_device.h"
#include "platform/win32.h"

namespace Kesh::Platform {

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;

    virtual Backend kind() const = 0;

    // Starts the backend's input source for the command line; false with the
    // reason in error when the program must not start.
    virtual bool start(const CommandLine& options, std::string* error) = 0;
    // Drops whatever input is still pending.
    virtual void stop() = 0;

    // Takes the system's pending events (a real window's input, its moves,
    // closes and focus changes) whenever the program takes messages, so that
    // a window keeps answering while no frames run.
    virtual void pumpEvents() = 0;
    // Whether typed text arrives from the system as text: then key presses
    // make only the control characters (Backspace, Tab, Return, Escape and
    // Ctrl combinations), and the printable characters come as typed.
    virtual bool deliversText() const = 0;

    // Hands the user's input that is due after completedFrames frames to the
    // windows (queued through the inject functions of platform.h, so that it
    // reaches the windows when the program next takes messages).
    virtual void pollInput(uint64_t completedFrames) = 0;

    // A finished frame of a window's client area, ARGB words, pitch in words.
    virtual void present(HWND hwnd, const uint32_t* pixels, int width, int height, int pitch) = 0;

    // The cursor shown over the windows changed (IDC_ id, 0 for a custom or
    // no cursor); visible follows ShowCursor's count.
    virtual void showCursor(UINT cursorId, bool visible) = 0;

    // The system clipboard's text, when the backend has a system clipboard
    // (false: the platform's own clipboard is all there is).
    virtual bool readSystemClipboard(std::u16string* text) = 0;
    virtual void writeSystemClipboard(const std::u16string& text) = 0;

    // The display modes of the desktop, the current one first (a format of
    // Unknown counts as 32 bits per pixel).
    virtual std::vector<DisplayMode> displayModes() = 0;
    // The name of the display's driver.
    virtual std::string displayDriverName() { return "display"; }

    // Shows a modal message box (MB_ style bits) and answers the ID of the
    // button pressed: IDCANCEL when the box is closed otherwise or cannot be
    // shown. Without a desktop nobody can answer: every box is taken as
    // confirmed (IDOK).
    virtual int showMessageBox(const std::string& text, const std::string& caption, UINT type) {
        (void)text, (void)caption, (void)type;
        return IDOK;
    }
};

// Installs the backend that the command line and the machine ask for:
// headless when asked for or when there is no display.
void selectBackend(const CommandLine& options);
// The installed backend (the headless one until another is selected).
PlatformBackend& currentBackend();
// Replaces the installed backend (selectBackend, and tests with a backend
// of their own). A null backend installs the headless one.
void installBackend(std::unique_ptr<PlatformBackend> backend);

}  // namespace Kesh::Platform
