// The game window on the headless desktop: sizes, units and viewport,
// creation, full screen, minimized and active states, desktop events, and
// the platform utilities that read the desktop through it.

#include <gtest/gtest.h>

#include <cstring>

#include "window/game_window.h"
#include "window/input_messages.h"
#include "window/platform_utils.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "window_fixture.h"

using namespace Kesh;
namespace P = Kesh::Platform;
using KeshTest::WindowTest;

namespace {

using GameWindowTest = WindowTest;

// One resize case: the client size going in, and the expected viewport, unit size and unit scale
// coming out.
struct SizeCase {
    int width, height;
    Rectangle_t<int> viewport;
    float unitWidth, unitHeight;
    float scale;
};

// The viewport is the largest rectangle with an aspect between 4/3 and 16/9, centred in the
// client. For 1280 x 1024 (aspect 1.25) the height is 1280 / (4/3) = 960, with (1024 - 960) / 2 =
// 32 above; for 2560 x 1080 the width is 1080 * 16/9 = 1920, with (2560 - 1920) / 2 = 320 on the
// left. The scale is the viewport width over 1024, as in 1920 / 1024 = 1.875.
TEST_F(GameWindowTest, ViewportUnitsAndScaleFollowTheClientSize) {
    // Unit width 1024 is kept; the limits are 4/3 and 16/9. Every value is
    // computed in single precision: 1280 / (4/3) gives 960, never 959.
    const SizeCase cases[] = {
        {1024, 768, {0, 0, 1024, 768}, 1024, 768, 1.0f},
        {1280, 1024, {0, 32, 1280, 960}, 1024, 768, 1.25f},
        {1920, 1080, {0, 0, 1920, 1080}, 1024, 576, 1.875f},
        {1600, 900, {0, 0, 1600, 900}, 1024, 576, 1.5625f},
        {1600, 1200, {0, 0, 1600, 1200}, 1024, 768, 1.5625f},
        {1600, 1600, {0, 200, 1600, 1200}, 1024, 768, 1.5625f},
        {2560, 1080, {320, 0, 1920, 1080}, 1024, 576, 1.875f},
    };
    open();
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The resize only reaches the window once pump delivers the messages; updateViewport then
        // recomputes from the new client size.
        P::injectResize(hwnd(), c.width, c.height);
        pump();
        window->updateViewport();
        EXPECT_EQ(window->getClientWidth(), c.width);
        EXPECT_EQ(window->getClientHeight(), c.height);
        EXPECT_EQ(window->getViewport(), c.viewport);
        EXPECT_EQ(window->getUnitWidth(), c.unitWidth);
        EXPECT_EQ(window->getUnitHeight(), c.unitHeight);
        EXPECT_EQ(window->getUnitScale(), c.scale);
    }
    // Every change of size was announced once (the first size is the one
    // the window already had).
    EXPECT_EQ(log.count(MessageId::Resized), 6);
}

TEST_F(GameWindowTest, WithoutADesignWidthTheUnitHeightIsKept) {
    // Created with the last two size arguments zero, so the window keeps the unit height instead
    // of the unit width.
    window = GameWindowEx::createGameWindow("Test", &app, "KeshTestWindow", 1024, 768, 1024, 768, 0, 0);
    ASSERT_FALSE(window->keepsUnitWidth());
    P::injectResize(hwnd(), 1600, 900);
    pump();
    EXPECT_EQ(window->getUnitHeight(), 768.0f);
    // 1600 x 900 is exactly 16/9, so the unit width is the widest allowed and the scale is 900 /
    // 768.
    EXPECT_EQ(window->getUnitWidth(), (16.0f / 9.0f) * 768.0f);  // 1366 limited to the widest shape
    EXPECT_EQ(window->getUnitScale(), 900.0f / 768.0f);
    const Point_t<float> units = window->screenToUnits(450, 90);
    // Pixels divide by the scale: 450 * 768 / 900 = 384 and 90 * 768 / 900 = 76.8.
    EXPECT_EQ(units, Point_t<float>(384, 76.8f));
}

