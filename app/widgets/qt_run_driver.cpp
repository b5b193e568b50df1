#include "app/widgets/qt_run_driver.h"

#include <limits>
#include <utility>

#include <QSocketNotifier>
#include <QTimer>

#ifdef __linux__
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace trevalin {

QtRunDriver::QtRunDriver() {
#ifdef __linux__
  timerFile_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (timerFile_ >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(timerFile_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] { runDueTasks(); });
  }
  readyFile_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (readyFile_ >= 0) {
    readyNotifier_ = std::make_unique<QSocketNotifier>(readyFile_, QSocketNotifier::Read);
    QObject::connect(readyNotifier_.get(), &QSocketNotifier::activated, &context_, [this] { runNextTurnTasks(); });
  }
#endif
}

QtRunDriver::~QtRunDriver() {
  notifier_.reset();
  readyNotifier_.reset();
#ifdef __linux__
  if (timerFile_ >= 0) close(timerFile_);
  if (readyFile_ >= 0) close(readyFile_);
#endif
}

void QtRunDriver::postAfter(std::chrono::microseconds delay, std::function<void()> task) {
  if (delay.count() <= 0) return postToNextTurn(std::move(task));
  if (timerFile_ < 0 || delay > kLongestPreciseDelay) return postOnQtTimer(delay, std::move(task));
  const Clock::time_point due = Clock::now() + delay;
  const bool earliest = due_.empty() || due < due_.begin()->first.first;
  due_.emplace(std::pair(due, posted_++), std::move(task));
  if (earliest) scheduleTimedWake();
  std::vector<std::function<void()>> waiting;
  waiting.swap(atNextWait_);
  for (std::function<void()>& hook : waiting) postToNextTurn(std::move(hook));
}

void QtRunDriver::atNextWait(std::function<void()> task) { atNextWait_.push_back(std::move(task)); }

void QtRunDriver::postOnQtTimer(std::chrono::microseconds delay, std::function<void()> task) {
  // A Qt timer counts whole milliseconds in an int: a longer delay (wait(...) of weeks) is
  // waited out in parts instead of wrapping round to a short or negative one.
  constexpr long long kLongestTimer = std::numeric_limits<int>::max();
  const long long milliseconds = (delay.count() + 999) / 1000;
  if (milliseconds > kLongestTimer) {
    const std::chrono::microseconds rest = delay - std::chrono::milliseconds(kLongestTimer);
    QTimer::singleShot(static_cast<int>(kLongestTimer), Qt::PreciseTimer, &context_,
                       [this, rest, task = std::move(task)]() mutable { postOnQtTimer(rest, std::move(task)); });
    return;
  }
  QTimer::singleShot(static_cast<int>(milliseconds), Qt::PreciseTimer, &context_, std::move(task));
}

void QtRunDriver::postToNextTurn(std::function<void()> task) {
  if (readyFile_ < 0) {
    QTimer::singleShot(0, &context_, std::move(task));
    return;
  }
  nextTurn_.push_back(std::move(task));
  signalReady();
}

void QtRunDriver::signalReady() {
  if (readySignalled_) return;
#ifdef __linux__
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto put = write(readyFile_, &one, sizeof one);
#endif
  readySignalled_ = true;
}

void QtRunDriver::runNextTurnTasks() {
  const std::weak_ptr<bool> alive = alive_;
  if (finishingWait_) {
    serveTimedTasks();
    if (alive.expired()) return;
  }
  // Only what was posted before this turn: a task that gives way again (a run's next 100
  // steps) waits for the next turn, after the paints and input of this one.
  for (std::size_t count = nextTurn_.size(); count > 0 && !nextTurn_.empty(); --count) {
    std::function<void()> task = std::move(nextTurn_.front());
    nextTurn_.pop_front();
    task();
    if (alive.expired()) return;
  }
  // Readable while tasks wait, so the loop turns at once for them; cleared when none do.
  if (!nextTurn_.empty() || finishingWait_) return;
#ifdef __linux__
  std::uint64_t count = 0;
  [[maybe_unused]] const auto got = read(readyFile_, &count, sizeof count);
#endif
  readySignalled_ = false;
}

void QtRunDriver::runDueTasks() {
#ifdef __linux__
  std::uint64_t expirations = 0;
  [[maybe_unused]] const auto got = read(timerFile_, &expirations, sizeof expirations);
#endif
  // How late the kernel woke the loop, on average: the next wake is asked for that much
  // ahead of its due time.
  const auto late = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - armedFor_);
  if (late.count() >= 0) wakeLead_ = std::min(kLongestWakeLead, (wakeLead_ * 7 + late) / 8);
  serveTimedTasks();
}

void QtRunDriver::serveTimedTasks() {
  const std::weak_ptr<bool> alive = alive_;
  const Clock::time_point now = Clock::now();
  // Only what was due when the loop came here: a task that posts another short wait gives
  // way to the loop before that one runs.
  while (!due_.empty() && due_.begin()->first.first <= now) {
    std::function<void()> task = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    task();
    if (alive.expired()) return;
  }
  scheduleTimedWake();
}

void QtRunDriver::scheduleTimedWake() {
  if (timerFile_ < 0) return;
  finishingWait_ = false;
  if (!due_.empty() && due_.begin()->first.first - wakeLead_ <= Clock::now()) {
    // Too close to wait on the kernel: the loop turns (serving paints and input) until the
    // task is due, never running it early.
    finishingWait_ = true;
    signalReady();
  }
  armTimerFile();
}

void QtRunDriver::armTimerFile() {
#ifdef __linux__
  itimerspec when{};
  if (!due_.empty() && !finishingWait_) {
    // steady_clock is CLOCK_MONOTONIC; a due time already past fires at once.
    armedFor_ = due_.begin()->first.first - wakeLead_;
    const auto since = armedFor_.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    when.it_value.tv_sec = static_cast<time_t>(seconds.count());
    when.it_value.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  }
  timerfd_settime(timerFile_, TFD_TIMER_ABSTIME, &when, nullptr);
#endif
}

}  // namespace trevalin
