// Window messages in, engine messages and payloads out: the user's input
// is injected on the headless desktop and taken through the message pump
// (with TranslateMessage) into the game window's procedure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "window/game_window.h"
#include "window/input_messages.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "window_fixture.h"

using namespace Kesh;
namespace P = Kesh::Platform;
using KeshTest::WindowTest;

namespace {

using WindowMessageTest = WindowTest;

struct MouseStep {
    P::UINT message;
    int x, y;
    std::vector<int> ids;  // the messages that come out
    float ux, uy;          // the mouse payload's position in units
    int buttons;
    bool doubleClick;
};

// Each step depends on the ones before it. The left button down captures the mouse until its up,
// so both moves outside the client area still report positions, while the same move after the up
// reports only a leave. With two pixels a unit, the clamped -1 pixel becomes -0.5 units, and 5000
// x 2000 pixels clamp to the 2048 x 1536 client size, which is 1024 x 768 units.
TEST_F(WindowMessageTest, MouseMessagesBecomeUnitPositionsWithButtons) {
    // Two pixels a unit: a 2048 x 1536 client area for 1024 x 768 units.
    window = GameWindowEx::createGameWindow("Test", &app, "KeshTestWindow", 2048, 1536, 1024, 768, 1024, 768);
    // Pumping and clearing here keeps the messages sent while the window is created out of the
    // first step's comparison.
    pump();
    log.clear();
    const std::vector<MouseStep> steps = {
        {P::WM_MOUSEMOVE, 100, 200, {MessageId::MouseMove}, 50, 100, 0, false},
        {P::WM_LBUTTONDOWN, 100, 200, {MessageId::MouseLeftDown}, 50, 100, MouseButtons::Left, false},
        // Captured: left of the window comes as -1, right of it as the width.
        {P::WM_MOUSEMOVE, -10, 50, {MessageId::MouseMove}, -0.5f, 25, MouseButtons::Left, false},
        {P::WM_MOUSEMOVE, 5000, 50, {MessageId::MouseMove}, 1024, 25, MouseButtons::Left, false},
        {P::WM_LBUTTONUP, 5000, 2000, {MessageId::MouseLeftUp}, 1024, 768, 0, false},
        // Not captured any more: outside, the window only hears that the
        // mouse left.
        {P::WM_MOUSEMOVE, 5000, 50, {MessageId::MouseLeave}, 0, 0, 0, false},
        {P::WM_LBUTTONDBLCLK, 20, 40, {MessageId::MouseLeftDown}, 10, 20, MouseButtons::Left, true},
        {P::WM_LBUTTONUP, 20, 40, {MessageId::MouseLeftUp}, 10, 20, 0, false},
        {P::WM_RBUTTONDOWN, 2, 4, {MessageId::MouseRightDown}, 1, 2, MouseButtons::Right, false},
        {P::WM_RBUTTONUP, 2, 4, {MessageId::MouseRightUp}, 1, 2, 0, false},
        {P::WM_RBUTTONDBLCLK, 2, 4, {MessageId::MouseRightDown}, 1, 2, MouseButtons::Right, true},
        {P::WM_RBUTTONUP, 2, 4, {MessageId::MouseRightUp}, 1, 2, 0, false},
        {P::WM_MBUTTONDOWN, 6, 8, {MessageId::MouseMiddleDown}, 3, 4, MouseButtons::Middle, false},
        {P::WM_MBUTTONUP, 6, 8, {MessageId::MouseMiddleUp}, 3, 4, 0, false},
        {P::WM_MBUTTONDBLCLK, 6, 8, {MessageId::MouseMiddleDown}, 3, 4, MouseButtons::Middle, true},
        {P::WM_MBUTTONUP, 6, 8, {MessageId::MouseMiddleUp}, 3, 4, 0, false},
    };
    // Each step starts from an empty log, so the comparison of ids covers only what that step's
    // one injected message produced.
    for (size_t i = 0; i < steps.size(); ++i) {
        const MouseStep& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        log.clear();
        P::injectMouse(hwnd(), s.message, s.x, s.y);
        pump();
        ASSERT_EQ(log.ids(), s.ids);
        // The payload is read before the leave check. A leave carries no data at all, so for that
        // step the test checks that the data is empty instead of checking the payload fields.
        auto mouse = log.messages[0].getPayloadAs<MouseMessageData>();
        if (s.ids[0] == MessageId::MouseLeave) {
            EXPECT_FALSE(log.messages[0].data);
            continue;
        }
        ASSERT_TRUE(mouse);
        EXPECT_EQ(mouse->x, s.ux);
        EXPECT_EQ(mouse->y, s.uy);
        EXPECT_EQ(mouse->buttons, s.buttons);
        EXPECT_EQ(mouse->doubleClick, s.doubleClick);
        // Every step expects origin 0 for these injected mouse messages.
        EXPECT_EQ(mouse->origin, 0);
    }
    // Shift and Control ride along in the buttons.
    log.clear();
    // Left Shift and right Control are set, so the expected value shows that either side of a
    // modifier sets the same bit. No mouse button is held after the loop's last up, so only those
    // two bits are expected.
    P::setKeyState(P::VK_LSHIFT, true);
    P::setKeyState(P::VK_RCONTROL, true);
    P::injectMouse(hwnd(), P::WM_MOUSEMOVE, 10, 10);
    pump();
    ASSERT_EQ(log.count(MessageId::MouseMove), 1);
    EXPECT_EQ(log.payloads<MouseMessageData>(MessageId::MouseMove)[0]->buttons,
              MouseButtons::Shift | MouseButtons::Control);
}

// open() gives one pixel a unit. The translation moves x by -100 before clamping: 150 gives 50, 50
// gives -50 and clamps to -1, and 1124 gives 1024, the width. If the clamp came first, 1124 would
// become 1024 and then 924.
TEST_F(WindowMessageTest, ClientTransformComesBeforeTheLimits) {
    open();
    Matrix3x3 letterbox;
    letterbox.m[2] = -100.0f;  // 100 pixels of bar on the left
    window->setClientTransform(letterbox);
    for (auto [x, expected] : {std::pair{150, 50.0f}, std::pair{50, -1.0f}, std::pair{1124, 1024.0f}}) {
        log.clear();
        // SendMessage calls the window procedure directly, so the log can be checked without a
        // pump.
        P::SendMessage(hwnd(), P::WM_MOUSEMOVE, 0, P::MAKELPARAM(x, 10));
        ASSERT_EQ(log.count(MessageId::MouseMove), 1);
        EXPECT_EQ(log.payloads<MouseMessageData>(MessageId::MouseMove)[0]->x, expected) << x;
    }
}

// id holds raw engine message numbers. character and text are the payload's character and UTF-8
// text. keyCode, side and specific are compared with keyCode, side and specificKeyCode.
struct KeyOut {
    int id;
    int character;
    const char* text;
    int keyCode;
    int side;
    int specific;
};

// vk is injected down and then up with left Shift held or released as given, and out lists the
// payloads expected in order.
struct KeyCase {
    const char* name;
    P::UINT vk;
    bool shift;
    std::vector<KeyOut> out;
};

// The key payloads keep the unshifted character for A (65, "a") whether or not Shift is held, and
// only the character message changes from 97 to 65. Return's key payloads carry 10 and "\n" while
// its character message carries 13. Delete and F5 give no character message. The character
// messages of Backspace, Tab, Escape and Space keep the key code but have specific 0.
TEST_F(WindowMessageTest, KeysBecomeKeyAndCharacterMessages) {
    const std::vector<KeyCase> cases = {
        {"A", 'A', false, {{258, 65, "a", 0, 0, 0}, {261, 97, "a", 0, 0, 0}, {260, 65, "a", 0, 0, 0}}},
        {"Shift+A", 'A', true, {{258, 65, "a", 0, 0, 0}, {261, 65, "a", 0, 0, 0}, {260, 65, "a", 0, 0, 0}}},
        {"7", '7', false, {{258, 55, "7", 0, 0, 0}, {261, 55, "7", 0, 0, 0}, {260, 55, "7", 0, 0, 0}}},
        {"left Control", P::VK_LCONTROL, false, {{258, 0, "", 9, 1, 10}, {260, 0, "", 9, 1, 10}}},
        {"right Control", P::VK_RCONTROL, false, {{258, 0, "", 9, 2, 11}, {260, 0, "", 9, 2, 11}}},
        {"left Shift", P::VK_LSHIFT, false, {{258, 0, "", 6, 1, 7}, {260, 0, "", 6, 1, 7}}},
        {"right Shift", P::VK_RSHIFT, false, {{258, 0, "", 6, 2, 8}, {260, 0, "", 6, 2, 8}}},
        {"right Alt", P::VK_RMENU, false, {{258, 0, "", 12, 2, 14}, {260, 0, "", 12, 2, 14}}},
        {"left Windows", P::VK_LWIN, false, {{258, 0, "", 26, 1, 27}, {260, 0, "", 26, 1, 27}}},
        {"right Windows", P::VK_RWIN, false, {{258, 0, "", 26, 2, 28}, {260, 0, "", 26, 2, 28}}},
        // The character keys: Windows types carriage return for Return.
        {"Return", P::VK_RETURN, false, {{258, 10, "\n", 5, 0, 5}, {261, 13, "\r", 0, 0, 0}, {260, 10, "\n", 5, 0, 5}}},
        {"Backspace", P::VK_BACK, false, {{258, 8, "\b", 1, 0, 1}, {261, 8, "\b", 1, 0, 0}, {260, 8, "\b", 1, 0, 1}}},
        {"Tab", P::VK_TAB, false, {{258, 9, "\t", 2, 0, 2}, {261, 9, "\t", 2, 0, 0}, {260, 9, "\t", 2, 0, 2}}},
        {"Escape", P::VK_ESCAPE, false,
         {{258, 27, "\x1b", 16, 0, 16}, {261, 27, "\x1b", 16, 0, 0}, {260, 27, "\x1b", 16, 0, 16}}},
        {"Space", P::VK_SPACE, false, {{258, 32, " ", 17, 0, 17}, {261, 32, " ", 17, 0, 0}, {260, 32, " ", 17, 0, 17}}},
        {"Delete", P::VK_DELETE, false, {{258, 127, "\x7f", 4, 0, 4}, {260, 127, "\x7f", 4, 0, 4}}},
        {"F5", P::VK_F1 + 4, false, {{258, 0, "", 57, 0, 57}, {260, 0, "", 57, 0, 57}}},
        {"keypad 7", P::VK_NUMPAD0 + 7, false,
         {{258, 55, "7", 40, 0, 40}, {261, 55, "7", 0, 0, 0}, {260, 55, "7", 40, 0, 40}}},
        {"keypad divide", P::VK_DIVIDE, false,
         {{258, 47, "/", 48, 0, 48}, {261, 47, "/", 48, 0, 0}, {260, 47, "/", 48, 0, 48}}},
        // No key code and no letter or digit: only its character comes.
        {"semicolon", P::VK_OEM_1, false, {{261, 59, ";", 0, 0, 0}}},
    };
    open();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The Shift state is set for every case because key state persists, so Shift+A would
        // otherwise leak into the following cases.
        P::setKeyState(P::VK_LSHIFT, c.shift);
        P::injectKey(c.vk, true);
        P::injectKey(c.vk, false);
        pump();
        // The count is asserted first so the indexed loop never reads past the log.
        ASSERT_EQ(log.messages.size(), c.out.size());
        for (size_t i = 0; i < c.out.size(); ++i) {
            const KeyOut& e = c.out[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(log.messages[i].id, e.id);
            auto key = log.messages[i].getPayloadAs<KeyboardMessageData>();
            ASSERT_TRUE(key);
            EXPECT_EQ(key->character, e.character);
            EXPECT_EQ(key->text, e.text);
            EXPECT_EQ(key->keyCode, e.keyCode);
            EXPECT_EQ(key->side, e.side);
            EXPECT_EQ(key->specificKeyCode, e.specific);
            // Every payload from an injected stroke is expected to have repeatPresent set.
            EXPECT_TRUE(key->repeatPresent);
        }
    }
}

TEST_F(WindowMessageTest, AltReturnTogglesFullScreenAndControlPAsksForTheMenu) {
    open();
    // The switch takes the whole stroke, its repeats too: nothing hears a
    // Return (which would also answer a dialog).
    P::setKeyState(P::VK_MENU, true);
    P::injectKey(P::VK_RETURN, true);
    P::injectKey(P::VK_RETURN, true, 2);
    P::injectKey(P::VK_RETURN, false);
    pump();
    EXPECT_TRUE(window->isFullScreen());
    // Only the full-screen change is reported: no KeyDown, Char or KeyUp for the press, the repeat
    // or the release.
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::FullScreenChanged}));
    // A plain Return afterwards is a Return again.
    P::setKeyState(P::VK_MENU, false);
    log.clear();
    P::injectKey(P::VK_RETURN, true);
    P::injectKey(P::VK_RETURN, false);
    pump();
    // A plain Return does not toggle back, so the window stays in full screen.
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::KeyDown, MessageId::Char, MessageId::KeyUp}));

    P::setKeyState(P::VK_MENU, false);
    P::setKeyState(P::VK_LCONTROL, true);
    log.clear();
    // Only the down is injected, so no KeyUp is expected. The menu shortcut is reported first, and
    // the key still reaches listeners as KeyDown and Char. The Char value 16 is P's place in the
    // alphabet.
    P::injectKey('P', true);
    pump();
    ASSERT_EQ(log.ids(), (std::vector<int>{MessageId::MenuShortcut, MessageId::KeyDown, MessageId::Char}));
    EXPECT_EQ(log.payloads<KeyboardMessageData>(MessageId::KeyDown)[0]->character, 'P');
    EXPECT_EQ(log.payloads<KeyboardMessageData>(MessageId::Char)[0]->character, 16);  // Control+P
}

