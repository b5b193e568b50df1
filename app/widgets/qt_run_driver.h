// The driver of the app's runs: resumes run fibers from the Qt event loop.
//
// Every task runs from the GUI thread's event loop, so a run gives way to painting and input
// between its steps. Zero posts to the next turn of the loop: they wait in a queue of the
// driver behind an event file of the kernel that stays readable while the queue holds
// tasks, so a run giving way every 100 steps costs the loop one turn and no system call of
// its own (a posted Qt event costs an allocation, a wake-up write and its read). Short delays (the 1 ms sleep
// every 2,000 steps, step delays, notes) are kept in a queue of due times behind one timer
// file of the kernel, which wakes the loop on the microsecond: a Qt timer counts whole
// milliseconds and the loop rounds its wait up, which made each 1 ms sleep last about a
// quarter longer. The kernel itself wakes the loop late (a tenth or a fifth of a millisecond on
// a busy or virtual machine), so the timer is set ahead by the lateness it has shown, and the
// last stretch is spent turning the loop, serving paints and input, until the task is due;
// a task never runs before its time. Longer delays go to Qt timers, waited in parts beyond an int of
// milliseconds. Tasks posted after the driver is destroyed are never run.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>

#include "app/engine/mini_python/run_driver.h"

class QSocketNotifier;

namespace trevalin {

class QtRunDriver final : public mini_python::RunDriver {
 public:
  // Delays up to this one are timed to the microsecond; beyond it a millisecond is nothing.
  static constexpr std::chrono::microseconds kLongestPreciseDelay = std::chrono::seconds(60);
  // The most the kernel's timer is set ahead of a task's due time.
  static constexpr std::chrono::microseconds kLongestWakeLead{250};

  QtRunDriver();
  ~QtRunDriver() override;
  QtRunDriver(const QtRunDriver&) = delete;
  QtRunDriver& operator=(const QtRunDriver&) = delete;

  void postAfter(std::chrono::microseconds delay, std::function<void()> task) override;
  // Runs `task` once at the next turn of the loop after a run starts a timed wait (the 1 ms
  // sleep every 2,000 steps), while the run is suspended: work done then costs the run no
  // time of its own.
  void atNextWait(std::function<void()> task);

 private:
  using Clock = std::chrono::steady_clock;
  void postOnQtTimer(std::chrono::microseconds delay, std::function<void()> task);
  void postToNextTurn(std::function<void()> task);
  void signalReady();
  void runNextTurnTasks();
  void runDueTasks();
  void serveTimedTasks();
  void scheduleTimedWake();
  void armTimerFile();

  QObject context_;
  // The kernel's timer (Linux timerfd) and its notifier; -1 where there is none.
  int timerFile_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  // Timed tasks by (due time, order posted).
  std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> due_;
  std::uint64_t posted_ = 0;
  // How far ahead of the earliest due time the timer is set (the kernel's usual lateness in
  // waking the loop), when it was set for, and whether the loop turns without waiting until
  // a task close to its due time is due.
  std::chrono::microseconds wakeLead_{0};
  Clock::time_point armedFor_;
  bool finishingWait_ = false;
  // Tasks for the next turn of the loop, and the event file (Linux eventfd) that is readable
  // while there are some; -1 where there is none (zero posts then go to Qt timers).
  std::deque<std::function<void()>> nextTurn_;
  std::vector<std::function<void()>> atNextWait_;
  int readyFile_ = -1;
  bool readySignalled_ = false;
  std::unique_ptr<QSocketNotifier> readyNotifier_;
  // Expires with the driver: a task that destroys it ends the loop over due tasks.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trevalin
