#include "app/engine/mini_python/small_object_pool.h"

#include <mutex>

#include "app/engine/mini_python/large_blocks.h"
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TREVALIN_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define TREVALIN_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define TREVALIN_POISON(at, bytes) ((void)(at), (void)(bytes))
#define TREVALIN_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace trevalin::mini_python {

namespace {

// Size classes of 16, 32, 48 and 64 bytes; every block is 16-byte aligned, as slabs are.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kMaxPooledBytes / kGrain;
constexpr std::size_t kSlabBytes = 64 * 1024;
// A class that has taken this many bytes of slabs goes on in slabs of a huge page each: a
// program that makes a million texts touches thousands of pages, and each first touch is a
// page fault (large_blocks.h). Small programs keep the small slabs.
constexpr std::size_t kHugeSlabsAfter = 2 * 1024 * 1024;
static_assert(kMaxPooledBytes % kGrain == 0);

// A free block holds the next free block of its class.
struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so the thread-local needs no construction guard on the hot path.
struct FreeLists {
  FreeBlock* heads[kClasses];
  // Bytes of slabs each class has taken on this thread.
  std::size_t slabBytes[kClasses];
};
thread_local FreeLists freeLists{};

// Every slab ever taken, so they stay reachable (and so no leak checker reports the pool).
std::vector<void*>& slabs() {
  static std::vector<void*>* all = new std::vector<void*>();
  return *all;
}

std::size_t classOf(std::size_t bytes) noexcept { return (bytes - 1) / kGrain; }

// A new slab cut into blocks of the class, linked in address order; returns the first.
// Linking writes every block of the slab at once: the pages are touched here, together.
[[gnu::noinline]] FreeBlock* refill(std::size_t sizeClass) {
  static std::mutex slabLock;
  const std::size_t blockBytes = (sizeClass + 1) * kGrain;
  const bool huge = freeLists.slabBytes[sizeClass] >= kHugeSlabsAfter;
  const std::size_t slabBytes = huge ? kHugePageBytes : kSlabBytes;
  auto* slab = static_cast<char*>(huge ? allocateHugeAligned(slabBytes) : ::operator new(slabBytes));
  freeLists.slabBytes[sizeClass] += slabBytes;
  {
    const std::lock_guard<std::mutex> hold(slabLock);
    slabs().push_back(slab);
  }
  const std::size_t count = slabBytes / blockBytes;
  for (std::size_t i = 0; i < count; ++i) {
    auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
    block->next = i + 1 < count ? reinterpret_cast<FreeBlock*>(slab + (i + 1) * blockBytes) : nullptr;
    TREVALIN_POISON(block, blockBytes);
  }
  return reinterpret_cast<FreeBlock*>(slab);
}

}  // namespace

void* poolAllocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kMaxPooledBytes) return ::operator new(bytes);
  const std::size_t sizeClass = classOf(bytes);
  FreeBlock* block = freeLists.heads[sizeClass];
  if (block == nullptr) [[unlikely]] block = refill(sizeClass);
  TREVALIN_UNPOISON(block, (sizeClass + 1) * kGrain);
  freeLists.heads[sizeClass] = block->next;
  return block;
}

void poolFree(void* block, std::size_t bytes) noexcept {
  if (bytes == 0 || bytes > kMaxPooledBytes) {
    ::operator delete(block);
    return;
  }
  const std::size_t sizeClass = classOf(bytes);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = freeLists.heads[sizeClass];
  freeLists.heads[sizeClass] = freed;
  TREVALIN_POISON(freed, (sizeClass + 1) * kGrain);
}

}  // namespace trevalin::mini_python
