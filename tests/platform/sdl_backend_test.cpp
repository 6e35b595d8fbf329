// The SDL backend on a real X server (Xvfb): a window of the platform layer
// becomes a desktop window, and what xdotool does to it arrives as the
// window messages the engine's window procedure reads. Without Xvfb or
// xdotool the tests are skipped, saying why.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/win32.h"
#include "platform/xvfb.h"

namespace Kesh::Platform {
namespace {

std::vector<MSG> received;

int xOf(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l))); }
int yOf(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l))); }

LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    received.push_back(m);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class SdlBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KeshTest::startXvfb(&skipReason); }
    static void TearDownTestSuite() {
        installBackend(nullptr);
        KeshTest::stopXvfb();
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        resetForTests();
        std::string why;
        auto sdl = SdlBackend::create(&why);
        if (!sdl) GTEST_SKIP() << "SDL cannot open the display: " << why;
        backend = sdl.get();
        installBackend(std::move(sdl));
        CommandLine options;
        ASSERT_TRUE(currentBackend().start(options, nullptr));
        WNDCLASS wc;
        wc.style = classStyle();
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = "SdlBackendTest";
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, "SdlBackendTest", "Kesh SDL test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320,
                              240, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // A loaded X server may take a while to map the window: a minute
        // at most, a hang guard.
        unsigned long id = 0;
        for (int i = 0; i < 1200 && id == 0; ++i) {
            pumpFor(50);
            if (backend->window()) id = windowXid();
        }
        ASSERT_NE(backend->window(), nullptr);
        ASSERT_NE(id, 0u) << "the window is not on the display";
        xid = std::to_string(id);
        received.clear();
    }
    virtual UINT classStyle() const { return CS_DBLCLKS; }
    void TearDown() override {
        if (hwnd) DestroyWindow(hwnd);
        pumpFor(50);
        UnregisterClass("SdlBackendTest");
        installBackend(nullptr);
        resetForTests();
    }

    // The X window of the test window, found by its title.
    static unsigned long windowXid() {
        FILE* out = popen("xdotool search --name '^Kesh SDL test$' 2>/dev/null", "r");
        if (!out) return 0;
        unsigned long id = 0;
        if (std::fscanf(out, "%lu", &id) != 1) id = 0;
        pclose(out);
        return id;
    }

    // Takes and dispatches messages for a while, as the frame loop does.
    static void pumpFor(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
    }

    // Hands SDL an event as its X11 driver would, then pumps until a
    // message of that kind arrives (or ten seconds pass).
    const MSG* push(SDL_Event event, UINT message) {
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        return waitFor(message);
    }
    const MSG* waitFor(UINT message) {
        for (int i = 0; i < 1000; ++i) {
            pumpFor(10);
            for (const MSG& m : received)
                if (m.message == message) return &m;
        }
        return nullptr;
    }
    SDL_Event button(Uint8 which, bool down, Uint8 clicks) const {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(backend->window());
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = 12;
        e.button.y = 34;
        return e;
    }
    // The button messages of a double click (a press and a release, then
    // the second press and release), in order.
    std::vector<UINT> clicks(Uint8 which) {
        received.clear();
        const bool downs[] = {true, false, true, false};
        const Uint8 counts[] = {1, 1, 2, 2};
        for (int i = 0; i < 4; ++i) {
            SDL_Event e = button(which, downs[i], counts[i]);
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        std::vector<UINT> out;
        for (int i = 0; i < 1000 && out.size() < 4; ++i) {
            pumpFor(10);
            out.clear();
            for (const MSG& m : received)
                if (m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) out.push_back(m.message);
        }
        return out;
    }

    // Runs xdotool against the window and pumps until a message of that
    // kind arrives (or ten seconds pass).
    const MSG* act(const std::string& arguments, UINT message) {
        const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return waitFor(message);
    }

    std::vector<WPARAM> characters() const {
        std::vector<WPARAM> out;
        for (const MSG& m : received)
            if (m.message == WM_CHAR) out.push_back(m.wParam);
        return out;
    }

    static inline std::string skipReason;
    SdlBackend* backend = nullptr;
    HWND hwnd = nullptr;
    std::string xid;
};

