// When the system itself refuses memory (a small machine, a process limit): the run ends with
// its MemoryError, the cycle registry stays whole, and the next run and search work as before.
//
// This binary's operator new refuses, while a test asks, every allocation of at least a given
// size on the test's thread (the way an exhausted system refuses the large ones first), or
// the one after a given number of others.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/engine/mini_python/cycle_collector.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value.h"
#include "app/engine/mini_python/value_memory.h"
#include "tests/engine/mini_python/executor_fixture.h"

namespace {

constinit thread_local std::size_t tRefuseFrom = SIZE_MAX;
constinit thread_local std::size_t tAllowedBeforeRefusing = SIZE_MAX;

void* allocate(std::size_t bytes) {
  if (bytes >= tRefuseFrom) throw std::bad_alloc();
  // Counting down past 0 wraps to SIZE_MAX: one allocation is refused, the next ones are not.
  if (tAllowedBeforeRefusing != SIZE_MAX && tAllowedBeforeRefusing-- == 0) throw std::bad_alloc();
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return operator new(bytes, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace trevalin::mini_python::testing {
namespace {

// Larger than a slab of the small-object pool, smaller than what the registry, a search's
// marks or the graveyard take for 20,000 containers.
constexpr std::size_t kRefusedFrom = 128 * 1024;

class SystemRefuses {
 public:
  // Refuses what is at least kRefusedFrom bytes large, or only the allocation that follows
  // `allowed` others.
  explicit SystemRefuses(std::size_t allowed = SIZE_MAX) noexcept {
    if (allowed == SIZE_MAX) {
      tRefuseFrom = kRefusedFrom;
    } else {
      tAllowedBeforeRefusing = allowed;
    }
  }
  ~SystemRefuses() {
    tRefuseFrom = SIZE_MAX;
    tAllowedBeforeRefusing = SIZE_MAX;
  }
  SystemRefuses(const SystemRefuses&) = delete;
  SystemRefuses& operator=(const SystemRefuses&) = delete;
};

// A run destroys a wide list while the graveyard cannot grow, then grows a chain of lists
// until the registry cannot: the run ends with the message, nothing is left registered or
// counted once the interpreter goes, and the next run's cycles are still found.
TEST(RefusedAllocation, InRegistrationAndDestructionEndsTheRunAndLeavesTheRegistryWhole) {
  collectCycles();  // the registry's store shrinks to what lives now
  const std::size_t heldBefore = heldValueBytes();
  const std::size_t registeredBefore = registeredContainers();
  {
    RunHarness h;
    h.start(blocks({line("{0} = {1}", {"wide", "[[] for i in range(20000)]"}),
                    line("{0} = input({1})", {"s", "'?'"}), line("{0} = {1}", {"wide", "0"}),
                    line("{0} = {1}", {"chain", "[]"}),
                    line("while {0}:", {"True"}, {line("{0} = {1}", {"chain", "[chain]"})})}),
            100'000'000);
    h.settle();
    ASSERT_TRUE(h.pendingInput.has_value());
    {
      const SystemRefuses refusing;
      h.answer(u"ya");
    }
    ASSERT_TRUE(h.result.has_value());
    EXPECT_EQ(h.result->end, RunEnd::learnerError);
    EXPECT_TRUE(h.result->message.starts_with(u"MemoryError: ")) << u8(h.result->message);
  }
  EXPECT_EQ(registeredContainers(), registeredBefore);
  EXPECT_EQ(heldValueBytes(), heldBefore);

  RunHarness next;
  const RunResult result = next.runToEnd(
      blocks({line("{0} = {1}", {"x", "[]"}), line("{0}.append({1})", {"x", "x"}),
              line("print({0})", {"x"})}));
  EXPECT_EQ(result.end, RunEnd::completed) << u8(result.message);
  EXPECT_EQ(next.out, u"[[...]]\n");
  next.interpreter.reset();
  EXPECT_EQ(registeredContainers(), registeredBefore);
}

// A search refused its own bookkeeping changes nothing and leaves the collector working.
TEST(RefusedAllocation, InASearchLeavesTheCollectorOn) {
  ValueVector items;
  for (int i = 0; i < 20'000; ++i) items.push_back(Value::list(ValueVector{Value::list()}));
  const Value held = Value::list(std::move(items));
  {
    const SystemRefuses refusing;
    EXPECT_THROW(collectCycles(), std::bad_alloc);
  }
  EXPECT_EQ(pyStringify(held.asList().items[0]), u"[[]]");
  {
    const Value cycle = Value::list();
    registerBeforeHolding(cycle, cycle);
    cycle.asList().items.push_back(cycle);
  }
  EXPECT_GE(collectCycles(), 1u);
}

// A dictionary store whose index is refused keeps the dictionary as it was: every key is
// found, the new one is not, and storing it later makes one entry, not two.
TEST(RefusedAllocation, InADictionaryStoreLeavesTheDictionaryReadable) {
  const struct {
    const char* name;
    int entries;         // before the refused store
    std::size_t allowed; // allocations that succeed before the refused one: the entries' growth
  } cases[] = {
      {"indexed", 20, 0},             // room for a 21st entry: only its index node is taken
      {"building its index", 8, 1},   // the entries grow, then the whole index is built
  };
  for (const auto& c : cases) {
    const Value dict = Value::dict();
    PyDict& d = dict.asDict();
    std::vector<Value> keys;
    for (int i = 0; i <= c.entries; ++i) keys.push_back(Value::text(u"clave" + intToText(i)));
    for (int i = 0; i < c.entries; ++i) d.set(keys[i], Value::integer(i));
    const Value& added = keys.back();
    {
      const SystemRefuses refusing(c.allowed);
      EXPECT_THROW(d.set(added, Value::integer(-1)), MemoryExhausted) << c.name;
    }
    EXPECT_EQ(d.size(), static_cast<std::size_t>(c.entries)) << c.name;
    EXPECT_EQ(d.find(added), nullptr) << c.name;
    for (int i = 0; i < c.entries; ++i) {
      const Value* found = d.find(keys[i]);
      ASSERT_NE(found, nullptr) << c.name << " clave" << i;
      EXPECT_EQ(found->asInt(), i);
    }
    d.set(added, Value::integer(-1));
    d.set(added, Value::integer(-2));
    EXPECT_EQ(d.size(), static_cast<std::size_t>(c.entries) + 1) << c.name;
    ASSERT_NE(d.find(added), nullptr) << c.name;
    EXPECT_EQ(d.find(added)->asInt(), -2) << c.name;
  }
}

}  // namespace
}  // namespace trevalin::mini_python::testing
