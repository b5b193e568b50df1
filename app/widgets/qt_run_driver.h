// The driver of the app's runs: resumes run fibers from the Qt event loop.
//
// Every task is a single-shot timer on the GUI thread, so a run gives way to painting and
// input between its steps. Delays are rounded up to whole milliseconds (Qt's timer unit);
// zero posts to the next turn of the loop; delays beyond an int of milliseconds are waited in
// parts. Tasks posted after the driver is destroyed are
// never run: the timers belong to the driver's context object.
#pragma once

#include <chrono>
#include <functional>

#include <QObject>

#include "app/engine/mini_python/run_driver.h"

namespace trevalin {

class QtRunDriver final : public mini_python::RunDriver {
 public:
  QtRunDriver() = default;
  QtRunDriver(const QtRunDriver&) = delete;
  QtRunDriver& operator=(const QtRunDriver&) = delete;

  void postAfter(std::chrono::microseconds delay, std::function<void()> task) override;

 private:
  QObject context_;
};

}  // namespace trevalin
