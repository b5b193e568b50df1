// `runParameterSweep`: one program run many times while a slider parameter takes evenly
// spaced values; the monitor values of every run become the experiment panel's rows.
//
// The order of runs, cancelling between runs, progress and what counts as completed are
// sweepParameter's (experiment_runner.h); this file makes each run: a fresh world whose
// slider `param` holds the value with the range (min, max), a fresh interpreter with the
// sweep's step budget and every other setting at its default, console input answered with
// the empty text, output dropped, no notes. The runs go one after another on the sweep's own
// fiber, so every wait of a run (the yield every 100 ticks, wait(...)) gives way to the screen,
// and so does the end of every run (after its progress report). Every run has its whole
// memory budget: what the rows before it keep is not charged to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/experiment_runner.h"
#include "app/engine/mini_python/fiber.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/run_driver.h"

namespace trevalin::mini_python {

struct SweepRequest {
  // Asked before every run; true ends the sweep with the rows so far.
  std::function<bool()> isCancelled;
  std::int64_t maxSteps = limits::kDefaultMaxSteps;
  // Each run's memory budget, beyond what the rows of earlier runs keep.
  std::size_t maxValueBytes = limits::kDefaultMaxValueBytes;
  // Told (done, total) after every run.
  std::function<void(std::int64_t done, std::int64_t total)> onProgress;
  // Told each run's interpreter before it starts. It lives until that run has ended: keep it
  // no longer (SweepTask::cancel reaches the current one safely).
  std::function<void(MiniPython& interpreter)> onCreated;
  std::u16string param;
  std::int64_t runsPerValue = 1;
  double max = 1.0;
  double min = 0.0;
  std::int64_t points = 1;
  BlockListPtr program;
};

// The sweep on the fiber that calls it (which must be a run fiber).
std::vector<ExperimentRow> runParameterSweepHere(const SweepRequest& request);

// A sweep running on a fiber of its own. Destroying the task abandons the sweep (and its
// current run) safely; cancel() stops it before the next run and ends the current one at its
// next tick, and the rows so far still arrive.
class SweepTask {
 public:
  SweepTask(RunDriver& driver, SweepRequest request,
            std::function<void(std::vector<ExperimentRow> rows)> onDone);
  ~SweepTask();
  SweepTask(const SweepTask&) = delete;
  SweepTask& operator=(const SweepTask&) = delete;

  void cancel();
  bool finished() const noexcept;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<RunFiber> fiber_;
};

// `runParameterSweep`: starts the sweep; `onDone` is posted to the driver with the rows.
std::unique_ptr<SweepTask> runParameterSweep(
    RunDriver& driver, SweepRequest request,
    std::function<void(std::vector<ExperimentRow> rows)> onDone);

}  // namespace trevalin::mini_python
