/*
 * Computes sweep values one index at a time and runs the sweep loop. sweepParameter asks
 * _linspaceAt for value i and calls runOnce once per repetition. It reports progress against
 * sweepRunTotal, which counts values the same way: points of 1 or less mean a single value, min.
 * _linspace builds the whole list from the same per-index function.
 */
#include "app/engine/experiment_runner.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace trevalin {

double _linspaceAt(std::int64_t points, double min, double max, std::int64_t i) {
  if (points <= 1) return min;
  const double intervals = static_cast<double>(points - 1);
  const double step = (max - min) / intervals;
  // The plain formula serves when the step is finite, and also when either end is not finite,
  // since the mixing fallback is for two finite ends only. Example: points 3, min 0, max 10 gives
  // step 5, so i = 2 yields 10.
  if (std::isfinite(step) || !std::isfinite(min) || !std::isfinite(max)) {
    return min + step * static_cast<double>(i);
  }
  // Both ends are finite but so far apart that max − min overflows: the step would be
  // infinite and the first value inf × 0 (no number). Mixing the ends cannot overflow.
  const double fraction = static_cast<double>(i) / intervals;
  return min * (1.0 - fraction) + max * fraction;
}

std::vector<double> _linspace(std::int64_t points, double min, double max) {
  if (points <= 1) return {min};
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(points));
  for (std::int64_t i = 0; i < points; ++i) values.push_back(_linspaceAt(points, min, max, i));
  return values;
}

std::int64_t sweepRunTotal(std::int64_t points, std::int64_t runsPerValue) {
  if (runsPerValue < 1) return 0;
  const std::int64_t values = points <= 1 ? 1 : points;
  std::int64_t total = 0;
  // The builtin returns true when the product does not fit in int64; the total then saturates at
  // the largest int64 instead of wrapping.
  if (__builtin_mul_overflow(values, runsPerValue, &total))
    return std::numeric_limits<std::int64_t>::max();
  return total;
}

std::vector<ExperimentRow> sweepParameter(const SweepPlan& plan) {
  std::vector<ExperimentRow> rows;
  const std::int64_t total = sweepRunTotal(plan.points, plan.runsPerValue);
  const std::int64_t values = plan.points <= 1 ? 1 : plan.points;
  std::int64_t done = 0;
  for (std::int64_t i = 0; i < values; ++i) {
    const double value = _linspaceAt(plan.points, plan.min, plan.max, i);
    for (std::int64_t run = 1; run <= plan.runsPerValue; ++run) {
      // Checked before each run rather than after, so a cancel never throws away a row that has
      // already finished.
      if (plan.isCancelled && plan.isCancelled()) return rows;
      SweepRunResult result = plan.runOnce(value, run);
      if (result.end == SweepRunEnd::stopped) return rows;
      rows.push_back(ExperimentRow{value, run, result.end == SweepRunEnd::completed,
                                   std::move(result.monitors)});
      ++done;
      if (plan.onProgress) plan.onProgress(done, total);
    }
  }
  return rows;
}

}  // namespace trevalin
