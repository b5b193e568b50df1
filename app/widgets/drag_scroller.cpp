/*
 * Turns left-button drags inside a scroll area's viewport into scrolling, through an
 * application-wide event filter. A press records the pointer, the bars' values and whether the
 * pressed widget keeps its own drag. A move beyond the threshold, along a direction that can
 * scroll, cancels taps once and then sets both bars from their press values minus the movement.
 * The release clears the state and is swallowed only when it ends a drag. The scroller is a child
 * of its area, so Qt deletes it with the area.
 */
#include "app/widgets/drag_scroller.h"

#include "app/widgets/tap_gesture.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <cstdlib>

namespace trevalin {

DragScroller::DragScroller(QAbstractScrollArea* area) : QObject(area), area_(area) {
  // Filtering the whole application, not only the viewport, lets it see presses and moves sent to
  // any widget inside the viewport.
  QCoreApplication::instance()->installEventFilter(this);
}

DragScroller::~DragScroller() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void scrollByDragging(QAbstractScrollArea* area) { new DragScroller(area); }

bool DragScroller::keepsItsOwnDrag(const QWidget* widget, const QWidget* within) {
  // Walks from the widget up to, but not including, `within`; reaching the top of the tree without
  // a match returns false.
  for (const QWidget* w = widget; w && w != within; w = w->parentWidget()) {
    if (qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        w->property(kOwnDragProperty).toBool())
      return true;
  }
  return false;
}

bool DragScroller::startsDrag(QPoint moved) const {
  // A direction scrolls when it has room to: a few pixels of frame are not a list to drag.
  const auto scrolls = [](const QScrollBar* bar) { return bar->maximum() - bar->minimum() >= kThreshold; };
  const bool sideways = scrolls(area_->horizontalScrollBar());
  const bool upDown = scrolls(area_->verticalScrollBar());
  return (sideways && std::abs(moved.x()) >= kThreshold) || (upDown && std::abs(moved.y()) >= kThreshold);
}

void DragScroller::cancelTaps() {
  QEvent cancel(tapCancelEvent());
  // The walk stops at the viewport, which is not told; every widget from the pressed one up to it
  // gets the cancel event.
  for (QPointer<QWidget> w = pressedWidget_; w && area_ && w != area_->viewport(); w = w->parentWidget())
    QCoreApplication::sendEvent(w, &cancel);
}

bool DragScroller::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!area_ || !widget) return false;
  if (widget != area_->viewport() && !area_->viewport()->isAncestorOf(widget)) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;
      // A press the widget under the pointer ignored comes again for each of its parents;
      // what was decided for the widget itself stands.
      if (mouse->timestamp() == pressTime_ && global == pressGlobal_) return false;
      pressTime_ = mouse->timestamp();
      dragging_ = false;
      // When false, later moves of this press are never examined, so a slider or text field keeps
      // its own drag.
      pressed_ = !keepsItsOwnDrag(widget, area_->viewport());
      pressGlobal_ = global;
      pressedWidget_ = widget;
      pressValue_ = {area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value()};
      return false;
    case QEvent::MouseMove: {
      if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
      const QPoint moved = global - pressGlobal_;
      if (!dragging_ && !startsDrag(moved)) return false;
      // Taps are cancelled once, on the move that turns the press into a drag.
      if (!dragging_) cancelTaps();
      dragging_ = true;
      // Example: a press with the vertical bar at 100 and a move 30 px down sets it to 70, so the
      // content follows the pointer; both bars are set even when only one direction started the
      // drag.
      area_->horizontalScrollBar()->setValue(pressValue_.x() - moved.x());
      area_->verticalScrollBar()->setValue(pressValue_.y() - moved.y());
      return true;
    }
    // Only releases get here, since the filter lets through only presses, moves and releases; a
    // release of any button ends the press.
    default: {
      const bool wasDragging = dragging_;
      pressed_ = false;
      dragging_ = false;
      return wasDragging;  // the end of a drag is not a tap
    }
  }
}

}  // namespace trevalin
