// Scrolls a scroll area by dragging its content with the mouse, as a finger drags it: a press
// anywhere inside, a move beyond a small threshold, and the content follows the pointer. A
// release that ends a drag is swallowed, so the drag never counts as a tap on what lies under
// it; a press and release without a drag reach their widget as usual.
//
// It watches the application's mouse events while it exists (an application event filter) and
// acts only on those aimed inside its scroll area's viewport.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;

namespace trevalin {

class DragScroller : public QObject {
  Q_OBJECT
 public:
  static constexpr int kThreshold = 8;  // px the pointer moves before a press becomes a drag

  explicit DragScroller(QAbstractScrollArea* area);
  ~DragScroller() override;
  bool dragging() const { return dragging_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QAbstractScrollArea> area_;
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressGlobal_;
  int pressValue_ = 0;
};

}  // namespace trevalin
