// The app's driver runs a program from the Qt event loop, including its real 1 ms sleeps.
#include <gtest/gtest.h>

#include "app/engine/mini_python/mini_python.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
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
}

TEST(QtRunDriver, ATaskMayDestroyTheDriverAndTheTasksLeftNeverRun) {
  auto driver = std::make_unique<QtRunDriver>();
  bool first = false;
  bool second = false;
  driver->postAfter(std::chrono::milliseconds(1), [&] {
    first = true;
    driver.reset();
  });
  // Due at the same wake-up as the first, or just after it.
  driver->postAfter(std::chrono::milliseconds(1), [&] { second = true; });
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 40) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace trevalin
