// Repainting the data panel's chart area when a series holds 100,000 values: the line chart,
// an x-y chart of a random walk and a histogram, each alone, at two device pixels per unit.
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
#include "app/widgets/data_panel.h"
#include "app/widgets/fonts.h"

namespace {

using namespace trevalin;
using mini_python::RunWorld;

enum class Chart { line, xy, histogram };

void repaint(benchmark::State& state, Chart chart) {
  auto world = std::make_shared<RunWorld>();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 rng(1337);
  const auto unit = [&] { return static_cast<double>(rng()) / 4294967296.0 - 0.5; };
  std::vector<double> values(n);
  std::vector<mini_python::XYPoint> walk(n);
  double x = 0, y = 0;
  for (std::size_t k = 0; k < n; ++k) {
    values[k] = std::sin(static_cast<double>(k) * 0.01) * 50 + unit() * 10;
    x += unit();
    y += unit();
    walk[k] = {x, y};
  }
  switch (chart) {
    case Chart::line: world->plotSeries.set(u"poblacion", values); break;
    case Chart::xy: world->plotXY.set(u"fase", walk); break;
    case Chart::histogram: world->histograms.set(u"alturas", values); break;
  }
  DataPanel panel(world, [](const std::u16string&, double) {});
  panel.setAttribute(Qt::WA_DontShowOnScreen);
  panel.resize(480, 700);
  panel.show();
  QWidget* area = panel.chartArea();
  QImage image(area->width() * 2, area->height() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  for (auto _ : state) {
    QPainter p(&image);
    area->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  }
}

void BM_LineChart(benchmark::State& state) { repaint(state, Chart::line); }
void BM_XYChart(benchmark::State& state) { repaint(state, Chart::xy); }
void BM_Histogram(benchmark::State& state) { repaint(state, Chart::histogram); }

BENCHMARK(BM_LineChart)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XYChart)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  trevalin::registerFonts(nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
