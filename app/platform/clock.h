// The local clock, injected so stores and stamps can be tested on a fixed time.
#pragma once

#include <chrono>

#include "app/platform/plugin.h"

namespace trevalin::platform {

class Clock : public Plugin {
 public:
  virtual std::chrono::system_clock::time_point now() const = 0;
};

class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace trevalin::platform
