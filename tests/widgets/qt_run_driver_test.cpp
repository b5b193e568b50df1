// The app's driver runs a program from the Qt event loop, including its real 1 ms sleeps, and
// gives the loop a turn for every zero post.
#include <gtest/gtest.h>

#include "app/engine/mini_python/mini_python.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/widgets/qt_run_driver.h"

namespace trevalin {
namespace {

PlacedBlockPtr statement(const std::string& templateText, std::vector<std::string> holes,
                         std::vector<PlacedBlockPtr> children = {}) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  def->slots.resize(holes.size());
  def->isContainer = templateText.ends_with(':');
  auto block = PlacedBlock::create(std::move(def));
  for (std::size_t i = 0; i < holes.size(); ++i) block->values[i] = holes[i];
  *block->children = std::move(children);
  return block;
}

TEST(QtRunDriver, RunsAProgramFromTheEventLoopAndSleepsForReal) {
  QtRunDriver driver;
  std::u16string out;
  mini_python::RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) { out += text; };
  handlers.onInput = [](const std::u16string&, mini_python::PendingText answer) {
    answer.complete(u"7");
  };
  mini_python::MiniPython run(driver, std::move(handlers), {});
  // 1 + 2 × 2,000 ticks: two 1 ms sleeps.
  auto program = std::make_shared<BlockList>(BlockList{
      statement("{0} = int(input({1}))", {"n", "'?'"}),
      statement("for {0} in range({1}):", {"i", "2000"}, {statement("{0} += {1}", {"n", "i"})}),
      statement("print({0})", {"n"})});
  std::optional<mini_python::RunResult> result;
  run.run(program, [&](const mini_python::RunResult& r) { result = r; });
  QElapsedTimer clock;
  clock.start();
  while (!result && clock.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, mini_python::RunEnd::completed);
  EXPECT_EQ(out, u"1999007\n");
  EXPECT_GE(clock.elapsed(), 2);
}