TEST_F(GameWindowTest, CreationCentresShowsAndBlackensTheWindow) {
    // 1920 x 1080 with a 40 pixel taskbar at the bottom: 1920 x 1040 of work
    // area; the outer window (frame 4, caption 23) is centred in it.
    open();
    P::RECT outer;
    ASSERT_TRUE(P::GetWindowRect(hwnd(), &outer));
    // Left (1920 - 1032) / 2 = 444 and top (1040 - 799) / 2 = 120 centre the outer window in the
    // work area.
    EXPECT_EQ(outer.left, (1920 - 1032) / 2);
    EXPECT_EQ(outer.top, (1040 - 799) / 2);
    EXPECT_EQ(outer.right - outer.left, 1032);
    EXPECT_EQ(outer.bottom - outer.top, 799);
    EXPECT_EQ(window->getClientRect(), (Rectangle_t<int>(0, 0, 1024, 768)));
    EXPECT_TRUE(P::IsWindowVisible(hwnd()));
    EXPECT_EQ(P::GetForegroundWindow(), hwnd());
    // Besides the position, creation leaves the window visible, in the foreground, active, filled
    // black, registered for session notifications and findable by its class name.
    EXPECT_EQ(P::clientFillColor(hwnd()), P::RGB(0, 0, 0));
    EXPECT_EQ(P::GetWindowText(hwnd()), "Test");
    EXPECT_EQ(window->getStyle(), P::WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(window->isActive());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(P::isSessionNotificationRegistered(hwnd()));
    EXPECT_EQ(P::FindWindow("KeshTestWindow", nullptr), hwnd());
}

TEST_F(GameWindowTest, FullScreenSwitchesRecreateTheWindow) {
    open();
    P::HWND windowed = hwnd();
    // Switching to full screen destroys the windowed handle and creates a popup covering the whole
    // 1920 x 1080 desktop, where the unit height becomes 1024 * 9/16 = 576.
    window->setFullScreen(true);
    pump();
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_FALSE(P::IsWindow(windowed));
    EXPECT_EQ(window->getStyle(), P::WS_POPUP);
    EXPECT_EQ(window->getClientRect(), (Rectangle_t<int>(0, 0, 1920, 1080)));
    EXPECT_EQ(window->getUnitHeight(), 576.0f);
    EXPECT_EQ(log.flags(MessageId::FullScreenChanged), std::vector<bool>{true});

    log.clear();
    window->setFullScreen(true);  // already: nothing happens
    EXPECT_TRUE(log.messages.empty());

    // Going back recreates the windowed 1024 x 768 client and its 768 unit height.
    window->setFullScreen(false);
    pump();
    EXPECT_EQ(window->getClientRect(), (Rectangle_t<int>(0, 0, 1024, 768)));
    EXPECT_EQ(window->getUnitHeight(), 768.0f);
    EXPECT_EQ(log.flags(MessageId::FullScreenChanged), std::vector<bool>{false});
}

TEST_F(GameWindowTest, AFailedFullScreenWindowFallsBackToWindowed) {
    open();
    // The next window creation fails, so the full-screen attempt leaves the window in windowed
    // mode with a live handle and the overlapped style.
    P::failWindowCreations(1);
    window->setFullScreen(true);
    EXPECT_FALSE(window->isFullScreen());
    ASSERT_TRUE(P::IsWindow(hwnd()));
    EXPECT_EQ(window->getStyle(), P::WS_OVERLAPPEDWINDOW);
    // The message still carries what was asked for.
    EXPECT_EQ(log.flags(MessageId::FullScreenChanged), std::vector<bool>{true});
}

TEST_F(GameWindowTest, MinimizingAndActivationAreAnnounced) {
    open();
    // Minimizing posts MinimizedChanged before ActiveChanged; restoring also posts Resized between
    // the two.
    P::injectMinimize(hwnd(), true);
    pump();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->isActive());
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::MinimizedChanged, MessageId::ActiveChanged}));
    EXPECT_EQ(log.flags(MessageId::MinimizedChanged), std::vector<bool>{true});

    log.clear();
    P::injectMinimize(hwnd(), false);
    pump();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isActive());
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::MinimizedChanged, MessageId::Resized, MessageId::ActiveChanged}));

    log.clear();
    // Repeated deactivations are announced once: false, false, true posts only false and true, and
    // none of them changes the minimized state.
    P::injectActivate(hwnd(), false);
    P::injectActivate(hwnd(), false);
    P::injectActivate(hwnd(), true);
    pump();
    EXPECT_EQ(log.flags(MessageId::ActiveChanged), (std::vector<bool>{false, true}));
    EXPECT_EQ(log.count(MessageId::MinimizedChanged), 0);
}

