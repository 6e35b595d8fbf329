#pragma once
// The C heap on 2 MB pages. A program's start-up makes most of its small
// allocations once, each new 4 KB page of the heap costing a page fault;
// on 2 MB pages the same memory costs a fault or two. Called first thing
// in main, this lays the heap out for them: the heap grows 8 MB at a time,
// its whole 2 MB blocks are offered to the kernel for huge pages, and the
// allocations that follow begin at the first of those blocks. Blocks below
// 2 MB come from the heap from then on (larger ones too while its free top
// holds them), so that the pages a block touched serve the next one.

namespace Kesh::Platform {

// Whether the heap is laid out so (also after an earlier call). False
// where the heap is not glibc's own (AddressSanitizer brings its own
// allocator) or could not grow; the heap is then used as it was.
bool useLargeHeapPages();

}  // namespace Kesh::Platform
