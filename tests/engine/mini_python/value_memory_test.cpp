// A run's memory: the budget for what its values hold, the bound on one text, and the cycles
// that are given back (during the run, before refusing, and when the interpreter goes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/mini_python/cycle_collector.h"
#include "app/engine/mini_python/value.h"
#include "app/engine/mini_python/value_memory.h"
#include "tests/engine/mini_python/executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

// The program `program` in a fresh harness; the interpreter is kept for the caller.
RunResult runProgram(RunHarness& h, const BlockListPtr& program,
                     std::int64_t maxSteps = 100'000'000) {
  return h.runToEnd(program, maxSteps);
}

bool isMemoryError(const RunResult& result) {
  return result.end == RunEnd::learnerError && result.message.starts_with(u"MemoryError: ");
}

// The programs that grew without bound: each now ends with a MemoryError, and everything it
// held is given back when the interpreter goes.
TEST(RunMemory, EveryGrowingProgramEndsWithAMemoryErrorAndGivesItsMemoryBack) {
  const struct {
    const char* name;
    BlockListPtr program;
    const char16_t* says;  // what the message names
  } cases[] = {
      {"s = s + s",
       blocks({line("{0} = {1}", {"s", "'a'"}),
               line("while {0}:", {"True"}, {line("{0} = {1}", {"s", "s + s"})})}),
       u"texto"},
      {"s += s",
       blocks({line("{0} = {1}", {"s", "'a'"}),
               line("while {0}:", {"True"}, {line("{0} += {1}", {"s", "s"})})}),
       u"texto"},
      {"s.replace",
       blocks({line("{0} = {1}", {"s", "'a'"}),
               line("while {0}:", {"True"},
                    {line("{0} = {1}", {"s", "s.replace('a', 'aa')"})})}),
       u"texto"},
      {"''.join",
       blocks({line("{0} = {1}", {"s", "'ab'"}),
               line("while {0}:", {"True"}, {line("{0} = {1}", {"s", "''.join([s, s, s])"})})}),
       u"texto"},
      {"str of a huge list", blocks({line("{0} = {1}", {"s", "str(list(range(10000000)))"})}),
       u"texto"},
      {"comprehension of ranges",
       blocks({line("{0} = {1}", {"x", "[list(range(10000000)) for i in range(1000)]"})}),
       u"MiB"},
      {"append of ranges",
       blocks({line("{0} = {1}", {"x", "[]"}),
               line("while {0}:", {"True"},
                    {line("{0}.append({1})", {"x", "list(range(10000000))"})})}),
       u"MiB"},
      {"dictionary of texts",
       blocks({line("{0} = {1}", {"d", "{}"}), line("{0} = {1}", {"s", "'a'"}),
               line("for {0} in range({1}):", {"i", "1000000"},
                    {line("{0} = {1}", {"s", "s + 'a'"}),
                     line("{0}[{1}] = {2}", {"d", "i", "s"})})}),
       u"MiB"},
  };
  const std::size_t heldBefore = heldValueBytes();
  const std::size_t registeredBefore = registeredContainers();
  for (const auto& c : cases) {
    {
      RunHarness h;
      const RunResult result = runProgram(h, c.program);
      EXPECT_TRUE(isMemoryError(result)) << c.name << ": " << u8(result.message);
      EXPECT_NE(result.message.find(c.says), std::u16string::npos) << c.name;
    }
    EXPECT_EQ(heldValueBytes(), heldBefore) << c.name;
    EXPECT_EQ(registeredContainers(), registeredBefore) << c.name;
  }
}

TEST(RunMemory, ATryBlockDoesNotCatchTheMemoryError) {
  RunHarness h;
  const RunResult result = runProgram(
      h, blocks({line("{0} = {1}", {"s", "'a'"}),
                 line("while {0}:", {"True"},
                      {line("try:", {}, {line("{0} = {1}", {"s", "s + s"})}),
                       line("except {0}:", {"e"}, {line("print({0})", {"'atrapado'"})})})}));
  EXPECT_TRUE(isMemoryError(result)) << u8(result.message);
  EXPECT_EQ(h.out, u"");
}

