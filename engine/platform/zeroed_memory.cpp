#include "platform/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace Kesh::Platform {

namespace {

// A zeroed mapping of bytes rounded up to whole huge pages, starting on a
// huge page's boundary; null when the system refuses it. The kernel can
// only back aligned 2 MB ranges with huge pages, so the mapping is made
// one huge page longer and the ends beyond the aligned part are returned.
uint8_t* mapHuge(size_t bytes, size_t* length) {
    const size_t huge = ZeroedMemory::kHugeSize;
    if (bytes > SIZE_MAX - 2 * huge) return nullptr;
    const size_t len = (bytes + huge - 1) / huge * huge;
    void* p = mmap(nullptr, len + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + huge - 1) / huge * huge;
    if (aligned > start) munmap(p, aligned - start);
    if (const uintptr_t tail = start + len + huge - (aligned + len); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + len), tail);
    // Only advice: without huge pages the mapping still works with small ones.
    madvise(reinterpret_cast<void*>(aligned), len, MADV_HUGEPAGE);
    *length = len;
    return reinterpret_cast<uint8_t*>(aligned);
}

}  // namespace

ZeroedMemory::ZeroedMemory(size_t bytes) : size_(bytes) {
    if (bytes >= kHugeSize) data_ = mapHuge(bytes, &mappedBytes_);
    if (!data_) data_ = static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1));
    if (!data_) throw std::bad_alloc();
}

ZeroedMemory::~ZeroedMemory() { release(); }

ZeroedMemory::ZeroedMemory(ZeroedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    }
    return *this;
}

void ZeroedMemory::release() {
    if (mappedBytes_)
        munmap(data_, mappedBytes_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = mappedBytes_ = 0;
}

}  // namespace Kesh::Platform
