// Where one-instance-per-game keeps its lock file and socket.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/window_internal.h"
#include "support/test_support.h"

namespace {

// Keeps XDG_RUNTIME_DIR as it was.
struct RuntimeDir {
    // Points XDG_RUNTIME_DIR at path for the object's lifetime, keeping any earlier value in saved
    // for the destructor.
    explicit RuntimeDir(const std::string& path) {
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) saved = v;
        ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeDir() {
        // An unset variable and an empty one both leave saved empty, so either way the destructor
        // unsets it.
        if (saved.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    }
    std::string saved;
};

TEST(InstanceFolder, IsAPrivateFolderOfTheUser) {
    KeshTest::TempDir dir;
    RuntimeDir runtime(dir.path());
    const std::string folder = Kesh::Platform::detail::instanceFolder();
    EXPECT_EQ(folder, dir.path() + "/kesh");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // Mode bits 077 are the group and other permissions; the folder must grant none of them.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(InstanceFolder, AFolderOpenToOthersIsNotTrusted) {
    KeshTest::TempDir dir;
    RuntimeDir runtime(dir.path());
    const std::string shared = dir.path() + "/kesh";
    ::mkdir(shared.c_str(), 0777);
    ::chmod(shared.c_str(), 0777);
    // With dir/kesh left open to everyone, instanceFolder is expected to pass over it and use a
    // folder suffixed with the user's id.
    const std::string folder = Kesh::Platform::detail::instanceFolder();
    EXPECT_EQ(folder, shared + "-" + std::to_string(::getuid()));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
