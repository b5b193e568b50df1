#include "app/engine/mini_python/virtual_clock_driver.h"

#include <thread>

namespace trevalin::mini_python {

void VirtualClockDriver::postAfter(us delay, std::function<void()> task) {
  if (delay < us(0)) delay = us(0);
  queue_.emplace(std::make_pair(startOfDelay() + delay, seq_++), std::move(task));
}

bool VirtualClockDriver::runNext() {
  if (queue_.empty()) return false;
  auto node = queue_.extract(queue_.begin());
  reach(node.key().first);
  if (node.key().first > now_) now_ = node.key().first;
  ++tasksRun_;
  node.mapped()();
  return true;
}

std::uint64_t VirtualClockDriver::runUntilIdle(std::uint64_t maxTasks) {
  std::uint64_t ran = 0;
  while (ran < maxTasks && runNext()) ++ran;
  return ran;
}

void VirtualClockDriver::advance(us span) {
  const us until = now_ + span;
  while (!queue_.empty() && queue_.begin()->first.first <= until) runNext();
  now_ = until;
}

VirtualClockDriver::us RealTimeDriver::startOfDelay() const {
  return std::chrono::duration_cast<us>(std::chrono::steady_clock::now() - start_);
}

void RealTimeDriver::reach(us due) { std::this_thread::sleep_until(start_ + due); }

}  // namespace trevalin::mini_python