TEST_F(GameWindowTest, InFullScreenLosingTheFocusMinimizesAndRegainingItRestores) {
    open();
    window->setFullScreen(true);
    pump();
    log.clear();
    // In full screen, activation moving to another window minimizes the game window, and regaining
    // it restores it, each posting both flags.
    P::injectActivate(nullptr, false);
    pump();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(P::IsIconic(hwnd()));
    EXPECT_EQ(log.flags(MessageId::MinimizedChanged), std::vector<bool>{true});
    EXPECT_EQ(log.flags(MessageId::ActiveChanged), std::vector<bool>{false});

    log.clear();
    P::injectActivate(nullptr, true);
    pump();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(P::IsIconic(hwnd()));
    EXPECT_EQ(log.flags(MessageId::MinimizedChanged), std::vector<bool>{false});
    EXPECT_EQ(log.flags(MessageId::ActiveChanged), std::vector<bool>{true});
}

TEST_F(GameWindowTest, MaximizingMeansFullScreen) {
    open();
    // Maximizing is turned into full screen and announced as such.
    P::ShowWindow(hwnd(), P::SW_MAXIMIZE);
    pump();
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(log.flags(MessageId::FullScreenChanged), std::vector<bool>{true});
}

TEST_F(GameWindowTest, DesktopEventsBecomeEngineMessages) {
    open();
    // A display change in windowed mode.
    P::injectDisplayChange(1280, 1024);
    pump();
    EXPECT_EQ(log.flags(MessageId::FullScreenChanged), std::vector<bool>{false});

    // Session changes of the console the window started on.
    log.clear();
    // Events for session 1, the console the window started on, become these four messages in the
    // same order.
    for (P::WPARAM event : {P::WTS_SESSION_LOCK, P::WTS_SESSION_UNLOCK, P::WTS_SESSION_LOGON, P::WTS_SESSION_LOGOFF})
        P::injectSessionChange(event, 1);
    pump();
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::ConsoleLocked, MessageId::ConsoleUnlocked,
                                           MessageId::UserLoggedOn, MessageId::UserLoggedOff}));
    // Another console being active: ignored.
    log.clear();
    // With session 2 active, its events post nothing.
    P::setActiveConsoleSession(2);
    P::injectSessionChange(P::WTS_SESSION_LOCK, 2);
    pump();
    EXPECT_TRUE(log.messages.empty());

    // Power events leave full screen; only full screen reacts.
    P::injectPowerBroadcast(P::PBT_APMSUSPEND);
    pump();
    EXPECT_TRUE(log.messages.empty());
    window->setFullScreen(true);
    log.clear();
    // Resume in full screen drops back to windowed, posts false, sets the foreground lock timeout
    // to zero and brings the window to the foreground.
    P::injectPowerBroadcast(P::PBT_APMRESUMEAUTOMATIC);
    pump();
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(log.flags(MessageId::FullScreenChanged), std::vector<bool>{false});
    EXPECT_EQ(P::foregroundLockTimeout(), 0u);
    EXPECT_EQ(P::GetForegroundWindow(), hwnd());
}

TEST_F(GameWindowTest, TitleSuffixNeedsABuildIdentifier) {
    // With no script state the suffix is empty, and setTitle sets the caption text as given.
    EXPECT_EQ(GameWindow::titleSuffix(), "");  // no script state at all
    open();
    window->setTitle("Renamed");
    EXPECT_EQ(P::GetWindowText(hwnd()), "Renamed");
}

