// The run's memory budget on the paths beside its variables: what the world keeps for a run
// (written texts, names, attributes), the rows a sweep keeps from earlier runs, and lists as
// they grow or are copied.
#include <gtest/gtest.h>

#include "app/engine/mini_python/parameter_sweep.h"
#include "app/engine/mini_python/value_memory.h"
#include "app/engine/mini_python/world_statements.h"
#include "tests/engine/mini_python/executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

constexpr std::size_t kBudget = std::size_t{16} << 20;

bool isMemoryErrorOf16MiB(const RunResult& result) {
  return result.end == RunEnd::learnerError && result.message.starts_with(u"MemoryError: ") &&
         result.message.find(u" 16 MiB") != std::u16string::npos;
}

// A run with a world and a budget of kBudget; the world and the interpreter stay for the test.
struct BudgetRun {
  VirtualClockDriver driver;
  RunWorldPtr world = std::make_shared<RunWorld>();
  std::unique_ptr<MiniPython> interpreter;

  RunResult run(const BlockListPtr& program) {
    MiniPythonOptions options;
    options.world = world;
    options.maxValueBytes = kBudget;
    options.maxSteps = 5'000'000;
    options.maxPatchCells = 40'000;
    RunHandlers handlers;
    handlers.onOutput = [](const std::u16string&) {};
    interpreter = std::make_unique<MiniPython>(driver, std::move(handlers), options);
    std::optional<RunResult> result;
    interpreter->run(program, [&](const RunResult& ended) { result = ended; });
    driver.runUntilIdle(100'000'000);
    EXPECT_TRUE(result.has_value()) << "the run did not end";
    return result.value_or(RunResult{RunEnd::unexpectedError, u"no terminó"});
  }
};

// s: a text of 2^18 code units (512 KiB), then `rest`.
BlockListPtr withLongText(std::vector<PlacedBlockPtr> rest) {
  std::vector<PlacedBlockPtr> program{
      line("{0} = {1}", {"s", "'a'"}),
      line("for {0} in range({1}):", {"i", "18"}, {line("{0} = {1}", {"s", "s + s"})}),
      line("{0} = Turtle()", {"t"}),
      line("{0} = Patches({1}, {2})", {"p", "200", "200"}),
  };
  for (auto& block : rest) program.push_back(std::move(block));
  return blocks(std::move(program));
}

// Each way a run hands the world something to keep ends with the MemoryError of the run's
// budget, having kept no more than the budget; all of it is given back with the world.
TEST(WorldMemory, EveryStoreOfTheWorldEndsWithTheMemoryErrorOfTheBudget) {
  const struct {
    const char* name;
    PlacedBlockPtr loop;
  } cases[] = {
      {"t.write", line("for {0} in range({1}):", {"i", "60"}, {line("{0}.write({1})", {"t", "s"})})},
      {"monitor names",
       line("for {0} in range({1}):", {"i", "40"}, {line("monitor({0}, {1})", {"s + str(i)", "i"})})},
      {"turtle attributes",
       line("for {0} in range({1}):", {"i", "60"}, {line("{0}[{1}] = {2}", {"t", "s + str(i)", "i"})})},
      {"plot names",
       line("for {0} in range({1}):", {"i", "20"}, {line("plot({0}, {1})", {"s + str(i)", "i"})})},
      {"plot_xy names",
       line("for {0} in range({1}):", {"i", "20"},
            {line("plot_xy({0}, {1}, {2})", {"s + str(i)", "i", "i"})})},
      {"histogram names",
       line("for {0} in range({1}):", {"i", "20"},
            {line("histogram({0}, {1})", {"s + str(i)", "[1, 2]"})})},
      // Short names, a new one every turn: the maps grow until the budget, not the step budget.
      {"patch attributes",
       line("for {0} in range({1}):", {"i", "1000000"},
            {line("{0}.setattr({1}, {2}, {3}, {4})", {"p", "i % 200", "(i // 200) % 200", "'a' + str(i)", "i"})})},
  };
  Value::textOfUnit(u'a');  // the shared one-unit texts are made once, on first use
  const std::size_t heldBefore = heldValueBytes();
  for (const auto& c : cases) {
    {
      BudgetRun r;
      const RunResult result = r.run(withLongText({c.loop}));
      EXPECT_TRUE(isMemoryErrorOf16MiB(result)) << c.name << ": " << u8(result.message);
      EXPECT_LE(heldValueBytes() - heldBefore, kBudget) << c.name;
      r.interpreter.reset();
      r.world->clearRun();
    }
    EXPECT_EQ(heldValueBytes(), heldBefore) << c.name;
  }
}

