#pragma once
// The engine messages of the game window and the input system: their ids,
// the payload classes they carry and the engine's key codes.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/kesh_vector.h"
#include "core/messages.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/point.h"

namespace Kesh {

// Message ids of the window and the input system.
namespace MessageId {
enum Value : int {
    MouseMove = 1,          // MouseMessageData
    MouseLeftDown = 2,      // MouseMessageData (also double clicks)
    MouseLeftUp = 3,
    MouseMiddleDown = 4,
    MouseMiddleUp = 5,
    MouseRightDown = 6,
    MouseRightUp = 7,
    MouseWheel = 8,         // ScrollMessageData
    MouseLeave = 9,         // no payload
    Touch1 = 33,            // TouchMessageData (nothing on this platform sends them)
    Touch2 = 34,
    Touch3 = 35,
    Scale = 36,             // ScaleMessageData
    KeyDown = 258,          // KeyboardMessageData (also repeats)
    KeyUp = 260,
    Char = 261,
    FullScreenChanged = 514,  // TemplateMessageData<bool>
    MinimizedChanged = 517,   // TemplateMessageData<bool>
    ActiveChanged = 518,      // TemplateMessageData<bool>
    Resized = 519,
    ConsoleLocked = 520,
    ConsoleUnlocked = 521,
    UserLoggedOn = 522,
    UserLoggedOff = 523,
    CursorChanged = 524,
    CloseRequested = 1026,    // CancelMessage
    DataReceived = 1027,      // TemplateMessageData<std::vector<uint8_t>>: a copy of the data
    TextReceived = 1028,      // TemplateMessageData<utf8string>
    FilesDropped = 1281,      // DragDropMessageData
    MenuShortcut = 1537,
    CaptionClicked = 1538,
    FramePresented = 1794,
    InputLabelFocused = 1825,    // TemplateMessageData<InputLabel*>: a text field gained the focus
    InputLabelUnfocused = 1826,  // the same: a text field lost the focus
};
}  // namespace MessageId

// Engine key codes (key messages, isKeyDown, charToKeyCode).
namespace KeyCode {
enum Value : int {
    None = 0,
    Backspace = 1,
    Tab = 2,
    Insert = 3,
    Delete = 4,
    Return = 5,
    Shift = 6,
    LeftShift = 7,
    RightShift = 8,
    Control = 9,
    LeftControl = 10,
    RightControl = 11,
    Alt = 12,
    LeftAlt = 13,
    RightAlt = 14,
    Pause = 15,
    Escape = 16,
    Space = 17,
    End = 18,
    Home = 19,
    Left = 20,
    Up = 21,
    Right = 22,
    Down = 23,
    PageDown = 24,
    PageUp = 25,
    Windows = 26,         // either side; key messages only
    LeftWindows = 27,
    RightWindows = 28,
    Apps = 29,
    CapsLock = 30,
    NumLock = 31,
    ScrollLock = 32,
    Numpad0 = 33,         // to Numpad9 = 42
    Numpad9 = 42,
    NumpadMultiply = 43,
    NumpadAdd = 44,
    NumpadSeparator = 45,
    NumpadSubtract = 46,
    NumpadDecimal = 47,
    NumpadDivide = 48,
    Plus = 49,
    Comma = 50,
    Minus = 51,
    Period = 52,
    F1 = 53,              // to F24 = 76
    F24 = 76,
};
}  // namespace KeyCode

// The key code of a Windows virtual key (0 when it has none; the Windows
// keys give their sided codes).
int vkToKeyCode(int virtualKey);
// The virtual key a key code stands for in the key-state query (0 for none;
// the either-side Windows key asks for the left one).
int keyCodeToVk(int keyCode);
// The character key messages carry for a key code (0 for none).
int keyCodeCharacter(int keyCode);

// Mouse buttons and modifier flags of MouseMessageData::buttons.
namespace MouseButtons {
enum Value : int { Left = 1, Right = 2, Middle = 4, Shift = 8, Control = 16 };
}

// A mouse message: position in game units, buttons, double click, and
// origin (0 from the window, -1 for moves made up by the input handler).
class MouseMessageData : public Interface, public Point_t<float> {
public:
    MouseMessageData() = default;
    MouseMessageData(float px, float py, int buttonFlags, bool isDoubleClick, int messageOrigin)
        : Point_t<float>(px, py), buttons(buttonFlags), doubleClick(isDoubleClick), origin(messageOrigin) {}

    int buttons = 0;
    bool doubleClick = false;
    int origin = 0;
};

// What a key message tells: the key's character (or the typed UTF-16 unit),
// its lower-case text, the key code, whether a repeat count came with it,
// the side (0 none, 1 left, 2 right) and the sided key code. Buttons keep
// their fire keys in the same form.
class KeyStroke {
public:
    int character = 0;
    utf8string text;
    int keyCode = 0;
    bool repeatPresent = false;
    int side = 0;
    int specificKeyCode = 0;

    // The same key: key code and folded text; the character itself (its
    // case) is not compared.
    friend bool operator==(const KeyStroke& a, const KeyStroke& b) {
        return a.keyCode == b.keyCode && a.text == b.text;
    }
};

class KeyboardMessageData : public Interface, public KeyStroke {
public:
    KeyboardMessageData() = default;
    KeyboardMessageData(int characterValue, int code, bool repeat, int keySide, int specificCode);
};

// A wheel turn: x is always 0, y the notches (positive away from the user).
class ScrollMessageData : public Point_t<float>, public Interface {
public:
    ScrollMessageData() = default;
    ScrollMessageData(float dx, float dy, bool isWheel) : Point_t<float>(dx, dy), wheel(isWheel) {}

    bool wheel = true;
};

// Dropped files (UTF-8 paths in drop order) and the drop point in client
// pixels after the client transform.
class DragDropMessageData : public TemplateMessageData<KeshVector<utf8string>> {
public:
    float x = 0.0f;
    float y = 0.0f;
};

// Sent when the window is asked to close; a listener sets cancel to keep it.
class CancelMessage : public Interface {
public:
    bool cancel = false;
};

// Touch and pinch payloads; nothing on this platform produces them.
class TouchMessageData : public Interface, public Point_t<float> {
public:
    int touchId = 0;
    int phase = 0;
};

class ScaleMessageData : public Interface {
public:
    float scale = 1.0f;
    Point_t<float> centre;
};

}  // namespace Kesh
