// The memory that values hold, counted by the interpreter itself, and the run's budget for it.
//
// Every store a value owns is counted where it is made or grown: a text's characters and
// its object (Value::text), the item stores of lists and tuples and the entries and index of
// dictionaries (through ValueAllocator, so every growth of a std::vector of values is seen
// before it allocates), and each container's own block. Freeing gives the bytes back.
//
// The count is the thread's (the interpreter's values never cross threads); the limit is the
// running run's budget (ValueMemoryScope), and none outside a run: code that shows values
// (monitors, panels) is never refused. A charge that would pass the limit first gives back
// the cycles nobody can reach (cycle_collector.h), then throws MemoryExhausted when what is
// truly held still does not leave room. The one trap: a charge may throw, so nothing that
// must not throw (a destructor, the graveyard of value.cpp) may grow a counted store.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_limits.h"

namespace trevalin::mini_python {

// The learner's MemoryError: a run passed its memory budget or a text its length bound. It
// ends the run (a try: block does not catch it: the program could only go on refused).
class MemoryExhausted : public PyRuntimeError {
 public:
  using PyRuntimeError::PyRuntimeError;
};

struct ValueMemoryCount {
  // Bytes the values of this thread hold now.
  std::size_t held = 0;
  // The running run's budget; no limit outside a run.
  std::size_t limit = std::numeric_limits<std::size_t>::max();
};
// Initial-exec: the engine is linked into the game's library at start-up, and the count is
// read on every text and store a run makes, which a general-dynamic look-up would slow.
extern constinit thread_local ValueMemoryCount tValueMemory [[gnu::tls_model("initial-exec")]];

// The slow way of a charge that passes the limit: collects cycles, then charges or throws.
[[gnu::cold]] void chargeBeyondLimit(std::size_t bytes);
// Throws MemoryExhausted when what is held passes the limit after collecting cycles.
[[gnu::cold]] void refuseWhenOverLimit();

// Counts `bytes` about to be taken; throws MemoryExhausted (nothing counted) when the run's
// budget would be passed.
inline void chargeValueBytes(std::size_t bytes) {
  ValueMemoryCount& count = tValueMemory;
  if (bytes > count.limit - std::min(count.held, count.limit)) [[unlikely]] {
    return chargeBeyondLimit(bytes);
  }
  count.held += bytes;
}
// Counts `bytes` already taken (a store that grew in place); then throws when over budget.
inline void noteValueBytes(std::size_t bytes) {
  ValueMemoryCount& count = tValueMemory;
  count.held += bytes;
  if (count.held > count.limit) [[unlikely]] refuseWhenOverLimit();
}
inline void creditValueBytes(std::size_t bytes) noexcept { tValueMemory.held -= bytes; }
inline std::size_t heldValueBytes() noexcept { return tValueMemory.held; }
// A run's budget applies to the code running now.
inline bool valueMemoryIsBounded() noexcept {
  return tValueMemory.limit != std::numeric_limits<std::size_t>::max();
}

// The limit of the code that runs now (saved and restored around each fiber switch, so a
// suspended run's budget never applies to the code that resumed it).
inline std::size_t valueMemoryLimit() noexcept { return tValueMemory.limit; }
inline void setValueMemoryLimit(std::size_t limit) noexcept { tValueMemory.limit = limit; }

// A run's budget, for as long as the run executes (its fiber or the caller's stack).
class ValueMemoryScope {
 public:
  explicit ValueMemoryScope(std::size_t budget) noexcept : saved_(valueMemoryLimit()) {
    setValueMemoryLimit(budget);
  }
  ~ValueMemoryScope() { setValueMemoryLimit(saved_); }
  ValueMemoryScope(const ValueMemoryScope&) = delete;
  ValueMemoryScope& operator=(const ValueMemoryScope&) = delete;

 private:
  std::size_t saved_;
};

// The learner's message for a run whose values passed `budget` bytes.
std::u16string valueMemoryFullMessage(std::size_t budget);
// The refusals, with their Spanish messages (run_messages.h).
[[noreturn, gnu::cold]] void refuseValueMemory();
[[noreturn, gnu::cold]] void refuseTextLength(std::size_t length);
// A text of `length` code units may be made (checked before it is built).
inline void checkTextLength(std::size_t length) {
  if (length > limits::kMaxTextLength) [[unlikely]] refuseTextLength(length);
}

// A std allocator that counts what it takes in the run's memory. Stateless: stores move
// between containers without copying. A failing system allocation ends the run with the
// same MemoryError as the budget.
template <typename T>
struct ValueAllocator {
  using value_type = T;
  ValueAllocator() noexcept = default;
  template <typename U>
  ValueAllocator(const ValueAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) refuseValueMemory();
    const std::size_t bytes = n * sizeof(T);
    chargeValueBytes(bytes);
    try {
      return std::allocator<T>().allocate(n);
    } catch (const std::bad_alloc&) {
      creditValueBytes(bytes);
      refuseValueMemory();
    }
  }
  void deallocate(T* block, std::size_t n) noexcept {
    creditValueBytes(n * sizeof(T));
    std::allocator<T>().deallocate(block, n);
  }
  template <typename U>
  bool operator==(const ValueAllocator<U>&) const noexcept {
    return true;
  }
};

// What a text's characters take beyond its object: nothing while they fit the string's own
// small buffer.
inline std::size_t textStoreBytes(const std::u16string& text) noexcept {
  // libstdc++'s small buffer: 16 bytes, terminator included (a larger one only undercounts).
  constexpr std::size_t kInlineUnits = 15 / sizeof(char16_t);
  return text.capacity() > kInlineUnits ? (text.capacity() + 1) * sizeof(char16_t) : 0;
}

// Bytes a shared object takes with its count (the control block of allocate_shared).
template <typename T>
inline constexpr std::size_t kSharedBlockBytes = sizeof(T) + 2 * sizeof(void*);

}  // namespace trevalin::mini_python
