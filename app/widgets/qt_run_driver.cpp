#include "app/widgets/qt_run_driver.h"

#include <QTimer>

namespace trevalin {

void QtRunDriver::postAfter(std::chrono::microseconds delay, std::function<void()> task) {
  const auto milliseconds =
      delay.count() <= 0 ? 0 : static_cast<int>((delay.count() + 999) / 1000);
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &context_, std::move(task));
}

}  // namespace trevalin
