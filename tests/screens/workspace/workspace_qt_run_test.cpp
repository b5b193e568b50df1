// The workspace state driven by the app's own driver: a run resumed from the Qt event loop
// asks for input, takes the answer from the input row and ends with its line.
#include <gtest/gtest.h>

#include "tests/workspace/workspace_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/widgets/qt_run_driver.h"

namespace trevalin::testing {
namespace {

template <typename Done>
bool spinUntil(Done done, int milliseconds = 10'000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return done();
}

TEST(WorkspaceQtRun, ARunOnTheEventLoopWaitsForTheInputRowAndEnds) {
  QtRunDriver driver;
  auto players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio(AudioPorts{players, nullptr, nullptr});
  int redraws = 0;
  WorkspaceView view;
  view.redraw = [&] { ++redraws; };
  ChallengeScreenState s({}, driver, audio, nullptr, view);
  s.placed()->push_back(block("{0} = int(input({1}))", {"n", "'¿cuántos? '"}));
  s.placed()->push_back(
      block("for {0} in range({1}):", {"i", "3000"}, {block("{0} {1}= {2}", {"n", "+", "1"})}));
  s.placed()->push_back(block("print({0})", {"n"}));

  bool ended = false;
  s._runFree([&] { ended = true; });
  ASSERT_TRUE(spinUntil([&] { return s.session().waitingForInput(); }));
  EXPECT_EQ(s.session().inputPrompt(), u"¿cuántos? ");
  s._submitInput(u"4");
  ASSERT_TRUE(spinUntil([&] { return ended; }));
  EXPECT_EQ(consoleOf(s), (std::vector<std::string>{"echo:> 4", "out:3004",
                                                    "info:— programa terminado —"}));
  EXPECT_GT(redraws, 0);
}

}  // namespace
}  // namespace trevalin::testing
