// A scheduler on a virtual clock: tasks run only when the test advances time, in order of
// their due time (ties in order of posting). advance(10s) of a crossfade takes microseconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "app/platform/clock.h"
#include "app/platform/scheduler.h"

namespace trevalin::fakes {

class FakeScheduler : public platform::Scheduler {
 public:
  using ms = std::chrono::milliseconds;

  void postAfter(ms delay, std::function<void()> task) override {
    if (delay < ms(0)) delay = ms(0);
    queue_.emplace(std::make_pair(now_ + delay, seq_++), std::move(task));
  }

  // Runs every task due within `span`, including tasks those tasks post, then sets the clock.
  void advance(ms span) {
    const ms until = now_ + span;
    while (!queue_.empty() && queue_.begin()->first.first <= until) {
      auto node = queue_.extract(queue_.begin());
      now_ = node.key().first;
      node.mapped()();
    }
    now_ = until;
  }
  // Runs tasks until none is left (bounded, so a task that re-posts itself cannot hang a test).
  void runAll(int maxTasks = 100000) {
    while (!queue_.empty() && maxTasks-- > 0) {
      auto node = queue_.extract(queue_.begin());
      now_ = node.key().first;
      node.mapped()();
    }
  }

  ms now() const { return now_; }
  std::size_t pending() const { return queue_.size(); }

 private:
  ms now_{0};
  std::uint64_t seq_ = 0;
  std::multimap<std::pair<ms, std::uint64_t>, std::function<void()>> queue_;
};

// A clock that stays where the test puts it.
class FakeClock : public platform::Clock {
 public:
  std::chrono::system_clock::time_point now() const override { return time; }
  std::chrono::system_clock::time_point time{};
};

}  // namespace trevalin::fakes
