#include "window/input_messages.h"

namespace Kesh {

namespace {

// Key code -> virtual key and the character key messages carry.
struct KeyEntry {
    int vk;
    int character;
};

constexpr KeyEntry kKeys[] = {
    {0, 0},      // 0 no key
    {8, 8},      // 1 Backspace
    {9, 9},      // 2 Tab
    {45, 0},     // 3 Insert
    {46, 127},   // 4 Delete
    {13, 10},    // 5 Return
    {16, 0},     // 6 Shift
    {160, 0},    // 7 left Shift
    {161, 0},    // 8 right Shift
    {17, 0},     // 9 Control
    {162, 0},    // 10 left Control
    {163, 0},    // 11 right Control
    {18, 0},     // 12 Alt
    {164, 0},    // 13 left Alt
    {165, 0},    // 14 right Alt
    {19, 0},     // 15 Pause
    {27, 27},    // 16 Escape
    {32, 32},    // 17 Space
    {35, 0},     // 18 End
    {36, 0},     // 19 Home
    {37, 0},     // 20 Left
    {38, 0},     // 21 Up
    {39, 0},     // 22 Right
    {40, 0},     // 23 Down
    {34, 0},     // 24 Page Down
    {33, 0},     // 25 Page Up
    {91, 0},     // 26 Windows, either side (the key-state query uses the left key)
    {91, 0},     // 27 left Windows
    {92, 0},     // 28 right Windows
    {93, 0},     // 29 Applications
    {20, 0},     // 30 Caps Lock
    {144, 0},    // 31 Num Lock
    {145, 0},    // 32 Scroll Lock
    {96, 48},  {97, 49},  {98, 50},  {99, 51},  {100, 52},  // 33..37 keypad 0..4
    {101, 53}, {102, 54}, {103, 55}, {104, 56}, {105, 57},  // 38..42 keypad 5..9
    {106, 42},   // 43 keypad multiply
    {107, 43},   // 44 keypad add
    {108, 10},   // 45 keypad separator
    {109, 45},   // 46 keypad subtract
    {110, 46},   // 47 keypad decimal
    {111, 47},   // 48 keypad divide
    {187, 43},   // 49 plus
    {188, 44},   // 50 comma
    {189, 45},   // 51 minus
    {190, 46},   // 52 period
};
constexpr int kTableCodes = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));

}  // namespace

int keyCodeToVk(int keyCode) {
    if (keyCode >= KeyCode::F1 && keyCode <= KeyCode::F24) return 112 + (keyCode - KeyCode::F1);
    if (keyCode <= 0 || keyCode >= kTableCodes) return 0;
    return kKeys[keyCode].vk;
}

int keyCodeCharacter(int keyCode) {
    if (keyCode <= 0 || keyCode >= kTableCodes) return 0;
    return kKeys[keyCode].character;
}

int vkToKeyCode(int virtualKey) {
    if (virtualKey <= 0) return 0;
    if (virtualKey >= 112 && virtualKey <= 135) return KeyCode::F1 + (virtualKey - 112);
    if (virtualKey == 91) return KeyCode::LeftWindows;  // not the either-side code
    for (int code = 1; code < kTableCodes; ++code)
        if (kKeys[code].vk == virtualKey) return code;
    return 0;
}

KeyboardMessageData::KeyboardMessageData(int characterValue, int code, bool repeat, int keySide, int specificCode) {
    character = characterValue;
    text = characterValue ? utf8string::foldCase(characterValue) : utf8string();
    keyCode = code;
    repeatPresent = repeat;
    side = keySide;
    specificKeyCode = specificCode;
}

}  // namespace Kesh
