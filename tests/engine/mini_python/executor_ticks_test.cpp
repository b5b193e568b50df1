// The step budget counts one tick before every statement, one after every loop turn that did
// not end with break and one at each call: each program passes with maxSteps = its tick count
// and fails one below with the budget message.
#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

// Matched whole against each run's message, so a budget stop is told apart from any other learner
// error by its text.
constexpr char16_t kBudget[] =
    u"El programa no terminó — parece un ciclo infinito. Se detuvo automáticamente.";

struct TickCase {
  const char* name;
  // A factory rather than a built list, so each of the two runs below gets fresh blocks of its
  // own.
  std::function<BlockListPtr()> program;
  std::int64_t ticks;
};

std::vector<TickCase> tickCases() {
  return {
      {"straight lines",
       [] { return blocks({line("{0} = {1}", {"x", "1"}), line("{0} = {1}", {"y", "2"}), line("print({0})", {"x"})}); },
       3},
      {"if chain: only the if and the body that runs tick",
       [] {
         // The if ticks, its False test skips the print, and the first true elif runs its
         // assignment: 1 + 1 = 2. The second true elif and the else add nothing.
         return blocks({line("if {0}:", {"False"}, {line("print({0})", {"1"})}),
                        line("elif {0}:", {"True"}, {line("{0} = {1}", {"a", "1"})}),
                        line("elif {0}:", {"True"}, {line("{0} = {1}", {"a", "2"})}),
                        line("else:", {}, {line("{0} = {1}", {"a", "3"})})});
       },
       2},
      {"orphan elif, else and except tick once each",
       [] {
         return blocks({line("elif {0}:", {"True"}, {line("{0} = {1}", {"a", "1"})}),
                        line("else:", {}, {line("{0} = {1}", {"a", "1"})}),
                        line("except {0}:", {"e"}, {line("{0} = {1}", {"a", "1"})})});
       },
       3},
      {"for over range: one per body statement and one per turn",
       [] { return blocks({line("for {0} in range({1}):", {"i", "3"}, {line("{0} = {1}", {"x", "i"})})}); },
       7},
      {"for over items with an empty body",
       [] { return blocks({line("for {0} in {1}:", {"c", "'ab'"})}); },
       3},
      {"while with a counter",
       [] {
         // x = 0 is 1 and the while is 1. Each of three turns then gives the += and the turn's
         // tick: 1 + 1 + 3 × 2 = 8. The final false test of x < 3 adds none.
         return blocks({line("{0} = {1}", {"x", "0"}),
                        line("while {0}:", {"x < 3"}, {line("{0} += {1}", {"x", "1"})})});
       },
       8},
      {"empty while that never runs",
       [] { return blocks({line("while {0}:", {"False"})}); },
       1},
      {"continue skips the rest of the body but the turn still ticks",
       [] {
         // The for is 1, and each of the two turns gives continue plus the turn's tick: 1 + 2 × 2
         // = 5. The x = 1 after continue never ticks.
         return blocks({line("for {0} in range({1}):", {"i", "2"},
                             {line("continue"), line("{0} = {1}", {"x", "1"})})});
       },
       5},
      {"break leaves without the turn's tick",
       [] { return blocks({line("for {0} in range({1}):", {"i", "5"}, {line("break")})}); },
       2},
      {"def and call: the call ticks at its entry",
       [] {
         return blocks({line("def {0}({1}):", {"f", "a"}, {line("return {0}", {"a"})}),
                        line("{0} = {1}", {"y", "f(1)"})});
       },
       4},
      {"lambda call ticks at its entry",
       [] {
         return blocks({line("{0} = lambda {1}: {2}", {"g", "x", "x + 1"}),
                        line("{0} = {1}", {"y", "g(2)"})});
       },
       3},
      {"comment",
       [] { return blocks({line("# {0}", {"hola"})}); },
       1},
      {"try whose body fails, then its except",
       [] {
         // The try, the failing assignment and the print in the except body make three. The x = 2
         // after the failure is never reached.
         return blocks({line("try:", {}, {line("{0} = {1}", {"x", "nada"}), line("{0} = {1}", {"x", "2"})}),
                        line("except {0}:", {"e"}, {line("print({0})", {"e"})})});
       },
       3},
  };
}

TEST(ExecutorTicks, EveryProgramPassesAtItsTickCountAndFailsOneBelow) {
  for (const TickCase& c : tickCases()) {
    {
      RunHarness h;
      // The run must complete and must also use every tick, so a count set too high fails here
      // just as one too low fails below.
      const RunResult result = h.runToEnd(c.program(), c.ticks);
      EXPECT_EQ(result.end, RunEnd::completed) << c.name << ": " << u8(result.message);
      EXPECT_EQ(h.interpreter->stepCount(), c.ticks) << c.name;
    }
    {
      RunHarness h;
      // One short, the program's last tick is the one past the budget, and the run ends as a
      // learner error.
      const RunResult result = h.runToEnd(c.program(), c.ticks - 1);
      EXPECT_EQ(result.end, RunEnd::learnerError) << c.name;
      EXPECT_EQ(result.message, kBudget) << c.name;
    }
  }
}

TEST(ExecutorTicks, WhileTrueWithAnEmptyBodyEndsAtTheBudget) {
  RunHarness h;
  const RunResult result = h.runToEnd(blocks({line("while {0}:", {"True"})}), 50'000);
  EXPECT_EQ(result.message, kBudget);
  // The counter stops one past the budget: the tick that finds the budget spent is still counted.
  EXPECT_EQ(h.interpreter->stepCount(), 50'001);
}

TEST(ExecutorTicks, ATryCatchesTheBudgetErrorButTheNextTickFailsAgain) {
  RunHarness h;
  const RunResult result = h.runToEnd(
      blocks({line("try:", {}, {line("while {0}:", {"True"})}),
              line("except {0}:", {"e"}, {line("print({0})", {"e"})}),
              line("print({0})", {"'después'"})}),
      1000);
  // The except body's print is one more tick past the budget: it fails in its turn.
  EXPECT_EQ(result.message, kBudget);
  // Empty output: the except body's print fails at its tick before writing, and the run ends
  // there, so 'después' is never printed either.
  EXPECT_EQ(h.out, u"");
}

}  // namespace
}  // namespace trevalin::mini_python::testing
