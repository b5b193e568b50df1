// What the mains of the benchmarks that paint share: an offscreen platform unless one is chosen,
// and Google Benchmark's run of what the command line asks for.
#pragma once

#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace trevalin::bench {

inline void preferOffscreen() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks once the application exists; 1 for an argument it does not know.
inline int runBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace trevalin::bench
