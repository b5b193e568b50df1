// The workspace screen while a program prints 100,000 lines with the terminal shown: the run
// goes on the app's own Qt driver (it yields every 100 steps), every print redraws the screen
// as the run reports it, and the window paints offscreen at two device pixels per unit.
//
// The figure: the longest single event the application handled while the lines arrived (a run
// slice, a coalesced redraw, a paint of the window): the screen answers within it, so under
// 16 ms means no frame is missed. The event that starts the run (the button row changes) is
// reported on its own. Also: the console's paints, the program's relayouts (must
// stay 0) and the wall time of the whole run.
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

#include "app/screens/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "app/widgets/console_lines_view.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program_view.h"
#include "app/widgets/qt_run_driver.h"

namespace {

using namespace trevalin;

// Times every event the application delivers from its loop (nested deliveries count within
// the outer one).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  double longestMs = 0;
  int depth = 0;
  int overBudget = 0;
  bool timing = false;
  bool notify(QObject* receiver, QEvent* event) override {
    if (!timing || depth > 0) {
      ++depth;
      const bool done = QApplication::notify(receiver, event);
      --depth;
      return done;
    }
    QElapsedTimer clock;
    clock.start();
    ++depth;
    const bool done = QApplication::notify(receiver, event);
    --depth;
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (ms > 16) ++overBudget;
    longestMs = std::max(longestMs, ms);
    return done;
  }
};

TimedApplication* app = nullptr;

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

BlockDefPtr def(const std::string& templateText, std::size_t slots, std::string category) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->slots.resize(slots);
  d->isContainer = templateText.ends_with(':');
  d->category = std::move(category);
  return d;
}

PlacedBlockPtr block(const std::string& templateText, std::vector<std::string> holes, std::string category,
                     std::vector<PlacedBlockPtr> children = {}) {
  auto b = PlacedBlock::create(def(templateText, holes.size(), std::move(category)));
  for (std::size_t i = 0; i < holes.size(); ++i) b->values[i] = holes[i];
  *b->children = std::move(children);
  return b;
}

void BM_ScreenPrints100kLines(benchmark::State& state) {
  AudioManager audio{AudioPorts{nullptr, nullptr, nullptr}};
  for (auto _ : state) {
    ChallengeScreenArgs args;
    args.palette = {def("print({0})", 1, "salida"), def("for {0} in range({1}):", 2, "control")};
    args.title = "Modo libre";
    ChallengeScreen screen(std::move(args), audio, {std::make_shared<QtRunDriver>(), nullptr}, [] {});
    screen.resize(1280, 800);
    screen.show();
    screen.state().placed()->push_back(
        block("for {0} in range({1}):", {"i", "100000"}, "control",
              {block("print({0})", {"\"vuelta número \" + str(i) + \": \" + str(i * 7919)"}, "salida")}));
    screen.programView()->programChanged();
    screen.state()._toggleConsole();
    screen.redrawNow();
    QCoreApplication::processEvents();
    PaintCounter paints;
    screen.consoleLines()->viewport()->installEventFilter(&paints);
    const std::uint64_t layoutsBefore = screen.programView()->programLayout().buildCount();
    QElapsedTimer wall;
    wall.start();
    app->longestMs = 0;
    app->overBudget = 0;
    app->timing = true;
    screen.state()._runFree();
    // The frame that starts the run (the button row changes) on its own, then the frames while
    // the lines arrive.
    while (screen.state().session().console().empty() && wall.elapsed() < 600'000) QCoreApplication::processEvents();
    const double startMs = app->longestMs;
    app->longestMs = 0;
    while (screen.state().session().running() && wall.elapsed() < 600'000) QCoreApplication::processEvents();
    const double linesMs = app->longestMs;
    const int linesOver = app->overBudget;
    app->longestMs = 0;
    QCoreApplication::processEvents();
    app->timing = false;
    state.counters["run_start_event_ms"] = startMs;
    state.counters["run_end_event_ms"] = app->longestMs;
    state.counters["longest_event_ms"] = linesMs;
    state.counters["events_over_16ms"] = linesOver;
    state.counters["console_paints"] = paints.paints;
    state.counters["program_relayouts"] =
        static_cast<double>(screen.programView()->programLayout().buildCount() - layoutsBefore);
    state.counters["wall_ms"] = static_cast<double>(wall.elapsed());
    state.counters["lines"] = static_cast<double>(screen.state().session().console().size());
  }
}

BENCHMARK(BM_ScreenPrints100kLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  TimedApplication application(argc, argv);
  app = &application;
  trevalin::registerFonts(nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
