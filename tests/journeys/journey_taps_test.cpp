// The journeys' own finger: a tap stays a tap when the game is slow right after the press, as
// it is on a loaded machine, instead of turning into the program view's long press.
#include <QThread>
#include <QTimer>

#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/program/program_view.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

TEST(JourneyTaps, ATapOnAHoleOpensItsPickerWhenTheFrameAfterThePressIsSlow) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  goHome(app);
  ASSERT_TRUE(app.tap(home(app)->moreMenuButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Modo libre"); }));
  ASSERT_TRUE(app.tapText("Modo libre"));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }));
  tapBlock(app, "print({0})");
  ASSERT_TRUE(app.waitUntil([&] { return app.programHole(0).has_value(); }, kStepMs));
  app.pump(100);

  bool dragged = false;
  QObject::connect(app.challenge()->programView(), &ProgramView::dragStarted, [&] { dragged = true; });
  // The work the game does next takes longer than the long-press delay.
  QTimer::singleShot(0, [] { QThread::msleep(ProgramView::kLongPressMs + 200); });
  app.tapAt(app.programHole(0)->center());
  EXPECT_TRUE(app.waitUntil([&] { return app.shows("Escribirlo yo"); }, kStepMs)) << "the tap did not open the picker";
  EXPECT_FALSE(dragged) << "the tap began a drag";
}

}  // namespace
}  // namespace trevalin::journeys
