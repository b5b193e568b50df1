// The world state's hot paths: one diffusion pass over the largest grid a workspace run
// allows (40,000 patch cells), and long turtle moves that cross many edges.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/engine/patch_grid.h"
#include "app/engine/turtle_state.h"

namespace {

using trevalin::PatchEdgeMode;
using trevalin::PatchGrid;
using trevalin::TurtleState;
using trevalin::TurtleWorldEdgeMode;

PatchGrid speckledGrid(int side, PatchEdgeMode mode) {
  PatchGrid grid(side, side, mode);
  std::uint32_t seed = 1337;
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      seed = seed * 1664525u + 1013904223u;
      grid.setColor(r, c, 0xFF000000u | (seed >> 8));
      grid.setValue(r, c, static_cast<double>(seed % 1000));
      if (seed % 17 == 0) grid.setSealed(r, c, true);
    }
  }
  return grid;
}

void BM_DiffuseColors(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  PatchGrid grid = speckledGrid(side, PatchEdgeMode::wrap);
  for (auto _ : state) {
    grid.diffuse(0.25);
    benchmark::DoNotOptimize(grid.colorAt(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DiffuseColors)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_DiffuseValues(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  PatchGrid grid = speckledGrid(side, PatchEdgeMode::wall);
  for (auto _ : state) {
    grid.diffuseValue(0.25);
    benchmark::DoNotOptimize(grid.valueAt(0, 0));
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DiffuseValues)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// One forward so long that it wraps on both axes until the 256-leg cap; the trail fades so
// that memory stays bounded across iterations.
void BM_WrappedForwardToTheLegCap(benchmark::State& state) {
  TurtleState turtle(1u);
  turtle.setHeading(37.0);
  turtle.fadeTrail(1024);
  for (auto _ : state) {
    turtle.moveEdged(TurtleWorldEdgeMode::wrap, TurtleWorldEdgeMode::wrap, 1.0e6);
    benchmark::DoNotOptimize(turtle.position());
  }
  state.SetItemsProcessed(state.iterations() * TurtleState::kMaxLegs);
}
BENCHMARK(BM_WrappedForwardToTheLegCap)->Unit(benchmark::kMicrosecond);

// 10,000 segments as circle(...) draws them: 36 steps of move and turn, in a loop.
void BM_CircleSegments(benchmark::State& state) {
  for (auto _ : state) {
    TurtleState turtle(1u);
    for (int i = 0; i < 10000; ++i) {
      turtle.moveEdged(TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free, 8.7266);
      turtle.turn(-10.0);
    }
    benchmark::DoNotOptimize(turtle.trail().size());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CircleSegments)->Unit(benchmark::kMicrosecond);

}  // namespace
