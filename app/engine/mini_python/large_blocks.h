// Memory for the stores that programs grow to millions of items: list storage, long texts,
// and the small-object pool's slabs.
//
// Each first touch of a fresh page costs the process a page fault, and on a virtual machine
// a fault costs tens of microseconds: a list of a million values touches some six thousand
// pages, more than the work of filling it. A block of kHugePagesFrom bytes or more is offered
// to the kernel for transparent huge pages (one fault per 2 MiB instead of per 4 KiB) before
// anything is written to it. Where the kernel does not take the advice, nothing changes.
// The advice never changes contents or ownership: the block is freed as it was taken.
#pragma once

#include <cstddef>

namespace trevalin::mini_python {

// The size of one transparent huge page.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Below this size a block keeps ordinary pages: it would hold no whole huge page anyway.
inline constexpr std::size_t kHugePagesFrom = kHugePageBytes;

// Offers the pages of [block, block + bytes) for huge pages; smaller blocks, or a system
// without them, are left as they are.
void adviseHugePages(void* block, std::size_t bytes) noexcept;

// The size to ask the general allocator for so that a block of at least `bytes` fills whole
// huge pages with its header: the system then maps it on huge-page boundaries, and no part
// of it is left to small pages.
std::size_t wholeHugePagesFor(std::size_t bytes) noexcept;

// `bytes` (a multiple of kHugePageBytes) aligned to a huge page and advised as above, for
// memory that is never given back (the pool's slabs); the general allocator's where mapping
// fails.
void* allocateHugeAligned(std::size_t bytes);

}  // namespace trevalin::mini_python
