// One statement that works for long, on a loop that also has the window to serve: the run
// sorts 3,000,000 numbers (and sums, searches and copies them), and the figure that matters
// is `longest_turn_ms`, the longest time the loop waits for the run to give way, which bounds
// how late "Pausar" or "Detener" is answered. Each iteration is one whole run, driven task by
// task on a loop that is not the run's alone (as the window's is not).
//
// Also the inserts of pairs (x, y) into one dictionary, each after asking whether it is there
// already, as a grid's cells are kept: the time per insert must stay flat from 60,000 to
// 120,000 keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "bench/bench_blocks.h"

namespace {

using namespace trevalin;
using namespace trevalin::mini_python;

using bench::line;

// Runs the program once, a task at a time; returns the longest task in milliseconds.
double runTaskByTask(const BlockListPtr& program) {
  VirtualClockDriver driver;
  RunHandlers handlers;
  handlers.onOutput = [](const std::u16string&) {};
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
  MiniPythonOptions options;
  options.maxSteps = 100'000'000;
  MiniPython run(driver, std::move(handlers), options);
  std::optional<RunResult> result;
  run.run(program, [&](const RunResult& ended) { result = ended; });
  double longest = 0;
  while (!result) {
    const auto start = std::chrono::steady_clock::now();
    if (!driver.runNext()) break;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, took.count());
  }
  return longest;
}

void longStatement(benchmark::State& state, const std::string& statement) {
  const BlockListPtr program = std::make_shared<BlockList>(BlockList{
      line("{0} = {1}", {"big", "list(range(3000000, 0, -1))"}), line("{0} = {1}", {"x", statement})});
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, runTaskByTask(program));
  state.counters["longest_turn_ms"] = longest;
}
BENCHMARK_CAPTURE(longStatement, sorted, std::string("sorted(big)"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(longStatement, sum, std::string("sum(big)"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(longStatement, in, std::string("0 in big"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(longStatement, list, std::string("list(big)"))->Unit(benchmark::kMillisecond)->Iterations(3);

void TupleKeyInserts(benchmark::State& state) {
  const std::string count = std::to_string(state.range(0));
  const BlockListPtr program = std::make_shared<BlockList>(BlockList{
      line("{0} = {1}", {"d", "{}"}),
      line("for {0} in range({1}):", {"i", count},
           {line("{0} = {1}", {"k", "(i // 300, i % 300)"}),
            line("if {0}:", {"k not in d"}, {line("{0}[{1}] = {2}", {"d", "k", "i"})})})});
  for (auto _ : state) runTaskByTask(program);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TupleKeyInserts)->Arg(60000)->Arg(120000)->Unit(benchmark::kMillisecond);

}  // namespace
