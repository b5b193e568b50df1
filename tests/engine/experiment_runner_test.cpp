/*
 * Checks the parameter-sweep helpers. _linspace spreads a count of values from min to max,
 * sweepRunTotal multiplies values by runs per value and saturates, and sweepParameter runs each
 * value runsPerValue times through the callbacks of a SweepPlan. FakeRuns builds plans whose
 * runOnce records each (value, run) call and returns two monitors, and whose onProgress records
 * each (done, total) pair, so a test can compare calls, rows and progress reports in order. Its
 * endOf hook chooses how each numbered call ends, which lets a test make runs fail or stop.
 */
#include "app/engine/experiment_runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace trevalin {
namespace {

using mini_python::Value;

// Each case gives points, min, max and the exact expected values. The case with 10 down to 0 shows
// that min above max gives descending values, 10, 5, 0. The zero and negative counts behave like a
// count of one.
TEST(Linspace, SpacesValuesEvenlyFromMinToMax) {
  const struct {
    std::int64_t points;
    double min;
    double max;
    std::vector<double> values;
  } cases[] = {
      {5, 0, 1, {0, 0.25, 0.5, 0.75, 1}},
      {2, -3, 7, {-3, 7}},
      {3, 10, 0, {10, 5, 0}},
      {1, 4, 99, {4}},   // one value is the minimum, whatever the maximum
      {0, 4, 99, {4}},
      {-5, 4, 99, {4}},
  };
  for (const auto& c : cases) {
    // Streaming the point count makes a failing case identifiable in the output.
    EXPECT_EQ(_linspace(c.points, c.min, c.max), c.values) << c.points;
  }
}

TEST(Linspace, StartsExactlyAtMinAndEndsAtMaxUpToRounding) {
  const std::vector<double> values = _linspace(7, 0.1, 0.7);
  ASSERT_EQ(values.size(), 7u);
  // The first value must equal min bit for bit, but the last is only compared within a few ulps,
  // because it comes out of the step arithmetic. With step 0.6 / 6 = 0.1, values[3] is about 0.1 +
  // 0.3 = 0.4 and must match that formula exactly.
  EXPECT_EQ(values.front(), 0.1);
  EXPECT_DOUBLE_EQ(values.back(), 0.7);
  // The step is taken first, then multiplied: min + (max − min) / (points − 1) × i.
  EXPECT_EQ(values[3], 0.1 + (0.7 - 0.1) / 6.0 * 3.0);
}

// For ends of plus and minus DBL_MAX, max − min overflows to infinity, so a step taken from that
// difference would be infinite. The test still expects exactly -huge, 0 and huge.
TEST(Linspace, EndsTooFarApartForTheirDifferenceStillRunFromMinToMax) {
  const double huge = std::numeric_limits<double>::max();
  const std::vector<double> values = _linspace(3, -huge, huge);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], -huge);
  EXPECT_EQ(values[1], 0.0);
  EXPECT_EQ(values[2], huge);
}

TEST(SweepRunTotal, MultipliesWithoutOverflow) {
  // 5 values times 2 runs gives 10 runs.
  EXPECT_EQ(sweepRunTotal(5, 2), 10);
  EXPECT_EQ(sweepRunTotal(1, 3), 3);
  // Zero points count as one value, the same as in _linspace, so 0 × 3 gives 3 and not 0.
  EXPECT_EQ(sweepRunTotal(0, 3), 3);
  EXPECT_EQ(sweepRunTotal(5, 0), 0);
  // 2^40 × 2^40 is 2^80, which does not fit in int64_t, so the total is expected to saturate at
  // INT64_MAX.
  EXPECT_EQ(sweepRunTotal(std::int64_t{1} << 40, std::int64_t{1} << 40),
            std::numeric_limits<std::int64_t>::max());
}

// A stand-in for the program: records the calls and ends each run as told.
struct FakeRuns {
  // Each (value, run) pair handed to runOnce, in call order.
  std::vector<std::pair<double, std::int64_t>> calls;
  // Each (done, total) pair reported through onProgress, in order.
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  // Receives calls.size() after the call is recorded, so the first run is call 1, not 0.
  std::function<SweepRunEnd(std::size_t call)> endOf = [](std::size_t) {
    return SweepRunEnd::completed;
  };