TEST_F(WindowMessageTest, KeysRepeatAndGoOnlyToTheActiveWindow) {
    open();
    // Two downs of the same key without an up in between each produce their own KeyDown.
    P::injectKey('X', true, 1);
    P::injectKey('X', true, 3);
    pump();
    EXPECT_EQ(log.count(MessageId::KeyDown), 2);
    log.clear();
    // After deactivation, the key's release and typed text produce nothing, even though the key
    // went down while the window was active.
    P::injectActivate(hwnd(), false);
    P::injectKey('X', false);
    P::injectChar("y");
    pump();
    EXPECT_EQ(log.count(MessageId::KeyUp), 0);
    EXPECT_EQ(log.count(MessageId::Char), 0);
}

TEST_F(WindowMessageTest, TypedTextArrivesAsUtf16Units) {
    open();
    // é and € fit in one UTF-16 unit each and the emoji needs a surrogate pair, so four characters
    // give five Char messages, none with a key code.
    P::injectChar("é€😀A");
    pump();
    const auto chars = log.payloads<KeyboardMessageData>(MessageId::Char);
    ASSERT_EQ(chars.size(), 5u);
    const int units[] = {0xE9, 0x20AC, 0xD83D, 0xDE00, 'A'};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(chars[i]->character, units[i]);
        EXPECT_EQ(chars[i]->keyCode, 0);
    }
    EXPECT_EQ(chars[0]->text, "é");
    EXPECT_EQ(chars[1]->text, "€");
    EXPECT_EQ(chars[4]->text, "a");
}

