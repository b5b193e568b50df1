// Repainting the data panel's chart area when a series holds 100,000 values: the line chart,
// an x-y chart of a phase curve (a slowly widening spiral, as a predator-prey plot draws), the
// x-y chart of a random walk (the worst case: every step moves a pixel or more, so nothing
// merges) and a histogram, each alone, at two device pixels per unit. The growing walk gains a
// point before every repaint, as during a run, so no kept picture of the line can serve.
//
// The target: each repaint under 16 ms (a frame), whatever the number of values.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>

#include "app/engine/mini_python/run_world.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/fonts.h"
#include "bench/qt_bench_main.h"

namespace {

using namespace trevalin;
using mini_python::RunWorld;

enum class Chart { line, spiral, walk, histogram, walkGrowing };

void repaint(benchmark::State& state, Chart chart) {
  auto world = std::make_shared<RunWorld>();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 rng(1337);
  const auto unit = [&] { return static_cast<double>(rng()) / 4294967296.0 - 0.5; };
  std::vector<double> values(n);
  std::vector<mini_python::XYPoint> walk(n), spiral(n);
  double x = 0, y = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / static_cast<double>(n);
    values[k] = std::sin(static_cast<double>(k) * 0.01) * 50 + unit() * 10;
    x += unit();
    y += unit();
    walk[k] = {x, y};
    spiral[k] = {(1 + t) * std::cos(t * 60) * 40 + 100, (1 + t) * std::sin(t * 60) * 20 + 60};
  }
  switch (chart) {
    case Chart::line: world->plotSeries.set(u"poblacion", values); break;
    case Chart::spiral: world->plotXY.set(u"fase", spiral); break;
    case Chart::walk: world->plotXY.set(u"paseo", walk); break;
    case Chart::walkGrowing: world->plotXY.set(u"paseo", walk); break;
    case Chart::histogram: world->histograms.set(u"alturas", values); break;
  }
  DataPanel panel(world, [](const std::u16string&, double) {});
  panel.setAttribute(Qt::WA_DontShowOnScreen);
  panel.resize(480, 700);
  panel.show();
  QWidget* area = panel.chartArea();
  QImage image(area->width() * 2, area->height() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  auto* growing = chart == Chart::walkGrowing ? world->plotXY.find(u"paseo") : nullptr;
  for (auto _ : state) {
    // As during a run: one more point since the last frame, so nothing kept can be reused.
    if (growing) growing->push_back({x += unit(), y += unit()});
    QPainter p(&image);
    area->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  }
}

void BM_LineChart(benchmark::State& state) { repaint(state, Chart::line); }
void BM_XYPhaseCurve(benchmark::State& state) { repaint(state, Chart::spiral); }
void BM_XYRandomWalk(benchmark::State& state) { repaint(state, Chart::walk); }
void BM_Histogram(benchmark::State& state) { repaint(state, Chart::histogram); }
void BM_XYRandomWalkGrowing(benchmark::State& state) { repaint(state, Chart::walkGrowing); }

BENCHMARK(BM_LineChart)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYPhaseCurve)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYRandomWalk)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYRandomWalkGrowing)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  trevalin::bench::preferOffscreen();
  QApplication app(argc, argv);
  trevalin::registerFonts(nullptr);
  return trevalin::bench::runBenchmarks(argc, argv);
}
