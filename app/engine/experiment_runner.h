// Parameter sweeps: one program run many times while a slider parameter takes evenly spaced
// values, with the monitor values of every run collected as rows for the experiment panel.
//
// `sweepParameter` is the sweep's loop (order of runs, cancelling, progress, what counts as
// completed); how one run is made and awaited is handed in as `runOnce`, so the loop does not
// depend on the interpreter object. Runs are strictly one after another; a run that suspends
// (its fiber gives way to the screen) simply makes `runOnce` return later.
// Values are computed one by one, never as a list up front, so a huge count cannot exhaust
// memory before the first run.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/mini_python/value.h"

namespace trevalin {

// The monitor values of one run, in the order the program first set them.
using MonitorSnapshot = std::vector<std::pair<std::u16string, mini_python::Value>>;

// One run of a sweep.
struct ExperimentRow {
  double value = 0.0;       // the parameter's value in this run
  std::int64_t run = 1;     // repetition number of this value, from 1
  bool completed = false;   // the run ended normally
  MonitorSnapshot monitors; // a copy of the run's monitors when it ended, also when it failed
};

// How one run of a sweep ended.
enum class SweepRunEnd {
  completed,  // the program ended normally
  failed,     // a learner error or any other failure
  stopped,    // it was cancelled: the sweep ends without a row for it
};

struct SweepRunResult {
  SweepRunEnd end = SweepRunEnd::completed;
  MonitorSnapshot monitors;
};

// The i-th of `points` evenly spaced values from min to max: min + (max − min) / (points − 1) × i,
// and min alone when points ≤ 1. Finite ends whose difference overflows are mixed instead
// (min × (1 − f) + max × f), so the values still run from min to max.
double _linspaceAt(std::int64_t points, double min, double max, std::int64_t i);
// All of them, in order ([min] when points ≤ 1).
std::vector<double> _linspace(std::int64_t points, double min, double max);

// runsPerValue × the number of values (points ≤ 1 is one value), saturated instead of
// overflowing; 0 when runsPerValue is below 1.
std::int64_t sweepRunTotal(std::int64_t points, std::int64_t runsPerValue);

struct SweepPlan {
  std::int64_t points = 1;
  double min = 0.0;
  double max = 1.0;
  std::int64_t runsPerValue = 1;
  // Asked before every run; true ends the sweep with the rows so far.
  std::function<bool()> isCancelled;
  // Told (done, total) after every run that gave a row.
  std::function<void(std::int64_t done, std::int64_t total)> onProgress;
  // Runs the program once with the parameter at `value` and reports how it ended.
  std::function<SweepRunResult(double value, std::int64_t run)> runOnce;
};

// Every value in order, each `runsPerValue` times; stops before a run when `isCancelled`
// says so and at once (without a row) when a run was stopped.
std::vector<ExperimentRow> sweepParameter(const SweepPlan& plan);

}  // namespace trevalin
