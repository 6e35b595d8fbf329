// The application's window: the "GameWindow", "GameTree" and "InputHandler"
// entries, their wiring, the layout walk after a resize, shutdown, and one
// instance per game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "application/engine_application.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "nodes/game_tree.h"
#include "nodes/input_handler.h"
#include "nodes/input_listener.h"
#include "nodes/task_manager.h"
#include "startup_fixture.h"
#include "support/test_support.h"

using namespace Kesh;
namespace P = Kesh::Platform;

namespace {

// Records how many owners the start-up cursor has after each entry.
class WindowApp : public StartupTest::TestApp {
public:
    using TestApp::TestApp;
    // Runs the normal set-up of each entry, then records the start cursor's owner count (-1 while
    // no window exists yet) and the window handle, so a test can see the state left by every entry
    // in order.
    void setupSubsystem(const LuaVar& setup) override {
        TestApp::setupSubsystem(setup);
        startCursorOwners.push_back(window ? window->countCursorOwners(CursorKind::AppStarting) : -1);
        handles.push_back(window ? window->getHandle() : nullptr);
    }
    std::vector<int> startCursorOwners;
    std::vector<P::HWND> handles;
};

// Keeps a copy of every message the application sends to its listeners, in arrival order.
struct Recorder : iMessageListener {
    void onMessage(const Message& m) override { messages.push_back(m); }
    std::vector<Message> messages;
};

class WindowSetupTest : public StartupTest::StartupFixture {
protected:
    // Points XDG_RUNTIME_DIR at a folder inside the test's scratch folder, so that instances
    // started by different tests do not see each other.
    void SetUp() override {
        StartupFixture::SetUp();
        // Lock files and instance sockets stay inside the test's folder.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = runtime;
        runtime_ = dir_.path() + "/runtime";
        KeshTest::makeDirs(runtime_);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override {
        // The launched applications are destroyed before the base tear-down and before the
        // variable is restored, so they shut down with the test's runtime folder still in effect.
        apps_.clear();
        StartupFixture::TearDown();
        // An original value that was set but empty is restored as unset.
        if (savedRuntime_.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    }

    // A started application of its own (several may live at once).
    WindowApp& launch(const std::string& script) {
        writeScript(script);
        // Each launch adds another application and keeps the earlier ones alive. The newest one
        // becomes the global instance, so an earlier application has to be reinstated before it
        // handles messages.
        apps_.push_back(std::make_unique<WindowApp>("script/Application.lua"));
        Application::setInstance(apps_.back().get());
        apps_.back()->init();
        return *apps_.back();
    }

    std::vector<std::unique_ptr<WindowApp>> apps_;
    std::string runtime_;
    std::string savedRuntime_;
};

TEST_F(WindowSetupTest, TheRequestedSizeIsFittedIntoTheWorkArea) {
    // 1366 x 768 with a 40 pixel taskbar: 1366 x 728 of work area, so at
    // most 1358 x 705 of client area (frame 4, caption 23).
    struct Case {
        int width, height;
        int clientWidth, clientHeight;
    };
    const Case cases[] = {
        {1920, 1080, 1255, 705},
        {1024, 600, 1024, 600},
        {3000, 1000, 1358, 452},
        {800, 2000, 282, 705},
    };
    // Each case gets a fresh screen and taskbar and ends by destroying its application, so no
    // window or instance carries over to the next case. When both sides overflow, the tighter
    // limit decides: for 3000 x 1000 the width hits 1358, and 1358 / 3 gives a height of 452. The
    // 1024 x 600 request already fits and is kept unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        P::setScreenSize(1366, 768);
        P::setTaskbarRect(P::RECT{0, 728, 1366, 768});
        WindowApp& game = launch("return { { name = 'GameWindow', width = " + std::to_string(c.width) +
                                 ", height = " + std::to_string(c.height) +
                                 ", fullScreen = false }, { name = 'TaskManager' } }");
        ASSERT_TRUE(game.getWindow());
        EXPECT_EQ(game.getWindow()->getClientRect(), (Rectangle_t<int>(0, 0, c.clientWidth, c.clientHeight)));
        // The design size and the units are what was asked for.
        EXPECT_EQ(game.getBuiltForWidth(), c.width);
        EXPECT_EQ(game.getBuiltForHeight(), c.height);
        EXPECT_EQ(game.getWindow()->getUnitWidth(), static_cast<float>(c.width));
        apps_.clear();
    }
}

TEST_F(WindowSetupTest, TheDesignSizeComesFromTheFirstWindowEntry) {
    WindowApp& game = launch(
        "return { { name = 'GameWindow', width = 800, height = 600, unitWidth = 1024, unitHeight = 768,"
        "           builtForWidth = 1280, fullScreen = false },"
        "         { name = 'GameWindow', width = 640, height = 480, builtForWidth = 320, builtForHeight = 240,"
        "           fullScreen = false },"
        "         { name = 'TaskManager' } }");
    // The first entry gives no builtForHeight, and the expected 768 equals its unitHeight. The
    // later entry's builtForWidth of 320 and builtForHeight of 240 are not used.
    EXPECT_EQ(game.getBuiltForWidth(), 1280);
    EXPECT_EQ(game.getBuiltForHeight(), 768);
    // The second entry made a new window; the first one's is gone.
    EXPECT_EQ(game.getWindow()->getClientWidth(), 640);
    EXPECT_EQ(game.getWindow()->getUnitWidth(), 640.0f);
    EXPECT_EQ(game.getWindow()->getBuiltForWidth(), 1280);
    // There is one handle per entry. The first GameWindow's window has been destroyed by the time
    // the second entry runs, and the second entry's window is still alive.
    ASSERT_EQ(game.handles.size(), 3u);
    EXPECT_FALSE(P::IsWindow(game.handles[0]));
    EXPECT_TRUE(P::IsWindow(game.handles[1]));
}

TEST_F(WindowSetupTest, TitleAspectLimitsFullScreenAndUnitFunctions) {
    struct Case {
        const char* prelude;
        const char* entry;
        const char* title;
        bool fullScreen;
    };
    // A title that is not a string falls back to the default. A fullScreen value that is not a
    // boolean, or a missing one, leaves full screen on. A global GAME_TITLE wins over
    // texts.GAME_TITLE.
    const Case cases[] = {
        {"", "fullScreen = false", "Corvenpal Application", false},
        {"texts.GAME_TITLE = 'Clinic'", "fullScreen = true", "Clinic", true},
        {"texts.GAME_TITLE = 'Clinic' GAME_TITLE = 'Global'", "", "Global", true},  // full screen unless told
        {"texts.GAME_TITLE = 42", "fullScreen = 'no'", "Corvenpal Application", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prelude);
        WindowApp& game = launch(std::string(c.prelude) +
                                 "\nreturn { { name = 'GameWindow', width = 800, height = 600, minAspectRatio = 1.25,"
                                 " maxAspectRatio = 2, " +
                                 c.entry + " }, { name = 'TaskManager' } }");
        const GameWindow& window = *game.getWindow();
        EXPECT_EQ(P::GetWindowText(window.getHandle()), c.title);
        EXPECT_EQ(window.isFullScreen(), c.fullScreen);
        EXPECT_EQ(window.getMinAspect(), 1.25f);
        EXPECT_EQ(window.getMaxAspect(), 2.0f);
        // The script functions report the same unit size that the window holds.
        EXPECT_EQ(game.getLuaState()->runString("return Kesh.getUnitWidth()").toNumber(), window.getUnitWidth());
        EXPECT_EQ(game.getLuaState()->runString("return Kesh.getUnitHeight()").toNumber(), window.getUnitHeight());
        apps_.clear();
    }
}

TEST_F(WindowSetupTest, TheStartCursorShowsWhileTheScriptIsApplied) {
    WindowApp& game = launch(
        "return { { name = 'Log' }, { name = 'GameWindow', width = 640, height = 480, fullScreen = false },"
        "         { name = 'TaskManager' } }");
    // After the Log entry there is no window yet (-1). The GameWindow entry takes one owner of the
    // start cursor and keeps it through TaskManager. Once init finishes, the owner is released and
    // the cursor is inactive.
    EXPECT_EQ(game.startCursorOwners, (std::vector<int>{-1, 1, 1}));
    EXPECT_EQ(game.getWindow()->countCursorOwners(CursorKind::AppStarting), 0);
    EXPECT_FALSE(game.getAppStartCursor().isActive());
}

// A node that takes clicks.
class ClickNode : public GameNode, public iInputListener {
public:
    bool isInputListener() const override { return true; }
    // The click is recorded only when data comes with it. Every call returns true.
    bool onMouseLeftDown(MouseMessageData* m) override {
        if (m) clicks.push_back(*m);
        return true;
    }
    void layout() override { ++layouts; }
    std::vector<MouseMessageData> clicks;
    int layouts = 0;
};

// The window is 1280 x 960 pixels for 640 x 480 units, so input coordinates are halved on their
// way to the tree.
TEST_F(WindowSetupTest, ClicksTravelFromTheWindowToTheTreeAndResizesLayItOut) {
    WindowApp& game = launch(
        "return { { name = 'GameTree' }, { name = 'GameWindow', width = 1280, height = 960, unitWidth = 640,"
        "           unitHeight = 480, fullScreen = false },"
        "         { name = 'InputHandler' }, { name = 'TaskManager' } }");
    ASSERT_TRUE(game.getGameTree());
    ASSERT_TRUE(game.getInputHandler());
    EXPECT_EQ(game.getInputHandler()->getRoot(), game.getGameTree().get());
    EXPECT_TRUE(game.getLuaState()->getGlobals().get("gameTree").isTable());
    // The input handler runs before the update task.
    std::vector<std::string> tasks;
    for (const auto& task : game.getTaskManager()->getTasks()) tasks.push_back(task->getName().bytes());
    ASSERT_GE(tasks.size(), 2u);
    EXPECT_EQ(tasks[0], "InputHandler");
    EXPECT_EQ(tasks[1], "UpdateTask");
    // The input handler is also a listener of the application.
    EXPECT_TRUE(game.hasListener(game.getInputHandler().get()));

    auto* node = new ClickNode;
    game.getGameTree()->addChild(node);
    // The injected click is only queued by the platform. Pumping delivers it to the window, and
    // the task manager's update lets the input handler pass it on to the node.
    P::injectMouse(nullptr, P::WM_LBUTTONDOWN, 200, 100);
    P::pumpMessages();
    game.getTaskManager()->stampClock();
    game.getTaskManager()->update();
    ASSERT_EQ(node->clicks.size(), 1u);
    EXPECT_EQ(node->clicks[0].x, 100.0f);  // two pixels a unit
    EXPECT_EQ(node->clicks[0].y, 50.0f);

    P::injectResize(nullptr, 1000, 700);
    P::pumpMessages();
    // A single resize produces exactly one layout call on the child.
    EXPECT_EQ(node->layouts, 1);
}

// An input listener seen from scripts.
class ScriptedListener : public GameNode, public iInputListener {
public:
    ScriptedListener() { setLuaClass("ScriptedListener"); }
    bool isInputListener() const override { return true; }
    void resetInputState() override { ++resets; }
    static void registerLuaClass(LuaState* state) {
        LuaVar cls = registerDerivedLuaClass<GameNode>(state, "ScriptedListener", "GameNode");
        iInputListener::registerLua<ScriptedListener>(state, cls);
    }
    int resets = 0;
};

TEST_F(WindowSetupTest, InputListenersTakeTheirFlagsFromSetupsAndScripts) {
    WindowApp& game = launch("return { { name = 'TaskManager' } }");
    LuaState* lua = game.getLuaState().get();
    ScriptedListener::registerLuaClass(lua);
    SmartPtr<ScriptedListener> node(new ScriptedListener);
    lua->getGlobal("node") = node->getLuaTable();
    auto run = [&](const char* code) { return lua->runString(code).toString().bytes(); };

    // Writing inputActive sets both flags and resets the input state once, as the count of 1
    // shows.
    EXPECT_EQ(run("node.inputActive = false"
                  " return tostring(node.selfInputActive) .. ',' .. tostring(node.childrenInputActive)"),
              "false,false");
    EXPECT_EQ(node->resets, 1);
    EXPECT_EQ(run("node.selfInputActive = true node.childrenInputActive = true node:resetInputState()"
                  " return tostring(node.selfInputActive)"),
              "true");
    EXPECT_EQ(node->resets, 2);

    // Setup keys count only when they hold booleans.
    struct Case {
        const char* setup;
        bool self, children, modal;
        const char* written;  // what writeSetup puts back
    };
    const Case cases[] = {
        {"{ inputActive = false }", false, false, false, "inputActive=false"},
        {"{ selfInputActive = false, modal = true }", false, true, true, "modal=true,selfInputActive=false"},
        {"{ childrenInputActive = false }", true, false, false, "childrenInputActive=false"},
        {"{ inputActive = 'no', modal = 1 }", true, true, false, ""},
    };
    // Only boolean values are taken. In the last case 'no' and 1 are ignored, so the defaults
    // (self and children active, not modal) stay and writeSetup writes nothing. writeSetup writes
    // only flags that differ from the defaults, and it writes inputActive alone when both flags
    // are off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Clears the previous case's flags, so each setup starts from the defaults.
        node->iInputListener::reset();
        node->iInputListener::setup(lua->runString(utf8string("return ") + c.setup));
        EXPECT_EQ(node->isSelfInputActive(), c.self);
        EXPECT_EQ(node->isChildrenInputActive(), c.children);
        EXPECT_EQ(node->isModal(), c.modal);
        LuaVar written = lua->runString("return {}");
        node->iInputListener::writeSetup(written);
        lua->getGlobal("written") = written;
        EXPECT_EQ(run("local keys = {} for k, v in pairs(written) do keys[#keys + 1] = k .. '=' .. tostring(v) end"
                      " table.sort(keys) return table.concat(keys, ',')"),
                  c.written);
    }
}

TEST_F(WindowSetupTest, ShutdownDestroysTheWindow) {
    WindowApp& game = launch(
        "return { { name = 'GameWindow', width = 640, height = 480, fullScreen = false },"
        "         { name = 'TaskManager' } }");
    P::HWND hwnd = game.getWindow()->getHandle();
    ASSERT_TRUE(P::IsWindow(hwnd));
    game.close();
    EXPECT_FALSE(P::IsWindow(hwnd));
    EXPECT_FALSE(game.getWindow());
}

// CheckInstance follows the Application entry that names the game id. A second start stops at the
// check, and the window entry after it is never applied.
const char* kSingleApp =
    "return { { name = 'Application', gameId = 'KeshSingleTest' }, { name = 'CheckInstance' },"
    "         { name = 'GameWindow', width = 640, height = 480, fullScreen = false },"
    "         { name = 'TaskManager' } }";

TEST_F(WindowSetupTest, ASecondInstanceHandsItsCommandLineToTheFirstAndStops) {
    WindowApp& first = launch(kSingleApp);
    ASSERT_TRUE(first.isRunning());
    ASSERT_TRUE(first.getWindow());
    Recorder recorder;
    first.addListener(&recorder);
    P::injectMinimize(nullptr, true);
    P::pumpMessages();
    ASSERT_TRUE(first.getWindow()->isMinimized());
    recorder.messages.clear();

    // The second start comes through the instance socket, as from another
    // process.
    const char* argv[] = {"kesh-game", "--level", "Ünïcode folder/x"};
    P::parseCommandLine(3, argv);
    P::setFindWindowSkipsOwnWindows(true);
    // This launch makes the second application the global instance.
    WindowApp& second = launch(kSingleApp);
    EXPECT_FALSE(second.isRunning());
    EXPECT_FALSE(second.getWindow()) << "entries after the check are not applied";

    // The first application is made the instance again before pumping, so the text sent by the
    // second is delivered to the first application's listeners.
    Application::setInstance(&first);
    P::pumpMessages();
    std::vector<std::string> texts;
    for (const Message& m : recorder.messages)
        if (m.id == MessageId::TextReceived) texts.push_back(m.getData<utf8string>()->value.bytes());
    // The whole command line arrives as one text, with spaces and non-ASCII characters kept as
    // given.
    EXPECT_EQ(texts, std::vector<std::string>{"kesh-game --level Ünïcode folder/x"});
    // Receiving the text restores the minimized window, brings it to the foreground and leaves the
    // foreground lock timeout at zero.
    EXPECT_FALSE(first.getWindow()->isMinimized());
    EXPECT_EQ(P::GetForegroundWindow(), first.getWindow()->getHandle());
    EXPECT_EQ(P::foregroundLockTimeout(), 0u);
    first.removeListener(&recorder);

    // Only when the first instance is gone can another one hold the lock.
    apps_.pop_back();
    // Only the Application entry is applied, without init, so checkSingleInstance can be called
    // directly. It reports true while the first instance still exists and false once the first is
    // gone.
    StartupTest::TestApp third("script/Application.lua");
    third.setupSubsystem(third.getLuaState()->runString("return { name = 'Application', gameId = 'KeshSingleTest' }"));
    EXPECT_TRUE(third.checkSingleInstance());
    // The instance is cleared before the applications are destroyed, so it never points at a freed
    // application.
    Application::setInstance(nullptr);
    apps_.clear();
    EXPECT_FALSE(third.checkSingleInstance());
}

// A window of the game's class that records the copy data it receives.
std::vector<P::DWORD> copiedSizes;
std::vector<std::u16string> copiedUnits;
// Turns the received byte count into 16-bit units by halving it. A trailing odd byte would be
// dropped.
P::LRESULT recordCopyData(P::HWND hwnd, P::UINT message, P::WPARAM wParam, P::LPARAM lParam) {
    if (message == P::WM_COPYDATA) {
        const auto* data = reinterpret_cast<const P::COPYDATASTRUCT*>(lParam);
        copiedSizes.push_back(data->cbData);
        const auto* units = static_cast<const char16_t*>(data->lpData);
        copiedUnits.emplace_back(units, units + data->cbData / 2);
    }
    return P::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowSetupTest, TheCommandLineIsSentWithItsExactLength) {
    P::WNDCLASS wc;
    wc.lpfnWndProc = &recordCopyData;
    wc.lpszClassName = "KeshCopyProbe";
    ASSERT_TRUE(P::RegisterClass(&wc));
    P::HWND probe = P::CreateWindowEx(0, "KeshCopyProbe", "", P::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
    ASSERT_TRUE(probe);
    // Creating the named mutex, owned, in this process makes the game id look taken. ERROR_SUCCESS
    // confirms the mutex did not exist already.
    P::HANDLE held = P::CreateMutex(nullptr, 1, "KeshCopyProbe");
    ASSERT_EQ(P::GetLastError(), P::ERROR_SUCCESS);
    const char* argv[] = {"game", "-x"};
    P::parseCommandLine(2, argv);
    P::setFindWindowSkipsOwnWindows(true);

    StartupTest::TestApp second("script/Application.lua");
    second.setupSubsystem(second.getLuaState()->runString("return { name = 'Application', gameId = 'KeshCopyProbe' }"));
    // Finding the held mutex and the probe window, the check reports another instance and sends
    // the command line to the probe as copy data, which the pump then delivers.
    EXPECT_TRUE(second.checkSingleInstance());
    copiedSizes.clear();
    copiedUnits.clear();
    P::pumpMessages();
    ASSERT_EQ(copiedSizes.size(), 1u);
    // "game -x" is 7 characters plus one terminating zero, which makes 8 units of 2 bytes each, so
    // 16 bytes.
    EXPECT_EQ(copiedSizes[0], (7u + 1u) * 2u);  // "game -x" and one terminating zero
    EXPECT_EQ(copiedUnits[0], std::u16string(u"game -x\0", 8));
    P::CloseHandle(held);
}

}  // namespace

namespace {

// Three children are added. The first child's layout function releases every child of the tree.
// The count of 1 shows the walk stopped instead of reaching the other two nodes after they were
// freed.
TEST_F(WindowSetupTest, ALayoutThatEmptiesTheTreeDuringTheResizeWalkIsSafe) {
    WindowApp& game = launch(
        "return { { name = 'GameTree' }, { name = 'GameWindow', width = 800, height = 600, fullScreen = false },"
        "         { name = 'TaskManager' } }");
    ASSERT_TRUE(game.getGameTree());
    // The first child's layout throws every node of the tree away; the walk
    // must not visit the freed nodes.
    for (int i = 0; i < 3; ++i) game.getGameTree()->addChild(new GameNode(""));
    GameNode* first = game.getGameTree()->getFirstChild();
    game.getLuaState()->runString("layouts = 0");
    (*first)["layout"] = game.getLuaState()->runString(
        "return function(self) layouts = layouts + 1; gameTree:releaseChildren() end");
    P::injectResize(nullptr, 1000, 700);
    P::pumpMessages();
    EXPECT_EQ(game.getGlobal("layouts").toInt(), 1);
    EXPECT_EQ(game.getGameTree()->getFirstChild(), nullptr);
}

}  // namespace
