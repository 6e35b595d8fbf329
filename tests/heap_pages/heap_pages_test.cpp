// The heap laid out on 2 MB pages. This suite builds without the
// sanitizers: AddressSanitizer's allocator keeps a heap of its own, where
// the layout does nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/heap_pages.h"

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// The line of the mapping holding address that starts with field (such as
// "VmFlags:" or "Rss:"), empty when no mapping holds it.
std::string smapsLineAt(uintptr_t address, const std::string& field) {
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = from <= address && address < to;
        } else if (inside && line.rfind(field, 0) == 0) {
            return line;
        }
    }
    return std::string();
}

bool kernelHasLargePages() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    return mode.good();
}

TEST(HeapPages, AllocationsAfterTheLayoutLandInLargePageBlocksOfTheHeap) {
    if (!kernelHasLargePages()) GTEST_SKIP() << "the kernel has no transparent huge pages";
    ASSERT_TRUE(Kesh::Platform::useLargeHeapPages());
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    // What the advised blocks hold in memory is all on large pages: a page
    // written there before the advice would keep its block on 4 KB pages.
    const uintptr_t lastBlock = (end & ~(kLargePage - 1)) - kLargePage;
    ASSERT_NE(smapsLineAt(lastBlock, "VmFlags:").find(" hg"), std::string::npos);
    auto kilobytes = [&](const char* field) {
        unsigned long value = 0;
        std::sscanf(smapsLineAt(lastBlock, field).c_str(), "%*s %lu", &value);
        return value;
    };
    void* first = std::malloc(64 << 10);
    ASSERT_TRUE(first);
    static_cast<volatile char*>(first)[0] = 1;
    if (kilobytes("AnonHugePages:") == 0) GTEST_SKIP() << "the kernel had no large page to give";
    EXPECT_EQ(kilobytes("Rss:"), kilobytes("AnonHugePages:"));
    std::free(first);

    // Blocks up to 2 MB come from the heap's advised blocks, not mappings
    // of their own whose every 4 KB page would fault.
    for (size_t size : {size_t(64) << 10, size_t(512) << 10, size_t(1536) << 10}) {
        SCOPED_TRACE(size);
        void* block = std::malloc(size);
        ASSERT_TRUE(block);
        const uintptr_t at = reinterpret_cast<uintptr_t>(block);
        EXPECT_LT(at, end) << "from the heap";
        EXPECT_NE(smapsLineAt(at, "VmFlags:").find(" hg"), std::string::npos) << smapsLineAt(at, "VmFlags:");
        std::free(block);
    }

    // A second call finds the layout made and changes nothing.
    const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
    EXPECT_TRUE(Kesh::Platform::useLargeHeapPages());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sbrk(0)), before);
}

}  // namespace
