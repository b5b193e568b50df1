#include "app/widgets/drag_scroller.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <cstdlib>

namespace trevalin {

DragScroller::DragScroller(QAbstractScrollArea* area) : QObject(area), area_(area) {
  QCoreApplication::instance()->installEventFilter(this);
}

DragScroller::~DragScroller() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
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
      pressed_ = true;
      dragging_ = false;
      pressGlobal_ = global;
      pressValue_ = area_->verticalScrollBar()->value();
      return false;
    case QEvent::MouseMove: {
      if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
      const int dy = global.y() - pressGlobal_.y();
      if (!dragging_ && std::abs(dy) < kThreshold) return false;
      dragging_ = true;
      area_->verticalScrollBar()->setValue(pressValue_ - dy);
      return true;
    }
    default: {
      const bool wasDragging = dragging_;
      pressed_ = false;
      dragging_ = false;
      return wasDragging;  // the end of a drag is not a tap
    }
  }
}

}  // namespace trevalin
