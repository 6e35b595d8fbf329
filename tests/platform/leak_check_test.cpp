// The leak checker of sanitizer builds at exit. In a program that loads a
// library with thread-local storage at run time (as Mesa's OpenGL driver
// is loaded): wherever the heap puts a thread's block of that storage, the
// check finishes and passes. In a windowed run: a library standing in for
// the OpenGL driver may lose what it allocates even when it is unloaded
// before the check, while a block our own code loses still fails the run.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/xvfb.h"
#include "support/test_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// In a child process: the block of the library's storage placed 16 bytes
// into a page, then the leak check run as at exit. Exits 0 when the check
// passes, 3 when the block landed elsewhere.
[[noreturn]] void checkWithTheBlockSixteenBytesIntoAPage(const char* libraryPath) {
    void* library = dlopen(libraryPath, RTLD_NOW);
    auto block = library ? reinterpret_cast<char* (*)()>(dlsym(library, "threadStorageBlock")) : nullptr;
    if (!block) _exit(4);
    // Blocks of its size come one after another from the allocator: take
    // them (kept, so none leaks) until the next one would start there.
    static void* kept[4096];
    kept[0] = std::malloc(32);
    kept[1] = std::malloc(32);
    for (size_t i = 2; i < std::size(kept); ++i) {
        const auto last = reinterpret_cast<uintptr_t>(kept[i - 1]);
        if ((2 * last - reinterpret_cast<uintptr_t>(kept[i - 2])) % 4096 == 16) break;
        kept[i] = std::malloc(32);
    }
    if (reinterpret_cast<uintptr_t>(block()) % 4096 != 16) _exit(3);
    __lsan_do_leak_check();
    _exit(0);
}
#endif

TEST(LeakCheck, PassesWhereALoadedLibrarysThreadStorageLiesOnTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string library = KeshTest::binaryDir() + "/" KESH_THREAD_STORAGE_LIBRARY;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) checkWithTheBlockSixteenBytesIntoAPage(library.c_str());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "the block did not land 16 bytes into a page";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak check failed: its message is above";
#else
    GTEST_SKIP() << "a build without the sanitizers has no leak checker";
#endif
}

TEST(LeakCheck, AWindowedRunPassesOverTheDriversLossesEvenUnloadedButNotOursNorSdls) {
#if defined(__SANITIZE_ADDRESS__)
    std::string why;
    if (!KeshTest::startXvfb(&why)) GTEST_SKIP() << why;
    struct Case {
        std::vector<std::string> args;
        bool passes;
        std::string allocatedBy;
    };
    const std::string driver = KeshTest::binaryDir() + "/" KESH_STAND_IN_DRIVER;
    // A lost block names what allocated it: this program, or SDL.
    const Case cases[] = {{{"driver", driver}, true, ""},
                          {{"own"}, false, "loseABlock"},
                          {{"sdl"}, false, "libSDL2"},
                          {{"none"}, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // The sanitizers' own default options, not those of the test runner.
        const auto r = KeshTest::runProgram(KeshTest::binaryDir() + "/" KESH_WINDOW_LEAK_PROBE, c.args,
                                            KeshTest::binaryDir(), {"LSAN_OPTIONS="}, 120);
        ASSERT_NE(r.exitCode, 2) << r.err;
        if (c.passes) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
        } else {
            EXPECT_NE(r.exitCode, 0);
            EXPECT_NE(r.err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.allocatedBy), std::string::npos) << r.err;
        }
    }
#else
    GTEST_SKIP() << "a build without the sanitizers has no leak checker";
#endif
}

}  // namespace