TEST_F(WindowMessageTest, WheelTurnsAreNotches) {
    open();
    // Notches are the delta divided by 120, and fractions are kept: -120 gives -1, 240 gives 2 and
    // 60 gives 0.5. The turn goes into y and x stays 0.
    for (auto [delta, notches] : {std::pair{-120, -1.0f}, std::pair{240, 2.0f}, std::pair{60, 0.5f}}) {
        log.clear();
        P::injectWheel(hwnd(), delta);
        pump();
        const auto scroll = log.payloads<ScrollMessageData>(MessageId::MouseWheel);
        ASSERT_EQ(scroll.size(), 1u);
        EXPECT_EQ(scroll[0]->x, 0.0f);
        EXPECT_EQ(scroll[0]->y, notches);
        EXPECT_TRUE(scroll[0]->wheel);
    }
}

TEST_F(WindowMessageTest, DroppedFilesComeInOrderAtLimitedClientPixels) {
    open(2048, 1536);
    // Before setAcceptFiles(true), a drop produces no message at all.
    P::injectDropFiles(hwnd(), {"/tmp/ignored.txt"}, 10, 10);  // the window does not accept files yet
    pump();
    EXPECT_TRUE(log.messages.empty());

    window->setAcceptFiles(true);
    struct Case {
        int x, y;
        float px, py;
    };
    // Drop positions stay in client pixels, not units, clamped like mouse positions: -10 becomes
    // -1, and 3000 x 4000 becomes the 2048 x 1536 client size.
    for (const Case& c : {Case{-10, 50, -1, 50}, Case{3000, 4000, 2048, 1536}, Case{100, 70000, 100, -1}}) {
        log.clear();
        P::injectDropFiles(hwnd(), {"/data/é.png", "/data/b c.txt"}, c.x, c.y);
        pump();
        const auto drops = log.payloads<DragDropMessageData>(MessageId::FilesDropped);
        ASSERT_EQ(drops.size(), 1u);
        ASSERT_EQ(drops[0]->value.size(), 2);
        EXPECT_EQ(drops[0]->value[0], "/data/é.png");
        EXPECT_EQ(drops[0]->value[1], "/data/b c.txt");
        EXPECT_EQ(drops[0]->x, c.px);
        EXPECT_EQ(drops[0]->y, c.py);
    }
    // The acceptance survives a switch to full screen and back.
    window->setFullScreen(true);
    // After switching to full screen, the window still accepts dropped files.
    EXPECT_TRUE(P::acceptsFiles(hwnd()));
}