TEST_F(SdlBackendTest, MouseMovesClicksAndWheelArriveAtClientPixels) {
    const MSG* move = act("mousemove --window " + xid + " 40 30", WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(xOf(move->lParam), 40);
    EXPECT_EQ(yOf(move->lParam), 30);

    const MSG* down = act("click --window " + xid + " 1", WM_LBUTTONUP);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(xOf(down->lParam), 40);

    received.clear();
    ASSERT_NE(act("click --window " + xid + " --repeat 2 --delay 50 3", WM_RBUTTONDBLCLK), nullptr);

    received.clear();
    const MSG* wheel = act("click --window " + xid + " 4", WM_MOUSEWHEEL);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->wParam), 120);
}

// Events as SDL reports them: the second press of a double click, and a
// wheel whose direction the desktop flips ("natural scrolling").
TEST_F(SdlBackendTest, DoubleClicksAndFlippedWheels) {
    EXPECT_EQ(clicks(SDL_BUTTON_LEFT), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    const MSG* second = waitFor(WM_LBUTTONDBLCLK);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(xOf(second->lParam), 12);
    EXPECT_EQ(yOf(second->lParam), 34);

    for (auto [direction, delta] : {std::pair{SDL_MOUSEWHEEL_NORMAL, 240}, {SDL_MOUSEWHEEL_FLIPPED, -240}}) {
        received.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(backend->window());
        e.wheel.y = 2;
        e.wheel.direction = direction;
        const MSG* wheel = push(e, WM_MOUSEWHEEL);
        ASSERT_NE(wheel, nullptr) << direction;
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->wParam), delta) << direction;
    }
}

// A window whose class does not ask for double clicks gets two presses.
class SdlBackendSingleClickTest : public SdlBackendTest {
protected:
    UINT classStyle() const override { return 0; }
};

TEST_F(SdlBackendSingleClickTest, DoubleClicksOnlyForClassesThatAskForThem) {
    EXPECT_EQ(clicks(SDL_BUTTON_RIGHT), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

// Full screen is a pop-up window over the whole screen; one as wide as the
// screen but shorter (or as tall but narrower) stays a window.
TEST_F(SdlBackendTest, OnlyAPopupCoveringTheWholeScreenIsFullScreen) {
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    struct Case {
        DWORD style;
        int width, height;
        bool fullScreen;
    };
    const Case cases[] = {
        {WS_POPUP, desktop.w, desktop.h, true},
        {WS_POPUP, desktop.w, desktop.h / 2, false},
        {WS_POPUP, desktop.w / 2, desktop.h, false},
        {WS_OVERLAPPEDWINDOW, desktop.w, desktop.h, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.style == WS_POPUP ? " pop-up" : " framed"));
        DestroyWindow(hwnd);
        pumpFor(20);
        hwnd = CreateWindowEx(0, "SdlBackendTest", "Kesh SDL test", c.style | WS_VISIBLE, 0, 0, c.width, c.height,
                              nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        pumpFor(50);
        ASSERT_NE(backend->window(), nullptr);
        EXPECT_EQ((SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, c.fullScreen);
    }
}

TEST_F(SdlBackendTest, KeysMakeControlCharactersAndTypedTextArrivesOnce) {
    SetForegroundWindow(hwnd);
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + xid + " >/dev/null 2>&1").c_str()), 0);
    pumpFor(100);
    received.clear();

    ASSERT_NE(act("type 'aB'", WM_CHAR), nullptr);
    pumpFor(200);
    EXPECT_EQ(characters(), (std::vector<WPARAM>{'a', 'B'}));

    received.clear();
    ASSERT_NE(act("key Return", WM_CHAR), nullptr);
    EXPECT_EQ(characters(), std::vector<WPARAM>{13});

    received.clear();
    ASSERT_NE(act("key ctrl+c", WM_CHAR), nullptr);
    EXPECT_EQ(characters(), std::vector<WPARAM>{3});

    // The right-hand Control key carries the extended bit (xdotool may
    // press other modifiers around it).
    received.clear();
    ASSERT_NE(act("key Control_R", WM_KEYUP), nullptr);
    bool rightControl = false;
    for (const MSG& m : received)
        rightControl |= m.message == WM_KEYDOWN && m.wParam == VK_CONTROL && (m.lParam & (1 << 24)) != 0;
    EXPECT_TRUE(rightControl);
}

