// Timers and animations that run only while their screen is on screen: covered by another
// screen of the stack, or in a hidden window, they stop; shown again, they go on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>

#include "app/widgets/navigation_stack.h"
#include "app/widgets/shown_only.h"

namespace trevalin {
namespace {

// A screen whose timer and looping animation are its own members, as the game's screens keep
// them.
class AnimatedScreen : public QWidget {
 public:
  AnimatedScreen() {
    timer.setInterval(16);
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(1000);
    animation.setLoopCount(-1);
    ShownOnly::timer(this, &timer);
    ShownOnly::animation(this, &animation);
  }
  bool running() const { return timer.isActive() && animation.state() == QAbstractAnimation::Running; }
  bool stopped() const { return !timer.isActive() && animation.state() != QAbstractAnimation::Running; }

  QTimer timer;
  QVariantAnimation animation;
};

TEST(ShownOnly, RunsOnlyWhileTheScreenIsOnScreen) {
  NavigationStack stack;
  auto* home = new AnimatedScreen;
  EXPECT_TRUE(home->stopped()) << "nothing runs before the first show";
  stack.push(home);
  EXPECT_TRUE(home->stopped()) << "a screen of a window not yet shown is not on screen";
  stack.show();
  EXPECT_TRUE(home->running());

  // Covered by another screen, then uncovered: it stops and goes on from where it was.
  home->animation.setCurrentTime(400);
  auto* over = new AnimatedScreen;
  stack.push(over);
  EXPECT_TRUE(home->stopped());
  EXPECT_TRUE(over->running());
  EXPECT_EQ(home->animation.state(), QAbstractAnimation::Paused);
  EXPECT_EQ(home->animation.currentTime(), 400);
  stack.pop();
  EXPECT_TRUE(home->running());
  EXPECT_GE(home->animation.currentTime(), 400);

  // The whole window hidden.
  stack.hide();
  EXPECT_TRUE(home->stopped());
  stack.show();
  EXPECT_TRUE(home->running());

  // A screen destroyed while shown takes its gates with it; the stack hides nothing it lost.
  QPointer<QWidget> watch(home);
  stack.replace(new QWidget);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

TEST(ShownOnly, AWindowDestroyedWhileShownDoesNotTouchItsGoneMembers) {
  // The window's own destructor hides it after its members (timer, animation) are gone; a
  // gate that stopped them then would be a use after free, which the sanitizer reports.
  auto window = std::make_unique<AnimatedScreen>();
  window->show();
  ASSERT_TRUE(window->running());
  window.reset();
}

}  // namespace
}  // namespace trevalin
