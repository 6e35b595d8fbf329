#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"

namespace {
// Every test starts with a fresh platform: empty queue, real clock, empty
// debug recorder, and debugger output kept off the test's stderr.
class PlatformReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        Kesh::Platform::resetForTests();
        Kesh::Platform::setDebugOutputToStderr(false);
    }
};
}  // namespace

// The sanitizers' settings for every test program, however it is started:
// a report of undefined behaviour comes with the stack that led to it. (The
// leak checker's settings are the platform library's.)
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char** argv) {
    // The script watchdog stops a script after 5 s of its own processor
    // time, which the machine's load does not stretch; the sanitizers do,
    // several times (a shift begun with 2,000 patients brought in takes
    // about 11 s of it), so the tests (and the games they start) get a
    // guard against hangs only. The watchdog's own tests, and those that
    // show the game's limit, set theirs.
    setenv("KESH_SCRIPT_TIME_LIMIT", "120", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
    return RUN_ALL_TESTS();
}
