#pragma once
// Small platform services the engine needs outside the window: names,
// language, debugger output, message boxes, the shell and the clipboard.

#include <cstdint>

#include "foundation/utf8string.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"

namespace Kesh {

utf8string getPlatformName();        // "WIN": the text table's platform fallback key
utf8string getExeVersionText();      // the build's version, "1.0.2.15" style
utf8string getLanguage();            // script global "language" when a string, else "en"
bool isFacebookEnabled();            // script global "doFacebook" when a boolean, else true
utf8string getComputerName();        // the host name, "UNKNOWN" when unreadable

// Debugger output. With a prefix the text is sent as prefix, "\n\t", text.
void outputDebugText(const utf8string& text, const utf8string& prefix = utf8string());
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Message box styles: 0 OK, 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel,
// 4 Abort/Retry/Ignore. Results: 1 OK, 2 Cancel (and anything else),
// 3 Yes, 4 No, 5 Abort, 6 Retry, 202 Ignore.
int showMessageBox(const utf8string& text, const utf8string& caption, int style);

class GameWindow;
// Opens a file or web address with the desktop's default program; a game
// window in full screen is minimised first so that the program shows.
// Returns the started process's id, 0 when none.
intptr_t shellOpen(GameWindow* window, const utf8string& file, const utf8string& directory,
                   const utf8string& parameters);

// The script global "BUILD_IDENTIFIER" when it is a string, else empty.
utf8string getBuildIdentifier();

// The desktop without the taskbar, {x, y, width, height}.
Rectangle_t<int> getWorkArea();

// The clipboard's text (UTF-16 text preferred over ANSI text); empty when
// it holds none or cannot be opened.
utf8string getClipboardText(GameWindow* window);
// Places the text on the clipboard as UTF-16 text.
void setClipboardText(const utf8string& text);

// Whether the key of that engine key code is held down now.
bool isKeyDown(int keyCode);

// The mouse position: with a game window, in game units (client pixels
// through the window's client transform, not limited to the window);
// without one, in desktop pixels.
Point_t<float> getCursorPosition(const GameWindow* window);

}  // namespace Kesh
