// A painted control taps on a press and its release inside it, never on a release whose press
// it did not see, nor on the second press of a double click.
#include "app/widgets/tap_gesture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

namespace trevalin {
namespace {

void send(QWidget& to, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), to.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&to, &event);
}

TEST(TapWatcher, TapsOnlyOnAPressAndItsReleaseInsideTheControl) {
  using E = QEvent;
  const QPoint in(10, 10), out(200, 10);
  const struct {
    const char* what;
    std::vector<std::pair<E::Type, QPoint>> events;
    Qt::MouseButton button;
    int taps;
  } cases[] = {
      {"a press and its release", {{E::MouseButtonPress, in}, {E::MouseButtonRelease, in}}, Qt::LeftButton, 1},
      {"a release alone", {{E::MouseButtonRelease, in}}, Qt::LeftButton, 0},
      {"the release of a second press", {{E::MouseButtonDblClick, in}, {E::MouseButtonRelease, in}}, Qt::LeftButton, 0},
      {"a release outside", {{E::MouseButtonPress, in}, {E::MouseButtonRelease, out}}, Qt::LeftButton, 0},
      {"a right click", {{E::MouseButtonPress, in}, {E::MouseButtonRelease, in}}, Qt::RightButton, 0},
      {"one press, two releases", {{E::MouseButtonPress, in}, {E::MouseButtonRelease, in}, {E::MouseButtonRelease, in}},
       Qt::LeftButton, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget control;
    control.resize(50, 50);
    int taps = 0;
    new TapWatcher(&control, [&] { ++taps; });
    for (const auto& [type, at] : c.events) send(control, type, at, c.button);
    EXPECT_EQ(taps, c.taps);
  }
}

// The press belongs to the tapped control: a scrim behind it that closes its sheet on a press
// never hears of it, and the tap knows where in the control it landed.
TEST(TapWatcher, KeepsItsPressFromWhatLiesBehindAndTellsWhereTheTapLanded) {
  struct Scrim : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
  } scrim;
  scrim.resize(100, 100);
  auto* row = new QWidget(&scrim);
  row->setGeometry(0, 0, 50, 50);
  QPoint landed;
  new TapWatcher(row, [&](QPoint at) { landed = at; });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), row->mapToGlobal(QPointF(12, 34)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(row, &press);
  send(*row, QEvent::MouseButtonRelease, QPoint(12, 34));
  EXPECT_EQ(scrim.presses, 0);
  EXPECT_EQ(landed, QPoint(12, 34));
}

}  // namespace
}  // namespace trevalin
