// Painting a workspace of 300 blocks offscreen with the program view: the repaint a learner's
// scroll or edit asks for (backgrounds drawn from their caches, labels from their laid-out
// text), the same at two pixels per unit, the very first paint (every background painted),
// and the bare block painter.
//
// The target: a repaint of the whole 300-block workspace under 8 ms.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "app/theme.h"
#include "app/widgets/background_cache.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/program/scratch_block.h"
#include "bench/qt_bench_main.h"

namespace {

using namespace trevalin;

constexpr int kBlocks = 300;

const char* const kCategories[] = {"salida", "variables", "control", "tortuga", "operador", "sonido", "reportero", "entrada"};
const char* const kLabels[] = {"print(\"Hola mundo\")", "x = x + 1", "for i in range(10):", "t.forward(100)",
                               "a = b * 2", "nota(\"do\", 0.5)", "total = len(lista)", "nombre = input(\"?\")"};

// The workspace's program: 300 blocks whose templates are their whole labels, in a program
// view as tall as the program, so one render paints every block.
std::unique_ptr<ProgramView> makeWorkspace() {
  auto program = std::make_shared<BlockList>();
  for (int i = 0; i < kBlocks; ++i) {
    auto def = std::make_shared<BlockDef>();
    def->category = kCategories[i % 8];
    def->templateText = std::string(kLabels[(i * 3) % 8]) + std::string(i % 5, ' ') + std::to_string(i);
    program->push_back(PlacedBlock::create(std::move(def)));
  }
  auto view = std::make_unique<ProgramView>();
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->setFrameShape(QFrame::NoFrame);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->resize(520, 100);
  view->setProgram(program);
  view->resize(520, view->programLayout().size().height() + 2 * ProgramView::kPadding);
  view->show();
  return view;
}

void renderOnce(ProgramView& workspace, QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  workspace.viewport()->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
}

QImage imageFor(const QWidget& w, double ratio) {
  QImage image(static_cast<int>(w.width() * ratio), static_cast<int>(w.height() * ratio),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  return image;
}

void repaint(benchmark::State& state, double ratio) {
  QPixmapCache::setCacheLimit(64 * 1024);
  auto workspace = makeWorkspace();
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
BENCHMARK(BM_FirstPaintWorkspace300)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PaintBlockPainter300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  trevalin::bench::preferOffscreen();
  QApplication app(argc, argv);
  trevalin::registerFonts(nullptr);
  return trevalin::bench::runBenchmarks(argc, argv);
}
