#include "app/widgets/qt_run_driver.h"

#include <limits>
#include <utility>

#include <QTimer>

namespace trevalin {

void QtRunDriver::postAfter(std::chrono::microseconds delay, std::function<void()> task) {
  // A Qt timer counts whole milliseconds in an int: a longer delay (wait(...) of weeks) is
  // waited out in parts instead of wrapping round to a short or negative one.
  constexpr long long kLongestTimer = std::numeric_limits<int>::max();
  const long long milliseconds = delay.count() <= 0 ? 0 : (delay.count() + 999) / 1000;
  if (milliseconds > kLongestTimer) {
    const std::chrono::microseconds rest = delay - std::chrono::milliseconds(kLongestTimer);
    QTimer::singleShot(static_cast<int>(kLongestTimer), Qt::PreciseTimer, &context_,
                       [this, rest, task = std::move(task)]() mutable {
                         postAfter(rest, std::move(task));
                       });
    return;
  }
  QTimer::singleShot(static_cast<int>(milliseconds), Qt::PreciseTimer, &context_,
                     std::move(task));
}

}  // namespace trevalin
