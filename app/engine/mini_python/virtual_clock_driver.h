// Two drivers that run their own loop: one on a virtual clock (tests, the headless runner),
// one that really waits (the headless runner's --real-time).
//
// VirtualClockDriver never sleeps: running a task moves the clock to the task's due time, so
// the pacing of a run (1 ms every 2,000 steps, wait(10), step delays) costs no wall time and
// every test of it is deterministic.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/engine/mini_python/run_driver.h"

namespace trevalin::mini_python {

class VirtualClockDriver : public RunDriver {
 public:
  using us = std::chrono::microseconds;

  void postAfter(us delay, std::function<void()> task) override;
  // Nothing but this driver's tasks acts on its runs (the headless runner runs the queue to
  // its end and looks at nothing in between): a zero-length give-way with no other task due
  // by now then changes nothing. Off by default, as tests act between tasks.
  void setSoleLoop(bool sole) noexcept { soleLoop_ = sole; }
  bool givingWayChangesNothing() const override;

  // Runs the earliest task, moving the clock to its due time; false when none is queued.
  bool runNext();
  // Runs tasks (and the tasks they post) until none is left or `maxTasks` have run; returns
  // how many ran.
  std::uint64_t runUntilIdle(std::uint64_t maxTasks = UINT64_MAX);
  // Runs every task due within `span` from now, then sets the clock to now + span.
  void advance(us span);

  us now() const noexcept { return now_; }
  std::size_t pending() const noexcept { return queue_.size(); }
  // Tasks run so far.
  std::uint64_t tasksRun() const noexcept { return tasksRun_; }

 protected:
  // The time a delay is counted from: the clock's own time here, real elapsed time for the
  // real-time driver.
  virtual us startOfDelay() const { return now_; }
  // Called with the due time before each task runs; the real-time driver sleeps here.
  virtual void reach(us /*due*/) {}

 private:
  us now_{0};
  bool soleLoop_ = false;
  std::uint64_t seq_ = 0;
  std::uint64_t tasksRun_ = 0;
  struct Task {
    us due;
    std::uint64_t seq;  // ties at one due time run in the order they were posted
    std::function<void()> run;
  };
  // A binary heap, earliest (due, seq) on top: a run yields every few hundred steps, and a
  // heap reuses its storage where a tree would allocate a node for each post.
  std::vector<Task> queue_;
};

// The same loop on the steady clock: a task runs no earlier than its due time.
class RealTimeDriver : public VirtualClockDriver {
 protected:
  us startOfDelay() const override;
  void reach(us due) override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace trevalin::mini_python
