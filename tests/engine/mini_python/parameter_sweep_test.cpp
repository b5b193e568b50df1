// Parameter sweeps on the virtual clock: the swept values and run numbers, progress, the
// slider seeing the value, failed runs, cancelling during a run, abandoning a sweep.
#include <gtest/gtest.h>

#include "app/engine/mini_python/parameter_sweep.h"
#include "tests/engine/mini_python/executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

// v = slider("p", lo, hi, 0.5); monitor("v", v); then `rest`.
BlockListPtr readsTheSlider(const std::string& lo, const std::string& hi,
                            std::vector<PlacedBlockPtr> rest = {}) {
  // The slider's own range comes from lo and hi while the sweep spans 0 to 1, so a narrower slider
  // clamps the swept value.
  std::vector<PlacedBlockPtr> program{line("{0} = {1}", {"v", "slider('p', " + lo + ", " + hi + ", 0.5)"}),
                                      line("monitor({0}, {1})", {"'v'", "v"})};
  // Extra blocks run after the monitor call, so v is already recorded if they fail.
  for (auto& block : rest) program.push_back(std::move(block));
  return blocks(std::move(program));
}

// Collects what a sweep reports. rows stays empty until the completion callback runs, and task
// must outlive the sweep.
struct Sweep {
  VirtualClockDriver driver;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  int created = 0;
  std::optional<std::vector<ExperimentRow>> rows;
  std::unique_ptr<SweepTask> task;

  // The request sweeps p over [0, 1] in `points` values, each run `runs` times with a 10,000-step
  // cap.
  SweepRequest request(BlockListPtr program, std::int64_t points, std::int64_t runs) {
    SweepRequest r;
    r.maxSteps = 10'000;
    r.onProgress = [this](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); };
    r.onCreated = [this](MiniPython&) { ++created; };
    r.param = u"p";
    r.runsPerValue = runs;
    r.min = 0.0;
    r.max = 1.0;
    r.points = points;
    r.program = std::move(program);
    return r;
  }
  void start(SweepRequest r) {
    task = runParameterSweep(driver, std::move(r), [this](std::vector<ExperimentRow> got) { rows = std::move(got); });
  }
};

std::string monitorText(const ExperimentRow& row) {
  std::string text;
  for (const auto& [name, value] : row.monitors) text += u8(name) + "=" + u8(pyStringify(value)) + ";";
  return text;
}

TEST(ParameterSweep, FiveValuesTwiceEachWithProgressAndTheSliderReadingEachValue) {
  Sweep s;
  s.start(s.request(readsTheSlider("0", "1"), 5, 2));
  s.driver.runUntilIdle();
  ASSERT_TRUE(s.rows);
  ASSERT_EQ(s.rows->size(), 10u);
  // Five points over [0, 1] step by (1 - 0) / (5 - 1) = 0.25. Each value's runs sit together,
  // numbered from 1.
  const double values[] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
  for (std::size_t i = 0; i < 10; ++i) {
    const ExperimentRow& row = (*s.rows)[i];
    EXPECT_EQ(row.value, values[i]);
    EXPECT_EQ(row.run, static_cast<std::int64_t>(i % 2 + 1));
    EXPECT_TRUE(row.completed);
    EXPECT_EQ(monitorText(row), "v=" + u8(pyStringify(Value::real(values[i]))) + ";");
    // Progress is reported after each run as (done, points * runs).
    EXPECT_EQ(s.progress[i], std::make_pair(static_cast<std::int64_t>(i + 1), std::int64_t{10}));
  }
  EXPECT_EQ(s.created, 10);
  EXPECT_TRUE(s.task->finished());
}

TEST(ParameterSweep, ANarrowerSliderClampsAndFailedRunsKeepTheirMonitors) {
  Sweep s;
  s.start(s.request(readsTheSlider("0.2", "0.6", {line("{0} = int(input({1}))", {"x", "'?'"})}), 3, 1));
  s.driver.runUntilIdle();
  ASSERT_TRUE(s.rows);
  ASSERT_EQ(s.rows->size(), 3u);
  // The slider's 0.2 to 0.6 range clamps the swept 0 up to 0.2 and 1 down to 0.6, while 0.5 passes
  // unchanged.
  EXPECT_EQ(monitorText((*s.rows)[0]), "v=0.2;");
  EXPECT_EQ(monitorText((*s.rows)[1]), "v=0.5;");
  EXPECT_EQ(monitorText((*s.rows)[2]), "v=0.6;");
  // The input line makes every run fail, yet each row keeps its monitor.
  for (const ExperimentRow& row : *s.rows) EXPECT_FALSE(row.completed);

  Sweep single;
  SweepRequest r = single.request(readsTheSlider("0", "1"), 1, 1);
  r.max = 99.0;
  single.start(std::move(r));
  single.driver.runUntilIdle();
  ASSERT_TRUE(single.rows);
  ASSERT_EQ(single.rows->size(), 1u);
  // With a single point only min is used, so the raised max changes nothing.
  EXPECT_EQ((*single.rows)[0].value, 0.0);
}

TEST(ParameterSweep, CancellingDuringTheThirdRunReturnsTheTwoRowsBeforeIt) {
  Sweep s;
  s.start(s.request(readsTheSlider("0", "1", {line("wait({0})", {"1"}), line("tick()")}), 5, 2));
  // Each run waits one virtual second. At 2.5 seconds the third interpreter exists but no rows
  // have been delivered.
  s.driver.advance(std::chrono::milliseconds(2500));
  EXPECT_EQ(s.created, 3);
  EXPECT_FALSE(s.rows);
  s.task->cancel();
  while (!s.rows && s.driver.runNext()) {
  }
  ASSERT_TRUE(s.rows);
  EXPECT_EQ(s.rows->size(), 2u);
  // The cancelled run ends without waiting out its second, adds no row and reports no progress.
  EXPECT_LT(s.driver.now(), std::chrono::seconds(3));
  EXPECT_EQ(s.progress.size(), 2u);
}

TEST(ParameterSweep, TheCallersFlagStopsBeforeTheNextRunAndDestroyingTheTaskAbandonsIt) {
  Sweep s;
  SweepRequest r = s.request(readsTheSlider("0", "1"), 5, 2);
  // The flag is checked between runs. It turns true after the third progress report, so the sweep
  // ends with three rows.
  r.isCancelled = [&s] { return s.progress.size() >= 3; };
  s.start(std::move(r));
  s.driver.runUntilIdle();
  ASSERT_TRUE(s.rows);
  EXPECT_EQ(s.rows->size(), 3u);

  Sweep abandoned;
  abandoned.start(abandoned.request(readsTheSlider("0", "1", {line("wait({0})", {"1"})}), 5, 2));
  abandoned.driver.advance(std::chrono::milliseconds(1500));
  // Destroying the task abandons the sweep, and the completion callback does not run even when the
  // clock drains.
  abandoned.task.reset();
  abandoned.driver.runUntilIdle();
  EXPECT_FALSE(abandoned.rows);
}

}  // namespace
}  // namespace trevalin::mini_python::testing
