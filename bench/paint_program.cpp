// The painted program view and the console view, offscreen:
// - an edit of a 300-block program (a block inserted in the middle, or taken out again): the
//   relayout and the repaint of what is in sight; target under 8 ms;
// - a placed block or a palette chip dragged over it: a pointer move and the repaint; target
//   under 8 ms;
// - a hit test of one point (block, hole, seam and body under it); target under 50 µs;
// - 100,000 console lines printed while the console is shown, beside the program view: the
//   longest frame (a paint of the console); target under 16 ms; the program view must not be
//   laid out again meanwhile (counted).
#include "app/widgets/program/program_view.h"
#include "app/widgets/console/console_lines_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/widgets/fonts.h"
#include "bench/qt_bench_main.h"

namespace {

using namespace trevalin;

constexpr int kBlocks = 300;

BlockDefPtr kind(const std::string& templateText, std::size_t holes, std::string category, bool reporter = false) {
  Json object = {{"template", templateText},
                 {"category", std::move(category)},
                 {"slots", Json::array()},
                 {"isContainer", templateText.ends_with(':')},
                 {"isReporter", reporter}};
  for (std::size_t i = 0; i < holes; ++i) object["slots"].push_back(Json::object());
  return std::make_shared<BlockDef>(BlockDef::fromJson(object));
}

// 300 blocks: statements at the top level, and every tenth a loop holding an "if" holding
// three statements, so the tree nests two deep throughout.
BlockListPtr makeProgram() {
  const BlockDefPtr print = kind("print({0})", 1, "salida");
  const BlockDefPtr assign = kind("{0} = {1}", 2, "variables");
  const BlockDefPtr loop = kind("for {0} in range({1}):", 2, "control");
  const BlockDefPtr cond = kind("if {0}:", 1, "control");
  auto program = std::make_shared<BlockList>();
  int made = 0;
  while (made < kBlocks) {
    if (made % 10 == 0 && made + 5 <= kBlocks) {
      auto l = PlacedBlock::create(loop);
      l->values = {std::string("i"), SlotGroup{std::string("0"), std::to_string(made)}};
      auto c = PlacedBlock::create(cond);
      c->values = {std::string("i > 2")};
      for (int k = 0; k < 3; ++k) {
        auto p = PlacedBlock::create(print);
        p->values = {"'vuelta " + std::to_string(made + k) + "'"};
        c->children->push_back(p);
      }
      l->children->push_back(c);
      program->push_back(l);
      made += 5;
    } else {
      auto a = PlacedBlock::create(made % 2 ? assign : print);
      if (made % 2) {
        a->values = {std::string("x") + std::to_string(made), std::string("x + 1")};
      } else {
        a->values = {std::monostate{}};
      }
      program->push_back(a);
      ++made;
    }
  }
  return program;
}

std::unique_ptr<ProgramView> makeView(const BlockListPtr& program) {
  auto view = std::make_unique<ProgramView>();
  view->setAttribute(Qt::WA_DontShowOnScreen);
  view->resize(760, 500);
  view->setProgram(program);
  view->show();
  return view;
}

void paintViewport(QWidget* viewport, QImage& image) {
  QPainter p(&image);
  viewport->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
}

// Insert a block in the middle of the program, relayout and repaint; the next iteration takes
// it out again (also an edit).
void BM_ProgramEdit300(benchmark::State& state) {
  const BlockListPtr program = makeProgram();
  auto view = makeView(program);
  view->scrollToBlock(program->at(program->size() / 2), 0.5, 0);
  QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  paintViewport(view->viewport(), image);  // the caches are warm, as on screen
  const BlockDefPtr print = kind("print({0})", 1, "salida");
  bool inserted = false;
  std::size_t n = 0;
  for (auto _ : state) {
    const auto middle = static_cast<std::ptrdiff_t>(program->size() / 2);
    if (inserted) {
      program->erase(program->begin() + middle);
    } else {
      auto b = PlacedBlock::create(print);
      b->values = {"'nuevo " + std::to_string(++n) + "'"};
      program->insert(program->begin() + middle, b);
    }
    inserted = !inserted;
    view->programChanged();
    paintViewport(view->viewport(), image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["placed_blocks"] = static_cast<double>(CodeEngine::flattenAll(*program).size());
}

void BM_ProgramRelayoutOnly300(benchmark::State& state) {
  const BlockListPtr program = makeProgram();
  auto view = makeView(program);
  for (auto _ : state) view->programChanged();
}

void BM_ProgramHitTest(benchmark::State& state) {
  const BlockListPtr program = makeProgram();
  auto view = makeView(program);
  const ProgramLayout& layout = view->programLayout();
  std::mt19937 random(1337);
  std::vector<QPoint> points;
  for (int i = 0; i < 1024; ++i)
    points.emplace_back(static_cast<int>(random() % static_cast<unsigned>(layout.size().width())),
                        static_cast<int>(random() % static_cast<unsigned>(layout.size().height())));
  std::size_t i = 0;
  for (auto _ : state) {
    const QPoint point = points[i++ % points.size()];
    benchmark::DoNotOptimize(layout.blockAt(point));
    benchmark::DoNotOptimize(layout.holeAt(point));
    benchmark::DoNotOptimize(layout.nearestSeam(point));
    benchmark::DoNotOptimize(layout.bodyAt(point));
  }
  state.counters["layout_height"] = layout.size().height();
}

std::u16string digits(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// A placed block dragged over a 300-block program: each pointer move finds the target under
// it (the seam it nears grows, which lays the program out again) and repaints what is in
// sight. Target: under 8 ms a frame.
void BM_DragFeedback300(benchmark::State& state) {
  const BlockListPtr program = makeProgram();
  auto view = makeView(program);
  view->scrollToBlock(program->at(program->size() / 2), 0.5, 0);
  QWidget* viewport = view->viewport();
  const QPoint start(40, 200);
  sendMouse(viewport, QEvent::MouseButtonPress, start);
  QElapsedTimer hold;
  hold.start();
  while (!view->isDragging() && hold.elapsed() < 2000) QCoreApplication::processEvents();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    const QPoint at(60 + (step % 7) * 3, 60 + (step * 37) % 360);
    ++step;
    sendMouse(viewport, QEvent::MouseMove, at);
    paintViewport(viewport, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["dragging"] = view->isDragging() ? 1 : 0;
  sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(60, 60));
}

// A palette chip carried over the same program: a palette block (range 0) looks for the seam
// it nears, a variable name (range 1) for a hole that takes it. Target: under 8 ms a frame.
void BM_ChipDragFeedback300(benchmark::State& state) {
  const BlockListPtr program = makeProgram();
  auto view = makeView(program);
  view->scrollToBlock(program->at(program->size() / 2), 0.5, 0);
  QWidget* viewport = view->viewport();
  const DropPayload payload = state.range(0) == 0 ? DropPayload(kind("print({0})", 1, "salida"))
                                                  : DropPayload(std::string("edad"));
  QPixmap picture(120, 40);
  picture.fill(Qt::transparent);
  view->beginChipDrag(ChipDrag{payload, picture, QPoint(20, 20), {}}, viewport->mapToGlobal(QPoint(40, 200)));
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    const QPoint at(60 + (step % 7) * 3, 60 + (step * 37) % 360);
    ++step;
    view->moveChipDrag(viewport->mapToGlobal(at));
    paintViewport(viewport, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["dragging"] = view->isDragging() ? 1 : 0;
  view->endChipDrag(viewport->mapToGlobal(QPoint(-50, -50)));
}

// The run's line store: the newest 20,000 lines.
struct LineStore : ConsoleLineSource {
  std::deque<mini_python::TermLine> lines;
  std::uint64_t dropped = 0;
  std::size_t lineCount() const override { return lines.size(); }
  const mini_python::TermLine& lineAt(std::size_t i) const override { return lines[i]; }
  std::uint64_t droppedLines() const override { return dropped; }
  std::uint64_t clearCount() const override { return 0; }
  void add(std::u16string text) {
    lines.push_back({std::move(text), mini_python::TermLineKind::output});
    if (lines.size() > 20'000) {
      lines.pop_front();
      ++dropped;
    }
  }
};

// Times every paint of a widget.
class FrameTimer : public QObject {
 public:
  double longestMs = 0;
  int frames = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    QElapsedTimer clock;
    clock.start();
    static_cast<QWidget*>(watched)->removeEventFilter(this);
    QCoreApplication::sendEvent(watched, event);
    watched->installEventFilter(this);
    longestMs = std::max(longestMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    ++frames;
    return true;
  }
};

// A program printing 100,000 lines, 200 per turn of the event loop (the run yields every 100
// steps), while the console and a 300-block program view are shown.
void BM_Console100kLines(benchmark::State& state) {
  const BlockListPtr program = makeProgram();
  auto programView = makeView(program);
  for (auto _ : state) {
    LineStore store;
    ConsoleLineModel model(store);
    ConsoleLinesView console(model);
    console.setAttribute(Qt::WA_DontShowOnScreen);
    console.resize(420, 400);
    console.show();
    FrameTimer frames;
    console.viewport()->installEventFilter(&frames);
    const std::uint64_t layoutsBefore = programView->programLayout().buildCount();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < 100'000; ++i) {
      store.add(u"vuelta número " + digits(i) + u": " + std::u16string(static_cast<std::size_t>(i % 90), u'*'));
      model.sync();
      if (i % 200 == 199) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.counters["longest_frame_ms"] = frames.longestMs;
    state.counters["frames"] = frames.frames;
    state.counters["wall_ms"] = static_cast<double>(wall.elapsed());
    state.counters["program_relayouts"] =
        static_cast<double>(programView->programLayout().buildCount() - layoutsBefore);
    state.counters["wrapped_rows"] = static_cast<double>(console.wrappedRowCount());
  }
}

BENCHMARK(BM_ProgramEdit300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramRelayoutOnly300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFeedback300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChipDragFeedback300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramHitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Console100kLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  trevalin::bench::preferOffscreen();
  QApplication app(argc, argv);
  trevalin::registerFonts(nullptr);
  return trevalin::bench::runBenchmarks(argc, argv);
}
