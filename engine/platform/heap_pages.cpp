#include "platform/heap_pages.h"

#include "platform/zeroed_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define KESH_GLIBC_HEAP 1
#endif

namespace Kesh::Platform {

#if KESH_GLIBC_HEAP

namespace {

constexpr uintptr_t kPage = ZeroedMemory::kHugeSize;
constexpr int kGrowth = 8 << 20;
// Larger than any block free at start-up, so that it comes from the top
// of the heap and grows it; and larger than the growth kept, so that the
// header malloc writes behind it lies in what the free gives back. A page
// written before the advice would hold its 2 MB block to 4 KB pages.
constexpr size_t kGrowingBlock = size_t(kGrowth) + (size_t(4) << 20);

bool laidOut = false;
// The part of the heap below its first 2 MB block, held for good so that
// no later allocation lands there. Never written; volatile, or the
// compiler drops an allocation that nothing reads.
void* volatile skipped = nullptr;

}  // namespace

bool useLargeHeapPages() {
    if (laidOut) return true;
    // The growth of the heap is kept when its top is freed; blocks up to
    // the one that grows it come from the heap rather than mappings.
    if (mallopt(M_TOP_PAD, kGrowth) != 1 || mallopt(M_MMAP_THRESHOLD, int(2 * kGrowingBlock)) != 1) return false;
    const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
    // Volatile, or the compiler drops an allocation that is only freed.
    void* volatile growing = std::malloc(kGrowingBlock);
    std::free(growing);
    const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t first = (before + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = end & ~(kPage - 1);
    if (last > first && madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0) {
        // The top of the heap (the free space the next allocations take)
        // begins keepcost bytes below its end. A block from there up to
        // the first 2 MB block (its size rounds up to a 16-byte multiple
        // with its 8-byte header) makes the next one begin there.
        const uintptr_t top = end - mallinfo2().keepcost;
        if (first > top + 64) skipped = std::malloc(first - top - sizeof(size_t));
        laidOut = true;
    }
    mallopt(M_MMAP_THRESHOLD, int(kPage));
    return laidOut;
}

#else

bool useLargeHeapPages() { return false; }

#endif

}  // namespace Kesh::Platform
