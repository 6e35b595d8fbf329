#pragma once
// Small platform services that need the script globals or the window:
// the shell, the work area, the clipboard, keys and the mouse. Debugger
// output and message boxes are in core/debug_output.h, the language in
// script/script_globals.h.

#include <cstdint>

#include "core/debug_output.h"
#include "core/utf8string.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"
#include "script/script_globals.h"

namespace Kesh {

bool isFacebookEnabled();            // script global "doFacebook" when a boolean, else true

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
