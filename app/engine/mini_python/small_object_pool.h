// Fixed-size blocks for the small shared objects that programs make and drop by the million
// (the texts of str(i), of split and of indexing): one free list per size class, carved from
// slabs of 64 KiB, and of one huge page each (large_blocks.h) once a class has taken 2 MiB.
//
// The general allocator pays a slow path for each of a million small blocks taken in a row
// and for each given back; here both are a pointer swap. Blocks above kMaxPooledBytes go to
// the general allocator. Slabs are never returned: they live until the process ends, so a
// block may be freed on another thread than the one that took it (it joins that thread's
// free list). Under AddressSanitizer a free block is poisoned until it is taken again, so a
// use after free is still caught.
#pragma once

#include <cstddef>
#include <new>

namespace trevalin::mini_python {

inline constexpr std::size_t kMaxPooledBytes = 64;

void* poolAllocate(std::size_t bytes);
void poolFree(void* block, std::size_t bytes) noexcept;

// A std allocator over the pool (allocate_shared uses it for the object and its count).
template <typename T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { poolFree(block, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace trevalin::mini_python