TEST_F(SdlBackendTest, TitleSizeAndClipboardReachTheDesktop) {
    SetWindowText(hwnd, "Renamed");
    RECT outer;
    GetWindowRect(hwnd, &outer);
    RECT client;
    GetClientRect(hwnd, &client);
    MoveWindow(hwnd, outer.left, outer.top, outer.right - outer.left + 100, outer.bottom - outer.top + 50, 1);
    pumpFor(200);
    EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "Renamed");
    int w = 0, h = 0;
    SDL_GetWindowSize(backend->window(), &w, &h);
    EXPECT_EQ(w, client.right + 100);
    EXPECT_EQ(h, client.bottom + 50);

    currentBackend().writeSystemClipboard(u"caf\u00e9");
    std::u16string back;
    ASSERT_TRUE(currentBackend().readSystemClipboard(&back));
    EXPECT_EQ(back, u"caf\u00e9");
}

TEST_F(SdlBackendTest, MessageBoxesShowOnTheDesktopAndAnswerTheButtonPressed) {
    if (!KeshTest::onPath("xprop")) GTEST_SKIP() << "xprop is not installed";
    // Return presses the first button; Escape backs out (Cancel, or OK when
    // it is the only button).
    struct Case {
        UINT type;
        const char* key;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONEXCLAMATION, "Return", IDYES},
        {MB_OKCANCEL, "Escape", IDCANCEL},
        {MB_YESNOCANCEL, "Return", IDYES},
        {MB_OK, "Escape", IDOK},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string caption = "Kesh box " + std::to_string(++n);
        SCOPED_TRACE(caption);
        // The box blocks this thread; the "user" finds it and presses a key.
        // (SDL names the box in UTF-8 only, which xdotool's name search
        // does not read: xprop finds it.)
        std::thread user([&] {
            const std::string command =
                "timeout 20 sh -c 'while :; do for w in $(xdotool search --class \"\" 2>/dev/null); do "
                "xprop -id $w _NET_WM_NAME | grep -q \"\\\"" + caption + "\\\"\" && "
                "exec xdotool windowfocus --sync $w sleep 0.2 key " + c.key + "; done; sleep 0.1; done' >/dev/null 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        });
        EXPECT_EQ(MessageBox(nullptr, "Shall we?", caption.c_str(), c.type), c.answer);
        user.join();
    }
    EXPECT_EQ(messageBoxRecord().size(), std::size(cases));

    // Where no box can be shown (here: no display for it), the box cancels.
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    EXPECT_EQ(MessageBox(nullptr, "Nobody sees this", "Kesh box hidden", MB_YESNO), IDCANCEL);
    setenv("DISPLAY", display.c_str(), 1);
}

TEST(SdlKeyMapTest, SidedModifiersLettersAndKeypad) {
    struct Case {
        int scancode;
        int keycode;
        UINT vk;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_LSHIFT},
        {SDL_SCANCODE_RALT, SDLK_RALT, VK_RMENU},      {SDL_SCANCODE_A, SDLK_q, 'Q'},  // the layout's letter
        {SDL_SCANCODE_7, SDLK_7, '7'},                 {SDL_SCANCODE_KP_7, SDLK_KP_7, VK_NUMPAD0 + 7},
        {SDL_SCANCODE_F13, SDLK_F13, VK_F1 + 12},      {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlBackend::virtualKeyOf(c.scancode, c.keycode), c.vk) << c.keycode;
}

}  // namespace
}  // namespace Kesh::Platform
