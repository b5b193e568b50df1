// Runs in the game against their pacing floor: four programs run through the real challenge
// screen (1280 x 800, console shown, offscreen at two device pixels per unit) on the app's Qt
// run driver, exactly as "Ejecutar" starts them.
//
// A run gives way every 100 steps and waits 1 ms every 2,000, so it can never be faster than
// its floor: the time the same run takes on the virtual clock, where computing costs nothing
// and only those waits count. The figure is each run's wall time over that floor (the ratio);
// 1.0 would mean the game adds nothing to the waits the run must make. A run counts until the
// screen shows its end. Also given: the thread's processor time (on a loaded machine the wall
// time counts waiting for the processor too), the processor time of the same run on the
// virtual clock (the interpreter alone), the steps, and the console's and the canvas's paints.
//
//   prints    1,000,000 prints, terminal shown (the console keeps its last 20,000 lines)
//   silent    a loop of 2,000,000 steps that shows nothing
//   turtle    100,000 segments at top speed (no step delay), turtle view shown
//   patches   a 40 x 40 patch grid diffusing and recoloured over 200 ticks, turtle view shown
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "bench/qt_bench_main.h"
#include "bench/screen_bench_support.h"
#include "app/widgets/console/console_lines_view.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/qt_run_driver.h"
#include "app/widgets/world/turtle_canvas.h"
#include "app/widgets/world/turtle_view_controls.h"

