// Opening files and addresses: the address reaches the opening program as
// one argument, no shell reads it, and the game does not wait for the
// program to end.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(ShellOpen, TheAddressIsOneArgumentAndTheProgramIsNotAwaited) {
    KeshTest::TempDir dir;
    const std::string out = dir.path() + "/args", gate = dir.path() + "/gate", script = dir.path() + "/opener";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // The stand-in writes its arguments, then stays until the test lets it go.
    KeshTest::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$(pwd)\" > '" + out + ".part'\nmv '" + out +
                                    ".part' '" + out + "'\ncat '" + gate + "' > /dev/null\n");
    ASSERT_EQ(::chmod(script.c_str(), 0700), 0);

    const std::string address = "https://x.example/a b?q=1&r=$(touch " + dir.path() + "/PWNED);s='t' \"u\" | touch " +
                                dir.path() + "/PWNED2";
    auto started = std::async(std::launch::async,
                              [&] { return Kesh::Platform::startDetached(script, address, dir.path()); });
    // Generous: only a guard against waiting for the program's end.
    const bool returned = started.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    for (int i = 0; i < 600 && !exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Let the program end whatever happened.
    const int fd = ::open(gate.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
    ASSERT_TRUE(returned) << "the start waited for the program to end";
    EXPECT_GT(started.get(), 0);
    EXPECT_EQ(KeshTest::readFile(out), "1\n" + address + "\n" + dir.path() + "\n");
    EXPECT_FALSE(exists(dir.path() + "/PWNED"));
    EXPECT_FALSE(exists(dir.path() + "/PWNED2"));

    EXPECT_EQ(Kesh::Platform::startDetached(dir.path() + "/missing", "x", ""), 0);
}

TEST(ShellOpen, AStandInOpenerGetsTheRecordedRequest) {
    std::string seen;
    Kesh::Platform::setShellOpener([&seen](const Kesh::Platform::ShellOpenRecord& r) {
        seen = r.verb + " " + r.file;
        return intptr_t(7);
    });
    EXPECT_EQ(Kesh::Platform::ShellExecute(nullptr, "open", "https://example.com/", "", "", 1), 7);
    EXPECT_EQ(seen, "open https://example.com/");
    EXPECT_EQ(Kesh::Platform::shellOpenRecord().back().file, "https://example.com/");
    Kesh::Platform::setShellOpener(nullptr);
    Kesh::Platform::clearShellOpenRecord();
}

}  // namespace
