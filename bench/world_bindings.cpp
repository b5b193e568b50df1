// The world statements as a program runs them, through the interpreter on the virtual clock:
// a turtle drawing 10,000 segments with circle in a loop, diffusion of a 50 x 50 grid, a
// 40 x 40 grid recoloured by heat every tick, and 100 turtles steering by their nearest
// neighbour. Each iteration is one whole run; the figures include dispatch, hole evaluation,
// notifications and the drawing-record count.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/engine/mini_python/world_statements.h"
#include "bench/bench_blocks.h"

namespace {

using namespace trevalin;
using namespace trevalin::mini_python;

using bench::line;

// Runs the program once with a fresh world; returns the world for the counters.
RunWorldPtr runOnce(const BlockListPtr& program, benchmark::State& state) {
  VirtualClockDriver driver;
  RunHandlers handlers;
  int changes = 0;
  handlers.onOutput = [](const std::u16string&) {};
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
  handlers.onTurtleChanged = [&changes] { ++changes; };
  // As the game's handlers: they only count what to redraw.
  handlers.notificationsLeaveProgram = true;
  MiniPythonOptions options;
  options.maxPatchCells = 40'000;
  auto world = std::make_shared<mini_python::RunWorld>();
  options.world = world;
  MiniPython interpreter(driver, std::move(handlers), options);
  std::optional<RunResult> result;
  interpreter.run(program, [&](const RunResult& r) { result = r; });
  while (!result && driver.runNext()) {
  }
  if (!result || result->end != RunEnd::completed) state.SkipWithError("the run failed");
  benchmark::DoNotOptimize(changes);
  return world;
}

void BM_CircleLoopDraws10000Segments(benchmark::State& state) {
  // 278 circles of 36 segments: 10,008 segments.
  const BlockListPtr program = std::make_shared<BlockList>(BlockList{
      line("{0} = Turtle()", {"t"}),
      line("for {0} in range({1}):", {"i", "278"}, {line("{0}.circle({1})", {"t", "30"})}),
  });
  std::size_t segments = 0;
  for (auto _ : state) segments = runOnce(program, state)->turtles[0]->trail().size();
  state.counters["segments"] = static_cast<double>(segments);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segments));
}
BENCHMARK(BM_CircleLoopDraws10000Segments)->Unit(benchmark::kMillisecond);

void BM_DiffuseStatementOn50x50(benchmark::State& state) {
  const BlockListPtr program = std::make_shared<BlockList>(BlockList{
      line("{0} = Patches({1}, {2})", {"m", "50", "50"}),
      line("{0}[{1}][{2}] = {3}", {"m", "25", "25", "'red'"}),
      line("for {0} in range({1}):", {"i", "100"},
           {line("{0}.diffuse({1})", {"m", "0.5"}), line("{0}.diffusevalue({1})", {"m", "0.5"})}),
  });
  for (auto _ : state) benchmark::DoNotOptimize(runOnce(program, state));
  // Per iteration: 100 colour and 100 number diffusions of 2,500 patches.
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_DiffuseStatementOn50x50)->Unit(benchmark::kMillisecond);

void BM_HeatColourGrid40x40Over200Ticks(benchmark::State& state) {
  // The in-game pacing program: every tick the numbers spread and each of the 1,600 patches
  // takes the heat colour of its number, through grid[row][column] = grid.heatcolor(...).
  const BlockListPtr program = std::make_shared<BlockList>(BlockList{
      line("{0} = Patches({1}, {2})", {"mundo", "40", "40"}),
      line("{0}.setvalue({1}, {2}, {3})", {"mundo", "20", "20", "10000.0"}),
      line("for {0} in range({1}):", {"paso", "200"},
           {line("{0}.diffusevalue({1})", {"mundo", "0.5"}),
            line("for {0} in range({1}):", {"fila", "40"},
                 {line("for {0} in range({1}):", {"columna", "40"},
                       {line("{0}[{1}][{2}] = {3}",
                             {"mundo", "fila", "columna",
                              "mundo.heatcolor(mundo.value(fila, columna), 0, 10)"})})}),
            line("tick()")}),
  });
  for (auto _ : state) benchmark::DoNotOptimize(runOnce(program, state));
  // Per iteration: 200 ticks of 1,600 recoloured patches.
  state.SetItemsProcessed(state.iterations() * 200 * 1600);
}
BENCHMARK(BM_HeatColourGrid40x40Over200Ticks)->Unit(benchmark::kMillisecond);

void BM_HundredTurtlesFlocking(benchmark::State& state) {
  // Each of 100 turtles, 20 times: the nearest other one, turn away from it, move, wrap.
  const BlockListPtr program = std::make_shared<BlockList>(BlockList{
      line("{0} = [{1}]", {"bandada", ""}),
      line("random_seed({0})", {"7"}),
      line("for {0} in range({1}):", {"i", "100"},
           {line("{0} = Turtle()", {"t"}),
            line("{0}.goto({1}, {2})", {"t", "randint(-150, 150)", "randint(-150, 150)"}),
            line("{0}.append({1})", {"bandada", "t"})}),
      line("for {0} in range({1}):", {"paso", "20"},
           {line("for {0} in {1}:", {"t", "bandada"},
                 {line("{0} = {1}", {"otra", "t.nearest(bandada)"}),
                  line("if {0}:", {"t.distance(otra) < 30"},
                       {line("{0}.setheading({1})", {"t", "t.towards(otra) + 180"})}),
                  line("{0}.forward({1})", {"t", "3"})})}),
  });
  for (auto _ : state) benchmark::DoNotOptimize(runOnce(program, state));
  state.SetItemsProcessed(state.iterations() * 100 * 20);
}
BENCHMARK(BM_HundredTurtlesFlocking)->Unit(benchmark::kMillisecond);

}  // namespace
