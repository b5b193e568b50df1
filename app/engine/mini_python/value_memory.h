// The memory that values hold, counted by the interpreter itself, and the run's budget for it.
//
// Every store a value owns is counted where it is made or grown: a text's characters and
// its object (Value::text), the item stores of lists and tuples and the entries and index of
// dictionaries (through ValueAllocator, so every growth of a std::vector of values is seen
// before it allocates), and each container's own block. What the world keeps for a run beside
// its values (monitor and series names, written texts, turtle and patch attributes) is
// counted the same way, through HeldBytes. Freeing gives the bytes back.
//
// The count is the thread's (the interpreter's values never cross threads); the limit is the
// running run's: what was held when it began plus its budget (ValueMemoryScope), so what
// earlier runs left held (a sweep's rows, a monitor) never eats into the next run's budget.
// Outside a run there is no limit: code that shows values (monitors, panels) is never
// refused. A charge that would pass the limit first gives back the cycles nobody can reach
// (cycle_collector.h), then throws MemoryExhausted when what is truly held still does not
// leave room. The one trap: a charge may throw, so nothing that
// must not throw (a destructor, the graveyard of value.cpp) may grow a counted store.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_limits.h"

namespace trevalin::mini_python {

// The learner's MemoryError: a run passed its memory budget or a text its length bound. It
// ends the run (a try: block does not catch it: the program could only go on refused).
class MemoryExhausted : public PyRuntimeError {
 public:
  using PyRuntimeError::PyRuntimeError;
};

// What bounds the code that runs now: the most it may hold, and the budget that limit was set
// from (the one the learner's message names). Unbounded outside a run.
struct ValueMemoryBound {
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  std::size_t budget = std::numeric_limits<std::size_t>::max();
};

struct ValueMemoryCount {
  // Bytes the values of this thread hold now.
  std::size_t held = 0;
  // The running run's limit; none outside a run.
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  std::size_t budget = std::numeric_limits<std::size_t>::max();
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

inline std::size_t valueMemoryLimit() noexcept { return tValueMemory.limit; }
inline std::size_t valueMemoryBudget() noexcept { return tValueMemory.budget; }
// The bound of the code that runs now (saved and restored around each fiber switch, so a
// suspended run's bound never applies to the code that resumed it).
inline ValueMemoryBound valueMemoryBound() noexcept {
  return {tValueMemory.limit, tValueMemory.budget};
}
inline void setValueMemoryBound(ValueMemoryBound bound) noexcept {
  tValueMemory.limit = bound.limit;
  tValueMemory.budget = bound.budget;
}

// A run's budget of `budget` bytes beyond what is held as it begins, for as long as the run
// executes (its fiber or the caller's stack).
class ValueMemoryScope {
 public:
  explicit ValueMemoryScope(std::size_t budget) noexcept : saved_(valueMemoryBound()) {
    const std::size_t held = heldValueBytes();
    const std::size_t room = std::numeric_limits<std::size_t>::max() - held;
    setValueMemoryBound({held + std::min(budget, room), budget});
  }
  ~ValueMemoryScope() { setValueMemoryBound(saved_); }
  ValueMemoryScope(const ValueMemoryScope&) = delete;
  ValueMemoryScope& operator=(const ValueMemoryScope&) = delete;

 private:
  ValueMemoryBound saved_;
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

// What a string with room for `capacity` code units takes beyond its object: nothing while
// they fit the string's own small buffer.
inline std::size_t textStoreBytesFor(std::size_t capacity) noexcept {
  // libstdc++'s small buffer: 16 bytes, terminator included (a larger one only undercounts).
  constexpr std::size_t kInlineUnits = 15 / sizeof(char16_t);
  return capacity > kInlineUnits ? (capacity + 1) * sizeof(char16_t) : 0;
}
inline std::size_t textStoreBytes(const std::u16string& text) noexcept {
  return textStoreBytesFor(text.capacity());
}
// What a copy of `text` takes beyond its object (a copy has room for its length only).
inline std::size_t textCopyBytes(std::u16string_view text) noexcept {
  return textStoreBytesFor(text.size());
}

// Bytes a shared object takes with its count (the control block of allocate_shared).
template <typename T>
inline constexpr std::size_t kSharedBlockBytes = sizeof(T) + 2 * sizeof(void*);
// Bytes one entry of a node-based map takes: the entry and the node's links (a tree node's
// three and its colour, or a hash node's link, cached hash and bucket).
template <typename Entry>
inline constexpr std::size_t kMapNodeBytes = sizeof(Entry) + 4 * sizeof(void*);

// What a store beside the values holds for a run (the world's names, written texts and
// attribute maps): charged as the store grows, refused like a value's store, and given back
// all at once when the store is emptied or goes. Such a store only grows while a run goes on,
// so one sum is all it needs to keep.
class HeldBytes {
 public:
  HeldBytes() noexcept = default;
  // The charge goes with the store it counts.
  HeldBytes(HeldBytes&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}
  HeldBytes& operator=(HeldBytes&& other) noexcept {
    if (this != &other) {
      release();
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  ~HeldBytes() { release(); }

  // Counts `bytes` about to be taken; throws MemoryExhausted (nothing counted) when the run's
  // budget would be passed. Charge before the store changes, so a refusal changes nothing.
  void charge(std::size_t bytes) {
    chargeValueBytes(bytes);
    bytes_ += bytes;
  }
  // The store now holds `bytes` in place of what it held (a replaced text): charged first,
  // as the old one goes only after the new one is made.
  void replace(std::size_t bytes) {
    chargeValueBytes(bytes);
    creditValueBytes(bytes_);
    bytes_ = bytes;
  }
  // Gives back everything charged (the store was emptied).
  void release() noexcept {
    creditValueBytes(bytes_);
    bytes_ = 0;
  }
  std::size_t bytes() const noexcept { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

}  // namespace trevalin::mini_python
