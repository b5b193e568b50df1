// Dragging a list with the mouse scrolls it along the directions it can scroll; a press on a
// control that drags by itself keeps its drag; nested lists share the directions; the end of a
// drag is not a tap.
#include "app/widgets/drag_scroller.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "app/widgets/tap_gesture.h"
#include "tests/widgets/drag_lists.h"

namespace trevalin::testing {
namespace {

// An area of `viewport` size over content of `content` size, shown in a window of its own.
struct Area {
  Area(QSize viewport, QSize content) {
    window.resize(viewport + QSize(40, 40));
    area = new QScrollArea(&window);
    area->setGeometry(QRect(QPoint(20, 20), viewport));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner = new QWidget;
    inner->resize(content);
    area->setWidget(inner);
    scrollByDragging(area);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QPoint scrolled() const { return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()}; }

  QWidget window;
  QScrollArea* area = nullptr;
  QWidget* inner = nullptr;
};

TEST(DragScrolling, FollowsThePointerAlongTheDirectionsTheListScrolls) {
  const struct {
    const char* name;
    QSize content;
    QPoint drag;
    QPoint scrolled;
  } cases[] = {
      {"up and down", {200, 900}, {-5, -60}, {0, 60}},
      {"back down", {200, 900}, {0, 40}, {0, 0}},  // never past the top
      {"sideways", {900, 200}, {-70, 6}, {70, 0}},
      {"sideways with a drift beyond the threshold", {900, 200}, {-70, 20}, {70, 0}},
      {"both", {900, 900}, {-30, -50}, {30, 50}},
  };
  for (const auto& c : cases) {
    Area a({200, 200}, c.content);
    dragThroughWindow(a.area->viewport(), {100, 100}, c.drag);
    EXPECT_EQ(a.scrolled(), c.scrolled) << c.name;
  }
}

TEST(DragScrolling, AnUpAndDownDragInASidewaysListScrollsThePageAroundIt) {
  Area page({300, 300}, {300, 1000});
  auto* row = new QScrollArea(page.inner);
  row->setGeometry(0, 50, 300, 100);
  row->setFrameShape(QFrame::NoFrame);
  row->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* table = new QWidget;
  table->resize(1200, 100);
  row->setWidget(table);
  scrollByDragging(row);
  row->show();
  QCoreApplication::processEvents();

  dragThroughWindow(row->viewport(), {150, 50}, {0, -80});
  EXPECT_EQ(page.scrolled(), QPoint(0, 80));
  EXPECT_EQ(row->horizontalScrollBar()->value(), 0);
  dragThroughWindow(row->viewport(), {150, 50}, {-90, 0});
  EXPECT_EQ(row->horizontalScrollBar()->value(), 90);
  EXPECT_EQ(page.scrolled(), QPoint(0, 80));
}

TEST(DragScrolling, ASliderATextFieldOrAControlThatSaysSoKeepsItsOwnDrag) {
  Area a({300, 300}, {300, 1000});
  auto* slider = new QSlider(Qt::Horizontal, a.inner);
  slider->setGeometry(20, 40, 260, 30);
  slider->setRange(0, 100);
  auto* field = new QLineEdit(QStringLiteral("un texto para elegir con el ratón"), a.inner);
  field->setGeometry(20, 120, 260, 30);
  slider->show();
  field->show();
  QCoreApplication::processEvents();

  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = Qt::Horizontal;
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->value();
  const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  dragThroughWindow(slider, handle.center(), {120, -30});
  EXPECT_GT(slider->value(), 20);
  EXPECT_EQ(a.scrolled(), QPoint(0, 0));

  dragThroughWindow(field, {10, 15}, {150, -30});
  EXPECT_TRUE(field->hasSelectedText());
  EXPECT_EQ(a.scrolled(), QPoint(0, 0));

  // A painted control (the data panel's slider row) says it drags by itself.
  auto* painted = new QWidget(a.inner);
  painted->setGeometry(20, 200, 260, 40);
  painted->setProperty(DragScroller::kOwnDragProperty, true);
  painted->show();
  dragThroughWindow(painted, {20, 20}, {100, -40});
  EXPECT_EQ(a.scrolled(), QPoint(0, 0));
  dragThroughWindow(a.inner, {150, 280}, {0, -40});  // beside it the page still scrolls
  EXPECT_EQ(a.scrolled(), QPoint(0, 40));
}

TEST(DragScrolling, TheEndOfADragIsNoTapButATapStillIs) {
  Area a({200, 200}, {200, 900});
  auto* button = new QPushButton(QStringLiteral("Abrir"), a.inner);
  button->setGeometry(0, 0, 200, 200);
  button->show();
  QSignalSpy clicks(button, &QPushButton::clicked);
  dragThroughWindow(button, {100, 150}, {0, -60});
  EXPECT_EQ(a.scrolled(), QPoint(0, 60));
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(button, Qt::LeftButton, {}, {100, 150});
  EXPECT_EQ(clicks.count(), 1);
}

// A painted control that taps through a watcher forgets a press that became a drag, so a
// release arriving later without a press of its own (one a guard let through) taps nothing.
TEST(DragScrolling, ADragDisarmsTheTapOfThePressedControl) {
  Area a({200, 200}, {200, 900});
  auto* card = new QWidget(a.inner);
  card->setGeometry(0, 0, 200, 200);
  card->show();
  int taps = 0;
  new TapWatcher(card, [&] { ++taps; });
  dragThroughWindow(card, {100, 150}, {0, -60});
  EXPECT_EQ(a.scrolled(), QPoint(0, 60));
  QMouseEvent stray(QEvent::MouseButtonRelease, QPointF(100, 100), card->mapToGlobal(QPointF(100, 100)),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(card, &stray);
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(card, Qt::LeftButton, {}, {100, 100});
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace trevalin::testing