TEST(QtRunDriver, ADelayBeyondAnIntOfMillisecondsDoesNotWrapToAShortOne) {
  QtRunDriver driver;
  bool early = false;
  bool soon = false;
  // 2^32 + 20 ms: cut to an int, it would become 20 ms.
  driver.postAfter(std::chrono::milliseconds((1LL << 32) + 20), [&] { early = true; });
  driver.postAfter(std::chrono::milliseconds(60), [&] { soon = true; });
  QElapsedTimer clock;
  clock.start();
  while (!soon && clock.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_TRUE(soon);
  EXPECT_FALSE(early);
}

TEST(QtRunDriver, RunsTimedTasksByDueTimeThenOrderPostedAndNeverEarly) {
  QtRunDriver driver;
  struct Ran {
    char name;
    qint64 afterUs;
  };
  std::vector<Ran> ran;
  QElapsedTimer clock;
  clock.start();
  const struct { char name; int delayUs; } tasks[] = {{'d', 3000}, {'a', 1000}, {'c', 2000}, {'b', 1000}, {'e', 90'000}};
  for (const auto& t : tasks) {
    driver.postAfter(std::chrono::microseconds(t.delayUs),
                     [&ran, &clock, name = t.name] { ran.push_back({name, clock.nsecsElapsed() / 1000}); });
  }
  while (ran.size() < std::size(tasks) && clock.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  ASSERT_EQ(ran.size(), std::size(tasks));
  const std::string order{ran[0].name, ran[1].name, ran[2].name, ran[3].name, ran[4].name};
  EXPECT_EQ(order, "abcde");
  for (const Ran& r : ran) {
    const auto* task = std::find_if(std::begin(tasks), std::end(tasks), [&](const auto& t) { return t.name == r.name; });
    EXPECT_GE(r.afterUs, task->delayUs) << r.name;
  }

  // A run's 1 ms sleeps one after another: once the driver has learnt how late the kernel
  // wakes it, it sets the timer ahead and turns the loop for the rest, never running early.
  int early = 0;
  int slept = 0;
  std::function<void()> sleep = [&] {
    const qint64 postedNs = clock.nsecsElapsed();
    driver.postAfter(std::chrono::microseconds(1000), [&, postedNs] {
      if (clock.nsecsElapsed() - postedNs < 1'000'000) ++early;
      if (++slept < 200) sleep();
    });
  };
  sleep();
  while (slept < 200 && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(slept, 200);
  EXPECT_EQ(early, 0);
}

TEST(QtRunDriver, ATaskMayDestroyTheDriverAndTheTasksLeftNeverRun) {
  // Timed tasks wait on the kernel's timer, zero ones on the driver's own queue: both stop.
  for (const auto delay : {std::chrono::microseconds(1000), std::chrono::microseconds(0)}) {
    SCOPED_TRACE(delay.count());
    auto driver = std::make_unique<QtRunDriver>();
    bool first = false;
    bool second = false;
    driver->postAfter(delay, [&] {
      first = true;
      driver.reset();
    });
    // Due at the same wake-up as the first, or just after it.
    driver->postAfter(delay, [&] { second = true; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 40) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
  }
  // Zero posts still queued when the driver goes are dropped with it.
  bool ran = false;
  {
    QtRunDriver driver;
    driver.post([&] { ran = true; });
  }
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

// A run gives way by posting its next steps with no delay: each such post must cost the loop
// one turn, never run inside the turn that posted it, so paints, input and timers come between
// a run's steps however long it runs.
TEST(QtRunDriver, EachZeroPostWaitsForTheNextTurnAndALongChainStarvesNothing) {
  QtRunDriver driver;
  int links = 0;
  bool stop = false;
  std::function<void()> link = [&] {
    ++links;
    if (!stop) driver.post(link);
  };
  driver.post(link);
  driver.post([&] { links += 1000; });  // posted before the first turn: runs in it, in order
  QCoreApplication::processEvents();
  EXPECT_EQ(links, 1001);
  for (int turn = 1; turn <= 20; ++turn) {
    const int before = links;
    QCoreApplication::processEvents();  // one turn of the loop
    EXPECT_LE(links - before, 1) << "turn " << turn;
  }
  EXPECT_GE(links, 1001 + 10);

  // While the chain goes on, Qt's own timers and posted events are served.
  bool timerFired = false;
  bool eventServed = false;
  QObject receiver;
  QTimer::singleShot(5, &receiver, [&] { timerFired = true; });
  QMetaObject::invokeMethod(&receiver, [&] { eventServed = true; }, Qt::QueuedConnection);
  QElapsedTimer clock;
  clock.start();
  while (!(timerFired && eventServed) && clock.elapsed() < 5'000) QCoreApplication::processEvents();
  EXPECT_TRUE(timerFired);
  EXPECT_TRUE(eventServed);
  const int during = links;
  stop = true;
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_GT(during, 1011);
  const int after = links;
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(links, after);  // the chain ended: nothing runs on
}

// Work that waits for a run's sleep runs once, in the turn after the sleep starts, while the
// sleeping task is still to come.
TEST(QtRunDriver, WorkForTheNextWaitRunsOnceWhenATimedWaitStarts) {
  QtRunDriver driver;
  std::string order;
  driver.atNextWait([&] { order += 'w'; });
  driver.post([&] { order += 'z'; });
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(order, "z");  // zero posts are no wait
  driver.postAfter(std::chrono::milliseconds(20), [&] { order += 's'; });
  EXPECT_EQ(order, "z");  // not inside the post
  QElapsedTimer clock;
  clock.start();
  while (order.size() < 3 && clock.elapsed() < 5'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(order, "zws");
  driver.postAfter(std::chrono::milliseconds(1), [&] { order += 's'; });
  while (order.size() < 4 && clock.elapsed() < 5'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(order, "zwss");  // once
}

}  // namespace
}  // namespace trevalin
