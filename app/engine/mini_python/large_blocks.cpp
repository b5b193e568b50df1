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
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (begin + pageBytes - 1) & ~(pageBytes - 1);
  const std::uintptr_t last = (begin + bytes) & ~(pageBytes - 1);
  // Advice only: a kernel without huge pages refuses it, and the block works as before.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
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
