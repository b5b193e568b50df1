// A frame of the turtle canvas after a program drew N long segments that cross the whole
// world, at 640×640 logical pixels and two device pixels per unit: each frame the turtle
// draws one more segment, as it does between two frames of a run. Four pens: opaque, a
// translucent one whose colour changes every segment, a fading trail of 100 segments, and an
// opaque one drawn after a turtle with a fading trail of 100 (both move every frame).
//
// The target: the frame after 100,000 segments costs at most 1.5× the frame after 100.
// Each case runs a fixed number of frames: taking in 100,000 long segments is the slow part
// and happens once, before the timing.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>

#include "app/engine/mini_python/run_world.h"
#include "app/widgets/world/turtle_canvas.h"
#include "bench/qt_bench_main.h"

namespace {

using namespace trevalin;

constexpr int kSide = 640;
constexpr double kRatio = 2.0;
constexpr auto kFree = TurtleWorldEdgeMode::free;

enum class Pen { opaque, translucentChanging, fading, afterFading };

struct Scene {
  explicit Scene(Pen pen) : pen(pen) {
    if (pen == Pen::afterFading) {
      world->turtles.push_back(fader);
      fader->fadeTrail(100);
      fader->setColorHex(0xFFE0529C);
    }
    world->turtles.push_back(turtle);
    turtle->setShape(std::string("flecha"));
    if (pen == Pen::fading) turtle->fadeTrail(100);
    if (pen == Pen::opaque || pen == Pen::afterFading) turtle->setColorHex(0xFF1B5E20);
  }
  // One segment to a random point of the world square: long, and crossing the others.
  void step() {
    if (pen == Pen::translucentChanging) turtle->setColorHex(0x80000000u | (rng() & 0xFFFFFFu));
    stepTo(*turtle);
    if (pen == Pen::afterFading) stepTo(*fader);
  }
  void stepTo(TurtleState& t) {
    const auto coord = [&] { return static_cast<double>(rng() % 321) - 160; };
    const double x = coord();
    t.gotoEdged(kFree, kFree, x, coord());
  }
  void paint() {
    QPainter p(&image);
    canvas.paintCanvas(p, QSizeF(kSide, kSide));
  }

  Pen pen;
  std::mt19937 rng{1337};
  mini_python::RunWorldPtr world = std::make_shared<mini_python::RunWorld>();
  std::shared_ptr<TurtleState> turtle = std::make_shared<TurtleState>(1);
  std::shared_ptr<TurtleState> fader = std::make_shared<TurtleState>(2);
  TurtleCanvas canvas{world, nullptr};
  QImage image = [] {
    QImage i(static_cast<int>(kSide * kRatio), static_cast<int>(kSide * kRatio), QImage::Format_ARGB32_Premultiplied);
    i.setDevicePixelRatio(kRatio);
    return i;
  }();
};

void frameAfter(benchmark::State& state, Pen pen) {
  Scene scene(pen);
  for (int i = 0; i < state.range(0); ++i) scene.step();
  scene.paint();  // the frame that takes the whole drawing in
  for (auto _ : state) {
    scene.step();
    scene.paint();
  }
  state.counters["live_segments"] = static_cast<double>(scene.canvas.trails().liveSegments());
}

void BM_FrameOpaque(benchmark::State& state) { frameAfter(state, Pen::opaque); }
void BM_FrameTranslucentChanging(benchmark::State& state) { frameAfter(state, Pen::translucentChanging); }
void BM_FrameFading(benchmark::State& state) { frameAfter(state, Pen::fading); }
void BM_FrameAfterFading(benchmark::State& state) { frameAfter(state, Pen::afterFading); }

// The drawing a run of `forward(i % 40)` and `right(89)` makes over 100,000 steps, taken in
// by the canvas as the challenge screen does (472 x 517 at two device pixels per unit): in
// four frames of 25,000 segments each. Its short opaque segments keep crossing the same
// pixels, hundreds of times each. (The turtle's moves are timed too: they cost little.)
void BM_Spiral100kSegments(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_shared<mini_python::RunWorld>();
    auto turtle = std::make_shared<TurtleState>(1);
    world->turtles.push_back(turtle);
    TurtleCanvas canvas{world, nullptr};
    QImage image(944, 1034, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    state.ResumeTiming();
    for (int i = 0; i < 100'000; ++i) {
      turtle->moveEdged(kFree, kFree, i % 40);
      turtle->turn(-89);
      if ((i + 1) % 25'000 == 0) {
        QPainter p(&image);
        canvas.paintCanvas(p, QSizeF(472, 517));
      }
    }
  }
}
BENCHMARK(BM_Spiral100kSegments)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FrameOpaque)->Arg(100)->Arg(100'000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTranslucentChanging)->Arg(100)->Arg(100'000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFading)->Arg(100)->Arg(100'000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAfterFading)->Arg(100)->Arg(100'000)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  trevalin::bench::preferOffscreen();
  QApplication app(argc, argv);
  return trevalin::bench::runBenchmarks(argc, argv);
}