// Texts, list stores, dictionaries and their objects are counted while they live.
TEST(ValueMemoryCount, CountsWhatValuesHoldAndGivesItBack) {
  const std::size_t before = heldValueBytes();
  {
    const Value text = Value::text(std::u16string(1000, u'x'));
    EXPECT_GE(heldValueBytes() - before, 2000u);
    Value list = Value::list();
    for (int i = 0; i < 1000; ++i) appendItem(list.asList().items, Value::integer(i));
    EXPECT_GE(heldValueBytes() - before, 2000u + 1000 * sizeof(Value));
    const Value dict = Value::dict();
    for (int i = 0; i < 100; ++i) dict.asDict().set(Value::integer(i * 7), text);
    EXPECT_GE(heldValueBytes() - before, 2000u + 1000 * sizeof(Value) + 100 * sizeof(PyDict::Entry));
    appendToUnsharedText(text, std::u16string(5000, u'y'));
    EXPECT_GE(heldValueBytes() - before, 12'000u + 1000 * sizeof(Value));
  }
  EXPECT_EQ(heldValueBytes(), before);
}

// Outside a run nothing is refused (the panels show values at any size); in a run's scope, a
// store that would pass the budget is refused before it is taken.
TEST(ValueMemoryCount, OnlyARunsScopeRefusesAndItRefusesBeforeTaking) {
  const std::size_t before = heldValueBytes();
  {
    ValueVector big;
    big.reserve(1'000'000);
    EXPECT_EQ(big.capacity(), 1'000'000u);
  }
  {
    const ValueMemoryScope scope(before + (std::size_t{1} << 20));
    ValueVector small;
    small.reserve(1000);
    ValueVector big;
    EXPECT_THROW(big.reserve(1'000'000), MemoryExhausted);
    EXPECT_EQ(big.capacity(), 0u);
  }
  EXPECT_EQ(heldValueBytes(), before);
}

// A suspended run's budget does not follow the code that resumed it: while the run waits for
// input(), the test's own values are not refused.
TEST(ValueMemoryCount, ASuspendedRunsBudgetStaysOnItsFiber) {
  RunHarness h;
  h.maxValueBytes = heldValueBytes() + (std::size_t{4} << 20);
  h.start(blocks({line("{0} = input({1})", {"s", "'?'"}),
                  line("{0} = {1}", {"x", "list(range(1000000))"})}));
  h.settle();
  ASSERT_TRUE(h.pendingInput.has_value());
  ValueVector outside;
  EXPECT_NO_THROW(outside.reserve(1'000'000));
  outside = ValueVector();
  h.answer(u"hola");
  ASSERT_TRUE(h.result.has_value());
  EXPECT_TRUE(isMemoryError(*h.result)) << u8(h.result->message);
}

// A dictionary and a list that contain themselves: nothing is left when the interpreter goes
// (LeakSanitizer would report what is).
TEST(CycleCollector, SelfContainingValuesAreFreedWhenTheInterpreterGoes) {
  const std::size_t heldBefore = heldValueBytes();
  const std::size_t registeredBefore = registeredContainers();
  {
    RunHarness h;
    const RunResult result = runProgram(
        h, blocks({line("{0} = {1}", {"d", "{}"}), line("{0}[{1}] = {2}", {"d", "1", "d"}),
                   line("{0} = {1}", {"x", "[]"}), line("{0}.append({1})", {"x", "x"}),
                   line("{0} = {1}", {"t", "[(x, d)]"}), line("{0}.append({1})", {"t", "t[0]"}),
                   line("print({0})", {"d, x"})}));
    EXPECT_EQ(result.end, RunEnd::completed) << u8(result.message);
    EXPECT_EQ(h.out, u"{1: {...}} [[...]]\n");
  }
  EXPECT_EQ(registeredContainers(), registeredBefore);
  EXPECT_EQ(heldValueBytes(), heldBefore);
}

// Garbage cycles made in a loop are found during the run: the registry never holds more than
// a search's threshold of them, however many turns.
TEST(CycleCollector, GarbageCyclesInALoopStayBounded) {
  const std::size_t registeredBefore = registeredContainers();
  const BlockListPtr loops[] = {
      blocks({line("for {0} in range({1}):", {"i", "200000"},
                   {line("{0} = {1}", {"d", "{}"}), line("{0}[{1}] = {2}", {"d", "1", "d"})})}),
      blocks({line("for {0} in range({1}):", {"i", "200000"},
                   {line("{0} = {1}", {"x", "[]"}), line("{0}.append({1})", {"x", "x"})})}),
  };
  for (const BlockListPtr& program : loops) {
    RunHarness h;
    const RunResult result = runProgram(h, program);
    EXPECT_EQ(result.end, RunEnd::completed) << u8(result.message);
    EXPECT_LT(registeredContainers() - registeredBefore, 3 * limits::kCycleSearchFrom);
  }
}

// Before refusing, a run gives back its garbage cycles: a loop that drops a self-containing
// list of 4 MiB (its store in whole huge pages) every turn runs to its end under 16 MiB.
TEST(CycleCollector, ARunIsRefusedOnlyForWhatItTrulyHolds) {
  RunHarness h;
  h.maxValueBytes = heldValueBytes() + (std::size_t{16} << 20);
  const RunResult result = runProgram(
      h, blocks({line("for {0} in range({1}):", {"i", "40"},
                      {line("{0} = {1}", {"x", "list(range(100000))"}),
                       line("{0}.append({1})", {"x", "x"})}),
                 line("print({0})", {"'fin'"})}));
  EXPECT_EQ(result.end, RunEnd::completed) << u8(result.message);
  EXPECT_EQ(h.out, u"fin\n");
}

// Every way a program can make a container hold another registers it first, so the cycles
// they make are given back; containers of plain values never reach the registry at all.
TEST(CycleCollector, CyclesMadeThroughEveryStoreAreFreedAndPlainContainersAreNotRegistered) {
  const std::size_t heldBefore = heldValueBytes();
  const std::size_t registeredBefore = registeredContainers();
  {
    RunHarness h;
    const RunResult result = runProgram(
        h, blocks({line("{0} = {1}", {"x", "[1, 2]"}), line("{0} = {1}", {"d", "{'a': 1}"}),
                   line("{0} = {1}", {"t", "(1, 'b')"}), line("{0}.append({1})", {"x", "3"}),
                   line("{0}[{1}] = {2}", {"d", "'b'", "x[0]"})}));
    EXPECT_EQ(result.end, RunEnd::completed) << u8(result.message);
    EXPECT_EQ(registeredContainers(), registeredBefore);
  }
  const struct {
    const char* name;
    BlockListPtr program;
  } cycles[] = {
      {"x[i] = x", blocks({line("{0} = {1}", {"x", "[0]"}), line("{0}[{1}] = {2}", {"x", "0", "x"})})},
      {"insert", blocks({line("{0} = {1}", {"x", "[]"}), line("{0}.insert({1}, {2})", {"x", "0", "x"})})},
      {"d[k] = [d]", blocks({line("{0} = {1}", {"d", "{}"}), line("{0}[{1}] = {2}", {"d", "'a'", "[d]"})})},
      {"a dictionary's display",
       blocks({line("{0} = {1}", {"x", "[1]"}), line("{0} = {1}", {"d", "{'x': x}"}),
               line("{0}.append({1})", {"x", "d"})})},
      {"a key", blocks({line("{0} = {1}", {"d", "{}"}), line("{0}[{1}] = {2}", {"d", "(d,)", "1"})})},
  };
  for (const auto& c : cycles) {
    {
      RunHarness h;
      const RunResult result = runProgram(h, c.program);
      EXPECT_EQ(result.end, RunEnd::completed) << c.name << ": " << u8(result.message);
    }
    EXPECT_EQ(registeredContainers(), registeredBefore) << c.name;
    EXPECT_EQ(heldValueBytes(), heldBefore) << c.name;
  }
}

// A run that holds nearly all its budget and keeps dropping small cycles would search on
// every charge and never end; a search that gives back almost nothing ends it at once. Here
// the run's own list fills its budget but for a thirty-second of it.
TEST(CycleCollector, ARunAtItsBudgetsEdgeEndsWithTheMemoryError) {
  const PlacedBlockPtr fill = line("{0} = {1}", {"x", "range(100000)"});
  std::size_t filled = 0;  // what the run holds once its list is made
  {
    RunHarness h;
    const std::size_t before = heldValueBytes();
    ASSERT_EQ(runProgram(h, blocks({fill})).end, RunEnd::completed);
    filled = heldValueBytes() - before;
  }
  RunHarness h;
  h.maxValueBytes = filled + filled / 32;
  const RunResult result = runProgram(
      h, blocks({fill, line("while {0}:", {"True"},
                            {line("{0} = {1}", {"y", "[]"}), line("{0}.append({1})", {"y", "y"})})}),
      100'000);
  EXPECT_TRUE(isMemoryError(result)) << u8(result.message);
  EXPECT_GT(h.interpreter->stepCount(), 100);  // the loop turned until the edge
  EXPECT_LT(h.interpreter->stepCount(), 10'000);
}

// Values that outlive their run (a monitor's, a copied experiment row) keep what they reach,
// cycles included, and show as before.
TEST(CycleCollector, AValueHeldAfterTheRunKeepsItsCycle) {
  Value kept;
  {
    RunHarness h;
    runProgram(h, blocks({line("{0} = {1}", {"x", "[1, 2]"}), line("{0}.append({1})", {"x", "x"}),
                          line("{0} = {1}", {"d", "{'lista': x}"})}));
    kept = *h.interpreter->findVariable(u"d");
  }
  collectCycles();
  EXPECT_EQ(pyStringify(kept), u"{'lista': [1, 2, [...]]}");
  // Let go, the cycle is the next search's (an interpreter's end searches only its own run).
  kept = Value();
  EXPECT_GE(collectCycles(), 1u);
}

}  // namespace
}  // namespace trevalin::mini_python::testing
