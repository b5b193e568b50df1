// Scrolls a scroll area by dragging its content with the mouse, as a finger drags it: a press
// anywhere inside, a move beyond a small threshold along a direction the area can scroll, and
// the content follows the pointer (up and down, sideways, or both). A release that ends a drag
// is swallowed, so the drag never counts as a tap on what lies under it (the pressed widget and
// its parents get a `tapCancelEvent()` as the drag starts); a press and release without a drag
// reach their widget as usual.
//
// Controls that use a drag of their own (sliders, scroll bars, text fields, which select with
// it, and painted controls that say so) keep it: a press on one of them never starts a scroll. In nested areas the inner one
// takes the directions it can scroll and leaves the others to the outer one.
//
// It watches the application's mouse events while it exists (an application event filter) and
// acts only on those aimed inside its scroll area's viewport.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace trevalin {

class DragScroller : public QObject {
  Q_OBJECT
 public:
  static constexpr int kThreshold = 8;  // px the pointer moves before a press becomes a drag

  explicit DragScroller(QAbstractScrollArea* area);
  ~DragScroller() override;
  bool dragging() const { return dragging_; }

  // A painted control that follows drags of its own says so with this property set to true.
  static constexpr const char* kOwnDragProperty = "dragsByItself";

  // Whether a press on `widget` belongs to a control below `within` that drags by itself (a
  // slider, a scroll bar, a text field or text view, or one with kOwnDragProperty).
  static bool keepsItsOwnDrag(const QWidget* widget, const QWidget* within);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the move from the press is far enough, along a direction that scrolls, to drag.
  bool startsDrag(QPoint moved) const;
  // The press became a drag: the widgets under it, up to the viewport, forget it as a tap.
  void cancelTaps();

  QPointer<QAbstractScrollArea> area_;
  QPointer<QWidget> pressedWidget_;  // what the press was aimed at: told when it becomes a drag
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressGlobal_;
  quint64 pressTime_ = 0;  // the press's time stamp, to know its copies sent to the parents
  QPoint pressValue_;  // the bars' values at the press: x sideways, y up and down
};

// Scrolls `area` by mouse drags from now on; the scroller lives as long as the area.
void scrollByDragging(QAbstractScrollArea* area);

}  // namespace trevalin
