// A screen nobody sees costs nothing: while another screen covers the home, none of the
// home's timers or animations may tick. Counted from the outside, as every timer event the
// application delivers (an animation ticks through Qt's animation timer, a QTimer through its
// own), so a timer the screen forgot to gate shows up whoever owns it.
#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <map>
#include <utility>

#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

class TimerEvents : public QObject {
 public:
  TimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
  ~TimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }

  // Who received timer events since the last call, and how many, e.g. "QTimer in WaveClock: 15".
  std::map<std::string, int> take() { return std::exchange(counts_, {}); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Timer) {
      std::string who = receiver->metaObject()->className();
      if (QObject* owner = receiver->parent()) who += std::string(" in ") + owner->metaObject()->className();
      who += " '" + receiver->objectName().toStdString() + "' #" + std::to_string(static_cast<QTimerEvent*>(event)->timerId());
      ++counts_[who];
    }
    return false;
  }

 private:
  std::map<std::string, int> counts_;
};

// The receivers that ticked more than once: a timer or an animation that runs. (A one-shot
// posted earlier, such as a notice ending, may still fire once.)
std::string ticking(const std::map<std::string, int>& counts) {
  std::string out;
  for (const auto& [who, n] : counts)
    if (n > 1) out += who + ": " + std::to_string(n) + "; ";
  return out.empty() ? "nothing" : out;
}

TEST(CoveredHome, NothingTicksWhileTheSoundScreenCoversTheHomeAndTheWaveGoesOnAfter) {
  ConfigFolder folder;
  writePreferences(folder, returningPlayer());
  JourneyApp app(folder);
  goHome(app);
  TimerEvents timers;
  app.pump(1000);
  // The home's travelling wave ticks while the home shows: the count sees it.
  EXPECT_NE(ticking(timers.take()), "nothing") << "the shown home ticks nothing: the count would prove nothing";

  ASSERT_TRUE(app.tap(app.findToolTip("Más")));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Sonido"); }));
  ASSERT_TRUE(app.tapText("Sonido"));
  ASSERT_TRUE(app.waitUntil([&] { return app.topScreenClass() == "trevalin::AudioSettingsScreen"; }))
      << app.topScreenClass().toStdString();
  // The sheet's closing and the push settle first.
  app.pump(600);
  timers.take();
  // Long enough for a one-second timer to tick twice.
  app.pump(2500);
  EXPECT_EQ(ticking(timers.take()), "nothing");

  ASSERT_TRUE(app.tap(app.findToolTip("Atrás")));
  ASSERT_TRUE(app.waitUntil([&] { return home(app) != nullptr; })) << app.topScreenClass().toStdString();
  timers.take();
  app.pump(1000);
  EXPECT_NE(ticking(timers.take()), "nothing") << "the wave did not come back with the home";
}

}  // namespace
}  // namespace trevalin::journeys
