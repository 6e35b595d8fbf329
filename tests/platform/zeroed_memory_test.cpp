// Zero-filled memory for surfaces and buffers: small blocks from the heap,
// large ones mapped on huge page boundaries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/zeroed_memory.h"

namespace {

using Kesh::Platform::ZeroedMemory;

// Sizes cover zero, one, a middling block and each side of kHugeSize up to twice it. Even size 0
// must give a non-null pointer, and mapping must begin exactly at kHugeSize.
TEST(ZeroedMemory, EverySizeStartsZeroAndKeepsItsEnds) {
    const size_t huge = ZeroedMemory::kHugeSize;
    for (const size_t size : {size_t(0), size_t(1), size_t(100000), huge - 1, huge, 3 * huge / 2 + 1, 2 * huge}) {
        ZeroedMemory m(size);
        ASSERT_NE(m.data(), nullptr) << size;
        EXPECT_EQ(m.size(), size);
        EXPECT_TRUE(std::all_of(m.data(), m.data() + size, [](uint8_t b) { return b == 0; })) << size;
        EXPECT_EQ(m.mapped(), size >= huge) << size;
        if (m.mapped()) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(m.data()) % huge, 0u) << size;
        }
        if (size == 0) continue;
        m.data()[0] = 1;
        m.data()[size - 1] = 2;
        EXPECT_EQ(m.data()[size - 1], 2) << size;
        // With size 1 both writes hit the same byte, so only the later value, 2, can be checked.
        if (size > 1) {
            EXPECT_EQ(m.data()[0], 1) << size;
        }
    }
}

}  // namespace
