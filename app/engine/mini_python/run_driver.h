// What drives a run: the event loop that resumes a suspended run.
//
// A run executes on its own fiber and suspends at every wait (the yield every 100 steps, the
// 1 ms sleep every 2,000, the pause gate, input, notes, wait(...)). The driver is the only
// place a fiber is resumed from: a wait posts a task here, and the task resumes the fiber
// from the driver's own stack, never from inside another fiber. The app drives runs from the
// Qt event loop; tests and the headless runner use a virtual clock.
//
// The driver must outlive every run it drives and every pending handle of those runs.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace trevalin::mini_python {

class RunDriver {
 public:
  virtual ~RunDriver() = default;

  // Runs `task` once, after `delay` (zero: at the next turn of the loop), never re-entrantly
  // and never from inside a fiber. Tasks due at the same moment run in the order posted.
  virtual void postAfter(std::chrono::microseconds delay, std::function<void()> task) = 0;
  void post(std::function<void()> task) {
    postAfter(std::chrono::microseconds(0), std::move(task));
  }
  // True when giving way now (a wait of zero length) would change nothing: the run's resume
  // would be the very next task, and nothing outside the driver acts on the run between two
  // of its tasks. A run may then go on without suspending. Only a driver that knows it is
  // the whole loop may say so; the app's event loop paints and takes input in between.
  virtual bool givingWayChangesNothing() const { return false; }
};

}  // namespace trevalin::mini_python