// What replaces what the world held, or sets it again, is not charged again: forty turns of
// 512 KiB each end normally under the 16 MiB budget.
TEST(WorldMemory, ReplacingWhatTheWorldHoldsChargesItOnce) {
  const struct {
    const char* name;
    PlacedBlockPtr body;
  } cases[] = {
      {"legend", line("{0}.legend({1}, {2}, {3})", {"p", "s + str(i)", "0", "1"})},
      {"monitor", line("monitor({0}, {1})", {"s", "i"})},
      {"turtle attribute", line("{0}[{1}] = {2}", {"t", "s", "i"})},
      {"patch attribute", line("{0}.setattr({1}, {2}, {3}, {4})", {"p", "0", "0", "s", "i"})},
  };
  for (const auto& c : cases) {
    BudgetRun r;
    const RunResult result = r.run(withLongText({line("for {0} in range({1}):", {"i", "40"}, {c.body})}));
    EXPECT_EQ(result.end, RunEnd::completed) << c.name << ": " << u8(result.message);
  }
}

// A sweep's rows keep what each run monitored; the next run still has its whole budget.
TEST(SweepMemory, EachRunHasItsWholeBudgetWhateverEarlierRowsKeep) {
  VirtualClockDriver driver;
  SweepRequest request;
  request.maxSteps = 10'000'000;
  request.maxValueBytes = kBudget;
  request.param = u"p";
  request.points = 2;
  // 400,000 items: 10 MiB of the 16, kept by the row's monitor.
  request.program = blocks({line("{0} = {1}", {"x", "[i for i in range(400000)]"}),
                            line("monitor({0}, {1})", {"'x'", "x"})});
  std::optional<std::vector<ExperimentRow>> rows;
  const auto task = runParameterSweep(driver, request, [&](std::vector<ExperimentRow> got) { rows = std::move(got); });
  driver.runUntilIdle(100'000'000);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 2u);
  for (const ExperimentRow& row : *rows) {
    EXPECT_TRUE(row.completed);
    ASSERT_EQ(row.monitors.size(), 1u);
    EXPECT_EQ(row.monitors[0].second.asList().items.size(), 400'000u);
  }
}

// A list is charged for what it holds: one of 60 % of the budget, built by list(range(...))
// or by appending, fits; one larger than the budget is still refused.
TEST(ListMemory, AListOfMostOfTheBudgetFitsAndOneBeyondItIsRefused) {
  const struct {
    const char* name;
    BlockListPtr program;
    bool fits;
  } cases[] = {
      {"list(range(400000))", blocks({line("{0} = {1}", {"x", "list(range(400000))"})}), true},
      {"400,000 appends",
       blocks({line("{0} = {1}", {"x", "[]"}),
               line("for {0} in range({1}):", {"i", "400000"}, {line("{0}.append({1})", {"x", "i"})})}),
       true},
      {"list(range(800000))", blocks({line("{0} = {1}", {"x", "list(range(800000))"})}), false},
      {"800,000 appends",
       blocks({line("{0} = {1}", {"x", "[]"}),
               line("for {0} in range({1}):", {"i", "800000"}, {line("{0}.append({1})", {"x", "i"})})}),
       false},
  };
  for (const auto& c : cases) {
    BudgetRun r;
    const RunResult result = r.run(c.program);
    if (c.fits) {
      EXPECT_EQ(result.end, RunEnd::completed) << c.name << ": " << u8(result.message);
    } else {
      EXPECT_TRUE(isMemoryErrorOf16MiB(result)) << c.name << ": " << u8(result.message);
    }
  }
}

}  // namespace
}  // namespace trevalin::mini_python::testing
