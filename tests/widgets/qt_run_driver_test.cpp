// The app's driver runs a program from the Qt event loop, including its real 1 ms sleeps.
#include <gtest/gtest.h>

#include "app/engine/mini_python/mini_python.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

}  // namespace
}  // namespace trevalin
