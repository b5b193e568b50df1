// The run's own stack: a Boost.Context fiber that suspends at waits and is resumed only by
// the driver.
//
//   driver task ──resume──▶ fiber runs the program ──wait──▶ posts its resume, suspends
//        ▲                                                              │
//        └────────────────────── driver runs the posted task ◀──────────┘
//
// Posted tasks and gate continuations hold the fiber weakly and a serial number of the wait
// they belong to, so a task that arrives late (the fiber moved on to another wait, or was
// destroyed) does nothing. Destroying a RunFiber while it is suspended abandons it: the
// fiber is resumed once more and its wait throws FiberAbandoned, which unwinds the whole
// program stack (destructors run, scopes pop) before the stack is freed.
// A RunFiber must never be destroyed from code running on it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/engine/mini_python/run_driver.h"

namespace trevalin::mini_python {

class LongWorkBreak;

// A pending signal that completes once. Continuations only schedule work (post a resume or
// a callback); they never run a program themselves.
class Gate {
 public:
  bool completed() const noexcept { return completed_; }
  // Completes the gate and runs its continuations, once; later calls do nothing.
  void complete();
  // Runs `continuation` when the gate completes, or at once when it already has.
  void then(std::function<void()> continuation);

 private:
  bool completed_ = false;
  std::vector<std::function<void()>> continuations_;
};
using GatePtr = std::shared_ptr<Gate>;

// Thrown from a wait of a fiber being abandoned. Nothing may catch it but the fiber's entry:
// a handler that catches everything must rethrow it.
struct FiberAbandoned {};

class RunFiber {
 public:
  // Stack of every run: guarded, fixed size.
  static constexpr std::size_t kStackSize = 8 * 1024 * 1024;

  // Makes the fiber and posts its first entry to the driver. `body` runs on the fiber and
  // must let no exception but FiberAbandoned escape (anything else ends the process).
  RunFiber(RunDriver& driver, std::function<void()> body);
  ~RunFiber();
  RunFiber(const RunFiber&) = delete;
  RunFiber& operator=(const RunFiber&) = delete;

  // The fiber whose code is running now, or null on a plain stack.
  static RunFiber* current() noexcept;

  RunDriver& driver() const noexcept;
  // The body has returned (or was abandoned).
  bool finished() const noexcept;

  // What long work running on this fiber does between its slices (long_work.h); null: none.
  LongWorkBreak* longWorkBreak() const noexcept { return longWorkBreak_; }
  void setLongWorkBreak(LongWorkBreak* pause) noexcept { longWorkBreak_ = pause; }

  // --- Waits: called on this fiber only ---

  // Suspends for `delay` (zero: gives way to the loop once). An interruptible sleep ends
  // early when interruptSleep() is called.
  void sleepFor(std::chrono::microseconds delay, bool interruptible);
  // Suspends until the gate completes (returns at once when it already has).
  void await(const GatePtr& gate);

  // From outside the fiber: ends the interruptible sleep under way, if any, at the next turn
  // of the loop.
  void interruptSleep();

 private:
  struct Core;
  std::shared_ptr<Core> core_;
  LongWorkBreak* longWorkBreak_ = nullptr;
};

}  // namespace trevalin::mini_python