// The byte count is read as whole UTF-16 units and never past its end: 8 bytes and 9 bytes both
// give four units ("game"), and a terminating zero inside the count is not part of the text.
TEST_F(WindowMessageTest, CopiedTextIsReadWithinItsLength) {
    open();
    auto sendData = [&](P::ULONG_PTR id, const void* data, P::DWORD bytes) {
        log.clear();
        P::COPYDATASTRUCT cds;
        cds.dwData = id;
        cds.cbData = bytes;
        cds.lpData = data;
        P::SendMessage(hwnd(), P::WM_COPYDATA, 1234, reinterpret_cast<P::LPARAM>(&cds));
    };
    const std::u16string text = u"game.exe -level 3";
    struct Case {
        const char* what;
        P::DWORD bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"with its terminating zero", static_cast<P::DWORD>((text.size() + 1) * 2), "game.exe -level 3"},
        {"exactly its units", static_cast<P::DWORD>(text.size() * 2), "game.exe -level 3"},
        {"a length shorter than the text", 8, "game"},
        {"an odd byte count", 9, "game"},
        {"no bytes", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data is copied into a buffer of exactly the given length, so
        // that reading past it shows as an error.
        std::vector<char16_t> exact(text.begin(), text.begin() + std::min<size_t>(text.size(), c.bytes / 2));
        if (c.bytes / 2 > text.size()) exact.push_back(u'\0');
        std::vector<unsigned char> bytes(c.bytes);
        if (!bytes.empty()) std::memcpy(bytes.data(), exact.data(), std::min<size_t>(c.bytes, exact.size() * 2));
        // With no bytes, a pointer to a real variable is passed instead of an empty vector's data,
        // so only the zero length, and not a null pointer, makes the text empty.
        static const char16_t nothing = u'x';
        sendData(1028, bytes.empty() ? static_cast<const void*>(&nothing) : bytes.data(), c.bytes);
        const auto texts = log.payloads<TemplateMessageData<utf8string>>(MessageId::TextReceived);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->value, c.expected);
    }
    // The text id without data: nothing.
    sendData(1028, nullptr, 10);
    EXPECT_TRUE(log.messages.empty());
    // Any other id: a copy of the data, which outlives the sender's buffer.
    std::vector<uint8_t> raw = {1, 2, 3, 4};
    sendData(77, raw.data(), 4);
    // The sender's bytes are overwritten after the send, yet the payload below still holds 1, 2,
    // 3, 4.
    raw.assign(4, 0);
    const auto data = log.payloads<TemplateMessageData<std::vector<uint8_t>>>(MessageId::DataReceived);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]->value, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(WindowMessageTest, CloseCanBeCancelledByAListener) {
    open();
    // A minimized window is restored before the question is asked.
    P::injectMinimize(hwnd(), true);
    pump();
    log.clear();
    // The hook cancels every message with a CancelMessage payload, which here answers the close
    // request.
    log.hook = [](const Message& m) {
        if (auto request = m.getPayloadAs<CancelMessage>()) request->cancel = true;
    };
    P::injectClose(nullptr);
    pump();
    // The restore from minimized is reported before the question, and the cancelled close leaves
    // both the window and the application running.
    EXPECT_EQ(log.flags(MessageId::MinimizedChanged), std::vector<bool>{false});
    EXPECT_EQ(log.count(MessageId::CloseRequested), 1);
    EXPECT_TRUE(P::IsWindow(hwnd()));
    EXPECT_TRUE(app.isRunning());

    log.hook = nullptr;
    log.clear();
    // The handle is kept because, after the window is destroyed, getHandle() returns null.
    P::HWND closing = hwnd();
    P::injectClose(nullptr);
    pump();
    EXPECT_EQ(log.count(MessageId::CloseRequested), 1);
    EXPECT_FALSE(P::IsWindow(closing));
    EXPECT_EQ(window->getHandle(), nullptr);
    EXPECT_FALSE(app.isRunning());
}

TEST_F(WindowMessageTest, CaptionClicksAndUnknownMessages) {
    open();
    P::SendMessage(hwnd(), P::WM_NCLBUTTONDOWN, P::HTCAPTION, 0);
    P::SendMessage(hwnd(), P::WM_DEADCHAR, 'a', 1);
    P::SendMessage(hwnd(), P::WM_UNICHAR, 0xFFFF, 0);  // a query, no character
    P::SendMessage(hwnd(), P::WM_KEYDOWN, 0xE5, 1);    // a key with neither code nor letter
    // Of the four messages, only the caption click becomes an engine message. The dead character,
    // the WM_UNICHAR query and the key with neither code nor letter produce none.
    EXPECT_EQ(log.ids(), std::vector<int>{MessageId::CaptionClicked});
    // SendMessage returns the procedure's result directly, so the answer to the background erase
    // is checked without a pump.
    EXPECT_EQ(P::SendMessage(hwnd(), P::WM_ERASEBKGND, 0, 0), 1);
}

}  // namespace
