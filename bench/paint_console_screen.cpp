// The workspace screen while a program prints 100,000 lines with the terminal shown: the run
// goes on the app's own Qt driver (it yields every 100 steps), every print redraws the screen
// as the run reports it, and the window paints offscreen at two device pixels per unit.
//
// The figure: the longest single event the application handled while the lines arrived (a run
// slice, a coalesced redraw, a paint of the window): the screen answers within it, so under
// 16 ms means no frame is missed. It is given in wall time and in processor time: on a loaded
// machine the wall time also counts waiting for the processor. The event that starts the run
// (the button row changes) is reported on its own. Also: the console's paints, the program's
// relayouts (must stay 0) and the wall time of the whole run.
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/workspace/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "bench/qt_bench_main.h"
#include "bench/screen_bench_support.h"
#include "app/widgets/console/console_lines_view.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/qt_run_driver.h"

namespace {

using namespace trevalin;
using bench::block;
using bench::def;
using bench::PaintCounter;
using bench::threadCpuMs;

// Times every event the application delivers from its loop (nested deliveries count within
// the outer one), in wall time and in the thread's processor time. With TREVALIN_TRACE_SLOW
// set, every event over 16 ms of processor time is printed with the deliveries inside it that
// took more than 1 ms, so the slow part can be named.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  double longestMs = 0;
  double longestCpuMs = 0;
  int depth = 0;
  int overBudget = 0;
  bool timing = false;
  bool trace = qEnvironmentVariableIsSet("TREVALIN_TRACE_SLOW");
  bool notify(QObject* receiver, QEvent* event) override {
    if (!timing || (depth > 0 && !trace)) {
      ++depth;
      const bool done = QApplication::notify(receiver, event);
      --depth;
      return done;
    }
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    const int type = event->type();
    const std::string what = trace ? describe(receiver) : std::string();
    const std::size_t first = inner_.size();
    ++depth;
    const bool done = QApplication::notify(receiver, event);
    --depth;
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = threadCpuMs() - cpuStart;
    if (depth > 0) {
      if (cpuMs > 1) inner_.push_back({depth, cpuMs, type, what});
      return done;
    }
    if (ms > 16) ++overBudget;
    if (trace && cpuMs > 16) {
      std::fprintf(stderr, "%.1f ms (%.1f ms wall): event %d to %s\n", cpuMs, ms, type, what.c_str());
      for (std::size_t i = first; i < inner_.size(); ++i)
        std::fprintf(stderr, "  %*s%.1f ms: event %d to %s\n", inner_[i].depth * 2, "", inner_[i].ms, inner_[i].type,
                     inner_[i].what.c_str());
    }
    inner_.clear();
    longestMs = std::max(longestMs, ms);
    longestCpuMs = std::max(longestCpuMs, cpuMs);
    return done;
  }

 private:
  struct Inner {
    int depth;
    double ms;
    int type;
    std::string what;
  };
  static std::string describe(QObject* receiver) {
    std::string text = receiver->metaObject()->className();
    // Appended piece by piece: GCC 12 misreads `" " + string` as an overlapping copy.
    if (!receiver->objectName().isEmpty()) text.append(" ").append(receiver->objectName().toStdString());
    if (QObject* parent = receiver->parent()) text.append(" in ").append(parent->metaObject()->className());
    return text;
  }
  std::vector<Inner> inner_;
};

TimedApplication* app = nullptr;

// The screen as a learner finds it when they press "Ejecutar": laid out and painted, nothing
// left waiting in the event loop (opening the console relays out the palette over a few turns).
void settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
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
    settle();
    PaintCounter paints;
    screen.consoleLines()->viewport()->installEventFilter(&paints);
    const std::uint64_t layoutsBefore = screen.programView()->programLayout().buildCount();
    QElapsedTimer wall;
    wall.start();
    app->longestMs = app->longestCpuMs = 0;
    app->overBudget = 0;
    app->timing = true;
    screen.state()._runFree();
    // The frame that starts the run (the button row changes) on its own, then the frames while
    // the lines arrive.
    while (screen.state().session().console().empty() && wall.elapsed() < 600'000) QCoreApplication::processEvents();
    const double startMs = app->longestMs;
    const double startCpuMs = app->longestCpuMs;
    app->longestMs = app->longestCpuMs = 0;
    while (screen.state().session().running() && wall.elapsed() < 600'000) QCoreApplication::processEvents();
    const double linesMs = app->longestMs;
    const double linesCpuMs = app->longestCpuMs;
    const int linesOver = app->overBudget;
    app->longestMs = 0;
    QCoreApplication::processEvents();
    app->timing = false;
    state.counters["run_start_event_ms"] = startMs;
    state.counters["run_start_event_cpu_ms"] = startCpuMs;
    state.counters["longest_event_cpu_ms"] = linesCpuMs;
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
  trevalin::bench::preferOffscreen();
  qputenv("QT_SCALE_FACTOR", "2");
  TimedApplication application(argc, argv);
  app = &application;
  trevalin::registerFonts(nullptr);
  return trevalin::bench::runBenchmarks(argc, argv);
}
