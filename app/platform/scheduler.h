// Deferred work on the UI thread: the host runs it from its event loop, tests from a virtual
// clock. Every timer of the services (crossfades, note ducking, time-outs) goes through here.
#pragma once

#include <chrono>
#include <functional>

#include "app/platform/plugin.h"

namespace trevalin::platform {

class Scheduler : public Plugin {
 public:
  // Runs `task` once, after `delay` (zero: at the next turn of the loop), never re-entrantly.
  virtual void postAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  void post(std::function<void()> task) { postAfter(std::chrono::milliseconds(0), std::move(task)); }
};

}  // namespace trevalin::platform
