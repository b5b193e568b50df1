// Deferred work on Qt's event loop.
#pragma once

#include <QTimer>

#include "app/platform/scheduler.h"

namespace trevalin::plugins {

class QtScheduler : public platform::Scheduler {
 public:
  void postAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
    QTimer::singleShot(delay, Qt::PreciseTimer, [task = std::move(task)] { task(); });
  }
};

}  // namespace trevalin::plugins
