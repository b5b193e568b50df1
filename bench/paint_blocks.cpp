// Painting a workspace of 300 blocks offscreen: the repaint a learner's scroll or edit asks
// for (backgrounds drawn from their caches, labels from their laid-out text), the same at two
// pixels per unit and with QLabel labels, the very first paint (every background painted),
// and the bare block painter.
//
// The target: a repaint of the whole 300-block workspace under 8 ms.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "app/theme.h"
#include "app/widgets/background_cache.h"
#include "app/widgets/program/block_label.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/overlap_column.h"
#include "app/widgets/program/scratch_block.h"

namespace {

using namespace trevalin;

constexpr int kBlocks = 300;

const char* const kCategories[] = {"salida", "variables", "control", "tortuga", "operador", "sonido", "reportero", "entrada"};
const char* const kLabels[] = {"print(\"Hola mundo\")", "x = x + 1", "for i in range(10):", "t.forward(100)",
                               "a = b * 2", "nota(\"do\", 0.5)", "total = len(lista)", "nombre = input(\"?\")"};

// The workspace's program column: a seam of 8 before each block and after the last, each
// block after the first pulled 14 up.
enum class Labels { block, qlabel };

std::unique_ptr<QWidget> makeWorkspace(Labels labels = Labels::block) {
  std::vector<double> offsets;
  QList<QWidget*> children;
  for (int i = 0; i < kBlocks; ++i) {
    auto* seam = new QWidget;
    seam->setFixedSize(1, 8);
    const char* category = kCategories[i % 8];
    const QString text = QString::fromUtf8(kLabels[(i * 3) % 8]) + QString(i % 5, ' ') + QString::number(i);
    QWidget* label = nullptr;
    if (labels == Labels::block) {
      label = new BlockLabel(text, blockTextStyle(category));
    } else {
      auto* qlabel = new QLabel(text);
      qlabel->setFont(blockTextStyle(category).font());
      label = qlabel;
    }
    children << seam << new ScratchBlock(label, categoryColor(category), categoryColorDark(category));
    offsets.push_back(0);
    offsets.push_back(i == 0 ? 0 : -14);
  }
  auto column = std::make_unique<OverlapColumn>(offsets, children);
  column->setAttribute(Qt::WA_DontShowOnScreen);
  column->adjustSize();
  column->show();
  return column;
}

void renderOnce(QWidget& workspace, QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  workspace.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
}

QImage imageFor(const QWidget& w, double ratio) {
  QImage image(static_cast<int>(w.width() * ratio), static_cast<int>(w.height() * ratio),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  return image;
}

void repaint(benchmark::State& state, double ratio, Labels labels = Labels::block) {
  QPixmapCache::setCacheLimit(64 * 1024);
  auto workspace = makeWorkspace(labels);
  QImage image = imageFor(*workspace, ratio);
  renderOnce(*workspace, image);  // first paint fills the caches
  const auto painted = BackgroundCache::paintCount();
  for (auto _ : state) {
    renderOnce(*workspace, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["blocks"] = kBlocks;
  state.counters["backgrounds_painted"] = static_cast<double>(BackgroundCache::paintCount() - painted);
  state.SetLabel(QStringLiteral("%1x%2 px").arg(image.width()).arg(image.height()).toStdString());
}

void BM_RepaintWorkspace300(benchmark::State& state) { repaint(state, 1.0); }
void BM_RepaintWorkspace300At2x(benchmark::State& state) { repaint(state, 2.0); }
// The same with QLabel labels, which shape their text on every paint: why BlockLabel exists.
void BM_RepaintWorkspace300WithQLabels(benchmark::State& state) { repaint(state, 1.0, Labels::qlabel); }

// A fresh workspace with empty caches: every background is painted once.
void BM_FirstPaintWorkspace300(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QPixmapCache::clear();
    auto workspace = makeWorkspace();
    QImage image = imageFor(*workspace, 1.0);
    state.ResumeTiming();
    renderOnce(*workspace, image);
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();
    workspace.reset();
    state.ResumeTiming();
  }
  state.counters["blocks"] = kBlocks;
}

// The painter alone: 300 textured blocks of differing widths straight onto one image.
void BM_PaintBlockPainter300(benchmark::State& state) {
  QImage image(420, 48, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (int i = 0; i < kBlocks; ++i) {
      image.fill(Qt::transparent);
      QPainter p(&image);
      const char* category = kCategories[i % 8];
      const ScratchBlockPainter painter{categoryColor(category), categoryColorDark(category),
                                        BlockShapeStyle::trapezoid, 13, 13};
      painter.paint(p, QSizeF(120 + (i * 7) % 280, 40));
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["blocks"] = kBlocks;
}

BENCHMARK(BM_RepaintWorkspace300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWorkspace300At2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintWorkspace300WithQLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintWorkspace300)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PaintBlockPainter300)->Unit(benchmark::kMillisecond);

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
