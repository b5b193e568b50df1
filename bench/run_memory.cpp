// What runs cost around their memory budget.
//
// Sweeps: 150 runs on the virtual clock whose rows keep what each run monitored, a list of
// 20,000 small lists, against its length alone. What earlier rows keep must not make each
// later run dearer, so the two should cost about the same.
// A runaway run: a list of lists grown until the budget refuses; the counters give the
// process's resident memory before it, at the end of the run and once the interpreter is gone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/parameter_sweep.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "bench/bench_blocks.h"

namespace {

using namespace trevalin;
using namespace trevalin::mini_python;

using bench::line;

void sweep(benchmark::State& state, const char* monitored) {
  const auto program = std::make_shared<BlockList>(BlockList{
      line("{0} = {1}", {"x", "[[i] for i in range(20000)]"}),
      line("monitor({0}, {1})", {"'x'", monitored}),
  });
  for (auto _ : state) {
    VirtualClockDriver driver;
    std::vector<ExperimentRow> rows;
    SweepRequest request;
    request.param = u"p";
    request.points = 150;
    request.program = program;
    const auto task = runParameterSweep(driver, std::move(request),
                                        [&rows](std::vector<ExperimentRow> got) { rows = std::move(got); });
    driver.runUntilIdle();
    if (rows.size() != 150) state.SkipWithError("the sweep did not make its 150 rows");
    benchmark::DoNotOptimize(rows.data());
  }
}

void BM_SweepKeepingLists(benchmark::State& state) { sweep(state, "x"); }
BENCHMARK(BM_SweepKeepingLists)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SweepKeepingLengths(benchmark::State& state) { sweep(state, "len(x)"); }
BENCHMARK(BM_SweepKeepingLengths)->Unit(benchmark::kMillisecond)->Iterations(3);

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  double size = 0;
  double resident = 0;
  statm >> size >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_RunawayRunResidentMemory(benchmark::State& state) {
  const auto program = std::make_shared<BlockList>(BlockList{
      line("{0} = {1}", {"x", "[]"}),
      line("while {0}:", {"True"}),
  });
  program->back()->children->push_back(line("{0}.append({1})", {"x", "[]"}));
  for (auto _ : state) {
    state.counters["before_MiB"] = residentMiB();
    VirtualClockDriver driver;
    auto interpreter = std::make_unique<MiniPython>(driver, RunHandlers{}, MiniPythonOptions{});
    const RunResult result = interpreter->runHere(program);
    if (!result.message.starts_with(u"MemoryError")) state.SkipWithError("the run was not refused");
    state.counters["at_end_MiB"] = residentMiB();
    interpreter.reset();
    state.counters["after_MiB"] = residentMiB();
  }
}
BENCHMARK(BM_RunawayRunResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
