/*
 * Builds each run of a parameter sweep and leaves the order, cancelling and progress to
 * sweepParameter. runOnce makes a fresh RunWorld and MiniPython on the current run fiber,
 * publishes the interpreter in a slot while it runs so a cancel can reach it, runs the program
 * there and keeps its end and monitor snapshot. SweepTask runs the same sweep on a RunFiber of its
 * own and shares the cancel flag, the finished flag and that slot with the fiber through a jointly
 * owned Shared block. The rows reach onDone through driver.post, not by a call from the fiber.
 */
#include "app/engine/mini_python/parameter_sweep.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/world_statements.h"

namespace trevalin::mini_python {

namespace {

// One run of the sweep with the parameter at `value`; `current` points at its interpreter
// while it runs.
SweepRunResult runOnce(const SweepRequest& request, double value, MiniPython** current) {
  RunFiber* fiber = RunFiber::current();
  // The interpreter is built on this fiber's driver and runHere runs the program synchronously on
  // it.
  if (fiber == nullptr) throw std::logic_error(messages::kSweepOutsideFiber);

  auto world = std::make_shared<RunWorld>();
  // The slider's value and range are set before the interpreter sees the world.
  world->sliderValues.set(request.param, value);
  world->sliderRanges.set(request.param, SliderRange{request.min, request.max});

  RunHandlers handlers;
  handlers.onOutput = [](const std::u16string&) {};
  // Output is dropped and every input request is answered at once with the empty text.
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
  MiniPythonOptions options;
  options.maxSteps = request.maxSteps;
  options.maxValueBytes = request.maxValueBytes;
  options.world = world;
  MiniPython interpreter(fiber->driver(), std::move(handlers), options);

  // The guard clears the slot on every exit, exceptions included; made after the interpreter, it
  // is destroyed before it, so the slot never points at a destroyed interpreter.
  struct Current {
    MiniPython** slot;
    ~Current() { *slot = nullptr; }
  } clear{current};
  *current = &interpreter;
  if (request.onCreated) request.onCreated(interpreter);

  const RunResult result = interpreter.runHere(request.program);
  SweepRunResult run;
  // Only completed and stopped are kept as such; every other end counts as failed.
  run.end = result.end == RunEnd::completed ? SweepRunEnd::completed
            : result.end == RunEnd::stopped ? SweepRunEnd::stopped
                                            : SweepRunEnd::failed;
  // The snapshot is taken before clearRun resets the world.
  run.monitors = world->monitorSnapshot();
  world->clearRun();
  return run;
}

std::vector<ExperimentRow> sweep(const SweepRequest& request, MiniPython** current,
                                 const std::function<bool()>& alsoCancelled) {
  SweepPlan plan;
  plan.points = request.points;
  plan.min = request.min;
  plan.max = request.max;
  plan.runsPerValue = request.runsPerValue;
  // Either source can cancel; capturing by reference holds because sweepParameter returns before
  // sweep does.
  plan.isCancelled = [&] {
    return (alsoCancelled && alsoCancelled()) || (request.isCancelled && request.isCancelled());
  };
  // A run too short to reach a wait of its own still gives way once, so the screen shows the
  // progress as it goes and a cancel lands before the next run.
  plan.onProgress = [&request](std::int64_t done, std::int64_t total) {
    if (request.onProgress) request.onProgress(done, total);
    // A zero-length sleep gives way to the driver once after every run.
    if (RunFiber* fiber = RunFiber::current()) fiber->sleepFor(std::chrono::microseconds(0), false);
  };
  plan.runOnce = [&](double value, std::int64_t) { return runOnce(request, value, current); };
  return sweepParameter(plan);
}

}  // namespace

std::vector<ExperimentRow> runParameterSweepHere(const SweepRequest& request) {
  // A local slot: nothing outside can cancel this sweep.
  MiniPython* current = nullptr;
  return sweep(request, &current, {});
}

struct SweepTask::Shared {
  bool cancelled = false;
  bool finished = false;
  MiniPython* current = nullptr;
};

SweepTask::SweepTask(RunDriver& driver, SweepRequest request,
                     std::function<void(std::vector<ExperimentRow> rows)> onDone)
    : shared_(std::make_shared<Shared>()) {
  fiber_ = std::make_unique<RunFiber>(
      driver, [&driver, shared = shared_, request = std::move(request), onDone = std::move(onDone)] {
        std::vector<ExperimentRow> rows =
            sweep(request, &shared->current, [&shared] { return shared->cancelled; });
        shared->finished = true;
        // Posting runs onDone from the driver rather than inside the fiber; finished is already
        // set by then.
        if (onDone) driver.post([onDone, rows = std::move(rows)]() mutable { onDone(std::move(rows)); });
      });
}

// The fiber is released explicitly, before shared_.
SweepTask::~SweepTask() { fiber_.reset(); }

void SweepTask::cancel() {
  // The flag stops the sweep before its next run; the interpreter in the slot, if any, is
  // cancelled as well.
  shared_->cancelled = true;
  if (shared_->current != nullptr) shared_->current->cancel();
}

bool SweepTask::finished() const noexcept { return shared_->finished; }

std::unique_ptr<SweepTask> runParameterSweep(
    RunDriver& driver, SweepRequest request,
    std::function<void(std::vector<ExperimentRow> rows)> onDone) {
  return std::make_unique<SweepTask>(driver, std::move(request), std::move(onDone));
}

}  // namespace trevalin::mini_python
