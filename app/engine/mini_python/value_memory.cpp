/*
 * Keeps each thread's count of value memory and the slow paths that the inline charges in
 * value_memory.h fall into. A charge or note that passes the run's limit first collects
 * unreachable cycles. It then either counts the bytes or throws MemoryExhausted, whose message
 * names the budget in whole mebibytes.
 */
#include "app/engine/mini_python/value_memory.h"

#include "app/engine/mini_python/cycle_collector.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {

constinit thread_local ValueMemoryCount tValueMemory [[gnu::tls_model("initial-exec")]]{};

void chargeBeyondLimit(std::size_t bytes) {
  ValueMemoryCount& count = tValueMemory;
  if (count.limit != std::numeric_limits<std::size_t>::max()) {
    // Garbage cycles count until a search frees them: look before refusing.
    collectCyclesBeforeRefusing();
    // The collection can leave held above the limit, so min caps it. The subtraction then gives
    // zero room instead of wrapping to a huge one.
    if (bytes > count.limit - std::min(count.held, count.limit)) refuseValueMemory();
  }
  count.held += bytes;
}

void refuseWhenOverLimit() {
  if (tValueMemory.held <= tValueMemory.limit) return;
  collectCyclesBeforeRefusing();
  if (tValueMemory.held > tValueMemory.limit) refuseValueMemory();
}

std::u16string valueMemoryFullMessage(std::size_t budget) {
  // The shift by 20 gives whole mebibytes, rounded down. A budget of 3670016 bytes names 3, and a
  // budget under 1048576 bytes names 0.
  return formatMessage(messages::kValueMemoryFull, {intToText(static_cast<long long>(budget >> 20))});
}

void refuseValueMemory() {
  // With no bound set, the message still names a budget: the default maximum.
  throw MemoryExhausted(valueMemoryFullMessage(valueMemoryIsBounded() ? valueMemoryBudget()
                                                                      : limits::kDefaultMaxValueBytes));
}

void refuseTextLength(std::size_t length) {
  throw MemoryExhausted(
      formatMessage(messages::kTextTooLong, {intToText(static_cast<long long>(length)),
                                             intToText(static_cast<long long>(limits::kMaxTextLength))}));
}

}  // namespace trevalin::mini_python
