#include "app/engine/mini_python/large_blocks.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace trevalin::mini_python {

void adviseHugePages(void* block, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes < kHugePagesFrom) return;
  static const auto pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Every page the block touches, so a huge page that begins where the block's mapping does
  // (the allocator's header before the block) is covered. Advice changes no contents, so
  // a neighbour sharing the first or last page loses nothing either.
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = begin & ~(pageBytes - 1);
  const std::uintptr_t last = (begin + bytes + pageBytes - 1) & ~(pageBytes - 1);
  // Advice only: a kernel without huge pages refuses it, and the block works as before.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  // The allocator has already written its header into the first page, which therefore
  // became a small page and keeps the rest of its huge page on small ones. When the block
  // begins a huge page, that one is made huge now (Linux 6.1 on; refused before).
  constexpr int kCollapse = 25;  // MADV_COLLAPSE
  if ((first & (kHugePageBytes - 1)) == 0 && first + kHugePageBytes <= last) {
    ::madvise(reinterpret_cast<void*>(first), kHugePageBytes, kCollapse);
  }
#else
  (void)block;
  (void)bytes;
#endif
}

std::size_t wholeHugePagesFor(std::size_t bytes) noexcept {
  // What the general allocator keeps before and around a large block of its own mapping.
  constexpr std::size_t kHeaderBytes = 4 * sizeof(std::size_t);
  const std::size_t mapped = (bytes + kHeaderBytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  return mapped - kHeaderBytes;
}

void* allocateHugeAligned(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Mapped with one huge page to spare, then trimmed to the aligned part.
  const std::size_t mapped = bytes + kHugePageBytes;
  void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at != MAP_FAILED) {
    const auto begin = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (aligned > begin) ::munmap(at, aligned - begin);
    const std::uintptr_t end = begin + mapped;
    if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  return ::operator new(bytes);
}

}  // namespace trevalin::mini_python
