#include "app/engine/mini_python/virtual_clock_driver.h"

#include <algorithm>
#include <thread>

namespace trevalin::mini_python {

namespace {

// The heap's order: the task that runs last is the greatest.
template <typename Task>
bool runsLater(const Task& a, const Task& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

}  // namespace

void VirtualClockDriver::postAfter(us delay, std::function<void()> task) {
  if (delay < us(0)) delay = us(0);
  queue_.push_back(Task{startOfDelay() + delay, seq_++, std::move(task)});
  std::push_heap(queue_.begin(), queue_.end(), runsLater<Task>);
}

bool VirtualClockDriver::givingWayChangesNothing() const {
  // A task due by the time a zero-length wait would be due runs before its resume.
  return soleLoop_ && (queue_.empty() || queue_.front().due > startOfDelay());
}

bool VirtualClockDriver::runNext() {
  if (queue_.empty()) return false;
  std::pop_heap(queue_.begin(), queue_.end(), runsLater<Task>);
  // Taken out before it runs: the task may post others.
  Task task = std::move(queue_.back());
  queue_.pop_back();
  reach(task.due);
  if (task.due > now_) now_ = task.due;
  ++tasksRun_;
  task.run();
  return true;
}

std::uint64_t VirtualClockDriver::runUntilIdle(std::uint64_t maxTasks) {
  std::uint64_t ran = 0;
  while (ran < maxTasks && runNext()) ++ran;
  return ran;
}

void VirtualClockDriver::advance(us span) {
  const us until = now_ + span;
  while (!queue_.empty() && queue_.front().due <= until) runNext();
  now_ = until;
}

VirtualClockDriver::us RealTimeDriver::startOfDelay() const {
  return std::chrono::duration_cast<us>(std::chrono::steady_clock::now() - start_);
}

void RealTimeDriver::reach(us due) { std::this_thread::sleep_until(start_ + due); }

}  // namespace trevalin::mini_python
