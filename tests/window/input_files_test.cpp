// Input files: their lines, their errors, and their events reaching the
// main window after the frames they name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/input_messages.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/test_support.h"
#include "window_fixture.h"

using namespace Kesh;
namespace P = Kesh::Platform;

namespace {

TEST(InputFiles, LinesThatParse) {
    const char* good[] = {
        "frame 30 lbuttondown 512 384",
        "frame 31 lbuttonup 512 384",
        "  frame 1 mousemove -20 30000",
        "frame 2 click 1 2",
        "frame 2 rbuttondblclk 1 2",
        "frame 40 char a",
        "frame 40 char two words ",
        "frame 50 key return",
        "frame 50 KEY F12",
        "frame 50 keydown ralt",
        "frame 50 keyup numpad7",
        "frame 50 key f1",  // the ends of the numbered names
        "frame 50 key f24",
        "frame 50 key numpad0",
        "frame 50 key numpad9",
        "frame 51 wheel -3",
        "frame 51 wheel 273",
        "frame 51 wheel -273",
        "frame 60 drop 10 20 a.txt \"b c.png\"",
        "frame 70 resize 800 600",
        "FRAME 80 Close",
        "frame 90 minimize",
        "frame 91 restore",
        "frame 92 deactivate",
        "frame 93 activate",
        "frame 94 screenshot shot.png",
        "frame 94 screenshot \"a b.png\"",
        "# a comment",
        "",
        "   ",
    };
    for (const char* line : good) {
        std::string error;
        EXPECT_TRUE(P::parseInputScript(line, "in.txt", &error)) << line << ": " << error;
    }
}

TEST(InputFiles, BadLinesAreReportedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"frame 3 clse", "in.txt:1: unknown event 'clse'"},
        {"\n\nlbuttondown 1 2", "in.txt:3: expected 'frame N EVENT ...'"},
        {"frame 0 close", "in.txt:1: the frame number must be a whole number from 1, not '0'"},
        {"frame x close", "in.txt:1: the frame number must be a whole number from 1, not 'x'"},
        {"frame 5", "in.txt:1: expected 'frame N EVENT ...'"},
        {"frame 5 lbuttondown 1", "in.txt:1: 'lbuttondown' takes two whole numbers X Y (client pixels)"},
        {"frame 5 mousemove 1 2.5",
         "in.txt:1: 'mousemove' takes two whole numbers X Y (client pixels), not '2.5'"},
        {"frame 5 key", "in.txt:1: 'key' takes one key name"},
        {"frame 5 key banana", "in.txt:1: unknown key 'banana'"},
        {"frame 5 keydown f25", "in.txt:1: unknown key 'f25'"},
        {"frame 5 keydown f0", "in.txt:1: unknown key 'f0'"},
        {"frame 5 keydown numpad10", "in.txt:1: unknown key 'numpad10'"},
        {"frame 5 char", "in.txt:1: 'char' takes the text to type"},
        {"frame 5 wheel", "in.txt:1: 'wheel' takes a whole number of notches from -273 to 273"},
        // More notches do not fit the 16 bits of one wheel message.
        {"frame 5 wheel 274", "in.txt:1: 'wheel' takes a whole number of notches from -273 to 273, not '274'"},
        {"frame 5 wheel -274", "in.txt:1: 'wheel' takes a whole number of notches from -273 to 273, not '-274'"},
        {"frame 5 drop 1 2", "in.txt:1: 'drop' takes X Y and one or more file names"},
        {"frame 5 drop 1 \"a.txt", "in.txt:1: a quoted word has no closing '\"'"},
        {"frame 5 close now", "in.txt:1: 'close' takes nothing more"},
        {"frame 5 screenshot", "in.txt:1: 'screenshot' takes one file name"},
        {"frame 5 screenshot a.png b.png", "in.txt:1: 'screenshot' takes one file name"},
        {"frame 5 resize 800 -1", "in.txt:1: 'resize' takes two whole numbers W H (client pixels), not '-1'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(P::parseInputScript(c.text, "in.txt", &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_FALSE(P::loadInputScript("/nonexistent/in.txt", &error));
    EXPECT_EQ(error.rfind("/nonexistent/in.txt: cannot read the input file", 0), 0u) << error;
    // A folder cannot be read either.
    KeshTest::TempDir dir;
    EXPECT_FALSE(P::loadInputScript(dir.path(), &error));
    EXPECT_EQ(error, dir.path() + ": cannot read the input file (Is a directory)");
}

using InputFileRunTest = KeshTest::WindowTest;

TEST_F(InputFileRunTest, EventsReachTheMainWindowAfterTheirFrames) {
    open();
    std::string error;
    ASSERT_TRUE(P::parseInputScript("frame 2 char hi\n"
                                    "frame 1 click 10 20\n"
                                    "frame 1 key a\n"
                                    "frame 3 close\n",
                                    "in.txt", &error))
        << error;
    P::onFrameEnd();  // frame 1 done
    pump();
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::MouseLeftDown, MessageId::MouseLeftUp, MessageId::KeyDown,
                                           MessageId::Char, MessageId::KeyUp}));
    log.clear();
    P::onFrameEnd();
    pump();
    EXPECT_EQ(log.ids(), (std::vector<int>{MessageId::Char, MessageId::Char}));
    log.clear();
    P::onFrameEnd();
    pump();
    EXPECT_EQ(log.ids().front(), MessageId::CloseRequested);
    EXPECT_FALSE(app.isRunning());
}

TEST_F(InputFileRunTest, TheFrameLimitClosesTheMainWindow) {
    open();
    P::CommandLine options;
    options.frames = 2;
    ASSERT_TRUE(P::initialize(options));
    P::onFrameEnd();
    pump();
    EXPECT_EQ(log.count(MessageId::CloseRequested), 0);
    P::onFrameEnd();
    pump();
    EXPECT_EQ(log.count(MessageId::CloseRequested), 1);
    EXPECT_FALSE(P::IsWindow(hwnd()));
}

// Nobody answers a game's quit question in a headless run: once its clock
// passes the frame limit's close by more than three seconds, it closes
// again, which the game takes as the answer; still going as long after
// that, it ends its frame loop. (Without a window the closes go to the
// thread, which ends the loop at the first.)
TEST_F(InputFileRunTest, AHeadlessRunClosesAgainThreeSecondsAfterTheFrameLimit) {
    P::CommandLine options;
    options.headless = true;
    options.frames = 2;
    options.fixedStepMs = 1000;
    ASSERT_TRUE(P::initialize(options));
    int closes = 0;
    P::setThreadMessageHandler([&](const P::MSG& msg) { closes += msg.message == P::WM_CLOSE; });
    std::vector<int> closedAfter;
    for (int frame = 1; frame <= 12; ++frame) {
        P::onFrameEnd();  // the clock reads frame seconds
        pump();
        closedAfter.push_back(closes);
    }
    P::setThreadMessageHandler(nullptr);
    // At the limit (2 s); 3 s after it is not yet more than 3 s (5 s), 6 s
    // is; then 10 s; and no more.
    EXPECT_EQ(closedAfter, (std::vector<int>{0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3}));
}

}  // namespace
