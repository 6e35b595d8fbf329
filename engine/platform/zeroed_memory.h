#pragma once
// Zero-filled memory for surfaces and buffers, touched only where it is
// used. Blocks of 2 MB and more are mappings of their own, aligned to 2 MB
// and offered to the kernel for huge pages, so that filling a back buffer
// or a large texture takes a few faults instead of one for every 4 KB;
// smaller ones come from calloc (which fills only memory the heap held
// before, not fresh pages of the system).

#include <cstddef>
#include <cstdint>

namespace Kesh::Platform {

class ZeroedMemory {
public:
    // Blocks from this size on are mapped for huge pages.
    static constexpr size_t kHugeSize = size_t(2) << 20;

    // Throws std::bad_alloc when the memory cannot be had.
    explicit ZeroedMemory(size_t bytes);
    ~ZeroedMemory();
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;
    // The block moves whole; the one moved from holds nothing (size 0).
    ZeroedMemory(ZeroedMemory&& other) noexcept;
    ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // Whether the block is a mapping of its own (else it came from calloc).
    bool mapped() const { return mappedBytes_ != 0; }

private:
    void release();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t mappedBytes_ = 0;  // the length of the mapping; 0 for calloc
};

}  // namespace Kesh::Platform