  SweepPlan plan(std::int64_t points, double min, double max, std::int64_t runsPerValue) {
    SweepPlan p;
    p.points = points;
    p.min = min;
    p.max = max;
    p.runsPerValue = runsPerValue;
    // Both lambdas capture this, so the FakeRuns object must outlive the plan and must not be
    // moved after plan() is called.
    p.onProgress = [this](std::int64_t done, std::int64_t total) {
      progress.emplace_back(done, total);
    };
    p.runOnce = [this](double value, std::int64_t run) {
      calls.emplace_back(value, run);
      // The monitors echo the value and run number, so each row can be matched to the call that
      // produced it.
      MonitorSnapshot monitors{{u"valor", Value::real(value)}, {u"corrida", Value::integer(run)}};
      return SweepRunResult{endOf(calls.size()), std::move(monitors)};
    };
    return p;
  }
};

// 5 points × 2 runs gives 10 rows. Each value repeats twice in a row, the run number cycles 1, 2,
// and progress after row i reports (i + 1, 10).
TEST(Sweep, RunsEveryValueRunsPerValueTimesInOrderWithProgress) {
  FakeRuns fake;
  const std::vector<ExperimentRow> rows = sweepParameter(fake.plan(5, 0, 1, 2));
  ASSERT_EQ(rows.size(), 10u);
  const double values[] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].value, values[i]) << i;
    EXPECT_EQ(rows[i].run, static_cast<std::int64_t>(i % 2 + 1)) << i;
    EXPECT_TRUE(rows[i].completed);
    ASSERT_EQ(rows[i].monitors.size(), 2u);
    EXPECT_EQ(rows[i].monitors[0].first, u"valor");  // in the order the run set them
    EXPECT_EQ(rows[i].monitors[0].second.asReal(), values[i]);
    EXPECT_EQ(rows[i].monitors[1].second.asInt(), rows[i].run);
    EXPECT_EQ(fake.progress[i], (std::pair<std::int64_t, std::int64_t>{i + 1, 10}));
  }
}

// Failed runs still produce rows with completed false and their monitors. The last row's value of
// 10 shows that the sweep went on to max after the failures.
TEST(Sweep, KeepsTheRowsAndMonitorsOfFailedRuns) {
  FakeRuns fake;
  fake.endOf = [](std::size_t) { return SweepRunEnd::failed; };
  const std::vector<ExperimentRow> rows = sweepParameter(fake.plan(3, 0, 10, 1));
  ASSERT_EQ(rows.size(), 3u);
  for (const ExperimentRow& row : rows) {
    EXPECT_FALSE(row.completed);
    EXPECT_EQ(row.monitors.size(), 2u);
  }
  EXPECT_EQ(rows[2].value, 10.0);
}

// Call 3, the first run of value 0.25, ends as stopped. The sweep then ends with the two earlier
// rows, and the stopped run gets neither a row nor a progress report.
TEST(Sweep, ARunStoppedByCancelEndsTheSweepWithoutItsRow) {
  FakeRuns fake;
  fake.endOf = [](std::size_t call) {
    return call == 3 ? SweepRunEnd::stopped : SweepRunEnd::completed;
  };
  const std::vector<ExperimentRow> rows = sweepParameter(fake.plan(5, 0, 1, 2));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(fake.calls.size(), 3u);
  EXPECT_EQ(fake.progress.size(), 2u);
}

// isCancelled starts returning true once two runs are recorded. The 3 checks happen before runs 1,
// 2 and the skipped third run.
TEST(Sweep, AsksForCancelBeforeEveryRun) {
  FakeRuns fake;
  SweepPlan plan = fake.plan(5, 0, 1, 2);
  int asked = 0;
  plan.isCancelled = [&asked, &fake] {
    ++asked;
    return fake.calls.size() == 2;
  };
  EXPECT_EQ(sweepParameter(plan).size(), 2u);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(fake.calls.size(), 2u);
}

// With points 1, both runs use min 3 and ignore max 99.
TEST(Sweep, OneValueRunsTheMinimumAndAHugeCountNeedsNoListUpFront) {
  FakeRuns single;
  const std::vector<ExperimentRow> rows = sweepParameter(single.plan(1, 3, 99, 2));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value, 3.0);
  EXPECT_EQ(rows[1].value, 3.0);
  EXPECT_EQ(single.progress.back(), (std::pair<std::int64_t, std::int64_t>{2, 2}));

  FakeRuns huge;
  // 2^50 values could not be listed in memory, yet the sweep runs 3 of them and reports the full
  // 2^50 total. This passes only if the values are produced one at a time.
  SweepPlan plan = huge.plan(std::int64_t{1} << 50, 0, 1, 1);
  plan.isCancelled = [&huge] { return huge.calls.size() == 3; };
  EXPECT_EQ(sweepParameter(plan).size(), 3u);
  EXPECT_EQ(huge.progress.back().first, 3);
  EXPECT_EQ(huge.progress.back().second, std::int64_t{1} << 50);
}

}  // namespace
}  // namespace trevalin