namespace {

using namespace trevalin;
using bench::block;
using bench::def;
using bench::PaintCounter;
using bench::threadCpuMs;
namespace mp = trevalin::mini_python;

PlacedBlockPtr loop(const std::string& variable, const std::string& count, std::vector<PlacedBlockPtr> body) {
  return block("for {0} in range({1}):", {variable, count}, "control", std::move(body));
}

enum class View { terminal, turtle };

struct Program {
  BlockList blocks;
  View view;
};

Program prints() {
  return {{loop("i", "1000000", {block("print({0})", {"i"}, "salida")})}, View::terminal};
}

Program silentLoop() {
  // One tick for the loop, two per turn (the assignment, the turn): 2,000,001 steps.
  return {{loop("i", "1000000", {block("{0} = {1}", {"total", "i"}, "variables")})}, View::terminal};
}

Program turtleDrawing() {
  return {{block("{0} = Turtle()", {"t"}, "tortuga"),
           loop("i", "100000", {block("{0}.forward({1})", {"t", "i % 40"}, "tortuga"),
                                block("{0}.right({1})", {"t", "89"}, "tortuga")})},
          View::turtle};
}

Program patchDiffusion() {
  // Each tick the numbers spread and every patch takes the heat colour of its number.
  return {{block("{0} = Patches({1}, {2})", {"mundo", "40", "40"}, "tortuga"),
           block("{0}.setvalue({1}, {2}, {3})", {"mundo", "20", "20", "10000.0"}, "tortuga"),
           loop("paso", "200",
                {block("{0}.diffusevalue({1})", {"mundo", "0.5"}, "tortuga"),
                 loop("fila", "40",
                      {loop("columna", "40",
                            {block("{0}[{1}][{2}] = {3}",
                                   {"mundo", "fila", "columna", "mundo.heatcolor(mundo.value(fila, columna), 0, 10)"},
                                   "tortuga")})}),
                 block("tick()", {}, "datos")})},
          View::turtle};
}

std::vector<BlockDefPtr> paletteOf(const BlockList& blocks) {
  std::vector<BlockDefPtr> palette;
  for (const PlacedBlockPtr& placed : CodeEngine::flattenAll(blocks)) {
    const bool known = std::any_of(palette.begin(), palette.end(), [&](const BlockDefPtr& d) {
      return d->templateText == placed->def->templateText;
    });
    if (!known) palette.push_back(placed->def);
  }
  return palette;
}

// The same run on the virtual clock, with the screen's limits: the time it takes there is
// the floor (only the pacing's waits count), and its step count.
struct Floor {
  double ms = 0;
  std::int64_t steps = 0;
  // The processor time of that run: what the interpreter itself costs, without the screen.
  double cpuMs = 0;
};

Floor floorOf(const Program& program) {
  mp::VirtualClockDriver driver;
  mp::RunHandlers handlers;
  handlers.onOutput = [](const std::u16string&) {};
  handlers.onInput = [](const std::u16string&, mp::PendingText answer) { answer.complete(u""); };
  mp::MiniPythonOptions options;
  options.maxSteps = RunSession::_effectiveMaxSteps;
  options.maxTurtles = RunSession::_effectiveMaxTurtles;
  options.maxPatchCells = RunSession::_effectiveMaxPatchCells;
  options.maxPlotPoints = RunSession::_effectiveMaxPlotPoints;
  options.maxHistogramValues = RunSession::_effectiveMaxHistogramValues;
  options.world = std::make_shared<mp::RunWorld>();
  mp::MiniPython interpreter(driver, std::move(handlers), options);
  std::optional<mp::RunResult> result;
  const double cpuStart = threadCpuMs();
  interpreter.run(std::make_shared<BlockList>(program.blocks), [&](const mp::RunResult& r) { result = r; });
  while (!result && driver.runNext()) {
  }
  if (!result || result->end != mp::RunEnd::completed) return {};
  return {static_cast<double>(driver.now().count()) / 1e3, interpreter.stepCount(), threadCpuMs() - cpuStart};
}

// The screen as a learner finds it when they press "Ejecutar": laid out and painted, nothing
// left waiting in the event loop.
void settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

void runOnScreen(benchmark::State& state, Program (*make)()) {
  AudioManager audio{AudioPorts{nullptr, nullptr, nullptr}};
  const Program program = make();
  const Floor floor = floorOf(program);
  if (floor.steps == 0) {
    state.SkipWithError("the program does not end normally on the virtual clock");
    return;
  }
  for (auto _ : state) {
    ChallengeScreenArgs args;
    args.palette = paletteOf(program.blocks);
    args.title = "Modo libre";
    ChallengeScreen screen(std::move(args), audio, {std::make_shared<QtRunDriver>(), nullptr}, [] {});
    screen.resize(1280, 800);
    screen.show();
    for (const PlacedBlockPtr& b : program.blocks) screen.state().placed()->push_back(b);
    screen.programView()->programChanged();
    ChallengeScreenState& s = screen.state();
    if (!s.consoleVisible()) s._toggleConsole();
    s._setStepDelayMs(0);
    s._showTurtleView(program.view == View::turtle);
    screen.redrawNow();
    settle();

    PaintCounter consolePaints;
    PaintCounter canvasPaints;
    screen.consoleLines()->viewport()->installEventFilter(&consolePaints);
    screen.turtleView()->canvas()->installEventFilter(&canvasPaints);
    bool ended = false;
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = threadCpuMs();
    s._runFree([&ended] { ended = true; });
    while (!ended && wall.elapsed() < 600'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The run is over once the screen shows its end: the console's and the canvas's last
    // frames painted.
    TurtleCanvas* canvas = screen.turtleView()->canvas();
    while (screen.consoleLines()->framePending() || canvas->framePending())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = threadCpuMs() - cpuStart;

    const std::deque<TermLine>& console = s.session().console();
    if (console.empty() || console.back().kind != TermLineKind::info ||
        console.back().text != u"— programa terminado —") {
      state.SkipWithError("the run did not end normally on the screen");
      return;
    }
    state.counters["floor_ms"] = floor.ms;
    state.counters["wall_ms"] = wallMs;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["ratio"] = wallMs / floor.ms;
    state.counters["steps"] = static_cast<double>(floor.steps);
    state.counters["interpreter_cpu_ms"] = floor.cpuMs;
    state.counters["console_paints"] = consolePaints.paints;
    state.counters["canvas_paints"] = canvasPaints.paints;
    state.SetIterationTime(wallMs / 1e3);
  }
}

void BM_Prints1M(benchmark::State& state) { runOnScreen(state, &prints); }
void BM_SilentLoop2MSteps(benchmark::State& state) { runOnScreen(state, &silentLoop); }
void BM_Turtle100kSegments(benchmark::State& state) { runOnScreen(state, &turtleDrawing); }
void BM_Patches40x40Over200Ticks(benchmark::State& state) { runOnScreen(state, &patchDiffusion); }

BENCHMARK(BM_Prints1M)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_SilentLoop2MSteps)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Turtle100kSegments)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Patches40x40Over200Ticks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  trevalin::bench::preferOffscreen();
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  trevalin::registerFonts(nullptr);
  return trevalin::bench::runBenchmarks(argc, argv);
}