TEST_F(GameWindowTest, WorkAreaLeavesOutTheTaskbar) {
    struct Case {
        P::RECT taskbar;
        Rectangle_t<int> area;
    };
    const Case cases[] = {
        {{0, 0, 60, 1080}, {60, 0, 1860, 1080}},        // left
        {{1860, 0, 1920, 1080}, {0, 0, 1860, 1080}},    // right
        {{0, 1040, 1920, 1080}, {0, 0, 1920, 1040}},    // bottom
        {{0, 0, 1920, 30}, {0, 30, 1920, 1050}},        // top
        {{0, 0, 0, 0}, {0, 0, 1920, 1080}},             // none
    };
    // The work area is the 1920 x 1080 desktop minus the taskbar on the side it touches; a left
    // taskbar 60 wide gives x 60 and width 1860, and an empty rectangle leaves the whole desktop.
    for (const Case& c : cases) {
        P::setTaskbarRect(c.taskbar);
        EXPECT_EQ(getWorkArea(), c.area);
    }
}

TEST_F(GameWindowTest, CursorPositionIsInUnitsThroughTheClientTransform) {
    // Client 2048 x 1536 for 1024 units: two pixels a unit, letterboxed by
    // 32 pixels on the left.
    window = GameWindowEx::createGameWindow("Test", &app, "KeshTestWindow", 2048, 1536, 1024, 768, 1024, 768);
    Matrix3x3 transform;
    // The entry at index 2 acts as the x offset: 32 pixels are taken off before the division by
    // two pixels a unit.
    transform.m[2] = -32.0f;
    window->setClientTransform(transform);
    P::POINT origin{0, 0};
    P::ClientToScreen(hwnd(), &origin);
    P::SetCursorPos(origin.x + 132, origin.y + 50);
    // (132 - 32) / 2 = 50 and 50 / 2 = 25.
    EXPECT_EQ(getCursorPosition(window.get()), Point_t<float>(50, 25));
    // Outside the window: not limited.
    P::SetCursorPos(origin.x - 8, origin.y - 10);
    // Positions outside are not clamped: (-8 - 32) / 2 = -20 and -10 / 2 = -5; without a window
    // the screen position is returned as it is.
    EXPECT_EQ(getCursorPosition(window.get()), Point_t<float>(-20, -5));
    EXPECT_EQ(getCursorPosition(nullptr), Point_t<float>(float(origin.x - 8), float(origin.y - 10)));
}

TEST_F(GameWindowTest, KeyStateClipboardAndShellReadTheDesktop) {
    EXPECT_FALSE(isKeyDown(KeyCode::LeftControl));
    P::setKeyState(P::VK_LCONTROL, true);
    // The left control key also counts as the generic Control key but not the right one; function
    // keys go by their offset from F1, and None is never down.
    EXPECT_TRUE(isKeyDown(KeyCode::LeftControl));
    EXPECT_TRUE(isKeyDown(KeyCode::Control));
    EXPECT_FALSE(isKeyDown(KeyCode::RightControl));
    P::setKeyState(P::VK_F1 + 4, true);
    EXPECT_TRUE(isKeyDown(KeyCode::F1 + 4));
    EXPECT_FALSE(isKeyDown(KeyCode::None));

    EXPECT_EQ(getClipboardText(nullptr), "");
    setClipboardText("Grüße, 😀");
    // UTF-8 text with characters beyond ASCII comes back unchanged.
    EXPECT_EQ(getClipboardText(nullptr), "Grüße, 😀");
    // ANSI text when that is all there is; a block without a terminating
    // zero ends at the block's end.
    ASSERT_TRUE(P::OpenClipboard(nullptr));
    P::EmptyClipboard();
    // Three bytes with no terminating zero: the text ends with the block, giving "abc".
    P::HGLOBAL block = P::GlobalAlloc(P::GMEM_MOVEABLE, 3);
    std::memcpy(P::GlobalLock(block), "abc", 3);
    P::GlobalUnlock(block);
    P::SetClipboardData(P::CF_TEXT, block);
    P::CloseClipboard();
    EXPECT_EQ(getClipboardText(nullptr), "abc");
    // A clipboard someone else holds open reads as empty.
    ASSERT_TRUE(P::OpenClipboard(nullptr));
    // While this test holds the clipboard open, the read cannot open it and gives empty text.
    EXPECT_EQ(getClipboardText(nullptr), "");
    P::CloseClipboard();

    open();
    window->setFullScreen(true);
    pump();
    // Opening a target through the shell from full screen leaves the window minimized.
    shellOpen(window.get(), "https://example.com/", "", "");
    EXPECT_TRUE(window->isMinimized());
}

}  // namespace
